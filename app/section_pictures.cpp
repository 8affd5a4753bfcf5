/*
 * Paints the main window's pictures in code, so no image files are loaded. The bar and the hover
 * marks share one heading routine and the mark geometry of the section bar, which is what keeps a
 * mark aligned with the heading beneath it. Link icons take their letter from the link table,
 * while the workflow picture repeats the link positions as its own numbers.
 */
#include "app/section_pictures.h"
#include "app/section_bar.h"
#include "platform/units.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tw::app::section {
namespace {

const QColor kDeep(31, 84, 150);
const QColor kLight(224, 237, 254);
const QColor kOrange(255, 128, 0);

// Where heading k is drawn inside the bar: under its hover mark.
QRect headingRect(int k) { return QRect(0, markTopForBand(k) - kBarTop, kMarkWidth, kMarkHeight); }

// Draws one heading into r. A plate appears behind it when it is open or hovered, and open wins
// wherever both could set a colour; with neither, just the emblem and title are drawn.
void drawHeading(QPainter &p, const QRect &r, int section, bool open, bool hover)
{
    if (open || hover) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, open ? QColor(255, 236, 200) : QColor(255, 248, 225));
        g.setColorAt(1, open ? QColor(255, 196, 120) : QColor(255, 222, 160));
        QPainterPath path;
        path.addRoundedRect(QRectF(r).adjusted(6, 4, -6, -4), 6, 6);
        p.fillPath(path, g);
        p.setPen(QPen(open ? kOrange : QColor(240, 170, 90), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    // A small emblem and the title.
    const QRect emblem(r.left() + 18, r.center().y() - 13, 26, 26);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(open ? kOrange : kDeep);
    p.setPen(Qt::NoPen);
    p.drawEllipse(emblem);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    // The emblem shows the first character of the title; a section without a title leaves the
    // circle blank.
    p.drawText(emblem, Qt::AlignCenter, sectionTitle(section).left(1));
    f.setPixelSize(15);
    // The painter keeps its own copy of the font, so a changed size has to be set again.
    p.setFont(f);
    p.setPen(open ? QColor(150, 60, 0) : kDeep);
    // The width subtracts an x coordinate, which works because both callers pass a rectangle
    // starting at x = 0: the emblem ends at 43, the title starts at 53 and has 161 - 53 = 108
    // pixels.
    p.drawText(QRect(emblem.right() + 10, r.top(), r.width() - emblem.right() - 10, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, sectionTitle(section));
}

} // namespace

QString sectionTitle(int section)
{
    switch (section) {
    case BillPrinting: return QStringLiteral("票据打印");
    case BillManagement: return QStringLiteral("票据管理");
    case Cashier: return QStringLiteral("出纳管理");
    case System: return QStringLiteral("系统管理");
    default: return {};
    }
}

QPixmap backgroundPicture()
{
    QPixmap pm(1680, 1050);
    pm.fill(Qt::white);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 144);
    g.setColorAt(0, kDeep);
    g.setColorAt(1, QColor(92, 146, 214));
    p.fillRect(QRect(0, 0, 1680, 144), g);
    p.fillRect(QRect(0, 144, 1680, 4), kOrange);
    // The left column behind the section bar.
    QLinearGradient side(0, 0, 161, 0);
    side.setColorAt(0, kLight);
    side.setColorAt(1, QColor(238, 245, 255));
    // Starts below the banner and its stripe (144 + 4 = 148) and is as wide as the section bar, so
    // the column continues above and below it.
    p.fillRect(QRect(0, 148, 161, 1050 - 148), side);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(24, 30, 800, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CorvaneTallisk2013"));
    f.setPixelSize(15);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(28, 84, 800, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("票据设计 · 票据套打 · 票据管理 · 出纳管理"));
    return pm;
}

QPixmap barPicture(int openSection)
{
    QPixmap pm(kBarWidth, kBarHeight);
    pm.fill(kLight);
    QPainter p(&pm);
    p.setPen(QColor(190, 210, 236));
    // Starts at 1 so that lines fall just between bands, at y = 89, 178 and 267.
    for (int k = 1; k < kSectionCount; ++k)
        p.drawLine(10, kBandHeight * k, kBarWidth - 10, kBandHeight * k);
    // The hover tops are window coordinates, so headingRect() takes off the bar's top: heading 0
    // lies at 222 - 205 = 17, heading 3 at 278. An openSection outside 0 to 3 leaves all headings
    // closed.
    for (int k = 0; k < kSectionCount; ++k)
        drawHeading(p, headingRect(k), k, k == openSection, false);
    return pm;
}

QPixmap hoverPicture(int section)
{
    QPixmap pm(kMarkWidth, kMarkHeight);
    // The same fill as the bar, and opaque, so the mark fully covers the heading below; the equal
    // size puts emblem and title on the same pixels.
    pm.fill(kLight);
    QPainter p(&pm);
    drawHeading(p, QRect(0, 0, kMarkWidth, kMarkHeight), section, false, true);
    return pm;
}

QPixmap linkIcon(int linkIndex)
{
    static const QColor colours[] = {QColor(52, 120, 200), QColor(60, 160, 90), QColor(220, 120, 40),
                                     QColor(150, 90, 190), QColor(200, 70, 70)};
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Five colours repeat over the links: index 7 takes colour 2. A negative index is raised to 0
    // first, since % would keep its sign and read before the array.
    const QColor c = colours[(linkIndex < 0 ? 0 : linkIndex) % 5];
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c);
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    p.fillPath(path, g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    // An index missing from the table gives null, and the icon is then drawn without a letter.
    const Link *l = linkByIndex(linkIndex);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, l ? l->caption.left(1) : QString());
    return pm;
}

// The drawing does not scale with size: the boxes reach to about x = 587 and y = 454, and a
// smaller picture cuts them off.
QPixmap cashierPicture(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Boxes behind the links (positions of the links in the frame, less the
    // picture's own offset of 30, 60), joined by arrows: books, then count
    // and reconciliation, then closing.
    auto box = [&](int leftTwips, int topTwips, int widthTwips) {
        // For the link at 4560, 2040 twips (304, 136 pixels) the box starts at 230, 64 and is 71 +
        // 54 = 125 wide: 44 pixels before the caption and 10 after it.
        return QRectF(units::twipsToPixels(leftTwips) - 30 - 44, units::twipsToPixels(topTwips) - 60 - 12,
                      units::twipsToPixels(widthTwips) + 54, 38);
    };
    // These are the cashier positions and widths from links(); moving a link there means changing
    // its numbers here too, or box and label part.
    const QRectF top[3] = {box(1095, 2040, 1065), box(4560, 2040, 1065), box(8040, 2040, 1065)};
    const QRectF mid[2] = {box(1425, 4800, 855), box(6465, 4800, 855)};
    const QRectF foot = box(4065, 7320, 855);
    p.setPen(QPen(QColor(150, 180, 220), 2));
    auto arrow = [&](QPointF a, QPointF b) {
        p.drawLine(a, b);
        // The line runs back from the tip, so both head strokes start at b. Each is 8 long and
        // turned 25 degrees to one side of the shaft.
        const QLineF l(b, a);
        QLineF h1 = l;
        h1.setLength(8);
        h1.setAngle(l.angle() + 25);
        QLineF h2 = l;
        h2.setLength(8);
        h2.setAngle(l.angle() - 25);
        p.drawLine(h1);
        p.drawLine(h2);
    };
    // Arrows come before the boxes, so the filled boxes cover any stroke that reaches over their
    // edges.
    arrow(QPointF(top[0].center().x(), top[0].bottom()), QPointF(mid[0].center().x(), mid[0].top()));
    arrow(QPointF(top[1].center().x(), top[1].bottom()), QPointF(mid[1].center().x(), mid[1].top()));
    // Shifted 20 pixels so that it does not end on the same point as the arrow from the middle
    // box; the two arrows into the last box are spread likewise.
    arrow(QPointF(top[2].center().x(), top[2].bottom()), QPointF(mid[1].center().x() + 20, mid[1].top()));
    arrow(QPointF(mid[0].center().x(), mid[0].bottom()), QPointF(foot.center().x() - 20, foot.top()));
    arrow(QPointF(mid[1].center().x(), mid[1].bottom()), QPointF(foot.center().x() + 20, foot.top()));
    p.setPen(QPen(QColor(190, 210, 236), 1));
    p.setBrush(QColor(240, 246, 255));
    for (const QRectF &r : top)
        p.drawRoundedRect(r, 8, 8);
    for (const QRectF &r : mid)
        p.drawRoundedRect(r, 8, 8);
    p.drawRoundedRect(foot, 8, 8);
    return pm;
}

} // namespace tw::app::section
