// The commands of the fill-in window: the dispatch table, printing and the
// preview through a fake bill printer, the windows the commands open.
#include "core/modal.h"
#include "datafixture.h"
#include "fillin/bill_printer.h"
#include "fillin/command_bars.h"
#include "fillin/data_rows.h"
#include "fillin/fillin_commands.h"
#include "fillin/link_plans.h"
#include "fillin/register_window.h"
#include "platform/settings.h"
#include "stubregister.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>
#include <QPushButton>

using namespace tw;
using namespace tw::fillin;
using templates::FieldType;
using tw::test::fillin::linkedField;

namespace {

// Every call of the bill's work leaves its letter in the field 记录, so the
// order of a command's steps reads off one text; the template script
// leaves <bp>, <ap>, <bn> and <an> there.
struct LogWindow : FillInWindow {
    using FillInWindow::FillInWindow;
    // Appends to the field's Value, the same property the template script writes, so the marks of
    // the script fall between the letters in true order. The template must hold a field 记录, as the
    // control is used without a check.
    void log(const QString &s)
    {
        QWidget *c = fieldControl(QStringLiteral("记录"));
        c->setProperty("Value", c->property("Value").toString() + s);
    }
    bool Save() override
    {
        log(QStringLiteral("S"));
        return saves;
    }
    // These overrides replace the window's own work and do not call the base, so the log shows
    // that a step was reached and when, not what it does to a bill.
    void RecalcFormulas() override { log(QStringLiteral("R")); }
    void NewBillReset() override { log(QStringLiteral("N")); }
    void ShowBillStatus() override { log(QStringLiteral("B")); }
    void SendKeyStroke() override { log(QStringLiteral("K")); }
    // What Save answers. With false the S is still logged, as the call was made; only the steps
    // that depend on a written bill drop out.
    bool saves = true;
};

// Plays the printer's side of a command: logs D, V or P, keeps what it was handed and answers as
// the flags say. The static_cast to LogWindow is unchecked and holds only because the fixture
// makes its window of that type.
struct FakePrinter : BillPrinter {
    void drawPreview(FillInWindow &w, const PreviewPage &p) override
    {
        static_cast<LogWindow &>(w).log(QStringLiteral("D"));
        // Copied at the moment of drawing, since the window's shifts can change again before the
        // test looks at them.
        shiftsAtDraw = {w.printOffsetX, w.printOffsetY};
        page = p;
        // Written on every draw, false included, so a stop from an earlier case does not carry
        // over into the next.
        w.PrintStopped = stopOnDraw;
    }
    bool showPreview(FillInWindow &w, const PreviewShow &s) override
    {
        static_cast<LogWindow &>(w).log(QStringLiteral("V"));
        show = s;
        return printInPreview;
    }
    bool printCopies(FillInWindow &w) override
    {
        static_cast<LogWindow &>(w).log(QStringLiteral("P"));
        w.printOffsetX = 1.5;
        w.PrintStopped = stopOnPrint;
        return confirmed;
    }
    bool stopOnDraw = false, printInPreview = false, stopOnPrint = false, confirmed = true;
    // Starts at a value no test expects, so the first QPointF(0, 0) seen can only come from a
    // draw.
    QPointF shiftsAtDraw{-1, -1};
    PreviewPage page;
    PreviewShow show;
};

// Five rows with the third current: each step leads to a row of its own,
// named by the step that leads there.
struct MovingRegister : test::fillin::StubRegister {
    explicit MovingRegister(core::Session &session)
        : StubRegister(session, {QStringLiteral("票据查询"), QStringLiteral("命令单")}, 5)
    {
    }
    // Stays 2 even after setCurrentRow, so moves do not add up over a test: 最前 asks for row 0, 上一
    // for 1, 下一 for 3 and 最后 for 4, whatever ran before.
    int currentRow() const override { return 2; }
    void setCurrentRow(int row) override
    {
        if (row == currentRow())
            return; // the shown row selected again: no move
        const char *names[] = {"first", "previous", "current", "next", "last"};
        // A row out of range is recorded as "outside" instead of reading past the five names, so a
        // wrong step shows up as a failed comparison.
        moves << QString::fromUtf8(row >= 0 && row < 5 ? names[row] : "outside");
    }
    QStringList moves;
};

} // namespace

class Commands : public test::fillin::DataFixture {
    core::ScopedModalRunner modalRunner_;

protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // Builds one event procedure that appends its mark to 记录. For example,
        // event("BeforePrint", "<bp>") gives a Sub BeforePrint that turns a logged "K" into
        // "K<bp>".
        auto event = [](const char *name, const char *mark) {
            return QStringLiteral("Sub %1\r\n  My.Controls(\"记录_Name\").Value = My.Controls(\"记录_Name\").Value & \"%2\"\r\nEnd Sub\r\n")
                .arg(QString::fromUtf8(name), QString::fromUtf8(mark));
        };
        // Three fields: the log, one bound to a data table and one amount. Tests below count on
        // exactly three records, and on 记录 being unbound while 客户 is bound to the table 客户.
        makeTemplate(QStringLiteral("命令单"),
                     {field(FieldType::TextBox, QStringLiteral("记录")),
                      linkedField(field(FieldType::TextBox, QStringLiteral("客户")), "客户", "名称"),
                      field(FieldType::Money, QStringLiteral("金额"), {{3, "5"}, {4, "11"}, {6, "1"}})});
        // Has to be stored before load() below, so that the window finds the script and the page
        // size with its template.
        conn->exec(QStringLiteral("UPDATE 票据模板表 SET 模板代码=?, 页宽=200, 页高=100, 打印背景=-1 WHERE 票据模板名称='命令单'"),
                   {event("BeforePrint", "<bp>") + event("AfterPrint", "<ap>") + event("BeforeCreateNew", "<bn>") +
                    event("AfterCreateNew", "<an>")});
        // Switches on the saving after printing; the S that follows <ap> in the expected logs
        // depends on it.
        conn->exec(QStringLiteral("UPDATE 账套设置 SET 打印后自动保存票据=-1"));
        session.setLoadMode({kBillMode, QStringLiteral("命令单")});
        // Not deleted here: the base TearDown deletes every window still loaded in the session.
        w = new LogWindow(session);
        w->setWindowTitle(session.loadCaption());
        ASSERT_TRUE(w->load());
        w->show();
        billPrinting(session).printer = &printer;
    }
    void TearDown() override
    {
        // The printer is a member of this fixture and is destroyed before the session of the base
        // class, so its pointer is taken back first.
        billPrinting(session).printer = nullptr;
        DataFixture::TearDown();
    }
    // Runs a command and returns what it logged.
    QString run(const QString &caption, int index = -1)
    {
        // Emptied first, so the text returned belongs to this one command. An empty result means
        // that no logged step was reached.
        setValue(w, "记录", QString());
        w->execute(caption, index);
        return value(w, "记录");
    }

    LogWindow *w = nullptr;
    FakePrinter printer;
};

TEST_F(Commands, EachCaptionRunsItsStepsInOrder)
{
    // Not handed to the window: the move commands find it through the session it was made with.
    MovingRegister reg{session};
    struct Case {
        const char *caption;
        const char *log;
        const char *move; // the register's move, if any
    };
    // Read 打印 as: input committed (K), BeforePrint, printing (P), AfterPrint, the bill saved by
    // the switch (S), formulas (R). 预览 draws the page (D) before it is shown (V), and with nothing
    // printed neither AfterPrint nor the saving follows.
    const Case cases[] = {
        {"保存", "SRR", nullptr}, // save, formula, then the numbering (ending with the formula)
        {"新开票", "<bn>N<an>", nullptr},
        {"最前", "KB", "first"},
        {"上一", "KB", "previous"},
        {"下一", "KB", "next"},
        {"最后", "KB", "last"},
        {"生成票据", "", nullptr},
        {"打印", "K<bp>P<ap>SR", nullptr},
        {"预览", "K<bp>DVR", nullptr},
    };
    for (const Case &c : cases) {
        reg.moves.clear();
        EXPECT_EQ(run(QString::fromUtf8(c.caption)), QString::fromUtf8(c.log)) << c.caption;
        EXPECT_EQ(reg.moves, c.move ? QStringList{QString::fromUtf8(c.move)} : QStringList()) << c.caption;
    }
    // Of all the cases only 保存 says anything; the others must stay silent.
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgSaved});

    // A refused save shows no success, and the number is not counted up.
    responder.script.clear();
    w->saves = false;
    // One R fewer than the "SRR" above: the formula after the save still runs, while the numbering
    // with its own R is left out.
    EXPECT_EQ(run(QStringLiteral("保存")), QStringLiteral("SR"));
    EXPECT_TRUE(responder.script.calls().empty());

    // Any other caption generates a bill of that template, committing the
    // input once.
    EXPECT_EQ(run(QStringLiteral("无此模板")), QStringLiteral("K"));
    EXPECT_EQ(responder.script.texts(), QStringList{missingTemplateMessage(QStringLiteral("无此模板"))});

    // The limit box's entry sets the quota of the field that took it.
    EXPECT_EQ(run(kLimitBoxCaption, 2), QStringLiteral("R"));
    EXPECT_EQ(w->fieldControl(QStringLiteral("金额"))->property("Quota"), 2);
}

TEST_F(Commands, PrintRunsAfterPrintAndTheSavingOnlyWhenConfirmedAndNotStopped)
{
    struct Case {
        bool confirmed, stopped;
        const char *log;
    };
    // Either sign alone ends the command early. In the second case printCopies answers true but
    // has set PrintStopped, and that is enough to skip <ap> and S. The closing R runs in every
    // case.
    const Case cases[] = {
        {true, false, "K<bp>P<ap>SR"},
        {true, true, "K<bp>PR"},
        {false, false, "K<bp>PR"},
    };
    for (const Case &c : cases) {
        printer.confirmed = c.confirmed;
        printer.stopOnPrint = c.stopped;
        // Set again on each pass because the command clears it, and it must do so after a stopped
        // or cancelled print too.
        w->PrintBackPic = true;
        EXPECT_EQ(run(QStringLiteral("打印")), QString::fromUtf8(c.log)) << c.confirmed << c.stopped;
        EXPECT_FALSE(w->PrintBackPic);
    }
    // Beside a register window the bill is not saved after printing.
    printer.stopOnPrint = false;
    // The last case left this false; without setting it back the missing S would prove nothing
    // about BatchPrt.
    printer.confirmed = true;
    w->BatchPrt = true;
    EXPECT_EQ(run(QStringLiteral("打印")), QStringLiteral("K<bp>P<ap>R"));
}

TEST_F(Commands, PreviewDrawsAtNoShiftAndShowsOnlyWhenNotStopped)
{
    struct Case {
        bool stopOnDraw, printInPreview, confirmed;
        const char *log;
    };
    // The first case also sets printInPreview, to show that after a stop while drawing the preview
    // is not even asked: there is no V, so its answer cannot lead to a print.
    const Case cases[] = {
        {true, true, true, "K<bp>DR"},          // an empty required field: no preview, no print
        {false, false, true, "K<bp>DVR"},        // looked at only
        {false, true, true, "K<bp>DVP<ap>SR"},   // printed from the preview, BeforePrint once
        {false, true, false, "K<bp>DVPR"},       // the print settings cancelled
    };
    for (const Case &c : cases) {
        printer.stopOnDraw = c.stopOnDraw;
        printer.printInPreview = c.printInPreview;
        printer.confirmed = c.confirmed;
        // Shifts other than zero before each run, so the zero seen by the draw proves that the
        // command cleared them itself.
        w->printOffsetX = 3;
        w->printOffsetY = 4;
        EXPECT_EQ(run(QStringLiteral("预览")), QString::fromUtf8(c.log)) << c.log;
        EXPECT_EQ(printer.shiftsAtDraw, QPointF(0, 0));
    }
    EXPECT_EQ(printer.page.device, QStringLiteral("DISPLAY"));
    EXPECT_EQ(printer.page.paperSize, 256);
    // The template's 200 by 100 are millimetres, at about 56.7 twips each (1440 / 25.4), giving
    // 11340 by 5670.
    EXPECT_DOUBLE_EQ(printer.page.widthTwips, 200 * 56.7);
    EXPECT_DOUBLE_EQ(printer.page.heightTwips, 100 * 56.7);
    EXPECT_EQ(printer.show.templateName, QStringLiteral("命令单"));
    EXPECT_TRUE(printer.show.printBack);
    EXPECT_EQ(printer.show.printStyle, 0);
}

TEST_F(Commands, WithoutABillPrinterPrintAndPreviewSayTheyAreNotAvailable)
{
    // The empty logs below show that the printer is looked for first: without one, neither the
    // input is committed nor BeforePrint run.
    billPrinting(session).printer = nullptr;
    EXPECT_EQ(run(QStringLiteral("打印")), QString());
    EXPECT_EQ(run(QStringLiteral("预览")), QString());
    EXPECT_EQ(responder.script.texts(),
              QStringList({kNotAvailablePrefix + QStringLiteral("打印"), kNotAvailablePrefix + QStringLiteral("预览")}));
}

TEST_F(Commands, DataTablesAndRegisterOpenThroughTheRegistry)
{
    // The stub leaves its own address in the session's registry, so it has to live as long as
    // commands may open the data tables.
    test::fillin::FakeDataTables tables(session);
    // Before any field had the focus SelTab is left as it was.
    run(QStringLiteral("资料表"));
    w->currentField = QStringLiteral("客户");
    run(QStringLiteral("资料表"));
    w->currentField = QStringLiteral("记录");
    run(QStringLiteral("资料表"));
    ASSERT_EQ(tables.requests.size(), 3u);
    // Three different outcomes: no SelTab entry at all, the table of a bound field, and an entry
    // that is present but empty because 记录 has no table.
    EXPECT_EQ(tables.requests[0].members.count(core::windows::kSelTab), 0u);
    EXPECT_EQ(tables.requests[1].members.at(core::windows::kSelTab), QStringLiteral("客户"));
    EXPECT_EQ(tables.requests[2].members.at(core::windows::kSelTab), QString());
    for (const core::OpenRequest &r : tables.requests) {
        EXPECT_TRUE(r.modal);
        EXPECT_EQ(r.members.at(core::windows::kRowNoEdit), QStringLiteral("0"));
    }

    std::vector<core::OpenRequest> registers;
    session.windows().add(core::windows::kRegisterName, [&](const core::OpenRequest &r) {
        registers.push_back(r);
        return core::OpenResult{true, true, {}};
    });
    run(QStringLiteral("票据查询"));
    ASSERT_EQ(registers.size(), 1u);
    EXPECT_EQ(registers[0].caption, QStringLiteral("票据查询 - 命令单"));
    EXPECT_FALSE(registers[0].modal);
    // The caption goes into the session as well as into the request.
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据查询 - 命令单"));
}

TEST_F(Commands, LinkPlansConfirmedReloadTheGenerateLists)
{
    makeTemplate(QStringLiteral("回单"), {field(FieldType::TextBox, QStringLiteral("回执"))});
    // Runs in place of the dialog's event loop and works it like a user: choose the target
    // template, add a row, pair 客户 of this bill with 回执 of the target, confirm. The cast to a
    // reference throws if the command opens another kind of dialog.
    core::setModalRunner([](QDialog &dlg) {
        auto &d = dynamic_cast<LinkPlansDialog &>(dlg);
        d.CmbNew->setCurrentIndex(d.CmbNew->findText(QStringLiteral("回单")));
        d.BtnAddRow->click();
        d.chooseCell(0, 0, QStringLiteral("客户"));
        d.chooseCell(0, 1, QStringLiteral("回执"));
        d.BtnOK->click();
    });
    // Without a plan there is nothing to generate. This check gives the enabled state below its
    // meaning.
    EXPECT_FALSE(w->commandBars()->isEnabled(cmd::Generate));
    run(QStringLiteral("设置关联方案"));
    ASSERT_EQ(w->commandBars()->generateSubMenu()->actions().size(), 1);
    EXPECT_EQ(w->commandBars()->generateSubMenu()->actions().front()->text(), QStringLiteral("回单"));
    EXPECT_TRUE(w->commandBars()->isEnabled(cmd::Generate));
    // The fields of the bill itself are untouched: still 记录, 客户 and 金额.
    EXPECT_EQ(w->fieldRecords().rowCount(), 3);
}

// PATH for the length of a test: one folder holding empty executables of
// the names given.
namespace {

// Replaces PATH rather than adding to it, so calculators installed on the test machine cannot be
// found.
struct CalculatorPath {
    QTemporaryDir dir;
    // Read while the members are initialised, before the constructor's body overwrites the
    // variable.
    QByteArray saved = qgetenv("PATH");
    explicit CalculatorPath(const QStringList &programs)
    {
        for (const QString &name : programs) {
            QFile f(dir.filePath(name));
            // An empty file with the execute permission is enough to be found; it is not run,
            // because the tests replace programStarter.
            f.open(QIODevice::WriteOnly);
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(dir.path()));
    }
    // The body runs before the members are destroyed, so PATH no longer points at the folder when
    // QTemporaryDir removes it.
    ~CalculatorPath() { qputenv("PATH", saved); }
    QString program(const QString &name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(Commands, CalculatorStartsTheProgramOfTheSettingAndACommandNameRunsTheCommand)
{
    QStringList started;
    bool startOk = true;
    const auto saved = programStarter();
    // The lambda holds references to locals of this test, so the saved starter has to be put back
    // before they go out of scope.
    programStarter() = [&](const QString &p) {
        started << p;
        return startOk;
    };
    settings::setValue(kCalculatorSetting, QStringLiteral("/usr/bin/计算"));
    // A linked template named like a command runs the command.
    w->commandBars()->setLinkedTemplates({QStringLiteral("计算器")});
    // Goes through the menu entry rather than execute, to cover the way a user meets the name
    // clash. The window count below shows that no second bill was opened.
    w->commandBars()->generateMenu()->actions().front()->trigger();
    EXPECT_EQ(started, QStringList{QStringLiteral("/usr/bin/计算")});
    EXPECT_TRUE(responder.script.calls().empty());
    EXPECT_EQ(FillInWindow::loadedWindows(session).size(), 1);
    startOk = false;
    run(QStringLiteral("计算器"));
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("无法打开\"/usr/bin/计算\"！")});
    programStarter() = saved;
    settings::remove(kCalculatorSetting);
}

TEST_F(Commands, WithoutASettingTheCalculatorIsTheFirstInstalledThatStarts)
{
    QStringList started;
    QStringList failing;
    const auto saved = programStarter();
    programStarter() = [&](const QString &p) {
        started << p;
        return !failing.contains(p);
    };
    // A stored setting would be taken as it stands and no search would happen.
    settings::remove(kCalculatorSetting);
    {
        // The names are given in the reverse of the order expected: mate-calc wins because it
        // comes before xcalc in the program's own list, shown in the last message of this test.
        CalculatorPath path({QStringLiteral("xcalc"), QStringLiteral("mate-calc")});
        run(QStringLiteral("计算器"));
        EXPECT_EQ(started, QStringList{path.program(QStringLiteral("mate-calc"))});
        EXPECT_TRUE(responder.script.calls().empty());

        // One that will not start gives way to the next; when none starts
        // the warning names the last one tried.
        started.clear();
        // Now both are tried, mate-calc and then xcalc; as the second starts, no warning appears.
        failing = {path.program(QStringLiteral("mate-calc"))};
        run(QStringLiteral("计算器"));
        EXPECT_EQ(started, (QStringList{path.program(QStringLiteral("mate-calc")), path.program(QStringLiteral("xcalc"))}));
        EXPECT_TRUE(responder.script.calls().empty());
        failing << path.program(QStringLiteral("xcalc"));
        run(QStringLiteral("计算器"));
        EXPECT_EQ(responder.script.texts(), QStringList{cannotStart(path.program(QStringLiteral("xcalc")))});
    }
    {
        // None installed: the warning names what was looked for.
        CalculatorPath path({});
        started.clear();
        responder.script.clear();
        run(QStringLiteral("计算器"));
        // Nothing was found, so no start was even attempted, unlike the case above where every
        // start failed.
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(responder.script.texts(),
                  QStringList{QStringLiteral("无法打开\"galculator、gnome-calculator、mate-calc、kcalc、xcalc\"！")});
    }
    programStarter() = saved;
}

TEST_F(Commands, SaveDataCommitsInputStoresAndReloadsTheRecords)
{
    // K without S: this command stores a data row, not the bill. 客户, the only bound field, is
    // empty, so the command ends with the warning.
    EXPECT_EQ(run(QStringLiteral("保存资料")), QStringLiteral("K"));
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgAllLinkedEmpty});
    // Even after this refusal the records are complete and the connection is open, so the window
    // can go on working.
    EXPECT_EQ(w->fieldRecords().rowCount(), 3);
    EXPECT_TRUE(w->connection().isOpen());
}
