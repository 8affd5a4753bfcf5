#pragma once
#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>

// How the cells of every grid are edited: an editor opens with its whole
// text selected (typing replaces it, Ctrl+A selects it again); Tab and
// Shift+Tab end the edit and go on to the next / previous cell, Enter ends
// it, Escape drops it; no key puts a Tab or a line break into a cell. An
// editor whose text cannot be taken (a date that does not read) stays open
// and says why when Tab or Enter would end it, and leaves the cell as it
// was when the focus goes elsewhere.
namespace tw::grid {

inline const QString kMsgBadDate = QStringLiteral("请输入正确的日期格式！");

// The delegate the cell delegates of the grids derive from: it gives their
// editors the keys above. A derived delegate that checks its editor's text
// says so in textRefusal().
class CellEditingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Why the editor's text cannot go into the cell; empty when it can.
    virtual QString textRefusal(QWidget *editor) const;
    // Says why when the editor's text cannot go into the cell (the editor
    // stays open meanwhile); false when it can.
    bool refuseText(QWidget *editor) const;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The date editor of every grid's date cells: the date typed as year,
// month and day ("2026-03-05", "2026/3/5", "2026年3月5日", "20260305"),
// shown as yyyy-MM-dd. A text that reads as no date is refused, never
// guessed; an empty text empties the cell.
class DateCellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit DateCellEditor(QWidget *parent = nullptr);
    void setDate(const std::optional<QDate> &date);
    // The date typed; nullopt for an empty text or one that reads as no date.
    std::optional<QDate> date() const;
    // The text reads as a date, or is empty.
    bool acceptable() const;
};

// The text of a date cell: yyyy-MM-dd.
QString dateCellText(const QDate &date);

} // namespace tw::grid
