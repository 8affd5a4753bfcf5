/*
 * Holds the geometry of the main window as plain calculations, with no widgets involved. Pointer
 * positions become bands, bands become mark positions, and a mark position is turned back into a
 * section, so these functions must agree on one table of tops. The layout goes from the window
 * size to the frames and then inwards, and the link table supplies fixed places in twips.
 */
#include "app/section_bar.h"
#include "platform/num_text.h"
#include "platform/units.h"

#include <algorithm>

namespace tw::app::section {

// A shared edge belongs to the upper band: y = 89 gives 0, y = 90 gives 1, y = 356 gives 3 and y =
// 357 gives -1.
int bandAt(int y)
{
    for (int k = 0; k < kSectionCount; ++k)
        if (y >= kBandHeight * k && y <= kBandHeight * (k + 1))
            return k;
    return -1;
}

int markTopForBand(int band)
{
    static const int tops[kSectionCount] = {222, 308, 397, 483};
    return band >= 0 && band < kSectionCount ? tops[band] : -1;
}

// Searches the table of markTopForBand() backwards and needs an exact match: 397 gives 2, 398
// gives -1.
int sectionForMarkTop(int top)
{
    for (int k = 0; k < kSectionCount; ++k)
        if (markTopForBand(k) == top)
            return k;
    return -1;
}

// With section 0 open, (50, 100) lies in band 1 and gives top 308 and picture 2. With section 1
// open the same point hides the mark. Off the bar, show stays true without a top, so no new place
// is given.
Hover hoverAt(int x, int y, int openSection)
{
    Hover h;
    const int band = bandAt(y);
    if (band >= 0 && band == openSection)
        return h; // hidden over the open section's heading
    h.show = true;
    if (x >= 0 && x <= kBarWidth && band >= 0) {
        h.top = markTopForBand(band);
        h.picture = band + 1;
    }
    return h;
}

int twipsToPx(int twips) { return units::twipsToWholePixels(twips); }

namespace {
QRect rectTwips(int left, int top, int width, int height)
{
    // In a narrow window the subtractions in layoutFor() go below zero; sizes are held at 0, but
    // positions may still be negative.
    return QRect(twipsToPx(left), twipsToPx(top), std::max(0, twipsToPx(width)), std::max(0, twipsToPx(height)));
}
} // namespace

Layout layoutFor(int W, int H)
{
    Layout l;
    if (!(H > 168 && W > 161))
        return l;
    l.apply = true;
    for (int k = 0; k < kSectionCount; ++k)
        l.frame[k] = QRect(161, 168, W - 161, H - 168);

    // Section 0, in twips inside its frame.
    const int f0w = l.frame[0].width() * units::TwipsPerPixel;
    const int f0h = l.frame[0].height() * units::TwipsPerPixel;
    l.tabs = rectTwips(0, 0, f0w - kTaskPanelTwips, f0h);
    l.taskPanel[0] = rectTwips(f0w - kTaskPanelTwips, 0, kTaskPanelTwips, f0h);
    // Sizes are taken back from the rounded pixel rectangle, so the inner parts follow the width
    // the tabs really get rather than the unrounded twips.
    const int tabsW = l.tabs.width() * units::TwipsPerPixel;
    const int tabsH = l.tabs.height() * units::TwipsPerPixel;
    l.tileArea = rectTwips(30, 30, tabsW - 60, tabsH - 630);
    const int areaW = l.tileArea.width() * units::TwipsPerPixel;
    const int areaH = l.tileArea.height() * units::TwipsPerPixel;
    l.drawSurface = rectTwips(0, 0, areaW - 270, areaH);
    l.scrollBar = rectTwips(areaW - 270, 0, 270, areaH);

    // Section 1.
    const int f1w = l.frame[1].width() * units::TwipsPerPixel;
    const int f1h = l.frame[1].height() * units::TwipsPerPixel;
    l.taskPanel[1] = rectTwips(f1w - kTaskPanelTwips, 0, kTaskPanelTwips, f0h);
    l.grid = rectTwips(0, 0, f1w - kTaskPanelTwips, f1h);

    // Section 2 sits 6 pixels higher.
    l.frame[2] = QRect(161, 162, W - 161, H - 162);
    const int f2w = l.frame[2].width() * units::TwipsPerPixel;
    // This frame starts 6 pixels higher and is 6 taller, so an offset of 90 twips (6 pixels) with
    // section 0's height puts the panel level with the others in the window.
    l.taskPanel[2] = rectTwips(f2w - kTaskPanelTwips, 90, kTaskPanelTwips, f0h);
    return l;
}

const std::vector<Link> &links()
{
    static const std::vector<Link> table = [] {
        std::vector<Link> t;
        auto add = [&](int index, const char *caption, int sec, int left, int top) {
            const QString c = QString::fromUtf8(caption);
            // The length is counted after conversion from UTF-8, in characters and not bytes:
            // 现金日记账 has 5 and gets 1065, 现金盘点 has 4 and gets 855.
            t.push_back({index, c, sec, left, top, c.size() == 5 ? 1065 : 855, 210});
        };
        add(9, "现金日记账", Cashier, 1095, 2040);
        add(10, "银行日记账", Cashier, 4560, 2040);
        add(11, "银行对账单", Cashier, 8040, 2040);
        add(12, "现金盘点", Cashier, 1425, 4800);
        add(13, "银行对账", Cashier, 6465, 4800);
        add(14, "出纳结账", Cashier, 4065, 7320);
        add(0, "打印方案", System, 1755, 2445);
        add(1, "用户管理", System, 4792, 2445);
        add(2, "修改密码", System, 7785, 2445);
        add(3, "新建账套", System, 1755, 4785);
        add(4, "账套备份", System, 4792, 4785);
        add(5, "账套恢复", System, 7785, 4785);
        add(6, "账套整理", System, 1755, 7125);
        add(7, "账套设置", System, 4792, 7125);
        add(8, "Kestrun", System, 7785, 7125);
        return t;
    }();
    return table;
}

const Link *linkByIndex(int index)
{
    // The table starts with index 9, so position and index differ and a search is needed. The
    // returned pointer stays valid because the table is static and const.
    for (const Link &l : links())
        if (l.index == index)
            return &l;
    return nullptr;
}

} // namespace tw::app::section
