/*
 * Turns a template's records into live controls on a page. build walks the records from last to
 * first, and buildOne makes each control, notes its tab position and may give an amount field the
 * limit box. Afterwards orderTabs links the noted controls for the Tab key, and stack raises or
 * lowers controls if the options ask for it. A router or limit box switched off by the options is
 * stored as null, and the later steps test only the pointer.
 */
#include "fillin/field_builder.h"
#include "fields/field_control.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/recordset.h"
#include "templates/field_record.h"
#include "templates/field_schema.h"

#include <QWidget>
#include <algorithm>

namespace tw::fillin {

using templates::FieldColumn;
using templates::FieldType;

// The index in this list is the place number that limitEntries compares with max and min, so the
// order must not change.
const QStringList &amountPlaces()
{
    static const QStringList places = QStringLiteral("十亿,亿,千万,百万,十万,万,千,百,十,元,角,分").split(QLatin1Char(','));
    return places;
}

// For max 6 and min 8 the entries are "<无>", 千, 百 and 十. When max is greater than min no place
// fits and only "<无>" remains.
QStringList limitEntries(int max, int min)
{
    QStringList out{kNoLimit};
    for (int i = 0; i < amountPlaces().size(); ++i)
        if (max <= i && i <= min)
            out << amountPlaces().at(i);
    return out;
}

namespace {

// A column the record set lacks reads as an invalid QVariant, which isSet treats like a Null.
QVariant cell(const db::RecordSet &rs, int row, FieldColumn c)
{
    const int col = rs.columnIndex(templates::fieldColumn(c));
    return col < 0 ? QVariant() : rs.value(row, col);
}

bool isSet(const QVariant &v) { return v.isValid() && !v.isNull(); }

FieldColumn moneyLimitColumn()
{
    static const FieldColumn column = templates::paramColumn(FieldType::Money, QStringLiteral("显示限额框"));
    return column;
}

} // namespace

// The page, router and limit box are only borrowed: the builder never deletes them, and they must
// live through build.
FieldBuilder::FieldBuilder(QWidget *page, BuildOptions options, fields::ControlItems *router, LimitBox *limitBox)
    : page_(page), options_(options), router_(options.router ? router : nullptr),
      limitBox_(options.limitBox ? limitBox : nullptr)
{
}

std::vector<QWidget *> FieldBuilder::build(const db::RecordSet &records)
{
    std::vector<QWidget *> made;
    if (records.rowCount() == 0)
        return made;
    // The scope lasts until build returns, so it also covers the tab order and the stacking.
    fields::LoadingScope loading;
    // Going backwards matters twice. Qt puts later siblings on top, so the first record ends
    // uppermost, and of several amount fields asking for the limit box the last record is the
    // first to get it.
    for (int row = records.rowCount() - 1; row >= 0; --row)
        if (QWidget *w = buildOne(records, row))
            made.push_back(w);
    orderTabs();
    if (options_.stacking)
        stack(records);
    return made;
}

QWidget *FieldBuilder::buildOne(const db::RecordSet &rs, int row)
{
    const std::optional<FieldType> type =
        templates::fieldTypeFromCaption(db::toText(cell(rs, row, FieldColumn::Type)));
    if (!type)
        return nullptr;
    templates::ControlBuild how;
    how.mode = templates::ControlMode::Entry;
    how.moneyZeroStyle = options_.moneyZeroStyle;
    how.router = router_;
    const templates::BuiltControl built = templates::buildFieldControl(
        *type, [&](FieldColumn c) { return cell(rs, row, c); }, page_, how);
    QWidget *control = built.control;
    if (!control)
        return nullptr;
    // A control without a tab index stays out of the chain orderTabs makes.
    if (built.tabIndex)
        tabs_.push_back({*built.tabIndex, control});

    // A Null 显示限额框 shows no limit box.
    if (*type == FieldType::Money && limitBox_ && db::toBool(cell(rs, row, moneyLimitColumn())))
        takeLimitBox(control, db::toText(cell(rs, row, FieldColumn::Name)));
    return control;
}

void FieldBuilder::takeLimitBox(QWidget *control, const QString &fieldName)
{
    // The first field to take the box keeps it. A further one only causes the warning; its control
    // is built all the same.
    if (limitBox_->isShown()) {
        ui::warn(kLimitWarning);
        return;
    }
    limitBox_->show(limitEntries(control->property("max").toInt(), control->property("min").toInt()));
    limitField_ = fieldName;
}

// Runs forwards, so of several records with ZOrder 0 the last ends on top, and of several with 1
// the last ends at the bottom. Null, -1 and other values leave the control where it is.
void FieldBuilder::stack(const db::RecordSet &rs)
{
    for (int row = 0; row < rs.rowCount(); ++row) {
        const QVariant z = cell(rs, row, FieldColumn::ZOrder);
        if (!isSet(z) || db::toInt(z) == -1)
            continue;
        // Only direct children are searched, so a widget of the same name inside a field cannot be
        // hit.
        auto *control =
            page_->findChild<QWidget *>(templates::controlName(db::toText(cell(rs, row, FieldColumn::Name))), Qt::FindDirectChildrenOnly);
        if (!control)
            continue; // a record that got no control
        if (db::toInt(z) == 0)
            control->raise();
        else if (db::toInt(z) == 1)
            control->lower();
    }
}

namespace {

// The widget of a field that takes the keyboard: the end of its focus
// proxies (the field control itself takes none).
QWidget *keyboardWidget(QWidget *control)
{
    QWidget *target = control;
    while (target->focusProxy())
        target = target->focusProxy();
    return target;
}

} // namespace

void FieldBuilder::orderTabs()
{
    // Of two controls given the same position, the one given it later
    // comes first, as when the positions are assigned one by one.
    std::reverse(tabs_.begin(), tabs_.end());
    // If C and then B were noted at 1 and then A at 0, the reversal gives A, B, C and the stable
    // sort keeps B before C.
    std::stable_sort(tabs_.begin(), tabs_.end(), [](const TabEntry &a, const TabEntry &b) { return a.index < b.index; });
    // The order is set between the widgets that take the keyboard: Qt
    // orders no widget that takes no focus itself.
    QWidget *previous = nullptr;
    for (const TabEntry &e : tabs_) {
        if (!e.control)
            continue;
        QWidget *current = keyboardWidget(e.control);
        // previous is left alone here, so the chain joins the fields on either side of the one
        // skipped.
        if (current->focusPolicy() == Qt::NoFocus)
            continue;
        // setTabOrder links one pair at a time; going upwards, the pairs A-B and B-C make the
        // chain A, B, C.
        if (previous)
            QWidget::setTabOrder(previous, current);
        previous = current;
    }
}

} // namespace tw::fillin
