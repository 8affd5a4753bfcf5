// Writes the seed files of the Jet reader's fuzzer into a folder: small
// Jet files of our test writer holding each kind of column, long values
// inside rows, on a page and on chains, a table definition over two pages,
// deleted and moved rows, and a primary key.
#include "jetwriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <cstdio>
#include <tuple>

using namespace tw::test::jetwriter;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: jet_fuzz_seeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    auto S = [](const char *s) { return QString::fromUtf8(s); };

    Table kinds{S("各类"),
                {{S("ID"), Type::Long, 0, true}, {S("是"), Type::YesNo}, {S("字节"), Type::Byte}, {S("整数"), Type::Integer},
                 {S("金额"), Type::Currency}, {S("单"), Type::Single}, {S("双"), Type::Double}, {S("日期"), Type::DateTime},
                 {S("文本"), Type::Text, 50}, {S("备注"), Type::Memo}, {S("图"), Type::Ole}},
                {},
                {S("ID")}};
    kinds.rows = {{1, true, 7, -3, S("12.3456"), 1.5, 0.25, QDateTime(QDate(2013, 5, 8), QTime(9, 30)), S("现金支票"),
                   S("短"), QByteArray("\x89PNG", 4)},
                  {2, false, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QDate(2013, 1, 1), S("ABC"),
                   S("长").repeated(2500), QByteArray(6000, '\x5a')}};
    write(dir.filePath(QStringLiteral("kinds.mdb")), {kinds});

    Table moved{S("票据"), {{S("ID"), Type::Long}, {S("收款人"), Type::Text, 30}}, {}, {}};
    for (int i = 1; i <= 8; ++i)
        moved.rows.push_back({i, S("收款人%1").arg(i)});
    moved.deletedRows = {{99, S("删")}};
    moved.movedRows = {2, 5};
    write(dir.filePath(QStringLiteral("moved.mdb")), {moved});

    Table wide{S("系统登录表"), {{S("用户名称"), Type::Text, 50}, {S("用户密码"), Type::Text, 255}}, {}, {S("用户名称")}};
    QVariantList row{S("系统管理员"), QString()};
    for (int i = 0; i < 120; ++i) {
        wide.columns.push_back({S("权限%1").arg(i), Type::YesNo});
        row << (i % 3 == 0);
    }
    wide.rows = {row};
    Table ver{S("VER"), {{S("Ver"), Type::Long}}, {{13}}, {}};
    write(dir.filePath(QStringLiteral("account.mdb")), {wide, ver});

    Table catalog{S("内置打印机参数"),
                  {{S("ID"), Type::Long}, {S("打印机名称"), Type::Text, 100}, {S("物理顶边距"), Type::Double},
                   {S("物理左边距"), Type::Double}, {S("打印机图片"), Type::Ole}, {S("档板位置"), Type::Text, 50}},
                  {{1, S("Epson LQ"), 6.5, 3.0, QByteArray(300, '\x11'), S("左侧第3格")},
                   {2, S("OKI 5860"), 5.0, 4.5, QVariant(), S("居中")}},
                  {}};
    write(dir.filePath(QStringLiteral("catalog.mdb")), {catalog}, Options{false, 16});

    // Decimals of each stored form, in a table whose first columns were
    // deleted (its column numbers start at 2), with a key.
    Table decimals{S("小数"), {{S("编号"), Type::Long}}, {}, {S("编号")}};
    decimals.firstColumnNumber = 2;
    for (const auto &[name, precision, scale] : {std::tuple{"整", 18, 0}, {"分", 10, 2}, {"率", 12, 4}, {"长", 28, 6}}) {
        Column c{S(name), Type::Numeric};
        c.precision = precision;
        c.scale = scale;
        decimals.columns.push_back(c);
    }
    decimals.rows = {{1, S("-1"), S("12.34"), S("1.2345"), S("1234567890123456789012.123456")},
                     {2, S("999999999999999999"), QVariant(), S("-0.0001"), S("0")}};
    write(dir.filePath(QStringLiteral("decimals.mdb")), {decimals});
    return 0;
}
