/*
 * Writes the bill on screen as one row of the template's register table and words the messages
 * that stop a save. FillInWindow::Save settles between a new row and an overwrite, runs the
 * matching script step, then makes the field being edited give up its input. The write step checks
 * the fields and gathers their column values through registerValue before it opens a transaction,
 * so a failed check writes nothing. The flag written tells such an early exit from a committed
 * row. Marking the window unchanged, notifying the session and running the closing script step all
 * wait for that commit.
 */
#include "fillin/bill_save.h"

#include "fields/date_text.h"
#include "fields/amount_text.h"
#include "fields/simage.h"
#include "fields/smoney.h"
#include "fillin/bill_fields.h"
#include "fillin/choice_box.h"
#include "fillin/fillin_window.h"
#include "fillin/register_window.h"
#include "platform/busy_retry.h"
#include "platform/keystroke.h"
#include "platform/dates.h"
#include "platform/messages.h"
#include "platform/money.h"
#include "platform/picture_draw.h"
#include "platform/num_text.h"
#include "templates/register_tables.h"
#include "templates/row_writer.h"

#include <QFile>
#include <QHash>

namespace tw::fillin {

using templates::FieldRecord;
using templates::FieldType;

QString requiredFieldMessage(const QString &fieldName)
{
    return QLatin1Char('[') + fieldName + QStringLiteral("]已设置了必填,请输入数据！");
}

QString missingColumnMessage(const QString &fieldName, const QString &table)
{
    // The markers take the table first and the field second, the reverse of the parameter order.
    return QStringLiteral("票据登记表“%1”缺少字段“%2”的列，票据未保存。请在模板设计中重新保存该模板后再试！")
        .arg(table, fieldName);
}

QString noRowToOverwriteMessage(const QString &table)
{
    return QStringLiteral("没有可覆盖的票据记录：票据查询窗口已关闭，或其当前记录不是“%1”中的票据。票据未保存！")
        .arg(table);
}

QString saveFailedMessage(const QString &reason)
{
    return QStringLiteral("票据保存失败，数据未写入：") + reason;
}

QString numberRangeMessage(const QString &fieldName)
{
    return QLatin1Char('[') + fieldName + QStringLiteral("]") + Money::rangeMessage() + QStringLiteral("票据未保存。");
}

QString amountBoxesMessage(const QString &fieldName, const QString &amount)
{
    // The three-argument arg() fills all markers in one pass, so a field name that itself contains
    // %2 is not filled in again.
    return QStringLiteral("[%1]放不下金额 %2（%3）方格中仍是之前的金额，票据未保存。请改正金额后再保存。")
        .arg(fieldName, amount, fields::kMsgAmountTooLong);
}

namespace {

bool isNumericColumn(db::ColumnType t)
{
    return t == db::ColumnType::Integer || t == db::ColumnType::Double || t == db::ColumnType::Currency;
}

bool isTextColumn(db::ColumnType t) { return t == db::ColumnType::Text || t == db::ColumnType::Memo; }

// A text into a column of the given type: as it is into a text column, as
// a number or a date only when it is one, else Null.
QVariant typedValue(const QString &value, db::ColumnType column)
{
    // Text columns take the value unparsed: "abc" is kept here, while a numeric column gets Null
    // for it.
    if (isTextColumn(column))
        return value;
    if (isNumericColumn(column)) {
        if (const std::optional<double> n = num::toNumber(value))
            return *n;
        return {};
    }
    if (column == db::ColumnType::DateTime) {
        // A time of exactly 00:00 counts as no time and stores the date alone; 08:15 keeps date
        // and time.
        if (const std::optional<QDateTime> dt = dates::parse(value))
            return dt->time() == QTime(0, 0) ? dates::toStorage(dt->date()) : dates::toStorage(*dt);
        return {};
    }
    // Column types outside the text, numeric and date groups get Null whatever the value.
    return {};
}

QString dateText(const QDateTime &dt, int style, const QString &formatStr)
{
    switch (style) {
    case 5: return fields::formatDatePattern(dt, formatStr);
    case 4: return dt.time().toString(QStringLiteral("HH:mm:ss"));
    default: return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
}

std::optional<QVariant> pictureValue(const FieldRecord &field, const QObject &control)
{
    const QString path = control.property("FilePath").toString();
    // The marker is tested before the file cases because it stands for the bytes held in the field
    // record, not for a file. Without bytes the result is nullopt, which leaves the column out of
    // the row; the null QVariant for an empty path instead writes Null into it.
    if (path == fields::kEmbeddedPicture) {
        if (field.image.isNull())
            return std::nullopt;
        return QVariant(field.image);
    }
    if (path.isEmpty())
        return QVariant();
    if (control.property("Embed").toInt() == 0)
        return QVariant(path);
    if (const std::optional<QByteArray> bytes = picture::readPictureFile(path))
        return QVariant(*bytes);
    return std::nullopt;
}

} // namespace

std::optional<QVariant> registerValue(const FieldRecord &field, const QObject &control, db::ColumnType column)
{
    const std::optional<FieldType> type = field.type();
    if (!type || !templates::isRegisterField(field))
        return std::nullopt;
    const QString value = control.property("Value").toString();
    switch (*type) {
    case FieldType::Image:
        return pictureValue(field, control);
    case FieldType::Date: {
        const std::optional<QDateTime> dt = dates::parse(value);
        if (!dt)
            return QVariant();
        // The date is formatted first and fitted to the column second. In the default style a
        // value at 14:30 becomes bare date text, so a text column gets that text and a date column
        // loses the time.
        return typedValue(dateText(*dt, control.property("DateStyle").toInt(), control.property("FormatStr").toString()),
                          column);
    }
    default:
        return typedValue(value, column);
    }
}

// ---- the window ----------------------------------------------------------------

namespace {

using templates::ColumnValue;

// Required is enforced for these two types only; on other fields the save ignores the property.
bool requiredChecked(FieldType type) { return type == FieldType::TextBox || type == FieldType::ComboBox; }

} // namespace

// Returns true only after the row was committed. A cancelled question, a failed check or a
// database error returns false before markUnchanged and the closing script step.
bool FillInWindow::Save()
{
    if (!loaded_)
        return false;
    // Copied once, so the steps before and after the write run the same script text even if the
    // template record changes in between.
    const QString script = template_.script;
    bool overwrite = false;
    // SqlForm outranks BatchPrt: it overwrites without a question, and no script step runs before
    // the write.
    if (SqlForm) {
        overwrite = true;
    } else if (BatchPrt) {
        const QString choice = askChoice(kSaveChoiceQuestion, kSaveNewCaption, kSaveCoverCaption, this);
        if (choice == kResultNew) {
            RunScript(script, QStringLiteral("BeforeNew"));
        } else if (choice == kResultCover) {
            RunScript(script, QStringLiteral("BeforeCover"));
            overwrite = true;
        } else {
            // Both the exit button ("Close") and the window's close box (empty result) end here,
            // before any script has run.
            return false;
        }
    } else {
        RunScript(script, QStringLiteral("BeforeSave"));
    }

    // the field being edited gives up its input (its focus-out handling runs)
    ui::SendKeyStroke(9);

    // The register is read again after the save (and its row written over):
    // its own pending changes are settled first, as its closing settles them.
    if (BatchPrt || overwrite)
        if (RegisterWindow *reg = registerWindows(session_).first(); reg && !reg->settlePendingChanges())
            return false;

    const QString table = templates::billRegisterTable(templateName());
    // A busy account set (another program writing) is said so, and the
    // user may try the save again.
    bool written = false;
    // A retry runs this whole step again, so the connection, the row to overwrite and the field
    // values are taken afresh each time. It captures by reference and must not outlive this call.
    const auto write = [&] {
        db::Connection conn = session_.openConnection();
        QVariant id;
        if (overwrite) {
            RegisterWindow *reg = registerWindows(session_).first();
            // The register window may be gone or may list something else. Its ID counts only when
            // the window shows this template outside the batch mode, since an ID from another
            // table could match an unrelated row here.
            const bool ours = reg && reg->work().mode != templates::kBatchTablePrefix
                && reg->work().subject == templateName();
            if (ours)
                id = reg->currentValue(QStringLiteral("ID"));
            // The row is looked up again because it may have been deleted since the register was
            // read; a Null ID skips the query.
            const bool found = ours && !id.isNull() && templates::rowExists(conn, table, id);
            if (!found) {
                ui::warn(noRowToOverwriteMessage(table), this);
                return;
            }
        }

        // Names are lowered here and again at the lookup, so a field "Payee" finds a column
        // "PAYEE".
        QHash<QString, db::ColumnType> columns;
        for (const db::ColumnInfo &c : conn.columns(table))
            columns.insert(c.name.toLower(), c.type);

        std::vector<ColumnValue> row;
        const std::vector<FieldRecord> records = fieldList(fields_);
        for (const FieldRecord &f : records) {
            const std::optional<FieldType> type = f.type();
            QWidget *control = fieldControl(f.name);
            if (!type || !control)
                continue;
            // This check and the amount check below come before the register-field test, so a
            // required field that has no register column still stops the save. It looks at Text,
            // not at Value.
            if (requiredChecked(*type) && control->property("Required").toBool()
                && control->property("Text").toString().isEmpty()) {
                ui::warn(requiredFieldMessage(f.name), this);
                return;
            }
            // Boxes that refused the amount last written to them hold an
            // earlier one: the bill would be saved with two amounts.
            if (const auto *money = qobject_cast<const fields::SMoney *>(control);
                money && !money->refusedValue().isEmpty()) {
                ui::warn(amountBoxesMessage(f.name, money->refusedValue()), this);
                return;
            }
            if (!templates::isRegisterField(f))
                continue;
            const auto column = columns.constFind(f.name.toLower());
            if (column == columns.constEnd()) {
                ui::warn(missingColumnMessage(f.name, table), this);
                return;
            }
            // The range applies to the column's type, so a text field feeding a numeric column is
            // checked too. Date fields are exempt.
            if (isNumericColumn(*column) && *type != FieldType::Date
                && Money::outOfRange(control->property("Value").toString())) {
                ui::warn(numberRangeMessage(f.name), this);
                return;
            }
            if (const std::optional<QVariant> v = registerValue(f, *control, *column))
                row.push_back({f.name, *v});
        }

        // Opened only after every check has passed, so no message box of the checks waits for the
        // user while a transaction is open.
        db::Transaction tx(conn);
        if (overwrite)
            templates::updateRow(conn, table, id, row);
        else
            templates::insertRow(conn, table, row);
        tx.commit();
        // Set after the commit; an exception on the way leaves it false.
        written = true;
    };
    try {
        if (!db::retryWhileBusy(write, this))
            return false;
    } catch (const db::DbError &e) {
        ui::error(saveFailedMessage(e.message()), this);
        return false;
    }
    // The checks inside the write step return normally after their warning, so a finished retry
    // alone does not prove that a row was stored.
    if (!written)
        return false;
    markUnchanged();
    session_.notifyChanged(table);

    if (BatchPrt) {
        if (RegisterWindow *reg = registerWindows(session_).first()) {
            // The row number is read before AddTable reloads the register and set again
            // afterwards, so the user stays at the same position.
            const int row = reg->currentRow();
            session_.setLoadMode({reg->work().mode, templateName()});
            reg->AddTable();
            reg->setCurrentRow(row);
        }
    }
    RunScript(script, overwrite ? QStringLiteral("AfterCover")
                                : (BatchPrt ? QStringLiteral("AfterNew") : QStringLiteral("AfterSave")));
    return true;
}

} // namespace tw::fillin
