/*
 * Paints a fixed bank journal page by page: title, two subtitle texts, a header row with 46 data
 * rows, the grid lines over them, and three footer texts. All positions are written in twips and
 * scaled to device units by one factor just before drawing. Fonts are set in points, so they need
 * no such scaling. The table's vertical positions all derive from tableTop and the row height of
 * 300, and the footer hangs from the table's bottom edge, so these have to change together.
 */
#pragma once
// The floor of the report printing benchmark: a plain Qt program painting
// the same report pages (report_page.h) with QPainter straight into a
// QPdfWriter: the same texts, fonts, alignments, rules and page size, each
// text drawn with QPainter::drawText in its box, no clipping, no recording.
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace floor_report {

// Paints `pages` report pages into the PDF file; false when it failed.
inline bool writeReport(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("floor"));
    // With zero margins the painter's origin is the corner of the paper, so the 567 twips (1 cm)
    // used below are the whole margin.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    // At 1200 dpi this is 0.8333, so a 300 twip row is 250 device units high.
    const double k = writer.resolution() / 1440.0; // device units per twip
    auto box = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPointSizeF(20);
    title.setBold(true);
    QFont body(QStringLiteral("Noto Serif CJK SC"));
    body.setPointSizeF(9);
    QFont bold = body;
    bold.setBold(true);
    QPen rule(Qt::black);
    rule.setWidthF(20 * k);
    // Flat caps end each line exactly at its end points; the default square cap would stick out by
    // half the pen width.
    rule.setCapStyle(Qt::FlatCap);

    const double left = 567, top = 567, width = 11906 - 567 - 567;
    const double cols[] = {1300, 900, 4200, 1500, 1500, 1500};
    const QString header[] = {QStringLiteral("日期"), QStringLiteral("凭证号"), QStringLiteral("摘要"),
                              QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("余额")};
    const int wrap = Qt::TextWordWrap;
    for (int page = 1; page <= pages; ++page) {
        // Beginning the painter already opened the first page, so a new page here for page 1 would
        // leave a blank one in front.
        if (page > 1)
            writer.newPage();
        p.setFont(title);
        p.drawText(box(left, top, width, 560), Qt::AlignHCenter | Qt::AlignBottom | wrap, QStringLiteral("银行存款日记账"));
        p.setFont(body);
        p.drawText(box(left, top + 560, width, 280), Qt::AlignLeft | Qt::AlignBottom | wrap,
                   QStringLiteral("单位名称：测试公司"));
        p.drawText(box(left, top + 560, width, 280), Qt::AlignRight | Qt::AlignBottom | wrap,
                   QStringLiteral("第%1页").arg(page));

        const double tableTop = top + 840;
        for (int r = 0; r <= 46; ++r) {
            double x = left;
            const double y = tableTop + r * 300;
            for (int c = 0; c < 6; ++c) {
                QString text;
                int align = Qt::AlignLeft;
                if (r == 0) {
                    text = header[c];
                    align = Qt::AlignHCenter;
                } else {
                    switch (c) {
                    // Keeps the day within 1 to 28: row 27 gives 28, row 28 starts again at 1.
                    case 0: text = QStringLiteral("2013-3-%1").arg(r % 28 + 1); break;
                    case 1: text = QString::number(page * 100 + r); break;
                    case 2: text = QStringLiteral("支付办公用品费用 第%1笔").arg(r); break;
                    case 3: text = QStringLiteral("1,234.56"); break;
                    case 4: text = QStringLiteral("0.00"); break;
                    default: text = QStringLiteral("98,765.43"); break;
                    }
                    if (c >= 3)
                        align = Qt::AlignRight;
                }
                p.setFont(r == 0 ? bold : body);
                p.drawText(box(x + 30, y, cols[c] - 60, 300), align | Qt::AlignBottom | wrap, text);
                x += cols[c];
            }
        }
        p.setPen(rule);
        // The table's width is the sum of cols, 10900, slightly more than the text width of 10772.
        // The 47 rows include the header, hence 48 horizontal lines.
        const double right = left + 10900, bottom = tableTop + 47 * 300;
        for (int r = 0; r <= 47; ++r)
            p.drawLine(QPointF(left * k, (tableTop + r * 300) * k), QPointF(right * k, (tableTop + r * 300) * k));
        double x = left;
        for (int c = 0; c <= 6; ++c) {
            p.drawLine(QPointF(x * k, tableTop * k), QPointF(x * k, bottom * k));
            if (c < 6)
                x += cols[c];
        }
        // Text is drawn with the current pen too, so the wide one is put back before the footer
        // and the next page.
        p.setPen(Qt::black);

        const double third = width / 3;
        const QString footer[] = {QStringLiteral("打印时间：2013-3-1 10:00:00"), QStringLiteral("操作员：系统管理员"),
                                  QStringLiteral("【Corvane软件】")};
        for (int c = 0; c < 3; ++c)
            p.drawText(box(left + c * third + 30, bottom, third - 60, 250), Qt::AlignLeft | Qt::AlignBottom | wrap,
                       footer[c]);
    }
    return p.end();
}

} // namespace floor_report
