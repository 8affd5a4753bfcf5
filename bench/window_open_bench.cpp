// Opening a template of 60 fields (text boxes, dates, money boxes,
// drop-downs and labels on a blank page) in the designer window and in the
// fill-in window, each to its first offscreen paint, against a floor: a bare
// QWidget holding 60 plain Qt widgets (QLineEdit for the text, date and money
// boxes, QComboBox for the drop-downs, QLabel for the labels) at the same
// places, shown and painted. Every opening runs in a process of its own
// (floor_compare.h), after a small window was shown and painted there, so
// the platform's first loading is in none of the figures. Each process
// opens its window twice: the first opening also loads the fields' fonts,
// the second is as in a session that has shown them already.
// Target (reported, not asserted): each window within 1.3x the floor.
#include "floor_compare.h"
#include "supplied_set.h"
#include "core/session.h"
#include "designer/designer_window.h"
#include "fillin/fillin_window.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "templates/field_record.h"
#include "templates/field_schema.h"
#include "templates/template_record.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace tw;
using templates::FieldType;

constexpr int kFields = 60;
constexpr int kColumns = 4;
constexpr int kCellWidth = 180;
constexpr int kCellHeight = 30;
constexpr int kFieldWidth = 160;
constexpr int kFieldHeight = 24;
const QString kTemplate = QStringLiteral("六十格");
const QSize kWindowSize(1100, 700);

FieldType kindOf(int i)
{
    static const FieldType kinds[] = {FieldType::TextBox, FieldType::Date, FieldType::Money, FieldType::ComboBox,
                                      FieldType::Label};
    return kinds[i % 5];
}

QRect placeOf(int i)
{
    return QRect(10 + (i % kColumns) * kCellWidth, 10 + (i / kColumns) * kCellHeight, kFieldWidth, kFieldHeight);
}

void makeTemplate(const QString &path)
{
    db::Connection c(path);
    templates::TemplateRecord t = templates::newTemplate(QStringLiteral("支票"), kTemplate);
    t.blankPage = true;
    t.pageWidth = 200;
    t.pageHeight = 140;
    templates::createTemplate(c, t);
    std::vector<templates::FieldRecord> fields;
    int tab = 0;
    for (int i = 0; i < kFields; ++i) {
        const FieldType type = kindOf(i);
        templates::FieldRecord f = templates::newField(type, kTemplate, QStringLiteral("字段%1").arg(i + 1),
                                                       type == FieldType::Label ? -1 : tab++, i);
        const QRect r = placeOf(i);
        f.left = r.left();
        f.top = r.top();
        f.width = r.width();
        f.height = r.height();
        if (type == FieldType::Date)
            templates::setParam(f, QStringLiteral("日期间隔"), templates::datePartWidths(r.width()));
        fields.push_back(f);
    }
    templates::saveFields(c, kTemplate, fields);
}

// A small window shown and painted, so that what every process loads once
// (the platform, the style, the fonts) is loaded before the timing.
void warmUp()
{
    QWidget w;
    auto *edit = new QLineEdit(QStringLiteral("预热"), &w);
    edit->move(4, 4);
    w.resize(200, 60);
    w.show();
    QApplication::processEvents();
    w.repaint();
}

double floorOpening()
{
    QElapsedTimer t;
    t.start();
    QWidget w;
    for (int i = 0; i < kFields; ++i) {
        QWidget *child = nullptr;
        switch (kindOf(i)) {
        case FieldType::ComboBox: {
            auto *box = new QComboBox(&w);
            box->setEditable(true);
            child = box;
            break;
        }
        case FieldType::Label:
            child = new QLabel(QStringLiteral("字段%1").arg(i + 1), &w);
            break;
        default:
            child = new QLineEdit(&w);
            break;
        }
        child->setGeometry(placeOf(i));
    }
    w.resize(kWindowSize);
    w.show();
    QApplication::processEvents();
    w.repaint();
    return double(t.nsecsElapsed()) / 1e9;
}

struct Host {
    core::Session session;
    explicit Host(const QString &path)
    {
        session.setDataSource(path);
        session.setConStr(db::buildConStr(path));
        session.setUser(QStringLiteral("系统管理员"));
    }
};

double designerOpening(const QString &path)
{
    Host host(path);
    QElapsedTimer t;
    t.start();
    designer::DesignerWindow w(host.session, kTemplate);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(kWindowSize);
    w.show();
    QApplication::processEvents();
    w.repaint();
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!w.fieldsLoaded() || w.fieldRows().size() != size_t(kFields)) {
        std::fprintf(stderr, "the designer did not load the 60 fields\n");
        std::exit(3);
    }
    w.setModified(false);
    return s;
}

double fillInOpening(const QString &path)
{
    Host host(path);
    QElapsedTimer t;
    t.start();
    fillin::FillInWindow *w = fillin::FillInWindow::open(host.session, kTemplate, true);
    if (!w) {
        std::fprintf(stderr, "the fill-in window did not open\n");
        std::exit(3);
    }
    w->resize(kWindowSize);
    w->show();
    QApplication::processEvents();
    w->repaint();
    const double s = double(t.nsecsElapsed()) / 1e9;
    delete w;
    return s;
}

// Runs one opening in this (child) process and then the same again: the
// first pays what the process loads on the first use of the fields' fonts,
// the second is an opening in a session that has shown them already.
std::vector<double> measure(int argc, char **argv, const std::function<double()> &open)
{
    QApplication app(argc, argv);
    ui::ScopedResponder answers; // any question is answered by default, never shown
    warmUp();
    const double first = open();
    return {first, open()};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = bench::runsFrom(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.KVB"));
    paths::setProgramDir(dir.filePath(QStringLiteral("prog")));
    bench::copySuppliedAccountSet(path);
    makeTemplate(path);
    int qtArgc = 1;
    const auto floor = bench::medianOf(runs, [&] { return measure(qtArgc, argv, floorOpening); });
    const auto design = bench::medianOf(runs, [&] { return measure(qtArgc, argv, [&] { return designerOpening(path); }); });
    const auto fill = bench::medianOf(runs, [&] { return measure(qtArgc, argv, [&] { return fillInOpening(path); }); });

    bench::printHeader("window_open_bench: a template of 60 fields (text, date, money, drop-down, label) to first paint",
                       runs);
    bench::printRow("designer window, first opening", design.seconds[0] * 1000, floor.seconds[0] * 1000, "ms", 1.3);
    bench::printRow("designer window, opened again", design.seconds[1] * 1000, floor.seconds[1] * 1000, "ms", 1.3);
    bench::printRow("fill-in window, first opening", fill.seconds[0] * 1000, floor.seconds[0] * 1000, "ms", 1.3);
    bench::printRow("fill-in window, opened again", fill.seconds[1] * 1000, floor.seconds[1] * 1000, "ms", 1.3);
    std::printf("floor: a bare QWidget of 60 plain widgets, median %.1f ms first, %.1f ms again\n",
                floor.seconds[0] * 1000, floor.seconds[1] * 1000);
    return 0;
}
