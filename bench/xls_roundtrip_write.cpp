// Writes the workbooks of bench/xls_roundtrip.sh into a folder, each with
// the CSV that LibreOffice should make of it (UTF-8, comma, every text
// quoted, empty cells unquoted).
#include "platform/xls/workbook.h"

#include <QDir>
#include <QFile>
#include <cstdio>

using namespace tw::xls;

namespace {

// Builds the expected text in two passes, because every line needs the same number of cells.
// Widths and merges are ignored, so a cell covered by a merge is expected as an empty one.
QByteArray csv(const SheetData &s)
{
    // Counts up to the last column holding text in some row; columns empty throughout at the right
    // are dropped, and shorter rows are padded with commas.
    int cols = 0;
    for (const QStringList &r : s.rows)
        for (int c = 0; c < r.size(); ++c)
            if (!r[c].isEmpty())
                cols = std::max(cols, c + 1);
    QByteArray out;
    for (const QStringList &r : s.rows) {
        QStringList cells;
        for (int c = 0; c < cols; ++c) {
            const QString t = c < r.size() ? r[c] : QString();
            cells << (t.isEmpty() ? QString() : QLatin1Char('"') + QString(t).replace("\"", "\"\"") + QLatin1Char('"'));
        }
        out += cells.join(QLatin1Char(',')).toUtf8() + '\n';
    }
    return out;
}

// Writes name.xls first and its expected CSV only when that succeeded. An empty sheet gives zero
// bytes, which still counts as written.
bool save(const QString &dir, const QString &name, const SheetData &s)
{
    QString error;
    if (!writeWorkbook(dir + "/" + name + ".xls", s, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
        return false;
    }
    QFile f(dir + "/" + name + ".expected.csv");
    return f.open(QIODevice::WriteOnly) && f.write(csv(s)) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: xls_roundtrip_write <folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    // Each save stands before "&& ok", so a failed workbook doesn't stop the later ones from being
    // written; the exit code still becomes 1.
    bool ok = true;

    SheetData texts;
    // Covers quotes to be doubled (甲"乙" becomes "甲""乙"""), a comma inside a text, a character
    // outside the 16-bit range, and "=1+1", which must come back as text and not as 2.
    texts.rows = {{"名称", "备注", "金额"},
                  {"甲\"乙\"", "", "12.50"},
                  {"", "it's, \"quoted\"", ""},
                  {"长文本" + QString(6000, QChar(0x6587)), "😀", "=1+1"}};
    texts.widthsTwips = {1260, 2520, 1500};
    ok = save(dir, "texts", texts) && ok;

    SheetData wide;
    // 256 columns are the most an .xls sheet can hold.
    QStringList row;
    for (int c = 0; c < 256; ++c)
        row << QStringLiteral("列%1").arg(c + 1);
    wide.rows = {row, row};
    ok = save(dir, "wide", wide) && ok;

    SheetData tall;
    // One row fewer than the 65536 an .xls sheet can hold.
    for (int r = 1; r <= 65535; ++r)
        tall.rows.push_back({QStringLiteral("行%1").arg(r), QString::number(r % 97), QStringLiteral("第%1笔").arg(r)});
    ok = save(dir, "tall", tall) && ok;

    // Texts running over three and more shared-string records, with more
    // texts after them (the split freexl does not read back).
    SheetData longTexts;
    longTexts.rows = {{"a", QString(20000, QChar(0x6C49)) + "尾"}, {QString(9000, QLatin1Char('x')), "after"}};
    ok = save(dir, "long", longTexts) && ok;

    SheetData merged;
    merged.rows = {{"企业", "", "银行", ""}, {"日期", "金额", "日期", "金额"}, {"2013-3-1", "1.00", "2013-3-2", "2.00"}};
    merged.merges = {{0, 0, 0, 1}, {0, 0, 2, 3}};
    ok = save(dir, "merged", merged) && ok;
    return ok ? 0 : 1;
}
