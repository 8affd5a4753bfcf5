/*
 * Runs formulas over a single register row and checks what comes back into that row. Each test
 * starts from the same state: a template is made, its table is opened as a record set, and one row
 * is added and filled. rowScript turns the listed columns into assignment lines set before the
 * formula; RowFormula::run executes a formula and stores the results in the same record set, where
 * the tests read them.
 */
#include "platform/recordset.h"
#include "register_fixture.h"
#include "registers/row_formula.h"

namespace tw::test::registers {

using namespace tw::registers;

class RowFormulas : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        makeTemplate(QStringLiteral("套打"), {field(FieldType::TextBox, QStringLiteral("单价"), {{1, "11"}}),
                                            field(FieldType::TextBox, QStringLiteral("数量"), {{1, "11"}}),
                                            field(FieldType::TextBox, QStringLiteral("金额"), {{1, "11"}}),
                                            field(FieldType::TextBox, QStringLiteral("备注")),
                                            field(FieldType::Date, QStringLiteral("日期"), {{1, "0"}}),
                                            field(FieldType::Image, QStringLiteral("图"), {{5, "1"}, {6, "1"}})});
        rs.open(*conn, QStringLiteral("SELECT * FROM \"批量套打_套打\""), {}, QStringLiteral("批量套打_套打"));
        row = rs.addRow();
        // 金额 gets no value here, so it starts as Null and a test can tell whether a formula filled
        // it.
        rs.setValue(row, QStringLiteral("单价"), 2.5);
        rs.setValue(row, QStringLiteral("数量"), 4);
        rs.setValue(row, QStringLiteral("备注"), QStringLiteral("说\"明"));
        rs.setValue(row, QStringLiteral("日期"), QStringLiteral("2026-12-17"));
        rs.setValue(row, QStringLiteral("图"), pngBytes({2, 2}, Qt::red));
    }

    std::vector<FormulaColumn> columns(const QStringList &hidden = {}) const
    {
        std::vector<FormulaColumn> out;
        // Starts at 1, so column 0 never reaches the script; a column counts as hidden when its
        // name is in the list.
        for (int c = 1; c < rs.columnCount(); ++c)
            out.push_back({c, rs.columnName(c), hidden.contains(rs.columnName(c))});
        return out;
    }

    db::RecordSet rs;
    int row = 0;
};

TEST_F(RowFormulas, ThePreambleFollowsTheRegistersNumberRule)
{
    rs.setValue(row, QStringLiteral("日期"), QVariant());
    const QString script = rowScript(rs, row, columns(), QStringLiteral("x=1"), session.user());
    // The quote inside the text is doubled to stay within its literal, and the image column gets
    // no line although columns() passes it.
    EXPECT_EQ(script, QStringLiteral("[单价]=2.5\n[数量]=4\n[金额]=Null\n[备注]=\"说\"\"明\"\n[日期]=Null\nx=1"));
}

TEST_F(RowFormulas, RunsWriteShownColumnsBackAndLeaveHiddenOnesAlone)
{
    RowFormula f;
    // 2.5 * 4 gives 10.0 when 金额 is shown; when hidden it stays Null though the formula assigns
    // it. In the last case &[操作员] inside the literal is replaced, ampersand included, by the
    // user's name.
    struct Case {
        const char *formula;
        QStringList hidden;
        QVariant amount;
        QString remark;
    } cases[] = {
        {"[金额]=[单价]*[数量]", {}, 10.0, QStringLiteral("说\"明")},
        {"[金额]=[单价]*[数量]", {QStringLiteral("金额")}, QVariant(), QStringLiteral("说\"明")},
        {"", {}, QVariant(), QStringLiteral("说\"明")},
        {"[备注]=[备注] & \"&[操作员]\"", {}, QVariant(), QStringLiteral("说\"明系统管理员")},
    };
    for (const Case &c : cases) {
        // The cases share one row, so the 10.0 from the first would otherwise still stand where
        // the second expects Null.
        rs.setValue(row, QStringLiteral("金额"), QVariant());
        rs.setValue(row, QStringLiteral("备注"), QStringLiteral("说\"明"));
        const RowFormula::Outcome out = f.run(rs, row, columns(c.hidden), QString::fromUtf8(c.formula), session.user());
        SCOPED_TRACE(c.formula);
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(rs.value(row, QStringLiteral("金额")), c.amount);
        EXPECT_EQ(rs.text(row, QStringLiteral("备注")), c.remark);
        EXPECT_EQ(rs.text(row, QStringLiteral("日期")), QStringLiteral("2026-12-17"));
        EXPECT_EQ(rs.value(row, QStringLiteral("图")).toByteArray(), pngBytes({2, 2}, Qt::red));
    }
}

TEST_F(RowFormulas, LineBreaksInATextValueNeverRunAsScript)
{
    RowFormula f;
    // Pasted raw into the preamble, the part after the break would be a line of its own and set 金额
    // to 99.
    for (const QString &text : {QStringLiteral("a\n[金额]=99"), QStringLiteral("a\r[金额]=99"), QStringLiteral("a\r\nb")}) {
        rs.setValue(row, QStringLiteral("金额"), QVariant());
        rs.setValue(row, QStringLiteral("备注"), text);
        EXPECT_TRUE(f.run(rs, row, columns(), QString(), session.user()).ok);
        EXPECT_TRUE(rs.value(row, QStringLiteral("金额")).isNull());
        EXPECT_EQ(rs.text(row, QStringLiteral("备注")), text);
    }
}

TEST_F(RowFormulas, AnInvalidResultBecomesNullAndTheEngineKeepsEarlierRuns)
{
    RowFormula f;
    // A text that is no number is not an error for a numeric column: the run succeeds and stores
    // Null.
    EXPECT_TRUE(f.run(rs, row, columns(), QStringLiteral("Function Twice(x)\nTwice = x * 2\nEnd Function\n[金额]=\"abc\""),
                      session.user()).ok);
    EXPECT_TRUE(rs.value(row, QStringLiteral("金额")).isNull());
    // a later run still sees the function defined earlier
    EXPECT_TRUE(f.run(rs, row, columns(), QStringLiteral("[金额]=Twice([数量])"), session.user()).ok);
    EXPECT_EQ(rs.value(row, QStringLiteral("金额")), 8.0);
}

TEST_F(RowFormulas, AnErrorNamesItsLineCountedWithThePreambleAndWritesNothing)
{
    RowFormula f;
    // A known value shows that nothing is written: the first formula line alone would make it 10.
    rs.setValue(row, QStringLiteral("金额"), 1);
    const RowFormula::Outcome out =
        f.run(rs, row, columns(), QStringLiteral("[金额]=[单价]*[数量]\n[金额]=[金额] +* 2"), session.user());
    EXPECT_FALSE(out.ok);
    // five preamble lines, the formula's second line is line 7
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("模板公式第7行语法错误，错误类型为："))) << out.message.toStdString();
    EXPECT_EQ(rs.value(row, QStringLiteral("金额")), 1.0);
}

} // namespace tw::test::registers
