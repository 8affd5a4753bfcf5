#pragma once
#include "platform/grid/cell_editing.h"
#include "platform/grid/grid_snapshot.h"
#include "platform/grid/grid_view.h"
#include "registers/cell_types.h"

#include <QCache>
#include <QImage>

// One delegate per cell kind of the register grid: text (one line or
// wrapped), numbers with fixed decimals and thousands separators, dates,
// check boxes and pictures. Each paints the grid's hover row and aligns
// its cells as its spec says, vertically centred; their editors take the
// keys of every grid's cell editors (grid::CellEditingDelegate), and the
// printed report and the export lay the column out the same way
// (grid::ColumnPresentation).
namespace tw::registers {

class CellDelegate : public grid::CellEditingDelegate, public grid::ColumnPresentation {
    Q_OBJECT
public:
    CellDelegate(const CellSpec &spec, grid::GridView *view);
    const CellSpec &spec() const { return spec_; }
    Qt::Alignment columnAlignment() const override { return spec_.horizontal & Qt::AlignHorizontal_Mask; }
    // The hover row is painted unless switched off (the management view).
    void setHover(bool on) { hover_ = on; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    void paintHover(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    CellSpec spec_;
    grid::GridView *view_;
    bool hover_ = true;
};

class TextCellDelegate : public CellDelegate {
    Q_OBJECT
public:
    using CellDelegate::CellDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

class NumberCellDelegate : public CellDelegate {
    Q_OBJECT
public:
    using CellDelegate::CellDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QString numberFormat() const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class DateCellDelegate : public CellDelegate {
    Q_OBJECT
public:
    using CellDelegate::CellDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

class CheckCellDelegate : public CellDelegate {
    Q_OBJECT
public:
    using CellDelegate::CellDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The state a cell text stands for (0 unticked, 1 ticked, 2 the third).
    int stateOf(const QString &text) const;
};

// Pictures are decoded from the column's bytes when their row is painted,
// and kept in a small cache.
class PictureCellDelegate : public CellDelegate {
    Q_OBJECT
public:
    using CellDelegate::CellDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
    // The picture of a cell, decoded once; a null image for no picture.
    QImage picture(const QModelIndex &index) const;
    int decoded() const { return decoded_; }
    void forget() { cache_.clear(); }

private:
    mutable QCache<QString, QImage> cache_{64};
    mutable int decoded_ = 0;
};

// The delegate of a cell kind (owned by the view).
CellDelegate *makeCellDelegate(const CellSpec &spec, grid::GridView *view);

// A number as a number cell shows it: fixed decimals, "," between
// thousands when its CellSpec says so.
QString numberCellText(double value, const CellSpec &spec);
// The same as a workbook number format: "#,##0.00", "0.000", "0".
QString numberCellFormat(const CellSpec &spec);

} // namespace tw::registers
