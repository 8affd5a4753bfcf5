#pragma once
#include "app/search_core.h"

#include <QWidget>

class QCompleter;
class QLineEdit;
class QRadioButton;
class QStringListModel;

namespace tw::app {

// The holder of the template search: the search box FindEdit
// with its search button and suggestion list, and the three scope buttons.
// It only raises events; the main window answers them.
class TemplateSearchBox : public QWidget {
    Q_OBJECT
public:
    explicit TemplateSearchBox(QWidget *parent = nullptr);

    // The holder's design size (2175 x 690 twips): layouts give it that
    // height and at least that width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QLineEdit *FindEdit() const { return edit_; }
    QRadioButton *RadioFind(int index) const;

    QString text() const;
    void setText(const QString &text);
    search::Scope scope() const;
    void setScope(search::Scope scope); // as a click on the button

    // The candidate lines (CR LF separated) and the shown list.
    QString itemData() const { return itemData_; }
    void setItemData(const QString &data);
    void Clear();
    void AddItem(const QString &text);
    QStringList items() const { return items_; }
    bool AutoFilter = true;

    // Shows the suggestion list when it holds items, hides it otherwise.
    void showList();
    bool listVisible() const;

signals:
    void gotFocus();
    void dropDownOpen();     // the list is about to open (typing with AutoFilter on)
    void dropDownPicClick(); // the search button, or Enter in the box
    void radioClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextEdited();

    QLineEdit *edit_ = nullptr;
    QCompleter *completer_ = nullptr;
    QStringListModel *model_ = nullptr;
    QRadioButton *radio_[3] = {};
    QString itemData_;
    QStringList items_;
};

} // namespace tw::app
