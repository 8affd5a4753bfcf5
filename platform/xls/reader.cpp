#include "platform/xls/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <freexl.h>

namespace tw::xls {

QString Sheet::text(int row, int column) const
{
    if (row < 1 || row > int(rows.size()))
        return {};
    const QStringList &r = rows[row - 1];
    return column >= 1 && column <= r.size() ? r[column - 1] : QString();
}

QString numberText(double value)
{
    QString t = QString::number(value, 'g', 15);
    if (t.contains(QLatin1Char('e')))
        t = t.toUpper();
    return t;
}

namespace {

// Closes the handle on every way out.
struct Handle {
    const void *h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

QString cellText(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return numberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    default: return {};
    }
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool readSheet(const void *h, unsigned short index, Sheet &sheet, QString *error)
{
    const char *name = nullptr;
    if (freexl_get_worksheet_name(h, index, &name) != FREEXL_OK)
        return fail(error, QStringLiteral("worksheet name"));
    sheet.name = name ? QString::fromUtf8(name) : QString();
    if (freexl_select_active_worksheet(h, index) != FREEXL_OK)
        return fail(error, QStringLiteral("worksheet"));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
        return fail(error, QStringLiteral("worksheet dimensions"));
    sheet.rows.reserve(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList texts;
        texts.reserve(cols); // one allocation a row, not one growth step after another
        int lastInRow = 0;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                return fail(error, QStringLiteral("cell %1,%2").arg(r + 1).arg(c + 1));
            const QString t = cellText(v);
            texts << t;
            if (!t.isEmpty())
                lastInRow = c + 1;
        }
        if (lastInRow > 0) {
            sheet.lastRow = int(r) + 1;
            sheet.lastColumn = std::max(sheet.lastColumn, lastInRow);
        }
        sheet.rows.push_back(std::move(texts));
    }
    // Only rows up to the last one holding data are kept.
    sheet.rows.resize(sheet.lastRow);
    return true;
}

} // namespace

std::optional<Workbook> readWorkbook(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        fail(error, QStringLiteral("no such file"));
        return std::nullopt;
    }
    if (info.size() == 0) {
        fail(error, QStringLiteral("empty file"));
        return std::nullopt;
    }
    Handle h;
    const QByteArray local = QFile::encodeName(path);
    if (freexl_open(local.constData(), &h.h) != FREEXL_OK) {
        fail(error, QStringLiteral("not an Excel 97-2003 workbook"));
        return std::nullopt;
    }
    unsigned int value = 0;
    if (freexl_get_info(h.h, FREEXL_BIFF_PASSWORD, &value) != FREEXL_OK || value != FREEXL_BIFF_PLAIN) {
        fail(error, QStringLiteral("encrypted or unreadable workbook"));
        return std::nullopt;
    }
    unsigned int count = 0;
    if (freexl_get_info(h.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
        fail(error, QStringLiteral("no worksheet"));
        return std::nullopt;
    }
    Workbook book;
    for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
        Sheet sheet;
        if (!readSheet(h.h, static_cast<unsigned short>(i), sheet, error))
            return std::nullopt;
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

std::optional<Workbook> readWorkbookData(const QByteArray &data, QString *error)
{
    QTemporaryFile file;
    if (!file.open() || file.write(data) != data.size() || !file.flush()) {
        fail(error, QStringLiteral("temporary file"));
        return std::nullopt;
    }
    file.close();
    return readWorkbook(file.fileName(), error);
}

} // namespace tw::xls
