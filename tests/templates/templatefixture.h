#pragma once
#include "platform/db.h"
#include "templates/field_record.h"
#include "templates/register_tables.h"
#include "templates/template_record.h"
#include "testsupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace tw::test {

// Records every statement that changes the database (anything but SELECT
// and transaction control) run on a connection while it lives.
class StatementLog {
public:
    explicit StatementLog(db::Connection &c) : c_(c)
    {
        sqlite3_trace_v2(c_.handle(), SQLITE_TRACE_STMT, &StatementLog::trace, this);
    }
    ~StatementLog() { sqlite3_trace_v2(c_.handle(), 0, nullptr, nullptr); }
    QStringList writes;

private:
    static int trace(unsigned, void *ctx, void *, void *x)
    {
        const QString sql = QString::fromUtf8(static_cast<const char *>(x)).trimmed();
        static const char *reads[] = {"SELECT", "BEGIN", "COMMIT", "SAVEPOINT", "RELEASE", "ROLLBACK", "--"};
        for (const char *r : reads)
            if (sql.startsWith(QLatin1String(r), Qt::CaseInsensitive))
                return 0;
        static_cast<StatementLog *>(ctx)->writes << sql;
        return 0;
    }
    db::Connection &c_;
};

// A scratch copy of the supplied account set with one new, empty template.
class TemplateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = scratch_.copyAccountSet();
        conn = std::make_unique<db::Connection>(path_);
    }

    // Creates a template and saves the given fields into it.
    std::vector<templates::FieldRecord> makeTemplate(const QString &name, std::vector<templates::FieldRecord> fields)
    {
        templates::createTemplate(*conn, templates::newTemplate(QStringLiteral("支票"), name));
        templates::saveFields(*conn, name, fields);
        return fields;
    }

    static templates::FieldRecord field(templates::FieldType type, const QString &name,
                                        std::initializer_list<std::pair<int, const char *>> params = {})
    {
        templates::FieldRecord f = templates::newField(type, QString(), name, 0, 0);
        for (const auto &[n, v] : params)
            f.setParam(n, QString::fromUtf8(v));
        return f;
    }

    // "name:DECLARED" of every column of a table but ID, in table order.
    QStringList columnsOf(const QString &table)
    {
        QStringList out;
        for (const db::ColumnInfo &c : conn->columns(table))
            if (c.name != QLatin1String("ID"))
                out << c.name + QLatin1Char(':') + c.declaredType;
        return out;
    }

    Scratch scratch_;
    QString path_;
    std::unique_ptr<db::Connection> conn;
};

} // namespace tw::test
