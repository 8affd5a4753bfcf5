// Number registration of 100,000 bill numbers ("NO." + 000001 … 100000)
// into a managed template's bill register: the checks, one prepared insert
// per number in one transaction, then the overview's counts of the account.
// Each figure is the median of three runs on a fresh account; target
// (reported, not asserted): the registration under 1 s.
#include "figures.h"
#include "supplied_set.h"
#include "platform/db.h"
#include "registers/bill_account_core.h"
#include "registers/number_registration.h"
#include "templates/field_record.h"
#include "templates/template_record.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using namespace tw;

const QString kTemplate = QStringLiteral("基准票据");

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.KVB"));
    bench::copySuppliedAccountSet(path);
    db::Connection c(path);
    templates::TemplateRecord t = templates::newTemplate(QStringLiteral("支票"), kTemplate);
    t.blankPage = true;
    templates::createTemplate(c, t);
    std::vector<templates::FieldRecord> fields{
        templates::newField(templates::FieldType::TextBox, kTemplate, QStringLiteral("客户"), 0, 0),
        templates::newField(templates::FieldType::Date, kTemplate, QStringLiteral("日期"), 0, 0)};
    templates::saveFields(c, kTemplate, fields);
    core::bills::createAccount(c, kTemplate, 10, QStringLiteral("日期"));

    const registers::NumberRange range{QStringLiteral("NO."), QString(), QStringLiteral("000001"),
                                       QStringLiteral("100000")};
    std::vector<double> reg, counts;
    for (int run = 0; run < 3; ++run) {
        c.exec(QStringLiteral("DELETE FROM \"票据查询_基准票据\""));
        QElapsedTimer timer;
        timer.start();
        if (!registers::numberRangeProblem(range).isEmpty())
            return 1;
        const qint64 n = registers::registerNumbers(c, kTemplate, range);
        reg.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (n != 100000) {
            std::fprintf(stderr, "registered %lld numbers\n", static_cast<long long>(n));
            return 1;
        }
        timer.restart();
        const registers::AccountCounts a =
            registers::countAccount(c, *core::bills::readAccount(c, kTemplate), QDate(2024, 3, 31));
        counts.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (a.blank != 100000)
            return 1;
    }
    std::printf("number_registration_bench: 100000 numbers NO.000001 … NO.100000\n");
    bench::reportMs("registration (checks + inserts)", reg, 1000);
    bench::reportMs("overview counts of the account", counts, 0);
    return 0;
}
