/*
 * Reads a Jet file back through the mdbtools programs and lists where it departs from the tables
 * it was written from. The check goes from table names to the schema and then to the values:
 * exportAll runs mdb-export for several tables at once, parseCsv splits its output, shown turns
 * each written value into the text the tool should print, and same compares the two. Disagreements
 * are collected as text, while a tool that fails ends the check early. The tables to compare may
 * be built by hand or derived from an SQLite file, whose declared types and stored values are
 * turned into Jet's kinds.
 */
#include "jetcheck.h"

#include "platform/db.h"

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace tw::test::jetcheck {

using jetwriter::Column;
using jetwriter::Table;
using jetwriter::Type;

namespace {

// Both stand for a state and not for a text: shown returns them and same looks for them, with kAny
// matching whatever was read.
const QString kNull = QStringLiteral("<null>");
const QString kAny = QStringLiteral("<any>");

// The output of a finished tool, or empty with *failure set.
QString outputOf(QProcess &p, const QString &program, QString *failure)
{
    // A tool that did not start, ran beyond 60 seconds, crashed or returned a nonzero code is a
    // failure. The message begins with the program's name, so it is not empty even when the tool
    // wrote nothing to stderr; callers rely on that to recognise a failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *failure = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString run(const QString &program, const QStringList &args, QString *failure)
{
    QProcess p;
    p.start(program, args);
    return outputOf(p, program, failure);
}

// Both texts stay empty for a table that was skipped, so the caller has to apply the same
// conditions before it reads the entry.
struct Export {
    QString csv;
    QString failure;
};

// mdb-export of every table that is compared by value and listed by
// mdb-schema, a few at a time (each start waits far longer than it reads):
// the CSV text or the failure of each, in the order of the tables.
std::vector<Export> exportAll(const QString &path, const std::vector<Table> &tables, const QString &schema)
{
    const QString program = QStringLiteral("mdb-export");
    constexpr size_t kAtOnce = 6;
    std::vector<Export> out(tables.size());
    // One slot per table, null where no process was started. The pointers are needed because a
    // QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> running(tables.size());
    size_t next = 0;
    // Moves next up to an exclusive table index. It also passes over skipped tables, so each table
    // is considered once however often this is called.
    auto startUpTo = [&](size_t limit) {
        for (; next < tables.size() && next < limit; ++next) {
            const Table &t = tables[next];
            // Tables with deleted or moved rows are not compared by value, and a table absent from
            // the schema is reported by the caller, so an export of them would be wasted.
            if (!t.deletedRows.empty() || !t.movedRows.empty() ||
                !schema.contains(QStringLiteral("CREATE TABLE [%1]").arg(t.name)))
                continue;
            running[next] = std::make_unique<QProcess>();
            // Nulls are printed as NULL, dates in the pattern that shown uses and binary data as
            // hex. A change here needs the same change in shown or same.
            running[next]->start(program, {QStringLiteral("-0"), QStringLiteral("NULL"), QStringLiteral("-T"),
                                           QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-b"),
                                           QStringLiteral("hex"), path, t.name});
        }
    };
    startUpTo(kAtOnce);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (running[i]) {
            out[i].csv = outputOf(*running[i], program, &out[i].failure);
            running[i].reset();
        }
        // The window slides by one table as each result is collected: after table 0, indexes up to
        // 6 may be running. Skipped tables take up places in the window, so fewer than six
        // processes may run at a time.
        startUpTo(i + 1 + kAtOnce);
    }
    return out;
}

// CSV as mdb-export writes it: quoted fields with doubled quotes, which may
// hold line breaks.
std::vector<QStringList> parseCsv(const QString &text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    // wasQuoted tells a quoted empty field from no field at all. A text that ends in "" without a
    // line break still gives a row with one empty field.
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes is one quote character, so "a""b" is read as a"b.
                // The second one is skipped here, or it would be taken for the closing quote.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\n')) {
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
        } else if (c != QLatin1Char('\r')) {
            // A carriage return outside quotes is dropped, so both kinds of line ending work;
            // inside quotes it is kept as part of the value.
            field += c;
        }
    }
    // The last line may come without a line break. After a final line break all three conditions
    // are false and no empty row is added.
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted) {
        row << field;
        rows.push_back(row);
    }
    return rows;
}

// The caller compares only the beginning of the type that mdb-schema prints, so Numeric can be
// given here without its precision and scale, while a Text column of 50 must show Text (50).
QString typeName(const Column &c)
{
    switch (c.type) {
    case Type::YesNo: return QStringLiteral("Boolean");
    case Type::Byte: return QStringLiteral("Byte");
    case Type::Integer: return QStringLiteral("Integer");
    case Type::Long: return QStringLiteral("Long Integer");
    case Type::Currency: return QStringLiteral("Currency");
    case Type::Single: return QStringLiteral("Single");
    case Type::Double: return QStringLiteral("Double");
    case Type::DateTime: return QStringLiteral("DateTime");
    case Type::Binary: return QStringLiteral("Binary");
    case Type::Text: return QStringLiteral("Text (%1)").arg(c.size);
    case Type::Ole: return QStringLiteral("OLE");
    case Type::Memo: return QStringLiteral("Memo/Hyperlink");
    case Type::Numeric: return QStringLiteral("Numeric");
    }
    return {};
}

// What mdb-export shows for a value, or kAny where it cannot tell.
QString shown(const Column &c, const QVariant &v)
{
    // A short row also ends up here as null, because the caller fetches values with value(), which
    // gives an invalid QVariant beyond the end.
    const bool isNull = v.isNull() || !v.isValid();
    // Yes/no is settled before the null test. The writer leaves the same bit clear for null and
    // for false, so both are expected as 0.
    if (c.type == Type::YesNo)
        return !isNull && v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isNull)
        return kNull;
    switch (c.type) {
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return QString::number(v.toLongLong());
    case Type::Currency: {
        // The same conversion as the writer's, so rounding cannot differ. The sign is taken off
        // first because -0.5 is -5000 units and -5000 / 10000 is 0, which would lose it; -12.5
        // becomes -12.5000.
        const qint64 u = jetwriter::currencyUnits(v);
        const qint64 a = u < 0 ? -u : u;
        return QStringLiteral("%1%2.%3").arg(u < 0 ? QStringLiteral("-") : QString()).arg(a / 10000).arg(a % 10000, 4, 10, QLatin1Char('0'));
    }
    case Type::Single:
    // 17 significant digits are enough to get the same double back from the text, so the
    // comparison loses nothing on this side.
    case Type::Double: return QString::number(v.toDouble(), 'g', 17);
    case Type::DateTime: {
        // A plain date means midnight of that day.
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (dt.date() < QDate(1899, 12, 30))
            return kAny;
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Type::Text:
    case Type::Memo: {
        const QString s = v.toString();
        return s.isEmpty() ? kNull : s;
    }
    case Type::Ole: {
        const QByteArray b = v.toByteArray();
        // The tool is asked for hex, and the comparison is of exact text, hence the upper case. An
        // empty value counts as null, as it does for text.
        return b.isEmpty() ? kNull : QString::fromLatin1(b.toHex().toUpper());
    }
    case Type::Numeric: {
        // With as many decimals as the column's scale.
        QString t = v.toString().trimmed();
        // With scale 4, "12.5" has one decimal and gets three zeros, giving 12.5000; "7" has no
        // point and becomes 7.0000. More decimals than the scale do not reach this point through
        // writeChecked, since the writer refuses them.
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        const qsizetype decimals = dot < 0 ? 0 : t.size() - dot - 1;
        if (c.scale > 0)
            t += (dot < 0 ? QStringLiteral(".") : QString()) + QString(c.scale - decimals, QLatin1Char('0'));
        return t;
    }
    case Type::Binary: return kAny;
    default: return kAny;
    }
}

bool same(const Column &c, const QString &expected, const QString &got)
{
    if (expected == kAny)
        return true;
    // Brings the tool's null to the form that shown uses.
    const QString g = got == QLatin1String("NULL") ? kNull : got;
    // Numbers are compared by value because the two sides may print different digits for the same
    // number.
    if ((c.type == Type::Single || c.type == Type::Double) && expected != kNull && g != kNull) {
        const double e = expected.toDouble(), x = g.toDouble();
        // The expected text comes from the double before it was narrowed to four bytes, so both
        // sides are narrowed first: 0.10000000000000001 and 0.1 give the same float.
        if (c.type == Type::Single)
            return float(e) == float(x);
        // The margin is relative and covers a last digit lost in printing. For 4010 it is about
        // 4e-12, far below a cent.
        return e == x || std::fabs(e - x) <= 1e-15 * std::fabs(e);
    }
    return expected == g;
}

} // namespace

QStringList mdbToolsDifferences(const QString &path, const std::vector<Table> &tables)
{
    QStringList diffs;
    QString failure;
    const QString listed = run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}, &failure);
    if (!failure.isEmpty())
        return {failure};
    QStringList names = listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &n : names)
        n = n.trimmed();
    QStringList want;
    for (const Table &t : tables)
        want << t.name;
    // The lists are compared in order, so the same names in another order are a difference too.
    // The check goes on after it, since the tables are looked up by name.
    if (names != want)
        diffs << QStringLiteral("tables: %1 instead of %2").arg(names.join(QLatin1Char('|')), want.join(QLatin1Char('|')));

    const QString schema = run(QStringLiteral("mdb-schema"), {path}, &failure);
    if (!failure.isEmpty())
        return diffs << failure;
    const std::vector<Export> exported = exportAll(path, tables, schema);
    for (size_t ti = 0; ti < tables.size(); ++ti) {
        const Table &t = tables[ti];
        const qsizetype at = schema.indexOf(QStringLiteral("CREATE TABLE [%1]").arg(t.name));
        if (at < 0) {
            diffs << QStringLiteral("%1: not in mdb-schema").arg(t.name);
            continue;
        }
        // The text is cut at the end of this table's definition, or the pattern below would go on
        // into the columns of the next table.
        const QString body = schema.mid(at, schema.indexOf(QStringLiteral(");"), at) - at);
        // One column per line: the name in brackets, tabs, then the type up to a comma or the
        // line's end. A type with a comma inside is cut there, which does no harm as only its
        // beginning is compared.
        static const QRegularExpression line(QStringLiteral("\\n\\t\\[([^\\]]*)\\]\\t+([^,\\n]*)"));
        QStringList columns, types;
        for (auto m = line.globalMatch(body); m.hasNext();) {
            const auto match = m.next();
            columns << match.captured(1);
            types << match.captured(2).trimmed();
        }
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const Column &c = t.columns[i];
            // The size is tested before the lists are indexed. In the message, value() gives empty
            // strings for a column that the tool did not show.
            if (qsizetype(i) >= columns.size() || columns[qsizetype(i)] != c.name ||
                !types[qsizetype(i)].startsWith(typeName(c)))
                diffs << QStringLiteral("%1.%2: mdb-schema shows %3 %4")
                             .arg(t.name, c.name, columns.value(qsizetype(i)), types.value(qsizetype(i)));
        }
        // Catches surplus columns, which the loop over the expected ones cannot see.
        if (columns.size() != qsizetype(t.columns.size()))
            diffs << QStringLiteral("%1: %2 columns in mdb-schema").arg(t.name).arg(columns.size());

        if (!t.deletedRows.empty() || !t.movedRows.empty())
            continue;
        // A failed export ends the whole check; the differences found so far are returned with it.
        if (!exported[ti].failure.isEmpty())
            return diffs << exported[ti].failure;
        const std::vector<QStringList> rows = parseCsv(exported[ti].csv);
        // The first CSV row holds the column names, so 40 rows are expected as 41. With another
        // count the rows could not be paired, so no values are compared.
        if (rows.size() != t.rows.size() + 1) {
            diffs << QStringLiteral("%1: mdb-export gives %2 rows, not %3").arg(t.name).arg(rows.size() - 1).arg(t.rows.size());
            continue;
        }
        for (size_t r = 0; r < t.rows.size(); ++r)
            for (size_t i = 0; i < t.columns.size(); ++i) {
                const QString expected = shown(t.columns[i], t.rows[r].value(qsizetype(i)));
                const QString got = rows[r + 1].value(qsizetype(i));
                // The whole texts are compared; only the message is cut to 80 characters, as
                // pictures give very long hex.
                if (!same(t.columns[i], expected, got))
                    diffs << QStringLiteral("%1 row %2 %3: mdb-export shows \"%4\", written \"%5\"")
                                 .arg(t.name)
                                 .arg(r + 1)
                                 .arg(t.columns[i].name, got.left(80), expected.left(80));
            }
    }
    return diffs;
}

QStringList writeChecked(const QString &path, const std::vector<Table> &tables, const jetwriter::Options &options)
{
    // A table that cannot be written, or a file that cannot be created, throws std::runtime_error
    // here and does not come back as a difference.
    jetwriter::write(path, tables, options);
    return mdbToolsDifferences(path, tables);
}

std::vector<Table> twinOfSqliteFile(const QString &sqlitePath)
{
    // Read-only, so making a twin leaves the source as it was.
    db::Connection c(sqlitePath, db::Connection::Mode::ReadOnly);
    std::vector<Table> out;
    for (const QString &name : c.tables()) {
        Table t;
        t.name = name;
        const std::vector<db::ColumnInfo> columns = c.columns(name);
        for (const db::ColumnInfo &info : columns) {
            Column col;
            col.name = info.name;
            switch (info.type) {
            case db::ColumnType::Text:
                col.type = Type::Text;
                // Jet text columns hold 1 to 255 characters, so a declared 0 becomes 1 and 400
                // becomes 255. The writer then throws on a stored text that is longer than that.
                col.size = qBound(1, info.size, 255);
                break;
            case db::ColumnType::Memo: col.type = Type::Memo; break;
            case db::ColumnType::Integer:
                col.type = Type::Long;
                col.autoNumber = info.autoIncrementKey;
                break;
            case db::ColumnType::Double: col.type = Type::Double; break;
            case db::ColumnType::Currency: col.type = Type::Currency; break;
            case db::ColumnType::DateTime: col.type = Type::DateTime; break;
            case db::ColumnType::YesNo: col.type = Type::YesNo; break;
            // OLE and not Binary: its data may exceed a row, and it can be compared by value,
            // which shown does not do for Binary.
            case db::ColumnType::Binary: col.type = Type::Ole; break;
            }
            t.columns.push_back(col);
        }
        // The values are matched to the columns by position, so the order of SELECT * has to be
        // that of the column list.
        for (const QVariantList &stored : c.query(QStringLiteral("SELECT * FROM %1").arg(db::quoteTrusted(name))).rows) {
            QVariantList row;
            for (size_t i = 0; i < columns.size(); ++i) {
                const QVariant &v = stored.at(qsizetype(i));
                // Nulls are passed on before any conversion, so that an empty value does not turn
                // into 0 or an empty text.
                if (v.isNull()) {
                    row << QVariant();
                    continue;
                }
                switch (t.columns[i].type) {
                case Type::YesNo: row << db::toBool(v); break;
                case Type::Long: row << db::toInt(v); break;
                case Type::Double:
                case Type::Currency: row << db::toDouble(v); break;
                case Type::DateTime: {
                    const std::optional<QDateTime> dt = db::toDateTime(v);
                    // Midnight becomes a plain QDate, another time stays a QDateTime, and a text
                    // that cannot be read as a date becomes null.
                    row << (dt && dt->time() == QTime(0, 0) ? QVariant(dt->date()) : dt ? QVariant(*dt) : QVariant());
                    break;
                }
                case Type::Ole: row << v.toByteArray(); break;
                default: row << db::toText(v); break;
                }
            }
            t.rows.push_back(row);
        }
        out.push_back(t);
    }
    return out;
}

} // namespace tw::test::jetcheck
