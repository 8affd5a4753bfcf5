// Draws the pictures, icons and cursors that lie in Bin/ beside the program:
//   tw_draw_bin_files <output folder>
// Every picture is a small vector drawing; icons and cursors are written
// by the writer below (an icon directory with 32-bit DIB entries, PNG for
// the 256-pixel entry), since Qt reads these formats but does not write them.
#include <QByteArray>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ---- icon and cursor files ------------------------------------------------

void putU16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

void putU32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// One directory entry's payload as a 32-bit DIB: header with the doubled
// height, the colour rows bottom-up in BGRA, then the 1-bit AND mask
// (set where the pixel is fully transparent).
QByteArray dibPayload(const QImage &source)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    const int maskRow = ((w + 31) / 32) * 4;
    QByteArray b;
    putU32(b, 40);
    putU32(b, quint32(w));
    putU32(b, quint32(2 * h));
    putU16(b, 1);
    putU16(b, 32);
    putU32(b, 0);
    putU32(b, quint32(w * h * 4 + maskRow * h));
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            b.append(char(qBlue(px)));
            b.append(char(qGreen(px)));
            b.append(char(qRed(px)));
            b.append(char(qAlpha(px)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        b.append(row);
    }
    return b;
}

QByteArray pngPayload(const QImage &img)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// An .ico (cursor false) or .cur (cursor true, one hot spot for all sizes).
QByteArray iconFile(const std::vector<QImage> &images, bool cursor, QPoint hotSpot = {})
{
    QByteArray dir;
    QByteArray data;
    putU16(dir, 0);
    putU16(dir, cursor ? 2 : 1);
    putU16(dir, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const QImage &img : images) {
        const QByteArray payload = img.width() >= 256 ? pngPayload(img) : dibPayload(img);
        dir.append(char(img.width() >= 256 ? 0 : img.width()));
        dir.append(char(img.height() >= 256 ? 0 : img.height()));
        dir.append(char(0)); // colour count
        dir.append(char(0)); // reserved
        if (cursor) {
            const double f = double(img.width()) / 32.0;
            putU16(dir, quint16(qRound(hotSpot.x() * f)));
            putU16(dir, quint16(qRound(hotSpot.y() * f)));
        } else {
            putU16(dir, 1);
            putU16(dir, 32);
        }
        putU32(dir, quint32(payload.size()));
        putU32(dir, offset);
        offset += quint32(payload.size());
        data.append(payload);
    }
    return dir + data;
}

// ---- drawing --------------------------------------------------------------

// A drawing on a 32 × 32 unit canvas, rendered at any pixel size.
using Drawing = std::function<void(QPainter &, double px)>;

QImage render(int size, const Drawing &draw)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // px: one device pixel in canvas units, so thin lines stay visible small.
    draw(p, 32.0 / size);
    p.end();
    return img;
}

QPen pen(const QColor &c, double width, double px)
{
    QPen pn(c, qMax(width, px));
    pn.setCapStyle(Qt::RoundCap);
    pn.setJoinStyle(Qt::RoundJoin);
    return pn;
}

const QColor kBlue(43, 98, 168);
const QColor kLightBlue(74, 144, 226);
const QColor kOrange(240, 138, 36);
const QColor kGrey(90, 100, 112);
const QColor kPaleGrey(176, 184, 194);
const QColor kGreen(46, 158, 91);

// An arrow head at the end of an arc (Qt angles, counter-clockwise sweep
// when sweep > 0).
void arcArrowHead(QPainter &p, QPointF c, double r, double endDeg, bool counterClockwise, double size,
                  const QColor &colour)
{
    const double a = qDegreesToRadians(endDeg);
    const QPointF end(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
    QPointF dir(-std::sin(a), -std::cos(a)); // direction of travel, counter-clockwise
    if (!counterClockwise)
        dir = -dir;
    const QPointF normal(std::cos(a), -std::sin(a));
    QPolygonF tri;
    tri << end + dir * size << end + normal * size * 0.9 << end - normal * size * 0.9;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(tri);
}

// The program's icon: a bill with its header band and a coin marked ¥.
void drawProgramIcon(QPainter &p, double px)
{
    // Edges on odd units so that the outline is sharp at 16 pixels too.
    const QRectF bill(3, 7, 26, 18);
    p.setPen(pen(kBlue, 1.4, px));
    p.setBrush(Qt::white);
    p.drawRoundedRect(bill, 2, 2);
    QPainterPath band;
    band.addRoundedRect(bill, 2, 2);
    QPainterPath top;
    top.addRect(QRectF(bill.left(), bill.top(), bill.width(), 5));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPath(band.intersected(top));
    p.setPen(pen(kPaleGrey, 1.2, px));
    for (double y : {15.0, 19.0})
        p.drawLine(QPointF(7, y), QPointF(15, y));
    QRadialGradient g(QPointF(21.5, 17.5), 7);
    g.setColorAt(0, kOrange.lighter(120));
    g.setColorAt(1, kOrange);
    p.setPen(pen(kOrange.darker(130), 1, px));
    p.setBrush(g);
    p.drawEllipse(QPointF(22.5, 19.5), 6.5, 6.5);
    p.setPen(pen(Qt::white, 1.5, px));
    p.drawLine(QPointF(20, 15.8), QPointF(22.5, 19));
    p.drawLine(QPointF(25, 15.8), QPointF(22.5, 19));
    p.drawLine(QPointF(22.5, 19), QPointF(22.5, 23.5));
    p.drawLine(QPointF(20.3, 19.8), QPointF(24.7, 19.8));
    p.drawLine(QPointF(20.3, 21.8), QPointF(24.7, 21.8));
}

// The copy mark: two overlapping pages.
void drawCopyMark(QPainter &p, double px)
{
    p.setPen(pen(kGrey, 1.6, px));
    p.setBrush(QColor(232, 238, 247));
    p.drawRect(QRectF(3, 2, 16, 20));
    p.setPen(pen(kBlue, 1.6, px));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 10, 17, 20));
    p.setPen(pen(kLightBlue, 1.6, px));
    for (double y : {15.5, 20.0, 24.5})
        p.drawLine(QPointF(15.5, y), QPointF(25.5, y));
}

// The cut mark: scissors with open blades.
void drawCutMark(QPainter &p, double px)
{
    p.setPen(pen(kGrey, 2.6, px));
    p.drawLine(QPointF(11.5, 21), QPointF(22, 2.5));
    p.drawLine(QPointF(20.5, 21), QPointF(10, 2.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(16, 13.2), 1.6, 1.6);
    p.setPen(pen(QColor(217, 72, 15), 2.8, px));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(9, 25), 4.5, 4.5);
    p.drawEllipse(QPointF(23, 25), 4.5, 4.5);
}

// The drop-down button picture: a small downward triangle.
void drawDropDown(QPainter &p, double)
{
    QPolygonF tri;
    tri << QPointF(9, 12.5) << QPointF(23, 12.5) << QPointF(16, 20.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(51, 51, 51));
    p.drawPolygon(tri);
}

// The print preview icon: a page under a magnifying glass.
void drawPreview(QPainter &p, double px)
{
    QPolygonF page;
    page << QPointF(4, 2) << QPointF(17, 2) << QPointF(23, 8) << QPointF(23, 29) << QPointF(4, 29);
    p.setPen(pen(kGrey, 1.3, px));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    QPolygonF fold;
    fold << QPointF(17, 2) << QPointF(17, 8) << QPointF(23, 8);
    p.setBrush(QColor(220, 226, 234));
    p.drawPolygon(fold);
    p.setPen(pen(kPaleGrey, 1.2, px));
    for (double y : {12.0, 15.5, 19.0})
        p.drawLine(QPointF(7, y), QPointF(14, y));
    p.setPen(pen(QColor(60, 60, 60), 3.4, px));
    p.drawLine(QPointF(24.5, 24.5), QPointF(29.5, 29.5));
    p.setPen(pen(kBlue, 2.2, px));
    p.setBrush(QColor(210, 230, 250, 200));
    p.drawEllipse(QPointF(20, 20), 6, 6);
}

// The updater's icon: a green disc with two circling arrows.
void drawUpdate(QPainter &p, double px)
{
    QLinearGradient g(QPointF(0, 2), QPointF(0, 30));
    g.setColorAt(0, QColor(77, 196, 120));
    g.setColorAt(1, QColor(30, 142, 71));
    p.setPen(pen(QColor(24, 112, 56), 1, px));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
    const QPointF c(16, 16);
    const double r = 8;
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Qt::white, 2.8, px));
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.drawArc(box, 110 * 16, 115 * 16);
    p.drawArc(box, 290 * 16, 115 * 16);
    arcArrowHead(p, c, r, 225, true, 5.5, Qt::white);
    arcArrowHead(p, c, r, 45, true, 5.5, Qt::white);
}

// A picture: sky, sun and hills in a frame.
void drawPicture(QPainter &p, double px, const QRectF &frame)
{
    p.setPen(pen(kGrey, 1.2, px));
    p.setBrush(QColor(220, 235, 250));
    p.drawRect(frame);
    const double fx = frame.width() / 28.0;
    const double fy = frame.height() / 22.0;
    auto at = [&](double x, double y) { return QPointF(frame.left() + x * fx, frame.top() + y * fy); };
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 183, 0));
    p.drawEllipse(at(20, 6), 3 * fx, 3 * fy);
    QPolygonF hills;
    hills << at(0.6, 21.4) << at(9, 9) << at(15, 16) << at(19, 12) << at(27.4, 21.4);
    p.setBrush(QColor(62, 155, 85));
    p.drawPolygon(hills);
}

// The picture-editing icon: a picture with a pencil across its corner.
void drawEditPicture(QPainter &p, double px)
{
    drawPicture(p, px, QRectF(2, 3, 22, 18));
    p.save();
    p.translate(23, 17);
    p.rotate(45);
    p.setPen(pen(QColor(138, 90, 0), 1, px));
    p.setBrush(QColor(242, 178, 51));
    p.drawRect(QRectF(-2.8, -10, 5.6, 14));
    p.setBrush(QColor(236, 120, 140));
    p.drawRect(QRectF(-2.8, -13, 5.6, 3));
    QPolygonF tip;
    tip << QPointF(-2.8, 4) << QPointF(2.8, 4) << QPointF(0, 10);
    p.setBrush(QColor(241, 216, 176));
    p.drawPolygon(tip);
    QPolygonF lead;
    lead << QPointF(-1, 7.9) << QPointF(1, 7.9) << QPointF(0, 10);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(lead);
    p.restore();
}

// The question picture of the three-button choice box.
QImage drawHelpPicture()
{
    const int size = 40;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(QPointF(0, 2), QPointF(0, 38));
    g.setColorAt(0, kLightBlue);
    g.setColorAt(1, kBlue);
    p.setPen(pen(kBlue.darker(120), 1, 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(20, 20), 18.5, 18.5);
    QPainterPath q;
    const QRectF hook(14, 8.5, 12, 12);
    q.arcMoveTo(hook, 160);
    q.arcTo(hook, 160, -220);
    q.lineTo(20, 23);
    q.lineTo(20, 25);
    p.setPen(pen(Qt::white, 4, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(20, 30.5), 2.4, 2.4);
    p.end();
    return img;
}

// The check pictures: a strip of two 16 × 16 cells on magenta (the colour
// the loaders treat as transparent): unticked, ticked. The box edges are
// drawn without smoothing so that no pixel mixes with the magenta.
QImage drawCheckStrip()
{
    QImage img(32, 16, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    for (int cell = 0; cell < 2; ++cell) {
        const QRect box(cell * 16 + 1, 1, 13, 13);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(28, 81, 128));
        p.setBrush(Qt::white);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (cell == 1) {
            p.setRenderHint(QPainter::Antialiasing, true);
            QPainterPath tick;
            tick.moveTo(box.left() + 3, box.top() + 6.5);
            tick.lineTo(box.left() + 5.5, box.top() + 9);
            tick.lineTo(box.left() + 10, box.top() + 3.5);
            QPen pn(QColor(33, 33, 33), 1.8);
            pn.setCapStyle(Qt::SquareCap);
            pn.setJoinStyle(Qt::MiterJoin);
            p.setPen(pn);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    }
    p.end();
    return img;
}

// The header picture of the small configuration grids: a light vertical
// gradient with a darker bottom edge, stretched to each header cell.
QImage drawHeaderPicture()
{
    QImage img(64, 30, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(QPointF(0, 0), QPointF(0, 29));
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(226, 231, 238));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(184, 192, 204));
    p.drawLine(0, 29, 63, 29);
    p.end();
    return img;
}

// A magnifying-glass cursor, with a plus (zoom in) or a minus (zoom out);
// the hot spot is the lens centre (12, 12).
QImage drawZoomCursor(bool plus)
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(12, 12);
    p.setPen(pen(Qt::white, 7, 1));
    p.drawLine(QPointF(18.5, 18.5), QPointF(27, 27));
    p.setPen(pen(Qt::black, 4, 1));
    p.drawLine(QPointF(18.5, 18.5), QPointF(27, 27));
    p.setPen(pen(Qt::white, 4.5, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 8, 8);
    p.setPen(pen(Qt::black, 2, 1));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(c, 8, 8);
    p.setPen(pen(Qt::black, 2, 1));
    p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
    if (plus)
        p.drawLine(QPointF(12, 8.5), QPointF(12, 15.5));
    p.end();
    return img;
}

// A pointing-hand cursor; the hot spot is the tip of the index finger.
const QPoint kHandHotSpot(11, 1);

QImage drawHandCursor()
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    auto add = [&](const QRectF &r, double radius) {
        QPainterPath part;
        part.addRoundedRect(r, radius, radius);
        hand = hand.united(part);
    };
    add(QRectF(8.5, 1, 5, 16), 2.5);     // index finger
    add(QRectF(13, 8.5, 4.5, 9), 2.2);   // middle finger
    add(QRectF(17, 9.5, 4.5, 9), 2.2);   // ring finger
    add(QRectF(21, 11, 4, 8), 2);        // little finger
    add(QRectF(8.5, 13, 16.5, 12.5), 4); // palm
    add(QRectF(10.5, 24, 12.5, 6.5), 1); // wrist
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-3.5, -2.5, 9, 5), 2.5, 2.5);
    QTransform t;
    t.translate(7.5, 17.5);
    t.rotate(50);
    hand = hand.united(t.map(thumb)).simplified();
    p.setPen(pen(Qt::black, 1.3, 1));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(pen(Qt::black, 1, 1));
    p.drawLine(QPointF(13.5, 12), QPointF(13.5, 16));
    p.drawLine(QPointF(17.5, 12.5), QPointF(17.5, 16.5));
    p.drawLine(QPointF(21.2, 14), QPointF(21.2, 17));
    p.drawLine(QPointF(10.5, 26), QPointF(23, 26));
    p.end();
    return img;
}

QImage drawPlainPicture()
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawPicture(p, 1, QRectF(2, 5, 28, 22));
    p.end();
    return img;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tw_draw_bin_files <output folder>\n");
        return 2;
    }
    const QDir out(args[1]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    struct Item {
        QString name;
        std::function<bool(const QString &)> write;
    };
    auto icon = [](std::initializer_list<int> sizes, Drawing d) {
        return [sizes = std::vector<int>(sizes), d](const QString &path) {
            std::vector<QImage> images;
            for (int s : sizes)
                images.push_back(render(s, d));
            return writeBytes(path, iconFile(images, false));
        };
    };
    auto cursor = [](QImage img, QPoint hot) {
        return [img, hot](const QString &path) { return writeBytes(path, iconFile({img}, true, hot)); };
    };
    auto picture = [](QImage img, const char *format, int quality = -1) {
        return [img, format, quality](const QString &path) { return img.save(path, format, quality); };
    };

    const std::vector<Item> items = {
        {QStringLiteral("MyIcon.ico"), icon({16, 24, 32, 48, 256}, drawProgramIcon)},
        {QStringLiteral("复制.ico"), icon({16, 32}, drawCopyMark)},
        {QStringLiteral("剪切.ico"), icon({16, 32}, drawCutMark)},
        {QStringLiteral("DropDown.Ico"), icon({16, 32}, drawDropDown)},
        {QStringLiteral("CheckImage.bmp"), picture(drawCheckStrip(), "BMP")},
        {QStringLiteral("PreView.ico"), icon({16, 32, 48}, drawPreview)},
        {QStringLiteral("ZoomIn.cur"), cursor(drawZoomCursor(true), QPoint(12, 12))},
        {QStringLiteral("ZoomOut.cur"), cursor(drawZoomCursor(false), QPoint(12, 12))},
        {QStringLiteral("hand.cur"), cursor(drawHandCursor(), kHandHotSpot)},
        {QStringLiteral("image.bmp"), picture(drawPlainPicture(), "BMP")},
        {QStringLiteral("EditImage.png"), picture(render(32, drawEditPicture), "PNG")},
        {QStringLiteral("FixImage.jpg"), picture(drawHeaderPicture(), "JPG", 95)},
        {QStringLiteral("Update_32.ico"), icon({16, 32, 48}, drawUpdate)},
        {QStringLiteral("Help.png"), picture(drawHelpPicture(), "PNG")},
    };
    int failures = 0;
    for (const Item &item : items) {
        const QString path = out.filePath(item.name);
        if (!item.write(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
