/*
 * Carries page settings between the 页面设置 row of a key and a print surface. Blank fields are read
 * as absent values, and applyPageSetup then keeps what the surface has. EditPageSetup applies the
 * stored row, shows the dialog and writes the surface's settings back.
 */
#include "core/page_setup.h"

#include "platform/print/surface.h"

#include <cmath>

namespace tw::core {

namespace {

// readPageSetup takes the columns by index, so this order and its indexes have to change together.
const QString kSelect = QStringLiteral("SELECT 横向,打印机,上,下,左,右,纸张,页宽,页高 FROM 页面设置 WHERE 所属窗体=?");

// Null and text of spaces count as no value. A stored 0 is a value, so a margin of 0 is applied.
bool blank(const QVariant &v) { return v.isNull() || db::toText(v).trimmed().isEmpty(); }

std::optional<double> number(const QVariant &v)
{
    if (blank(v))
        return std::nullopt;
    return db::toDouble(v);
}

} // namespace

std::optional<PageSetupRecord> readPageSetup(db::Connection &c, const QString &key)
{
    const db::ResultSet r = c.query(kSelect, {key});
    if (r.empty())
        return std::nullopt;
    const QVariantList &row = r.rows.front();
    PageSetupRecord rec;
    rec.key = key;
    // Any number but 0 means landscape, so 1 and -1 read alike.
    if (!blank(row[0]))
        rec.landscape = std::abs(db::toInt(row[0])) != 0;
    if (!blank(row[1]))
        rec.printer = db::toText(row[1]);
    rec.top = number(row[2]);
    rec.bottom = number(row[3]);
    rec.left = number(row[4]);
    rec.right = number(row[5]);
    if (!blank(row[6]))
        rec.paperSize = int(db::toInt(row[6]));
    rec.paperWidth = number(row[7]);
    rec.paperHeight = number(row[8]);
    return rec;
}

void applyPageSetup(print::PrintSurface &s, const PageSetupRecord &r)
{
    if (r.printer) {
        // The printer is set only when the surface lists it under exactly this name; otherwise the
        // device stays and the other settings still apply.
        for (int i = 0; i < s.printerCount(); ++i) {
            if (s.printerName(i) == *r.printer) {
                s.setDevice(*r.printer);
                break;
            }
        }
    }
    // Set before the surface's width and height are read below, so the stored sizes are compared
    // with those that hold after this call.
    if (r.paperSize)
        s.setPaperSize(*r.paperSize);
    // The stored sizes are as the record's orientation shows them.
    const int orientation = r.landscape ? (*r.landscape ? 1 : 0) : s.orientation();
    // The surface still has its old orientation here, so width and height swap roles when the
    // record's differs. Surface upright at 210 x 297, record landscape, 297 wide and 210 high: the
    // height is compared with the surface's width 210, the width with its height 297, and neither
    // is set.
    const bool turned = orientation != s.orientation();
    const auto setHeight = [&](double v) { turned ? s.setPaperWidth(v) : s.setPaperHeight(v); };
    const auto setWidth = [&](double v) { turned ? s.setPaperHeight(v) : s.setPaperWidth(v); };
    const double height = turned ? s.paperWidth() : s.paperHeight();
    const double width = turned ? s.paperHeight() : s.paperWidth();
    if (r.paperHeight && *r.paperHeight != height)
        setHeight(*r.paperHeight);
    if (r.paperWidth && *r.paperWidth != width)
        setWidth(*r.paperWidth);
    // Has to follow the sizes, because the swapped setters above count on the old orientation.
    s.setOrientation(orientation);
    if (r.top)
        s.setMarginTop(*r.top);
    if (r.bottom)
        s.setMarginBottom(*r.bottom);
    if (r.left)
        s.setMarginLeft(*r.left);
    if (r.right)
        s.setMarginRight(*r.right);
}

bool ApplyPageSetup(db::Connection &c, print::PrintSurface &s, const QString &key)
{
    const std::optional<PageSetupRecord> r = readPageSetup(c, key);
    if (!r)
        return false;
    applyPageSetup(s, *r);
    return true;
}

bool EditPageSetup(db::Connection &c, print::PrintSurface &s, const QString &key, QWidget *parent)
{
    // The UPDATE below needs a row, so a missing one is inserted before the dialog opens and stays
    // even when the dialog is not confirmed.
    if (const std::optional<PageSetupRecord> r = readPageSetup(c, key))
        applyPageSetup(s, *r);
    else
        c.exec(QStringLiteral("INSERT INTO 页面设置(所属窗体) VALUES (?)"), {key});
    if (!s.pageSetupDialog(parent))
        return false;
    // Every setting is taken from the surface, so fields that were blank get values too. The sizes
    // are stored as the orientation saved with them shows them, which is how applyPageSetup reads
    // them.
    c.exec(QStringLiteral("UPDATE 页面设置 SET 纸张=?,页高=?,页宽=?,打印机=?,横向=?,上=?,下=?,左=?,右=? "
                          "WHERE 所属窗体=?"),
           {QString::number(s.paperSize()), s.paperHeight(), s.paperWidth(), s.device(), s.orientation(),
            s.marginTop(), s.marginBottom(), s.marginLeft(), s.marginRight(), key});
    return true;
}

} // namespace tw::core
