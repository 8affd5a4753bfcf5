// Writes the workbook the statement-import desktop case imports: a bank
// statement as a bank hands it out, a title row over 日期 … 备注 with the
// dates as real date cells in column A, two rows to take and one whose
// debit amount is a text (no voucher numbers: a bank's rows have none).
// With a number of rows, a data table's workbook instead: a title row over
// 单位名称, 账号, 开户行 and that many rows of them.
//   tw_xls_fixtures <path of the .xls> [rows]
#include "platform/xls/workbook.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>
#include <cstdlib>

using namespace tw;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tw_xls_fixtures <path of the .xls> [rows]\n");
        return 2;
    }
    QString error;
    if (argc == 3) {
        xls::SheetData t;
        t.name = QStringLiteral("单位");
        t.rows.push_back({"单位名称", "账号", "开户行"});
        for (int r = 1, rows = std::atoi(argv[2]); r <= rows; ++r)
            t.rows.push_back({QStringLiteral("往来单位%1").arg(r, 5, 10, QLatin1Char('0')),
                              QStringLiteral("6222%1").arg(r, 8, 10, QLatin1Char('0')),
                              QStringLiteral("第%1支行").arg(r % 300)});
        if (!xls::writeWorkbook(QString::fromLocal8Bit(argv[1]), t, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    const auto day = [](int d) { return QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, d))); };
    xls::SheetData s;
    s.name = QStringLiteral("对账单");
    s.numberFormats = {QStringLiteral("yyyy-mm-dd")};
    s.rows = {{"日期", "凭证字", "凭证号", "摘要", "结算方式", "结算号", "借方金额", "贷方金额", "备注"},
              {day(5), "", "", "收货款", "电汇", "A1", "1200.50", "", "甲"},
              {day(6), "", "", "付房租", "转账", "A2", "", "300", ""},
              {day(7), "", "", "错行", "", "", "abc", "", ""}};
    if (!xls::writeWorkbook(QString::fromLocal8Bit(argv[1]), s, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
