// The register window over 100,000 bills of a 20-field template (numbers,
// a date, pictures): AddTable to the first offscreen paint, a two-key sort
// and a LIKE-plus-range filter of the rows held. Each figure is the median
// of three runs; targets (reported, not asserted): AddTable to first paint
// under 1 s, sort and filter under 0.3 s each. Then the management mode over
// the same rows, two in three of them issued: one refresh of the status
// colours (the toolbar's state and the rows' backgrounds), target under 5 ms.
#include "figures.h"
#include "supplied_set.h"
#include "core/session.h"
#include "platform/db.h"
#include "platform/grid/grid_view.h"
#include "registers/cell_delegates.h"
#include "registers/register_dispatch.h"
#include "registers/register_window.h"
#include "templates/register_tables.h"
#include "templates/field_record.h"
#include "templates/field_schema.h"
#include "templates/template_record.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace tw;
using templates::FieldType;

constexpr int kBills = 100000;
// The set-up creates the template and its register under this name, and both load modes in main
// pass it on, so the windows open the rows made here.
const QString kTemplate = QStringLiteral("基准");

// Encodes a small one-colour PNG in memory. The hue is i % 360, so the 64 pictures the register
// uses, with hues 0 to 63, all differ.
QByteArray picture(int i)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i % 360, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The order of steps matters: the template comes first, then its fields, then the rows, because
// the INSERT names the fields as columns of the template's register table.
void makeAccountSet(const QString &path)
{
    db::Connection c(path);
    templates::TemplateRecord t = templates::newTemplate(QStringLiteral("支票"), kTemplate);
    t.blankPage = true;
    t.frozenColumns = 1;
    templates::createTemplate(c, t);
    std::vector<templates::FieldRecord> fields;
    auto add = [&](FieldType type, const QString &name, std::initializer_list<std::pair<const char *, QString>> params) {
        // The size before the push gives each field its place, counted from 0: the numbers take 0
        // to 7, the date 8, the picture 9 and the texts 10 to 19.
        templates::FieldRecord f = templates::newField(type, QString(), name, 0, int(fields.size()));
        for (const auto &[n, v] : params)
            templates::setParam(f, QString::fromUtf8(n), v);
        fields.push_back(f);
    };
    for (int i = 1; i <= 8; ++i)
        add(FieldType::TextBox, QStringLiteral("数%1").arg(i), {{"分类", QStringLiteral("11")}, {"格式", QStringLiteral("0.00")}});
    add(FieldType::Date, QStringLiteral("日期"), {{"日期格式", QStringLiteral("0")}});
    add(FieldType::Image, QStringLiteral("图片"), {{"连接模式", QStringLiteral("1")}, {"参与票据查询", QStringLiteral("1")}});
    for (int i = 1; i <= 10; ++i)
        add(FieldType::TextBox, QStringLiteral("文%1").arg(i), {});
    templates::saveFields(c, kTemplate, fields);

    // Columns and marks follow the field list, so the values bound below must be appended in the
    // order of the add calls above.
    QStringList names, marks;
    for (const auto &f : fields) {
        names << db::quoteIdent(f.name);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::quoteIdent(templates::billRegisterTable(kTemplate)), names.join(QLatin1Char(',')),
                                 marks.join(QLatin1Char(',')));
    // Encoded once and handed out by r % 64, so the set-up does not encode a PNG for each of the
    // 100,000 rows.
    std::vector<QByteArray> pictures;
    for (int i = 0; i < 64; ++i)
        pictures.push_back(picture(i));
    // One transaction around all the inserts spares SQLite a commit for every row.
    db::Transaction tx(c);
    for (int r = 0; r < kBills; ++r) {
        QVariantList v;
        // Gives 0.00 to 999.99; row 0 has 47.29 in 数1. As 7919 shares no factor with 100,000, a
        // number column holds each of its 100,000 values once, in scattered order. The largest
        // sum, about 793 million, fits an int.
        for (int i = 1; i <= 8; ++i)
            v << double((r * 7919 + i * 104729) % 100000) / 100.0;
        v << QDate(2026, 1, 1).addDays(r % 365).toString(QStringLiteral("yyyy-MM-dd"));
        v << pictures[size_t(r % 64)];
        // The number before the dash takes 5,000 values, each in 20 rows of a column. 文1 is 客户1-1
        // in row 0 and 客户32-1 in row 1.
        for (int i = 1; i <= 10; ++i)
            v << QStringLiteral("客户%1-%2").arg((r * 31 + i) % 5000).arg(i);
        c.exec(sql, v);
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.KVB"));
    bench::copySuppliedAccountSet(path);
    QElapsedTimer setup;
    setup.start();
    makeAccountSet(path);
    std::printf("register_bench: %d bills of a 20-field template (8 numbers, a date, a picture, 10 texts); "
                "set up in %.1f s\n",
                kBills, double(setup.elapsed()) / 1000.0);

    core::Session session;
    session.setDataSource(path);
    session.setConStr(db::buildConStr(path));
    session.setUser(QStringLiteral("系统管理员"));

    std::vector<double> open, sort, filter, specFilter;
    for (int run = 0; run < 3; ++run) {
        session.setLoadMode({QStringLiteral("票据查询"), kTemplate});
        // A new window for each run makes every opening load the rows again. The clock starts
        // after construction and resizing, which are therefore not counted; the sort and the
        // filters then work on this same window.
        registers::RegisterForm w(session);
        w.resize(1200, 800);
        QElapsedTimer t;
        t.start();
        w.load();
        w.show();
        QApplication::processEvents(); // lay out the shown window before its first paint
        // repaint() draws at once, where update() would only queue the paint and leave it out of
        // the time read next.
        w.view()->viewport()->repaint();
        open.push_back(double(t.nsecsElapsed()) / 1e6);
        if (run == 0) {
            const int pic = w.recordSet().columnIndex(QStringLiteral("图片"));
            if (auto *d = qobject_cast<registers::PictureCellDelegate *>(w.view()->itemDelegateForColumn(pic)))
                std::printf("pictures decoded for the first paint: %d of %d rows\n", d->decoded(), kBills);
        }

        t.restart();
        // 文3 has 20 rows to each value, so the second key is needed to order them; 数2 has no
        // repeats and settles every tie.
        w.applySort({{{QStringLiteral("文3"), true}, {QStringLiteral("数2"), false}}});
        w.view()->viewport()->repaint();
        sort.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        // The values fill the marks in order. The pattern matches numbers that start with 1 (1, 10
        // to 19, 100 to 199, 1000 to 1999), which is 22,220 rows; the range, both ends included,
        // holds 50,001 rows by itself.
        w.applyFilter(QStringLiteral(" WHERE \"文1\" LIKE ? AND \"数1\" BETWEEN ? AND ?"),
                      {QStringLiteral("%客户1%"), 100.0, 600.0});
        w.view()->viewport()->repaint();
        filter.push_back(double(t.nsecsElapsed()) / 1e6);
        // Read now, because the next filter acts on the same proxy.
        const int sqlRows = w.proxy()->rowCount();

        datatables::FilterSpec spec;
        spec.rows = {{false, QStringLiteral("文1"), datatables::Relation::Contains, datatables::FieldKind::Text, QStringLiteral("客户1")},
                     {false, QStringLiteral("数1"), datatables::Relation::GreaterEqual, datatables::FieldKind::Number, QStringLiteral("100")},
                     {false, QStringLiteral("数1"), datatables::Relation::LessEqual, datatables::FieldKind::Number, QStringLiteral("600")}};
        t.restart();
        w.applyFilter(spec);
        w.view()->viewport()->repaint();
        specFilter.push_back(double(t.nsecsElapsed()) / 1e6);
        if (run == 0)
            std::printf("rows: %d loaded, %d after the SQL filter, %d after the dialog's filter\n", w.recordSet().rowCount(),
                        sqlRows, w.proxy()->rowCount());
        w.IsChanged = false;
        w.close();
    }
    // The management mode: 出票 on two rows in three, one status refresh timed.
    {
        db::Connection c(path);
        // Has to precede the UPDATE, which sets 出票, a column that is not among the 20 fields saved
        // above.
        templates::addManagementColumns(c, kTemplate);
        c.exec(QStringLiteral("UPDATE %1 SET 出票='√' WHERE ID % 3 <> 0").arg(db::quoteIdent(templates::billRegisterTable(kTemplate))));
    }
    std::vector<double> refresh;
    {
        session.setLoadMode({QStringLiteral("票据管理"), kTemplate});
        registers::RegisterForm w(session);
        w.resize(1200, 800);
        w.load();
        w.show();
        QApplication::processEvents();
        w.view()->setCurrentIndex(w.proxy()->index(kBills / 2, 0));
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            // The time of 100 calls is divided by 100, so 250 ms in total counts as 2.5 ms for one
            // refresh. The loop asks for no repaint of its own.
            for (int i = 0; i < 100; ++i)
                w.commands()->RefreshStatusView();
            refresh.push_back(double(t.nsecsElapsed()) / 1e6 / 100);
        }
        w.IsChanged = false;
        w.close();
    }
    bench::reportMs("AddTable to first paint", open, 1000);
    bench::reportMs("two-key sort of the rows held", sort, 300);
    bench::reportMs("LIKE-plus-range filter (FilterStr)", filter, 300);
    bench::reportMs("the same as the dialog's filter", specFilter, 300);
    bench::reportMs("status refresh, management mode", refresh, 5);
    return 0;
}
