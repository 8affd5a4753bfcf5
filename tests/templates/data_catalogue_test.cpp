/*
 * Checks the catalogue of tables and columns, first as read from 资料总表 in a scratch database, then
 * as built straight from name pairs, so that letter case is tested without a database.
 */
#include "platform/db.h"
#include "templates/data_catalogue.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using tw::templates::DataCatalogue;

TEST(DataCatalogue, TablesInTheOrderOfTheirFirstRowColumnsWithoutId)
{
    tw::test::Scratch scratch;
    tw::db::Connection c(scratch.path("c.db"), tw::db::Connection::Mode::Create);
    // Without the catalogue an account set has no tables, and no error.
    EXPECT_TRUE(DataCatalogue::read(c).tableNames().isEmpty());

    // The inserts below leave 排序 Null, so the expected order rests on the order of the rows alone.
    c.execScript("CREATE TABLE 资料总表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 表名 TEXT, 列名 TEXT, 排序 INTEGER);");
    const char *rows[][2] = {{"客户", "ID"}, {"银行", "id"}, {"客户", "名称"}, {"银行", "开户行"},
                             {"客户", "账号"}, {"银行", "行号"}, {"客户", "Id"}};
    for (const auto &r : rows)
        c.exec("INSERT INTO 资料总表 (表名, 列名) VALUES (?, ?)", {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    const DataCatalogue catalogue = DataCatalogue::read(c);
    // A dropped ID row still fixes its table's place: 客户 stands first through row 1 and 银行 second
    // through row 2, though neither row yields a column.
    EXPECT_EQ(catalogue.tableNames(), (QStringList{"客户", "银行"}));
    EXPECT_EQ(catalogue.columns("客户"), (QStringList{"名称", "账号"}));
    EXPECT_EQ(catalogue.columns("银行"), (QStringList{"开户行", "行号"}));
    EXPECT_TRUE(catalogue.columns("其他").isEmpty());

    // Names are compared without letter case, as the database compares them.
    const DataCatalogue mixed({{"Bank", "ID"}, {"bank", "Name"}, {"BANK", "Code"}});
    EXPECT_EQ(mixed.tableNames(), QStringList{"Bank"});
    EXPECT_EQ(mixed.columns("BaNk"), (QStringList{"Name", "Code"}));
}
