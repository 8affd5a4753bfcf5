#pragma once
#include "../platform/print/printtest_support.h"
#include "platform/print/surface.h"
#include "printing/bill_render.h"
#include "printing/field_print_view.h"

#include <QHash>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

// Fields, surfaces and operation lists for the render pass tests.
namespace tw::test {

inline constexpr double kTwipsTolerance = 1e-6;

// The words of a PDF with their boxes in millimetres from the sheet's
// top-left corner (pdftotext -bbox); a word found twice keeps its last box.
inline QHash<QString, QRectF> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral(
        "xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<"));
    QHash<QString, QRectF> found;
    const double mmPerPoint = 25.4 / 72;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * mmPerPoint,
                                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * mmPerPoint));
    }
    return found;
}

// The first page's size of a PDF in millimetres (pdfinfo); empty when the
// tool is missing or the file cannot be read.
inline QSizeF pdfPageSize(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    static const QRegularExpression re(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72);
}

// A field with a control at a print box (mm); the record's print box is the
// same unless a test changes it.
inline printing::FieldPrintView field(const QString &type, const QString &name, double left, double top,
                                      double width, double height, const QString &text = {})
{
    printing::FieldPrintView f;
    f.name = name;
    f.type = templates::fieldTypeFromCaption(type);
    f.print = QStringLiteral("1");
    f.left = f.prtLeft = left;
    f.top = f.prtTop = top;
    f.width = f.prtWidth = width;
    f.height = f.prtHeight = height;
    f.designWidth = width * 4;
    f.designHeight = height * 4;
    f.hasControl = true;
    f.prtFont = QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9");
    f.text = text;
    return f;
}

// A line or rectangle: the record only.
inline printing::FieldPrintView shape(const QString &type, double a, double b, double c, double d,
                                      const QString &style, const QString &thickness, const QString &color)
{
    printing::FieldPrintView f;
    f.name = type;
    f.type = templates::fieldTypeFromCaption(type);
    f.print = QStringLiteral("1");
    f.left = a;
    f.top = b;
    f.width = c;
    f.height = d;
    f.mt[0] = style;
    f.mt[1] = thickness;
    f.mt[2] = color;
    return f;
}

// A surface on a page of its own size, 200 × 100 mm.
class RenderFixture : public PrintFixture {
protected:
    RenderFixture()
    {
        surface.setDevice(QStringLiteral("DISPLAY"));
        surface.setPaperSize(print::UserPaperSize);
        surface.setPaperWidth(200 * 56.7);
        surface.setPaperHeight(100 * 56.7);
    }

    printing::RenderResult render(const std::vector<printing::FieldPrintView> &fields,
                                  const printing::RenderOptions &options = {},
                                  const printing::BillBackground &background = {})
    {
        return printing::renderBill(surface, background, fields, options);
    }

    const std::vector<print::Op> &ops() const { return surface.pages().back().ops; }

    template <typename T> std::vector<T> opsOf() const
    {
        std::vector<T> out;
        for (const print::Op &op : ops())
            if (const T *t = std::get_if<T>(&op))
                out.push_back(*t);
        return out;
    }

    print::PrintSurface surface;
};

} // namespace tw::test
