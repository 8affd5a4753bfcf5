#pragma once
#include "fillin/field_builder.h"
#include "core/session.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/recordset.h"
#include "templates/field_queries.h"
#include "templates/field_record.h"
#include "templates/template_record.h"
#include "testsupport.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace tw::test::fillin {

// The bytes of a PNG file of one colour.
inline QByteArray pngBytes(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The toolbar's limit box as a list.
struct FakeLimitBox : tw::fillin::LimitBox {
    bool shown = false;
    QStringList entries;
    bool isShown() const override { return shown; }
    void show(const QStringList &e) override
    {
        shown = true;
        entries = e;
    }
};

// A scratch copy of the supplied account set, a session on it with the
// administrator logged in, and a scripted responder.
class FillInFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = scratch_.copyAccountSet();
        conn = std::make_unique<db::Connection>(path_);
        session.setDataSource(path_);
        session.setConStr(db::buildConStr(path_));
        session.setUser(QStringLiteral("系统管理员"));
    }

    static templates::FieldRecord field(templates::FieldType type, const QString &name,
                                        std::initializer_list<std::pair<int, const char *>> params = {})
    {
        templates::FieldRecord f = templates::newField(type, QString(), name, 0, 0);
        f.left = 10;
        f.top = 10;
        f.width = 100;
        f.height = 24;
        for (const auto &[n, v] : params)
            f.setParam(n, QString::fromUtf8(v));
        return f;
    }

    // A blank template of the given fields, in the order given.
    void makeTemplate(const QString &name, std::vector<templates::FieldRecord> fields)
    {
        templates::TemplateRecord t = templates::newTemplate(QStringLiteral("支票"), name);
        t.blankPage = true;
        t.pageWidth = 100;
        t.pageHeight = 50;
        templates::createTemplate(*conn, t);
        templates::saveFields(*conn, name, fields);
    }

    // Sets one column of one field to Null.
    void setNull(const QString &templateName, const QString &fieldName, templates::FieldColumn column)
    {
        conn->exec(QStringLiteral("UPDATE 模板明细表 SET %1=NULL WHERE 票据模板名称=? AND 控件名称=?")
                       .arg(db::quoteTrusted(templates::fieldColumn(column))),
                   {templateName, fieldName});
    }

    void load(db::RecordSet &records, const QString &templateName)
    {
        tw::templates::openFieldRecords(records, *conn, templateName, tw::templates::FieldOrder::Stored);
    }

    Scratch scratch_;
    QString path_;
    std::unique_ptr<db::Connection> conn;
    core::Session session;
    ui::ScopedResponder responder;
};

} // namespace tw::test::fillin
