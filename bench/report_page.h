/*
 * Draws a fixed sample page on a surface the caller supplies, with the page number as the only
 * input that varies. Font and alignment are state held by the surface, so each is set before the
 * text that depends on it. Two tables follow, each described in full between startTable and
 * endTable. Starting and ending the page is left to the caller.
 */
#pragma once
// The page the print benchmarks draw: one page of the paged grid report.
#include "platform/print/surface.h"

namespace bench {

// One page as the paged grid report draws it: title, company line, page
// number, a ruled table of 46 rows by 6 columns and the footer.
inline void reportPage(tw::print::PrintSurface &s, int page)
{
    using namespace tw::print;
    const double width = s.paperWidth() - s.marginLeft() - s.marginRight();
    tw::FontText title;
    title.name = QStringLiteral("黑体");
    title.size = 20;
    title.bold = true;
    s.setFont(title);
    s.setTextAlign(Align::CenterBottom);
    s.textBox(QStringLiteral("银行存款日记账"), s.marginLeft(), s.marginTop(), width, 560);
    tw::FontText body;
    body.size = 9;
    s.setFont(body);
    s.setTextAlign(Align::LeftBottom);
    s.textBox(QStringLiteral("单位名称：测试公司"), s.marginLeft(), s.marginTop() + 560, width, 280);
    s.setTextAlign(Align::RightBottom);
    // Shares its box with the company line; only the alignment keeps the two texts apart.
    s.textBox(QStringLiteral("第%1页").arg(page), s.marginLeft(), s.marginTop() + 560, width, 280);
    s.setTextAlign(Align::LeftBottom);

    s.startTable();
    s.addTable(QStringLiteral("1300|900|4200|1500|1500|1500"),
               QStringLiteral("日期|凭证号|摘要|借方|贷方|余额"));
    // These widths are fixed and add up to 10,900 whatever the paper, unlike the footer's, which
    // follow the printable width.
    s.setTableCell(TableSetting::Rows, 46);
    for (int c = 4; c <= 6; ++c)
        s.setTableCell(TableSetting::Align, 1, c, 46, c, Align::RightBottom);
    for (int r = 1; r <= 46; ++r) {
        s.setTableCell(TableSetting::Text, r, 1, QStringLiteral("2013-3-%1").arg(r % 28 + 1));
        // With 46 rows to a page the numbers of different pages never meet: page 3 has 301 to 346.
        s.setTableCell(TableSetting::Text, r, 2, QString::number(page * 100 + r));
        s.setTableCell(TableSetting::Text, r, 3, QStringLiteral("支付办公用品费用 第%1笔").arg(r));
        s.setTableCell(TableSetting::Text, r, 4, QStringLiteral("1,234.56"));
        s.setTableCell(TableSetting::Text, r, 5, QStringLiteral("0.00"));
        s.setTableCell(TableSetting::Text, r, 6, QStringLiteral("98,765.43"));
    }
    s.setTableCell(TableSetting::RowHeight, 300);
    s.setTableBorder(TableBorderAll);
    s.setTablePen(20);
    // Row 0 is the heading row, outside the 46 rows counted above.
    s.setTableCell(TableSetting::Align, 0, 1, 0, 6, Align::CenterBottom);
    s.setTableCell(TableSetting::FontBold, 0, 1, 0, 6, true);
    s.endTable();

    s.startTable();
    // Widths travel as text, and 15 digits keep the thirds close to the full width: 10,000 gives
    // 3333.33333333333, not 3333.33.
    const QString third = QString::number(width / 3, 'g', 15);
    s.addTable(third + QLatin1Char('|') + third + QLatin1Char('|') + third,
               QStringLiteral("打印时间：2013-3-1 10:00:00|操作员：系统管理员|【Corvane软件】"));
    s.setTableBorder(TableBorderNone);
    s.setTableCell(TableSetting::RowHeight, 250);
    s.endTable();
}

} // namespace bench
