#pragma once
#include "core/windows.h"
#include "fillin/fillin_window.h"
#include "fillinfixture.h"

#include <QApplication>
#include <vector>

namespace tw::test::fillin {

// A data table as the data-table window makes one: the catalogue's ID row
// and one row per column, and 资料表_<name> with its key and text columns.
// Each row gives its ID first, then the columns' values (a null QVariant
// for Null).
inline void makeDataTable(db::Connection &c, const QString &name, const QStringList &columns,
                          const std::vector<QVariantList> &rows = {})
{
    c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 显示, 排序) VALUES (?, 'ID', 0, 0)"), {name});
    QStringList defs{QStringLiteral("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (int i = 0; i < columns.size(); ++i) {
        c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 排序) VALUES (?, ?, ?)"), {name, columns.at(i), i + 1});
        defs << db::quoteIdent(columns.at(i)) + QStringLiteral(" TEXT(255)");
    }
    const QString table = db::quoteIdent(QStringLiteral("资料表_") + name);
    c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
    for (const QVariantList &row : rows) {
        QStringList names{QStringLiteral("\"ID\"")};
        for (const QString &col : columns)
            names << db::quoteIdent(col);
        c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, names.join(QStringLiteral(", ")),
                        QStringList(row.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
               row);
    }
}

// The data-table window as a registry stub: records the requests and
// answers a pick with the ID set in `pick` (0: closed without a pick).
struct FakeDataTables {
    explicit FakeDataTables(core::Session &session)
    {
        session.windows().add(core::windows::kDataTablesName, [this](const core::OpenRequest &r) {
            requests.push_back(r);
            core::OpenResult result;
            result.available = true;
            result.accepted = pick != 0;
            result.members[core::windows::kResultDlg] = QString::number(pick);
            return result;
        });
    }
    qint64 pick = 0;
    std::vector<core::OpenRequest> requests;
};

// A field of a template linked to a data table.
inline templates::FieldRecord linkedField(templates::FieldRecord f, const char *table, const char *column,
                                          const char *group = "<无>")
{
    f.linkTable = QString::fromUtf8(table);
    f.linkColumn = QString::fromUtf8(column);
    f.group = QString::fromUtf8(group);
    return f;
}

// The fill-in fixture with data tables: every window opened is deleted at
// the end.
class DataFixture : public FillInFixture {
protected:
    void TearDown() override
    {
        for (tw::fillin::FillInWindow *w : tw::fillin::FillInWindow::loadedWindows(session))
            delete w;
        QApplication::processEvents();
        FillInFixture::TearDown();
    }

    QString value(tw::fillin::FillInWindow *w, const char *field)
    {
        QWidget *c = w->fieldControl(QString::fromUtf8(field));
        return c ? c->property("Value").toString() : QStringLiteral("<none>");
    }
    void setValue(tw::fillin::FillInWindow *w, const char *field, const QString &v)
    {
        w->fieldControl(QString::fromUtf8(field))->setProperty("Value", v);
    }
    // The rows of a data table, each as its columns' texts joined by "|"
    // ("<null>" for Null), in ID order.
    QStringList rows(const QString &table, const QStringList &columns)
    {
        QStringList out;
        QStringList cols;
        for (const QString &c : columns)
            cols << db::quoteIdent(c);
        const db::ResultSet rs = conn->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                                                 .arg(cols.join(QStringLiteral(", ")),
                                                      db::quoteIdent(QStringLiteral("资料表_") + table)));
        for (const QVariantList &r : rs.rows) {
            QStringList texts;
            for (const QVariant &v : r)
                texts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << texts.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace tw::test::fillin
