/*
 * Turns the stored field records of a bill template into controls on a page widget. The records
 * are walked from last to first; each known type gets its control, then the steps mappingFor lists
 * for that type are run on it, and the limit box and the router take it where the options ask for
 * them. Tab positions gathered in tabs_ on the way become a tab chain once the controls exist, and
 * raising and lowering comes last. Controls are found again by object name, so controlName must
 * give the same name here and in later lookups.
 */
#include "fillin/fieldbuilder.h"
#include "fields/controlitems.h"
#include "fields/fieldcontrol.h"
#include "fields/fieldregistry.h"
#include "fillin/fieldmapping.h"
#include "fillin/shapes.h"
#include "platform/db.h"
#include "platform/fonttext.h"
#include "platform/messages.h"
#include "platform/recordset.h"
#include "templates/fieldrecord.h"

#include <QPixmap>
#include <algorithm>
#include <climits>

namespace tw::fillin {

using templates::FieldColumn;
using templates::FieldType;

QString controlName(const QString &fieldName) { return fieldName + kControlSuffix; }
// Drops the last five characters without looking at what they are; a shorter name gives an empty
// text.
QString fieldNameOf(const QString &controlName) { return controlName.chopped(qMin(5, int(controlName.size()))); }

const QStringList &amountPlaces()
{
    // Highest place first, so a smaller index is a larger amount: 0 is 十亿, 9 is 元, 11 is 分.
    // limitEntries depends on this order.
    static const QStringList places = QStringLiteral("十亿,亿,千万,百万,十万,万,千,百,十,元,角,分").split(QLatin1Char(','));
    return places;
}

QStringList limitEntries(int max, int min)
{
    // max and min are indexes into amountPlaces, both included. max 5 and min 9 give kNoLimit, 万,
    // 千, 百, 十, 元; a max above min leaves kNoLimit alone.
    QStringList out{kNoLimit};
    for (int i = 0; i < amountPlaces().size(); ++i)
        if (max <= i && i <= min)
            out << amountPlaces().at(i);
    return out;
}

void loadFieldRecords(db::RecordSet &records, db::Connection &connection, const QString &templateName,
                      FieldOrder order)
{
    // The template name is bound as a parameter; table and column names cannot be, so they go into
    // the text through db::q.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2=? ORDER BY %3")
                            .arg(db::q(templates::kFieldTable), db::q(templates::fieldColumn(FieldColumn::Template)),
                                 db::q(templates::fieldColumn(order == FieldOrder::ByTab ? FieldColumn::Tab
                                                                                          : FieldColumn::Id)));
    records.open(connection, sql, {templateName}, templates::kFieldTable,
                 templates::fieldColumn(FieldColumn::Id));
}

namespace {

QVariant cell(const db::RecordSet &rs, int row, FieldColumn c)
{
    // A column the record set does not have reads as an invalid value, which isSet treats the same
    // as Null.
    const int col = rs.columnIndex(templates::fieldColumn(c));
    return col < 0 ? QVariant() : rs.value(row, col);
}

bool isSet(const QVariant &v) { return v.isValid() && !v.isNull(); }

QWidget *createControl(FieldType type, QWidget *page)
{
    switch (type) {
    case FieldType::Line: return new LineShape(page);
    case FieldType::Rectangle: return new RectShape(page);
    case FieldType::Button: return new FieldButton(page);
    default: return fields::createFieldControl(fieldClassIdOf(type), page);
    }
}

void setTabStop(QWidget *w, bool stop)
{
    // A composite control may hand its focus to an inner widget, so the policy that counts is the
    // one at the end of the proxy chain.
    QWidget *target = w;
    while (target->focusProxy())
        target = target->focusProxy();
    const int policy = int(target->focusPolicy());
    // Just the tab bit changes, so a click still gives focus: StrongFocus 11 without TabFocus 1
    // leaves 10. A widget with NoFocus is left as it is.
    const int wanted = stop ? (policy | Qt::TabFocus) : (policy & ~int(Qt::TabFocus));
    if (policy != Qt::NoFocus && wanted != policy)
        target->setFocusPolicy(Qt::FocusPolicy(wanted));
    w->setProperty("TabStop", stop);
}

} // namespace

// A router or limit box that the options leave out is stored as null; the later code tests the
// pointers and not the options.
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
    fields::LoadingScope loading;
    // Backwards, because Qt puts a newer sibling above the older ones: the first record's control
    // ends up on top before stack makes its exceptions.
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
    QWidget *control = createControl(*type, page_);
    if (!control)
        return nullptr;
    const QString fieldName = db::toText(cell(rs, row, FieldColumn::Name));
    control->setObjectName(controlName(fieldName));

    for (const MapStep &s : mappingFor(*type, options_.moneyZeroStyle)) {
        switch (s.kind) {
        case StepKind::Font:
            // A Null or malformed font text gives the default font.
            control->setProperty("Font", FontText::parse(db::toText(cell(rs, row, FieldColumn::Font))).toQFont());
            break;
        case StepKind::Visible: {
            const QVariant v = cell(rs, row, FieldColumn::Visible);
            if (isSet(v))
                control->setVisible(db::toBool(v));
            break;
        }
        case StepKind::Property: applyProperty(control, s.property, cell(rs, row, s.column)); break;
        case StepKind::PropertyIfSet: {
            const QVariant v = cell(rs, row, s.column);
            if (isSet(v) && !db::toText(v).isEmpty())
                applyProperty(control, s.property, v);
            break;
        }
        case StepKind::TabRule: {
            const QVariant v = cell(rs, row, FieldColumn::Tab);
            if (!isSet(v))
                break;
            const int tab = db::toInt(v, INT_MIN, INT_MAX);
            // Position -1 takes the control out of the tab chain; other numbers wait in tabs_ for
            // orderTabs.
            if (tab == -1) {
                setTabStop(control, false);
            } else {
                control->setProperty("TabIndex", tab);
                tabs_.push_back({tab, control});
            }
            break;
        }
        case StepKind::EntryMode: control->setProperty("Status", 1); break;
        case StepKind::DropDownPic: {
            const QVariant v = cell(rs, row, FieldColumn::Image);
            QPixmap picture;
            // Loaded from memory; bytes that are no picture leave the
            // control's own button.
            if (isSet(v) && picture.loadFromData(v.toByteArray()))
                control->setProperty("DropDownPic", picture);
            break;
        }
        case StepKind::ImageBytes: {
            const QVariant v = cell(rs, row, FieldColumn::Image);
            // FilePath and Embed are read back from the control, so the mapping must set both
            // before this step.
            if (isSet(v) && !control->property("FilePath").toString().isEmpty()
                && control->property("Embed").toInt() == 1)
                control->setProperty("ImageStream", QVariant(v.toByteArray()));
            break;
        }
        case StepKind::Place: {
            const QVariant l = cell(rs, row, FieldColumn::Left), t = cell(rs, row, FieldColumn::Top);
            const QVariant w = cell(rs, row, FieldColumn::Width), h = cell(rs, row, FieldColumn::Height);
            // Positions and sizes are 16-bit on the page, as the designer keeps them.
            const auto px = [](const QVariant &x, int lo) { return db::toInt(x, lo, 32767); };
            // A Null part keeps what the control has. Positions may be negative, sizes start at 0.
            control->setGeometry(isSet(l) ? px(l, -32768) : control->x(), isSet(t) ? px(t, -32768) : control->y(),
                                 isSet(w) ? px(w, 0) : control->width(), isSet(h) ? px(h, 0) : control->height());
            break;
        }
        }
    }

    // A Null MT6 shows no limit box.
    if (*type == FieldType::Money && limitBox_ && db::toBool(cell(rs, row, FieldColumn::MT6)))
        takeLimitBox(control, fieldName);

    // A button's class identifier is empty too, so it is tested first; lines and rectangles match
    // neither test and are not added.
    if (router_ && *type == FieldType::Button)
        router_->Add(control, false);
    else if (router_ && !fieldClassIdOf(*type).isEmpty())
        router_->Add(control, true);
    return control;
}

void FieldBuilder::takeLimitBox(QWidget *control, const QString &fieldName)
{
    // One box serves the page: the first amount field built takes it, which in the backward walk
    // is the last such record. max and min are read from the control, so this has to follow the
    // mapping steps.
    if (limitBox_->isShown()) {
        ui::warn(kLimitWarning);
        return;
    }
    limitBox_->show(limitEntries(control->property("max").toInt(), control->property("min").toInt()));
    limitField_ = fieldName;
}

void FieldBuilder::stack(const db::RecordSet &rs)
{
    for (int row = 0; row < rs.rowCount(); ++row) {
        const QVariant z = cell(rs, row, FieldColumn::ZOrder);
        if (!isSet(z) || db::toInt(z) == -1)
            continue;
        auto *control =
            page_->findChild<QWidget *>(controlName(db::toText(cell(rs, row, FieldColumn::Name))), Qt::FindDirectChildrenOnly);
        if (!control)
            continue; // a record that got no control
        // Records are taken in order here, so of two controls with 0 the later record's lies on
        // top, and of two with 1 the later one lies at the bottom. Other values change nothing.
        if (db::toInt(z) == 0)
            control->raise();
        else if (db::toInt(z) == 1)
            control->lower();
    }
}

void FieldBuilder::orderTabs()
{
    // Of two controls given the same position, the one given it later
    // comes first, as when the positions are assigned one by one.
    std::reverse(tabs_.begin(), tabs_.end());
    // Must be stable to keep the reversed order among equals. Records A, B, C with positions 3, 3,
    // 1 are built as C, B, A, reversed to A, B, C and sorted to C, A, B.
    std::stable_sort(tabs_.begin(), tabs_.end(), [](const TabEntry &a, const TabEntry &b) { return a.index < b.index; });
    QWidget *previous = nullptr;
    for (const TabEntry &e : tabs_) {
        if (!e.control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, e.control);
        previous = e.control;
    }
}

} // namespace tw::fillin
