#pragma once
// A small account set for the main window's tests: folders, templates with
// pictures of known colours, users with rights, the settings row.
#include "core/rights.h"
#include "core/window_registry.h"
#include "platform/db.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <map>
#include <vector>

namespace tw::test::mainwin {

// A picture file's bytes: a solid colour of the given size.
inline QByteArray pictureBytes(QSize size, const QColor &colour, const char *format = "PNG")
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline const QColor kEmbedded(220, 20, 20); // red: a stored background
inline const QColor kFile(20, 20, 220);     // blue: a background file
inline const QColor kIcon(20, 160, 20);     // green: the icon of a blank page

struct TemplateRow {
    QString folder;
    QString name;
    QVariant background; // 背景图片
    QString file;        // 文件路径
    bool embedded = true;
    bool blank = false;
    QVariant icon;       // 模板图标
};

// The tables the main window reads, with the columns it reads.
inline void createSchema(db::Connection &c)
{
    c.execScript(QStringLiteral(R"(
CREATE TABLE "VER" ("Ver" INTEGER);
INSERT INTO "VER" VALUES (13);
CREATE TABLE "账套设置" ("单位名称" TEXT(255), "当前期间" TEXT(20), "允许最小化到任务栏" YESNO NOT NULL DEFAULT 0,
  "显示背景" YESNO NOT NULL DEFAULT 0, "退出提醒备份" YESNO NOT NULL DEFAULT 0, "备份周期" INTEGER,
  "最后备份日期" DATETIME, "备份路径" TEXT(255));
INSERT INTO "账套设置" ("单位名称", "当前期间") VALUES ('测试公司', '2026年05月');
CREATE TABLE "票据种类表" ("票据种类" TEXT(50) NOT NULL PRIMARY KEY COLLATE NOCASE, "排序" INTEGER);
CREATE TABLE "票据模板表" ("票据种类" TEXT(255) COLLATE NOCASE,
  "票据模板名称" TEXT(255) NOT NULL PRIMARY KEY COLLATE NOCASE, "背景图片" LONGBINARY, "模板图标" LONGBINARY,
  "文件路径" TEXT(255) DEFAULT '', "嵌入" YESNO DEFAULT 1, "空白背景" YESNO DEFAULT 0);
CREATE TABLE "票据账户" ("票据模板名称" TEXT(255) NOT NULL PRIMARY KEY COLLATE NOCASE, "提醒日期" INTEGER,
  "关联控件ID" INTEGER);
)"));
    QStringList rights;
    for (const QString &key : core::rightKeys())
        rights << db::quoteIdent(key) + QStringLiteral(" YESNO NOT NULL DEFAULT 1");
    c.execScript(QStringLiteral("CREATE TABLE \"系统登录表\" (\"用户名称\" TEXT(50) PRIMARY KEY, \"用户密码\" TEXT(255), ")
                 + rights.join(QStringLiteral(", ")) + QStringLiteral(")"));
    c.exec(QStringLiteral("INSERT INTO 系统登录表 (用户名称, 用户密码) VALUES ('系统管理员', '')"));
    c.exec(QStringLiteral("INSERT INTO 系统登录表 (用户名称, 用户密码) VALUES ('出纳', '')"));
}

inline void addFolder(db::Connection &c, const QString &name, int order)
{
    c.exec(QStringLiteral("INSERT INTO 票据种类表 (票据种类, 排序) VALUES (?, ?)"), {name, order});
}

inline void addTemplate(db::Connection &c, const TemplateRow &t)
{
    c.exec(QStringLiteral("INSERT INTO 票据模板表 (票据种类, 票据模板名称, 背景图片, 模板图标, 文件路径, 嵌入, 空白背景) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {t.folder, t.name, t.background, t.icon, t.file, t.embedded ? 1 : 0, t.blank ? 1 : 0});
}

// The standard set: folders 支票 (1), 进账单 (2), 汇款单 (3) — listed out of
// order on purpose — and 空票夹 (4) without templates. 支票 holds six
// templates, one of each picture case, 汇款单 twenty-two plain ones.
inline void fillStandard(db::Connection &c, const QString &backgroundFile)
{
    addFolder(c, QStringLiteral("汇款单"), 3);
    addFolder(c, QStringLiteral("支票"), 1);
    addFolder(c, QStringLiteral("空票夹"), 4);
    addFolder(c, QStringLiteral("进账单"), 2);
    const QVariant red = pictureBytes(QSize(200, 100), kEmbedded);
    const QVariant green = pictureBytes(QSize(32, 32), kIcon);
    const QString f = QStringLiteral("支票");
    // Names sort as A…F: the tile order.
    addTemplate(c, {f, QStringLiteral("A现金支票"), red, QString(), true, false, QVariant()});
    addTemplate(c, {f, QStringLiteral("B转账支票"), QVariant(), backgroundFile, false, false, QVariant()});
    addTemplate(c, {f, QStringLiteral("C空白票据"), red, QString(), true, true, green});
    addTemplate(c, {f, QStringLiteral("D坏图片"), QByteArray("this is no picture"), QString(), true, false, QVariant()});
    addTemplate(c, {f, QStringLiteral("E缺文件"), QVariant(), QStringLiteral("/no/such/file.png"), false, false, QVariant()});
    addTemplate(c, {f, QStringLiteral("F空背景"), QVariant(), QString(), true, false, QVariant()});
    for (int i = 0; i < 22; ++i)
        addTemplate(c, {QStringLiteral("汇款单"), QStringLiteral("汇款%1").arg(i, 2, 10, QLatin1Char('0')), QVariant(),
                        QString(), true, false, QVariant()});
    addTemplate(c, {QStringLiteral("进账单"), QStringLiteral("进账单"), QVariant(), QString(), true, false, QVariant()});
    addTemplate(c, {QStringLiteral("进账单"), QStringLiteral("支票单"), QVariant(), QString(), true, false, QVariant()});
    addTemplate(c, {QStringLiteral("进账单"), QStringLiteral("汇票"), QVariant(), QString(), true, false, QVariant()});
    addTemplate(c, {QStringLiteral("进账单"), QStringLiteral("ABC"), QVariant(), QString(), true, false, QVariant()});
}

// Records every window opened through the registry under the given names
// and answers with `accepted`; unregisters them again on destruction.
class RegistryStub {
public:
    RegistryStub(core::WindowRegistry &registry, const QStringList &names, bool accepted = true)
        : registry_(registry), names_(names), accepted(accepted)
    {
        for (const QString &n : names_)
            registry_.add(n, [this](const core::OpenRequest &r) {
                opened.push_back(r);
                return core::OpenResult{true, this->accepted, {}};
            });
    }
    ~RegistryStub()
    {
        for (const QString &n : names_)
            registry_.remove(n);
    }
    QStringList openedNames() const
    {
        QStringList out;
        for (const auto &r : opened)
            out << r.name;
        return out;
    }

    std::vector<core::OpenRequest> opened;

private:
    core::WindowRegistry &registry_;
    QStringList names_;

public:
    bool accepted;
};

} // namespace tw::test::mainwin
