/*
 * Reads a workbook, matches its column titles to target fields and writes a range of its rows into
 * an ImportTarget. openWorkbook() has to succeed first; applyTitleRow() can then take a sheet's
 * first row as titles, matchColumnNames() fills in mapping sources, and run() imports by that
 * mapping. The sheets, titles_ and titled_ share one index, with current_ choosing the sheet in
 * use. Sheet rows and columns count from 1 in text(), while the lists behind them count from 0.
 * RecordSetTarget is a target over a record set and remembers the row being filled between
 * addRow() and the setValue() calls.
 */
#include "datatables/import_core.h"

#include "platform/dates.h"
#include "platform/db.h"
#include "platform/num_text.h"
#include "platform/recordset.h"

#include <QFileInfo>

namespace tw::datatables {

// ---- record set target ---------------------------------------------------------------

RecordSetTarget::RecordSetTarget(db::RecordSet &rs, std::function<std::vector<int>()> rows)
    : rs_(rs), rows_(std::move(rows))
{
}

std::vector<TargetField> RecordSetTarget::fields() const
{
    std::vector<TargetField> out;
    for (int c = 0; c < rs_.columnCount(); ++c) {
        // Every numeric column is checked as a number: amounts are kept
        // as currency, counts as whole numbers.
        const db::ColumnType t = rs_.columnType(c);
        const bool number =
            t == db::ColumnType::Double || t == db::ColumnType::Currency || t == db::ColumnType::Integer;
        out.push_back({rs_.columnName(c), number                           ? FieldKind::Number
                                          : t == db::ColumnType::DateTime ? FieldKind::Date
                                                                          : FieldKind::Text});
    }
    return out;
}

// With a rows_ function the target covers only the rows it lists, asked anew on each call; without
// one it covers the whole record set.
int RecordSetTarget::rowCount() const { return rows_ ? int(rows_().size()) : rs_.rowCount(); }

void RecordSetTarget::deleteAll()
{
    std::vector<int> rows;
    if (rows_) {
        rows = rows_();
    } else {
        for (int r = 0; r < rs_.rowCount(); ++r)
            rows.push_back(r);
    }
    // Highest index first, so a deletion cannot shift a row still waiting: of rows 1 and 3, row 3
    // goes first and index 1 stays valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        if (r >= 0 && r < rs_.rowCount())
            rs_.deleteRow(r);
    row_ = -1;
}

void RecordSetTarget::addRow() { row_ = rs_.addRow(); }

void RecordSetTarget::setValue(const QString &field, const QString &text)
{
    // A refusal is thrown before anything is written, as a DbError, so ImportCore::run() treats it
    // like a database failure and drops the row.
    if (check_)
        if (const QString why = check_(field, text); !why.isEmpty())
            throw db::DbError(why);
    if (row_ >= 0)
        rs_.setValue(row_, field, text);
}

// Takes back the row of the last addRow(); row_ is then -1, so a second call does nothing and
// setValue() writes nowhere.
void RecordSetTarget::dropRow()
{
    if (row_ >= 0 && row_ < rs_.rowCount())
        rs_.deleteRow(row_);
    row_ = -1;
}

// ---- letters ---------------------------------------------------------------------------

QString columnLetters(int column)
{
    if (column < 1)
        return {};
    if (column <= 26)
        return QString(QChar(u'A' + column - 1));
    // Column 28 gives first = 27 / 26 = 1 and second = 28 - 26 = 2, so "AB". Dividing column - 1
    // keeps column 52 at "AZ" (1 and 26). Two letters reach as far as column 702, "ZZ".
    const int first = (column - 1) / 26;
    const int second = column - 26 * first;
    return QString(QChar(char16_t(64 + first))) + QChar(char16_t(64 + second));
}

// ---- the workbook ------------------------------------------------------------------------

namespace {

// Recomputes the extent from the non-empty cells and cuts off the empty rows at the end. Empty
// rows in between stay, so row numbers hold: with only A1 and C4 filled, lastRow is 4 and
// lastColumn 3. A sheet without text ends with no rows.
void limitToData(xls::Sheet &s)
{
    s.lastRow = 0;
    s.lastColumn = 0;
    for (int r = 0; r < int(s.rows.size()); ++r) {
        const QStringList &row = s.rows[r];
        for (int c = int(row.size()) - 1; c >= 0; --c)
            if (!row[c].isEmpty()) {
                s.lastRow = r + 1;
                s.lastColumn = std::max(s.lastColumn, c + 1);
                break;
            }
    }
    s.rows.resize(s.lastRow);
}

} // namespace

ImportCore::Open ImportCore::openWorkbook(const QString &path)
{
    path_ = path;
    if (!QFileInfo(path).isFile())
        return Open::NoFile;
    std::optional<xls::Workbook> book = xls::readWorkbook(path);
    if (!book)
        return Open::Bad;
    // Replaced only after a good read; on NoFile or Bad the earlier book, titles and current sheet
    // stay in place.
    book_ = std::move(book);
    titles_.clear();
    titled_.assign(book_->sheets.size(), false);
    for (xls::Sheet &s : book_->sheets) {
        limitToData(s);
        QStringList t;
        for (int c = 1; c <= s.lastColumn; ++c)
            t << columnLetters(c);
        titles_.push_back(t);
    }
    current_ = 0;
    return Open::Loaded;
}

ImportCore::Open ImportCore::applyTitleRow(bool ticked, int sheetIndex)
{
    // Unticking reads the file again because ticking erased the title row from memory. The reload
    // puts all sheets back to letter titles and makes the first one current.
    if (!ticked)
        return openWorkbook(path_);
    if (!book_ || sheetIndex < 0 || sheetIndex >= sheetCount())
        return Open::NoFile;
    current_ = sheetIndex;
    xls::Sheet &s = book_->sheets[sheetIndex];
    QStringList t;
    for (int c = 1; c <= s.lastColumn; ++c)
        t << s.text(1, c);
    if (!s.rows.empty())
        s.rows.erase(s.rows.begin());
    // Without its title row the sheet can be narrower: a last column that held nothing but a title
    // no longer counts, so the titles are cut to the same width.
    limitToData(s);
    t = t.mid(0, s.lastColumn);
    titles_[sheetIndex] = t;
    titled_[sheetIndex] = true;
    return Open::Loaded;
}

void ImportCore::setCurrentSheet(int index)
{
    if (index >= 0 && index < sheetCount())
        current_ = index;
}

const xls::Sheet *ImportCore::sheet(int index) const
{
    return book_ && index >= 0 && index < sheetCount() ? &book_->sheets[index] : nullptr;
}

QStringList ImportCore::titles(int index) const
{
    return index >= 0 && index < int(titles_.size()) ? titles_[index] : QStringList();
}

int ImportCore::lastDataRow() const
{
    const xls::Sheet *s = sheet(current_);
    return s ? s->lastRow : 0;
}

QStringList ImportCore::sourceItems() const
{
    QStringList items{kNoSource};
    items += titles(current_);
    return items;
}

// A titled sheet is judged by its first title alone. An untitled one must read 1, 2, 3 and so on
// down column 1 to the last row; a single other value, or no rows, gives false.
bool ImportCore::firstColumnIsSerial() const
{
    const xls::Sheet *s = sheet(current_);
    const QStringList t = titles(current_);
    if (!s || t.isEmpty())
        return false;
    if (current_ < int(titled_.size()) && titled_[current_])
        return t.first().trimmed() == kSerialTitle;
    if (s->lastRow == 0)
        return false;
    for (int r = 1; r <= s->lastRow; ++r)
        if (s->text(r, 1).trimmed() != QString::number(r))
            return false;
    return true;
}

// Several columns may share a title, and the first one filled in this row wins. With the title on
// columns 2 and 5 and cell 2 empty, the result is 5; 0 means no column.
int ImportCore::sourceColumn(const QString &source, int row) const
{
    const xls::Sheet *s = sheet(current_);
    if (!s || source.isEmpty())
        return 0;
    const QStringList t = titles(current_);
    for (int c = 1; c <= t.size(); ++c)
        if (t[c - 1] == source && !s->text(row, c).isEmpty())
            return c;
    return 0;
}

void ImportCore::matchColumnNames()
{
    if (actForm != kActDataTable && actForm != kActRegister && actForm != kActEntry)
        return;
    const QStringList t = titles(current_);
    // The entry windows' own export puts 序号 first; it is no source of
    // theirs and is left out of matching (a hand choice still takes it).
    const int first = actForm == kActEntry && firstColumnIsSerial() ? 2 : 1;
    // Titles must equal the target name exactly, and the first such column is taken. A mapping row
    // without a match keeps the source it had.
    for (MappingRow &m : mapping)
        for (int c = first; c <= t.size(); ++c)
            if (t[c - 1] == m.target) {
                m.source = t[c - 1];
                break;
            }
}

bool ImportCore::firstRowNamesTargets() const
{
    const xls::Sheet *s = sheet(current_);
    if (!s || s->lastRow < 1 || (current_ < int(titled_.size()) && titled_[current_]))
        return false;
    const QStringList t = titles(current_);
    bool header = false;
    // The loop goes on after a header cell is found, since a later target that is already among
    // the titles must still give false.
    for (const MappingRow &m : mapping) {
        if (t.contains(m.target))
            return false;
        for (int c = 1; c <= s->lastColumn && !header; ++c)
            header = s->text(1, c) == m.target;
    }
    return header;
}

// Handles the rows one by one: check the types, add a target row, fill it, and drop it again if a
// value is refused or nothing was written. A failed row leaves its reason in lines and the run
// goes on with the next.
void ImportCore::run(ImportTarget &target, ImportRange range, bool replace, QStringList &lines,
                     const std::function<void(int, int)> &progress)
{
    const bool known = actForm == kActDataTable || actForm == kActRegister || actForm == kActEntry;
    if (!known)
        return;
    const xls::Sheet *s = sheet(current_);
    const QStringList t = titles(current_);
    std::map<QString, FieldKind> kinds;
    for (const TargetField &f : target.fields())
        kinds.emplace(f.name, f.kind);
    int maximum = 0, value = 0;
    const auto report = [&] {
        if (progress)
            progress(value, maximum);
    };
    target.beginRun();
    if (replace) {
        // Counted before deleteAll() empties the target. Replacing 10 rows by 5 reports 10 of 10
        // after the deletion, then 11 of 15 for the first imported row.
        maximum = target.rowCount();
        target.deleteAll();
        value = maximum;
        report();
    }
    // A range whose last row lies before its first adds 0, and the loop below does not run.
    maximum += std::max(0, range.last - range.first + 1);
    // Per mapping row, the sheet's columns titled as its source (the same
    // for every row of the run).
    std::vector<std::vector<int>> titled(mapping.size());
    // A mapping row without a source gets an empty list, which also keeps it out of the writing
    // loop.
    for (std::size_t i = 0; i < mapping.size(); ++i)
        for (int c = 1; !mapping[i].source.isEmpty() && c <= t.size(); ++c)
            if (t[c - 1] == mapping[i].source)
                titled[i].push_back(c);
    for (int r = range.first; s && r <= range.last; ++r) {
        ++value;
        report();
        bool refused = false;
        // The checks come before addRow(), so a row refused for its types never touches the
        // target.
        if (checksTypes()) {
            for (std::size_t i = 0; i < mapping.size(); ++i) {
                const MappingRow &m = mapping[i];
                if (m.source.isEmpty())
                    continue;
                const auto kind = kinds.find(m.target);
                if (kind == kinds.end() || kind->second == FieldKind::Text)
                    continue;
                // All filled columns of the title are checked, though only the first of them is
                // written; a wrong value in a later one refuses the row too.
                for (int c : titled[i]) {
                    const QString text = s->text(r, c);
                    if (text.isEmpty())
                        continue;
                    const bool number = kind->second == FieldKind::Number;
                    if (number ? num::isNumeric(text) : dates::isDate(text))
                        continue;
                    lines << QStringLiteral("第%1行第%2列数据类型错误，表格要求类型为%3类型。")
                                 .arg(r)
                                 .arg(c)
                                 .arg(number ? QStringLiteral("数字") : QStringLiteral("日期"));
                    refused = true;
                    // One message per mapping row is enough; the remaining mapping rows are still
                    // checked, so a row can report several wrong fields.
                    break;
                }
            }
        }
        if (refused)
            continue;
        target.addRow();
        // Declared outside the try so that the catch can name the sheet column whose value was
        // refused.
        int column = 0, written = 0;
        try {
            for (std::size_t i = 0; i < mapping.size(); ++i) {
                // the first column titled as the source whose cell is not empty
                column = 0;
                for (int c : titled[i])
                    if (!s->text(r, c).isEmpty()) {
                        column = c;
                        break;
                    }
                if (column > 0) {
                    target.setValue(mapping[i].target, s->text(r, column));
                    ++written;
                }
            }
        } catch (const db::DbError &e) {
            // The values set before the refused one go with the row, so no half-filled row stays
            // behind.
            target.dropRow();
            lines << QStringLiteral("第%1行第%2列数据无法写入：%3").arg(r).arg(column).arg(db::userMessage(e.message()));
            continue;
        }
        if (written == 0) {
            // A row of no value would be an empty row.
            target.dropRow();
            lines << QStringLiteral("第%1行没有可导入的数据，未导入。").arg(r);
            continue;
        }
        lines << QStringLiteral("正在导入第") + QString::number(r) + QStringLiteral("行    成功！");
    }
    target.endRun();
}

} // namespace tw::datatables
