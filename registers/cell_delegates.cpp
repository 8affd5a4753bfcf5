/*
 * Shows and edits register cells according to the CellSpec of their column. makeCellDelegate picks
 * the delegate; to display a cell it parses the model's text and formats it, and text that does
 * not parse is shown unchanged. Text, number and date cells are edited in a widget whose value
 * goes back through the model, check boxes change on a click, and pictures are not edited.
 * Pictures also bypass the model's text and take their bytes from the record set. The screen text
 * and the workbook format of a number come from the same spec, so a change to one needs the
 * matching change in the other.
 */
#include "registers/cell_delegates.h"

#include "platform/dates.h"
#include "platform/db.h"
#include "platform/num_text.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace tw::registers {

namespace {

// The record set's own value behind a grid index.
QVariant storedValue(const QModelIndex &index)
{
    auto *proxy = qobject_cast<const grid::GridProxy *>(index.model());
    if (!proxy || !proxy->recordModel() || !proxy->recordModel()->recordSet())
        return {};
    // A grid row is not a record number, so the proxy translates it; the column is used as it is.
    // A negative record yields an invalid value, which callers must treat as no data.
    const int record = proxy->recordAt(index.row());
    if (record < 0)
        return {};
    return proxy->recordModel()->recordSet()->value(record, index.column());
}

} // namespace

QString numberCellText(double value, const CellSpec &spec)
{
    QString text = num::fixed(value, spec.decimals);
    if (!spec.groupSeparator)
        return text;
    // The sign is set aside so that it is not counted as a digit; otherwise -123 would become
    // "-,123".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.size();
    // Works leftwards from the decimal point, so an inserted comma does not shift the places still
    // to come. For 1234567.50 the point is at 7, commas go in at 4 and then 1, giving
    // "1,234,567.50". Stopping at 0 keeps "123" free of a leading comma.
    for (qsizetype at = point - 3; at > 0; at -= 3)
        text.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + text : text;
}

QString numberCellFormat(const CellSpec &spec)
{
    QString format = spec.groupSeparator ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (spec.decimals > 0)
        format += QLatin1Char('.') + QString(spec.decimals, QLatin1Char('0'));
    return format;
}

// The spec is copied, so later changes to the caller's CellSpec do not reach this delegate.
CellDelegate::CellDelegate(const CellSpec &spec, grid::GridView *view)
    : grid::CellEditingDelegate(view), spec_(spec), view_(view)
{
}

void CellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, which may take an alignment from the model and would otherwise
    // override the spec.
    option->displayAlignment = spec_.horizontal | Qt::AlignVCenter;
}

void CellDelegate::paintHover(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (hover_ && view_ && index.row() == view_->hoverRow() && view_->mode() == grid::GridView::Mode::Selection)
        painter->fillRect(option.rect, grid::kHoverColor);
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The hover colour goes down first so that the item's text is drawn over it.
    paintHover(painter, option, index);
    QStyledItemDelegate::paint(painter, option, index);
}

// ---- text -------------------------------------------------------------------

void TextCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    CellDelegate::initStyleOption(option, index);
    if (spec_.kind == CellKind::MultiLineText)
        option->features |= QStyleOptionViewItem::WrapText;
    else
        option->features &= ~QStyleOptionViewItem::WrapText;
}

QWidget *TextCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    if (spec_.kind == CellKind::MultiLineText) {
        auto *e = new QPlainTextEdit(parent);
        e->setFrameShape(QFrame::NoFrame);
        // As tall as its row: the text wraps, no scroll bar takes its room.
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return e;
    }
    auto *e = new QLineEdit(parent);
    e->setFrame(false);
    e->setMaxLength(255);
    return e;
}

void TextCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *e = qobject_cast<QPlainTextEdit *>(editor)) {
        e->setPlainText(text);
        e->selectAll();
    } else if (auto *l = qobject_cast<QLineEdit *>(editor)) {
        l->setText(text);
        l->selectAll();
    }
}

void TextCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // QPlainTextEdit has no length limit of its own, so the 255 characters that the line editor
    // enforces while typing are applied here; the rest is dropped.
    if (auto *e = qobject_cast<QPlainTextEdit *>(editor))
        model->setData(index, e->toPlainText().left(255));
    else if (auto *l = qobject_cast<QLineEdit *>(editor))
        model->setData(index, l->text());
}

// ---- numbers ----------------------------------------------------------------

QString NumberCellDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // With two decimals and separators "1234.5" is shown as "1,234.50"; the stored text is not
    // changed.
    const std::optional<double> n = num::toNumber(value.toString());
    return n ? numberCellText(*n, spec_) : value.toString();
}

QString NumberCellDelegate::numberFormat() const { return numberCellFormat(spec_); }

QWidget *NumberCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new QLineEdit(parent);
    e->setFrame(false);
    e->setAlignment(spec_.horizontal | Qt::AlignVCenter);
    // The editor is the validator's parent and deletes it. The C locale makes "." the decimal
    // point whatever the system's settings, and standard notation refuses exponents such as 1e5.
    auto *v = new QDoubleValidator(spec_.minimum, spec_.maximum, spec_.decimals, e);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    e->setValidator(v);
    return e;
}

// ---- dates ------------------------------------------------------------------

QString DateCellDelegate::displayText(const QVariant &value, const QLocale &) const
{
    const std::optional<QDate> d = dates::parseDate(value.toString());
    return d ? grid::dateCellText(*d) : value.toString();
}

QWidget *DateCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return new grid::DateCellEditor(parent);
}

void DateCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *e = qobject_cast<grid::DateCellEditor *>(editor))
        e->setDate(dates::parseDate(index.data(Qt::EditRole).toString()));
}

void DateCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *e = qobject_cast<grid::DateCellEditor *>(editor);
    if (!e || !e->acceptable())
        return; // refused with its reason where the edit ended; the cell keeps its date
    const std::optional<QDate> d = e->date();
    // An acceptable editor without a date stores an invalid QVariant, which is how a date is
    // emptied.
    model->setData(index, d ? QVariant(grid::dateCellText(*d)) : QVariant());
}

// ---- check boxes ------------------------------------------------------------

int CheckCellDelegate::stateOf(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    const qsizetype glyph = spec_.glyphs.indexOf(text);
    // The position of the glyph is its state, capped at the last one: index 2 in a column of two
    // states gives 1. The length test keeps out longer text that merely occurs within the glyph
    // string.
    if (text.size() == 1 && glyph >= 0)
        return int(std::min<qsizetype>(glyph, spec_.checkStates() - 1));
    // editorEvent writes "2" for a third state that has no glyph, and this reads it back. In a
    // column of two states the text goes to toBool instead.
    if (text == QStringLiteral("2") && spec_.checkStates() == 3)
        return 2;
    return db::toBool(text) ? 1 : 0;
}

void CheckCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The text is emptied so the style draws just the cell's background and selection, without the
    // glyph showing behind the box.
    opt.text.clear();
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    paintHover(painter, option, index);
    QStyleOptionButton box;
    // Gives the style's indicator size; its position is then replaced by the centre of the cell.
    box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w);
    box.rect.moveCenter(option.rect.center());
    const int state = stateOf(index.data(Qt::DisplayRole).toString());
    box.state = QStyle::State_Enabled | (state == 1 ? QStyle::State_On : state == 2 ? QStyle::State_NoChange : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
}

bool CheckCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                    const QModelIndex &index)
{
    // No editor is ever created for this kind, so this is where its value changes. A release
    // anywhere in the cell counts, not just on the box. Returning false leaves the event to the
    // view.
    if (event->type() != QEvent::MouseButtonRelease || !(index.flags() & Qt::ItemIsEditable))
        return false;
    if (!view_ || view_->mode() != grid::GridView::Mode::RowEdit)
        return false;
    // Steps to the next state and wraps round: with three states 0, 1, 2 and then 0 again. A state
    // beyond the glyph string is stored as its number.
    const int next = (stateOf(index.data(Qt::DisplayRole).toString()) + 1) % spec_.checkStates();
    const QString glyph = next < spec_.glyphs.size() ? QString(spec_.glyphs.at(next)) : QString::number(next);
    model->setData(index, glyph);
    return true;
}

// ---- pictures ---------------------------------------------------------------

QImage PictureCellDelegate::picture(const QModelIndex &index) const
{
    const QVariant v = storedValue(index);
    if (v.isNull() || !v.isValid())
        return {};
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty())
        return {};
    // The key is made of column, content hash and size, not the row, so sorting keeps the entries
    // valid and equal pictures in one column share an entry.
    const QString key = QString::number(index.column()) + QLatin1Char(':') + QString::number(qHash(bytes)) +
                        QLatin1Char(':') + QString::number(bytes.size());
    if (QImage *hit = cache_.object(key))
        return *hit;
    QImage image = QImage::fromData(bytes);
    ++decoded_;
    // Bytes that do not decode are cached as a null image too, so they are not tried again at
    // every repaint while the entry lasts; decoded_ counts them as well. The cache owns this copy,
    // and callers get their own QImage, which survives eviction.
    cache_.insert(key, new QImage(image));
    return image;
}

void PictureCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget *w = opt.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    paintHover(painter, option, index);
    const QImage image = picture(index);
    if (image.isNull())
        return;
    // Fits the picture inside the cell, enlarging as well as shrinking: in a 100 by 100 cell, both
    // 200 by 100 and 20 by 10 become 100 by 50.
    const QSize size = image.size().scaled(option.rect.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(option.rect.center());
    // Saved and restored so that the smoothing hint does not carry over to cells painted later.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
    painter->restore();
}

CellDelegate *makeCellDelegate(const CellSpec &spec, grid::GridView *view)
{
    switch (spec.kind) {
    case CellKind::Number: return new NumberCellDelegate(spec, view);
    case CellKind::Date: return new DateCellDelegate(spec, view);
    case CellKind::CheckBox: return new CheckCellDelegate(spec, view);
    case CellKind::Picture: return new PictureCellDelegate(spec, view);
    case CellKind::Text:
    case CellKind::MultiLineText: break;
    }
    // Both text kinds share one delegate, which looks at spec_.kind to choose wrapping and the
    // editor.
    return new TextCellDelegate(spec, view);
}

} // namespace tw::registers
