/*
 * Stands in for a bill register in the fill-in tests and adds helpers for reading and changing
 * window fields and tables. The register enters itself in the session's list when constructed,
 * which is how fill-in windows come to find it, and leaves the list when destroyed. Its rows are
 * either put in by the test or loaded from a table, and it records what a window asks of it so
 * that the test can check afterwards. Positions in its fields count from 1, while the row numbers
 * passed through its methods count from 0. The fixture deletes the windows before the base fixture
 * is torn down.
 */
#pragma once
#include "fillin/fillin_window.h"
#include "fillin/register_window.h"
#include "fillinfixture.h"
#include "templates/template_record.h"

#include <QApplication>
#include <QVariantMap>

namespace tw::test::fillin {

// A register window over the rows of a table: a current row, the grid's
// headers, and what the fill-in window asked of it.
struct TableRegister : tw::fillin::RegisterWindow {
    tw::fillin::RegisterWindows &list_;
    // Without a connection and a table name the register starts empty and the test fills rows and
    // headers itself.
    TableRegister(tw::core::Session &session, tw::core::WorkMode work, db::Connection *conn = nullptr, QString table = {})
        : list_(tw::fillin::registerWindows(session)), mode(std::move(work)), conn_(conn), table_(std::move(table))
    {
        reload();
        list_.add(this);
    }
    ~TableRegister() override { list_.remove(this); }

    // The early return comes before the clear, so rows put in by a test survive a reload.
    void reload()
    {
        if (!conn_ || table_.isEmpty())
            return;
        rows.clear();
        const db::ResultSet rs = conn_->query(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(db::quoteTrusted(table_)));
        for (int r = 0; r < rs.size(); ++r) {
            QVariantMap row;
            for (int c = 0; c < rs.columns.size(); ++c)
                row.insert(rs.columns.at(c), rs.value(r, c));
            rows.push_back(row);
        }
        // Headers are taken only once, so ones set by a test are kept. They come from the map's
        // keys and are therefore in sorted order, not in the table's column order.
        if (headers.isEmpty() && !rows.empty())
            headers = rows.front().keys();
    }

    tw::core::WorkMode work() const override { return mode; }
    int rowCount() const override { return int(rows.size()); }
    std::vector<int> selectionBlockRows() const override { return {}; }
    QStringList columnNames() const override { return headers; }
    // A row out of range and a column the row lacks both give an invalid QVariant, which reads as
    // Null.
    QVariant value(int row, const QString &column) const override
    {
        return row >= 0 && row < int(rows.size()) ? rows[size_t(row)].value(column) : QVariant();
    }
    QString registerTable() const override { return table_; }
    int currentRow() const override { return pos - 1; }
    // The row is stored unchecked. selected changes only here, so it tells a request from the
    // window apart from a test setting pos.
    void setCurrentRow(int row) override
    {
        pos = row + 1;
        selected = pos;
    }
    void setRowHighlight(bool wholeRow) override { highlight = wholeRow; }
    void AddTable() override
    {
        ++addTables;
        reload();
        pos = 1; // a requery starts at the first row
    }

    tw::core::WorkMode mode;
    std::vector<QVariantMap> rows;
    QStringList headers;
    int pos = 1; // the current row's position, 1 for the first
    bool highlight = false;
    // Position last asked for through setCurrentRow; 0 until the first request.
    int selected = 0;
    int addTables = 0;

private:
    db::Connection *conn_;
    QString table_;
};

// A fill-in window on fixture templates; every window is deleted at the end.
class BillFixture : public FillInFixture {
protected:
    void TearDown() override
    {
        for (tw::fillin::FillInWindow *w : tw::fillin::FillInWindow::loadedWindows(session))
            delete w;
        FillInFixture::TearDown();
    }

    void setTemplateText(const QString &name, templates::TemplateColumn column, const QString &text)
    {
        // A column name cannot be bound as a parameter, so it is quoted into the statement; the
        // text and the template name are bound.
        conn->exec(QStringLiteral("UPDATE 票据模板表 SET %1=? WHERE 票据模板名称=?").arg(db::quoteTrusted(templates::templateColumn(column))),
                   {text, name});
    }

    QWidget *control(tw::fillin::FillInWindow *w, const char *field) const
    {
        return w->fieldControl(QString::fromUtf8(field));
    }
    QString value(tw::fillin::FillInWindow *w, const char *field) const
    {
        QWidget *c = control(w, field);
        return c ? c->property("Value").toString() : QStringLiteral("<none>");
    }
    // The field must exist in the template, as the control is used without a check.
    void setValue(tw::fillin::FillInWindow *w, const char *field, const QString &v) const
    {
        control(w, field)->setProperty("Value", v);
    }

    // The rows of a table, each as "column=value" joined by "|", in ID order.
    QStringList rowsOf(const QString &table, const QStringList &columns)
    {
        QStringList out;
        const db::ResultSet rs = conn->query(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(db::quoteTrusted(table)));
        for (int r = 0; r < rs.size(); ++r) {
            QStringList parts;
            for (const QString &c : columns) {
                const QVariant v = rs.value(r, c);
                // Null is spelled out so that it differs from empty text: the values 7 and Null
                // give "7|Null", 7 and an empty string give "7|".
                parts << (v.isNull() ? QStringLiteral("Null") : db::toText(v));
            }
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace tw::test::fillin
