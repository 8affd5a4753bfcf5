#pragma once
#include "fillin/fillinfixture.h"

namespace tw::test::registers {

using templates::FieldRecord;
using templates::FieldType;

// A field of a type with parameters (n, text) and, optionally, shown flag
// and width.
inline FieldRecord field(FieldType type, const QString &name, std::initializer_list<std::pair<int, const char *>> params = {})
{
    FieldRecord f = templates::newField(type, QString(), name, 0, 0);
    f.width = 100;
    f.height = 24;
    for (const auto &[n, v] : params)
        f.setParam(n, QString::fromUtf8(v));
    return f;
}

using tw::test::fillin::pngBytes;

// The fill-in fixture (a scratch account set, a session with the
// administrator, a scripted responder) with register templates and rows.
class RegisterFixture : public tw::test::fillin::FillInFixture {
protected:
    // A template of the given fields; 排序 follows the order given.
    void makeTemplate(const QString &name, std::vector<FieldRecord> fields, int frozen = 0, double rowHeight = 20,
                      const QString &formula = QString())
    {
        templates::TemplateRecord t = templates::newTemplate(QStringLiteral("支票"), name);
        t.blankPage = true;
        t.frozenColumns = frozen;
        t.rowHeight = rowHeight;
        t.formula = formula;
        templates::createTemplate(*conn, t);
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i].registerOrder = int(i);
        templates::saveFields(*conn, name, fields);
    }

    void addSortKey(const QString &templateName, const QString &fieldName, const QString &direction)
    {
        const QVariant id = conn->scalar(QStringLiteral("SELECT 模板明细ID FROM 模板明细表 WHERE 票据模板名称=? AND 控件名称=?"),
                                         {templateName, fieldName});
        conn->exec(QStringLiteral("INSERT INTO 查询排序 (票据模板名称, 控件名称ID, 排序) VALUES (?,?,?)"),
                   {templateName, id.isNull() ? QVariant(999999) : id, direction});
    }

    void insertRow(const QString &table, const QVariantMap &values)
    {
        QStringList names, marks;
        QVariantList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << db::quoteIdent(it.key());
            marks << QStringLiteral("?");
            params << it.value();
        }
        conn->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(db::quoteIdent(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   params);
    }
};

} // namespace tw::test::registers
