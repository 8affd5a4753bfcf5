/*
 * Creates new account sets from a prepared source file and checks which rows and tables survive
 * for a given choice of tree nodes. SetUp fills the source and remembers its bytes, request()
 * builds the order with the chosen node states, and column() and hasTable() read the result from
 * new.KVB. createAccountSet returns an empty string on success and the error text otherwise. The
 * source must come out byte for byte the same, whether the call succeeds or fails.
 */
#include "maintenance/new_account_set.h"
#include "maintenance_fixture.h"
#include "platform/db.h"
#include "templates/template_record.h"

using namespace tw;
using namespace tw::maintenance;

namespace {

// The quote marks and the bracket would end a literal or a quoted name early if they were put into
// SQL unescaped.
const QString kOddFolder = QStringLiteral("O'Brien \"夹\" ]");
const QString kOddTemplate = QStringLiteral("It's \"票\" ]1");
const QString kOtherTemplate = QStringLiteral("同夹]另一张");

// The supplied set with a folder and templates whose names hold ' " ],
// users, data tables in their catalogue and a few tables of other parts.
class NewAccountSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set = s.copyAccountSet();
        db::Connection c(set);
        // Sort value 0 puts this folder ahead of the supplied ones, where TreeOrder expects it.
        c.exec(QStringLiteral("INSERT INTO 票据种类表 (票据种类, 排序) VALUES (?, 0)"), {kOddFolder});
        for (const QString &t : {kOddTemplate, kOtherTemplate}) {
            // Besides its row, a template has a register table and a batch table of its own, which
            // OneTemplateKept looks up by name.
            templates::createTemplate(c, templates::newTemplate(kOddFolder, t));
            c.exec(QStringLiteral("INSERT INTO 模板明细表 (票据模板名称, 控件名称) VALUES (?, 'Text1')"), {t});
        }
        c.exec(QStringLiteral("INSERT INTO 系统登录表 (用户名称, 用户密码) VALUES ('张三', 'x')"));
        // A password of its own shows later that the administrator's row was kept as it was and
        // not written anew.
        c.exec(QStringLiteral("UPDATE 系统登录表 SET 用户密码='admin-pw' WHERE 用户名称=?"), {kAdministrator});
        // The fixture's own forms of the tables it fills.
        c.execScript(QStringLiteral(
            "DROP TABLE IF EXISTS 资料总表; DROP TABLE IF EXISTS 票据账户; DROP TABLE IF EXISTS 凭证字;"
            "CREATE TABLE 资料总表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 表名 TEXT, 列名 TEXT);"
            "INSERT INTO 资料总表 (表名, 列名) VALUES ('后建', 'ID');"
            "INSERT INTO 资料总表 (表名, 列名) VALUES ('先建', '名称');"
            "CREATE TABLE \"资料表_后建\" (ID INTEGER PRIMARY KEY);"
            "CREATE TABLE \"资料表_先建\" (ID INTEGER PRIMARY KEY);"
            "CREATE TABLE 票据账户 (ID INTEGER PRIMARY KEY, 名称 TEXT);"
            "INSERT INTO 票据账户 (名称) VALUES ('账户1');"
            "CREATE TABLE 凭证字 (ID INTEGER PRIMARY KEY, 名称 TEXT);"
            "INSERT INTO 凭证字 (名称) VALUES ('记');"));
        // 先建 gets the lower ID of its 'ID' row
        c.exec(QStringLiteral("INSERT INTO 资料总表 (ID, 表名, 列名) VALUES (0, '先建', 'ID')"));
        // Closed before the bytes are read, so that the snapshot is of the finished file.
        c.close();
        before = test::readAll(set);
    }

    // Builds an order for new.KVB. Only the listed keys get a state, and the tests expect unlisted
    // nodes to be dropped like unticked ones. Parents are not derived from their children, so a
    // caller that ticks a node must also list the mixed nodes above it.
    NewAccountSet request(std::initializer_list<std::pair<QString, NodeState>> states)
    {
        db::Connection c(set, db::Connection::Mode::ReadOnly);
        NewAccountSet r;
        r.companyName = QStringLiteral("乙公司's");
        // The day in mid-month must vanish: the set stores 2014年03月.
        r.startPeriod = QDate(2014, 3, 15);
        r.target = s.path("new.KVB");
        r.nodes = copyTreeNodes(c);
        for (const auto &[key, state] : states)
            r.states.insert(key, state);
        return r;
    }

    // Returns the first column of the result as text, so a count is compared with "0". No rows
    // give an empty list.
    QStringList column(const QString &sql)
    {
        db::Connection c(s.path("new.KVB"), db::Connection::Mode::ReadOnly);
        QStringList out;
        for (const QVariantList &row : c.query(sql).rows)
            out << db::toText(row.at(0));
        return out;
    }
    bool hasTable(const QString &t)
    {
        db::Connection c(s.path("new.KVB"), db::Connection::Mode::ReadOnly);
        return c.hasTable(t);
    }

    test::Scratch s;
    QString set;
    // The source as SetUp left it. A test that changes the source itself has to take this again.
    QByteArray before;
};

TEST_F(NewAccountSetTest, TreeOrder)
{
    db::Connection c(set, db::Connection::Mode::ReadOnly);
    QStringList keys;
    for (const CopyNode &n : copyTreeNodes(c))
        keys << n.key + QLatin1Char('<') + n.parent;
    const QStringList expected = {
        "全部<", "票据模板<全部", "S_" + kOddFolder + "<票据模板", "S_支票<票据模板", "S_进账单<票据模板",
        "S_汇款单<票据模板", "S_其他<票据模板",
    };
    // Only the first seven entries are compared in full. The templates stand between them and 资料表,
    // and just one of those is looked up below.
    EXPECT_EQ(keys.mid(0, expected.size()), expected);
    const int data = int(keys.indexOf(QStringLiteral("资料表<全部")));
    // indexOf gives -1 for a missing entry, and mid() would then return the whole list and hide
    // the cause.
    ASSERT_GT(data, 0);
    EXPECT_TRUE(keys.contains("T_" + kOddTemplate + "<S_" + kOddFolder));
    // 先建 comes first because its 'ID' row has ID 0 against 1 for 后建, although 后建 was inserted
    // earlier.
    EXPECT_EQ(keys.mid(data), (QStringList{"资料表<全部", "D_先建<资料表", "D_后建<资料表", "票据管理账户<全部",
                                           "出纳数据<全部", "系统管理<全部", "打印方案<系统管理", "用户<系统管理",
                                           "其他<全部", "多票联查<其他", "关联方案<其他", "过滤方案<其他",
                                           "数据排序<其他"}));
}

TEST_F(NewAccountSetTest, KeepNothing)
{
    ASSERT_EQ(createAccountSet(set, request({})), QString());
    EXPECT_EQ(column(QStringLiteral("SELECT 票据种类 FROM 票据种类表")), QStringList());
    EXPECT_EQ(column(QStringLiteral("SELECT 票据模板名称 FROM 票据模板表")), QStringList());
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM 模板明细表")), QStringList{"0"});
    // The table stays but is emptied. In OneTemplateKept, where 全部 is mixed, the same row
    // survives.
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM 凭证字")), QStringList{"0"});
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM 资料总表")), QStringList{"0"});
    // 张三 goes with the unticked users, while the administrator remains with the old password, so
    // the new set can still be opened by someone.
    EXPECT_EQ(column(QStringLiteral("SELECT 用户名称 || '/' || 用户密码 FROM 系统登录表")),
              QStringList{kAdministrator + "/admin-pw"});
    // The tables belonging to single data sets and templates must be gone altogether. The
    // catalogue 资料总表 does not match '资料表%', as its third character differs.
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                    "(name LIKE '资料表%' OR name LIKE '票据查询%' OR name LIKE '批量套打%')")),
              QStringList());
    // Both periods start from the one date in the order, and the apostrophe in the name arrives
    // unchanged.
    EXPECT_EQ(column(QStringLiteral("SELECT 单位名称 || '|' || 启用期间 || '|' || 当前期间 FROM 账套设置")),
              QStringList{QStringLiteral("乙公司's|2014年03月|2014年03月")});
    EXPECT_EQ(test::readAll(set), before);
    // test.KVB is the source. A leftover working file or journal would show up in this list.
    EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"new.KVB", "test.KVB"}));
}

// One template ticked in the folder whose names hold ' " ]: the folder
// stays mixed, its other template goes, every other folder goes.
TEST_F(NewAccountSetTest, OneTemplateKept)
{
    // The second template, the data table 后建 and the supplied folders are left out of the list,
    // which stands for not ticked.
    const NewAccountSet r = request({{"全部", NodeState::Mixed},
                                     {"票据模板", NodeState::Mixed},
                                     {"S_" + kOddFolder, NodeState::Mixed},
                                     {"T_" + kOddTemplate, NodeState::Ticked},
                                     {"资料表", NodeState::Mixed},
                                     {"D_先建", NodeState::Ticked},
                                     {"票据管理账户", NodeState::Ticked}});
    ASSERT_EQ(createAccountSet(set, r), QString());
    EXPECT_EQ(column(QStringLiteral("SELECT 票据种类 FROM 票据种类表")), QStringList{kOddFolder});
    EXPECT_EQ(column(QStringLiteral("SELECT 票据模板名称 FROM 票据模板表")), QStringList{kOddTemplate});
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT 票据模板名称 FROM 模板明细表")), QStringList{kOddTemplate});
    // Register and batch tables must follow their template, even when its name needs quoting.
    EXPECT_TRUE(hasTable(templates::billRegisterTable(kOddTemplate)));
    EXPECT_TRUE(hasTable(templates::batchTable(kOddTemplate)));
    EXPECT_FALSE(hasTable(templates::billRegisterTable(kOtherTemplate)));
    EXPECT_FALSE(hasTable(templates::billRegisterTable(QStringLiteral("现金支票"))));
    EXPECT_TRUE(hasTable(QStringLiteral("资料表_先建")));
    EXPECT_FALSE(hasTable(QStringLiteral("资料表_后建")));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT 表名 FROM 资料总表")), QStringList{"先建"});
    EXPECT_EQ(column(QStringLiteral("SELECT 名称 FROM 票据账户")), QStringList{"账户1"});
    EXPECT_EQ(column(QStringLiteral("SELECT 名称 FROM 凭证字")), QStringList{"记"}); // the walk keeps it
    EXPECT_EQ(column(QStringLiteral("SELECT 用户名称 FROM 系统登录表")), QStringList{kAdministrator});
    EXPECT_EQ(test::readAll(set), before);
}

TEST_F(NewAccountSetTest, FailuresLeaveNoFile)
{
    {
        db::Connection c(set);
        // The trigger travels with the copy and stops the deletion of 账户1, so the work fails after
        // it has begun and not in a check beforehand.
        c.exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE DELETE ON 票据账户 BEGIN SELECT RAISE(ABORT, '不许删除'); END"));
    }
    // Adding the trigger changed the source, so the snapshot from SetUp no longer fits.
    before = test::readAll(set);
    // A file already at the target must survive the failure, so it may not be replaced before the
    // new set is complete.
    test::writeAll(s.path("new.KVB"), "an older file");

    const QString error = createAccountSet(set, request({}));
    EXPECT_TRUE(error.contains(QStringLiteral("不许删除"))) << error.toStdString();
    EXPECT_EQ(test::readAll(s.path("new.KVB")), QByteArray("an older file"));
    EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"new.KVB", "test.KVB"}));

    NewAccountSet onItself = request({});
    // Writing onto the source would destroy the set being copied, so this order must be refused
    // with the source untouched.
    onItself.target = set;
    EXPECT_TRUE(createAccountSet(set, onItself).contains(QStringLiteral("正在使用的账套")));
    EXPECT_EQ(test::readAll(set), before);
    EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"new.KVB", "test.KVB"}));
}

} // namespace
