/*
 * Carries values from the bill on screen into a new bill of a linked template. GenerateLinkedBill
 * reads the source controls through linkedValues, one preset per pair of the plan, and hands the
 * list to the new window. There FillFromNewData takes the list and sets the target controls. A
 * preset holds picture bytes or text, and for a drop-down on the same data table also the picked
 * row's id, which lets the target fill its whole group from that row.
 */
#include "fillin/linked_bill.h"
#include "core/rights.h"
#include "fields/scombobox.h"
#include "fields/simage.h"
#include "fillin/command_bars.h"
#include "fillin/data_links.h"
#include "fillin/fillin_window.h"
#include "fillin/link_plans.h"
#include "platform/messages.h"
#include "platform/picture_draw.h"
#include "templates/field_record.h"

#include <QFile>

namespace tw::fillin {

using templates::FieldColumn;
using templates::fieldColumn;

namespace {

const QString kEmbeddedPicture = QStringLiteral("嵌入图片");

// The picture bytes of a field record of the window (MImage).
QByteArray recordPicture(FillInWindow &w, const QString &field)
{
    const db::RecordSet &rs = w.fieldRecords();
    const int row = rs.find(fieldColumn(FieldColumn::Name), field);
    return row < 0 ? QByteArray() : rs.value(row, fieldColumn(FieldColumn::Image)).toByteArray();
}

// The bytes a source picture field passes: the embedded bytes of its
// record, or the whole file it shows; none for no picture or a file that
// cannot be read.
std::optional<QByteArray> sourcePicture(FillInWindow &w, const QString &field, const fields::SImage &image)
{
    if (image.filePath().isEmpty())
        return std::nullopt;
    // Both conditions are needed: the path holds the marker text and the embed flag is set.
    // Otherwise the path is read as a file.
    if (image.filePath() == kEmbeddedPicture && image.embed() == 1)
        return recordPicture(w, field);
    return picture::readPictureFile(image.filePath());
}

// The data-row path of a preset: the target drop-down's group filled from
// the row behind the source's pick, when that row still holds the value in
// the target's column. False when the path does not apply.
bool fillFromPickedRow(FillInWindow &w, const LinkedFieldValue &v, const QString &target)
{
    auto *box = qobject_cast<fields::SComboBox *>(w.fieldControl(target));
    bool ok = false;
    const qint64 id = v.ID_Click->toLongLong(&ok);
    // A target that is no drop-down, or an id that is not a number, sends the caller back to the
    // plain text value.
    if (!box || !ok)
        return false;
    const QString table = box->tableName();
    const DataLinks links(w.connection());
    const QStringList physical = links.physicalColumns(table);
    const std::optional<QVariantMap> row = links.row(table, id);
    if (!row)
        return false;
    const std::optional<QVariant> shown = columnValue(*row, box->fieldName());
    // The row may have changed since the pick, or the text may no longer match it. If the row now
    // holds "B" where the source passed "A", the row is not used and "A" is set as plain text.
    if (!shown || shown->isNull() || db::toText(*shown) != v.Value.value_or(QString()))
        return false;
    const std::vector<templates::FieldLink> group = groupFields(w.connection(), w.templateName(), table, box->group());
    // Only fields whose column physically exists in the table are accepted from the row.
    fillFromRow(w, group, *row,
                [&](const templates::FieldLink &f) { return physical.contains(f.column, Qt::CaseInsensitive); });
    return true;
}

} // namespace

void LoadLinkedBills(FillInWindow &w)
{
    QStringList names;
    try {
        names = linkedTemplates(w.connection(), w.templateName());
    } catch (const db::DbError &e) {
        // After an error names is still empty, so the entries are cleared and the item is
        // disabled.
        ui::error(e, &w);
    }
    if (CommandBars *bars = w.commandBars()) {
        bars->setLinkedTemplates(names);
        bars->setEnabled(cmd::Generate, !names.isEmpty());
    }
}

std::vector<LinkedFieldValue> linkedValues(FillInWindow &w, const QString &linkedTemplate)
{
    const QString picture = templates::fieldTypeCaption(templates::FieldType::Image);
    const QString dropDown = templates::fieldTypeCaption(templates::FieldType::ComboBox);
    std::vector<LinkedFieldValue> values;
    for (const PlanPair &p : planPairs(w.connection(), w.templateName(), linkedTemplate)) {
        LinkedFieldValue v;
        v.Name = p.targetName;
        QWidget *control = p.sourceName.isEmpty() ? nullptr : w.fieldControl(p.sourceName);
        if (!control) {
            // A pair without a source control still yields an entry, with just the target name, so
            // the result keeps one entry per pair.
            values.push_back(v);
            continue;
        }
        if (p.sourceType == picture) {
            if (auto *image = qobject_cast<fields::SImage *>(control))
                v.MImage = sourcePicture(w, p.sourceName, *image);
            values.push_back(v);
            continue;
        }
        auto *box = qobject_cast<fields::SComboBox *>(control);
        // A row id means something only within its own table, so it is passed on only when source
        // and target use the same one. In other cases the empty text leads FillFromNewData to the
        // plain value.
        v.ID_Click = p.sourceType == dropDown && box && box->tableName() == p.targetTable ? box->idClick() : QString();
        if (auto *field = qobject_cast<fields::FieldControl *>(control))
            v.Value = field->value();
        values.push_back(v);
    }
    return values;
}

FillInWindow *GenerateLinkedBill(FillInWindow &w, const QString &linkedTemplate)
{
    if (w.rightDenied(core::kBillPrintRight))
        return nullptr;
    // Has to come before linkedValues, which reads the controls as they stand; a field still being
    // edited would otherwise pass its old value.
    w.SendKeyStroke();
    std::vector<LinkedFieldValue> values;
    try {
        values = linkedValues(w, linkedTemplate);
    } catch (const db::DbError &e) {
        ui::error(e, &w);
        return nullptr;
    }
    return FillInWindow::open(w.session(), linkedTemplate, true, true, std::move(values));
}

void FillFromNewData(FillInWindow &w)
{
    if (!w.CreatNew || !w.linkedPresets)
        return;
    const std::vector<LinkedFieldValue> values = std::move(*w.linkedPresets);
    // The presets are taken out and reset before the first field is set, so they are applied at
    // most once, even if an error ends the loop early.
    w.linkedPresets.reset();
    const QString picture = templates::fieldTypeCaption(templates::FieldType::Image);
    try {
        for (const LinkedFieldValue &v : values) {
            if (v.Name.isEmpty())
                continue;
            for (const templates::FieldLink &f : windowFields(w)) {
                if (f.name != v.Name)
                    continue;
                // An id of "-1" counts as no pick, just like an empty one.
                const bool picked = v.ID_Click && !v.ID_Click->isEmpty() && *v.ID_Click != QStringLiteral("-1");
                if (picked && fillFromPickedRow(w, v, f.name))
                    continue;
                if (f.type == picture) {
                    auto *image = qobject_cast<fields::SImage *>(w.fieldControl(f.name));
                    // Missing or empty bytes leave the target's picture as it is.
                    if (image && v.MImage && !v.MImage->isEmpty()) {
                        image->setImageStream(*v.MImage);
                        image->Refresh();
                    }
                    continue;
                }
                auto *field = qobject_cast<fields::FieldControl *>(w.fieldControl(f.name));
                if (field && v.Value)
                    field->setValue(*v.Value);
            }
        }
    } catch (const db::DbError &e) {
        ui::error(e, &w);
    }
}

} // namespace tw::fillin
