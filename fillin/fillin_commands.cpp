/*
 * Carries out the menu and toolbar commands of the fill-in window. fillInCommands builds the table
 * of captions, rights and actions and then joins menu and toolbar places to it by id; the actions
 * are small functions that call the window in a fixed order. Actions that print or move to another
 * bill first send the keystroke that ends the edit in the current field, so that typed text is
 * taken in. PrintBill is shared by the print command and by a preview that goes on to print.
 */
#include "fillin/fillin_commands.h"
#include "core/rights.h"
#include "core/windows.h"
#include "core/work_area.h"
#include "fields/field_control.h"
#include "fillin/bill_printer.h"
#include "fillin/command_bars.h"
#include "fillin/data_links.h"
#include "fillin/data_rows.h"
#include "fillin/fillin_window.h"
#include "fillin/linked_bill.h"
#include "fillin/link_plans.h"
#include "fillin/register_window.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "templates/field_record.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tw::fillin {

using templates::FieldColumn;
using templates::fieldColumn;

QString cannotStart(const QString &program) { return QStringLiteral("无法打开\"") + program + QStringLiteral("\"！"); }

void startCalculator(QWidget *owner)
{
    // A program named in the setting is the sole candidate: when it fails there is a warning and
    // the list below is not tried.
    const QString program = settings::value(kCalculatorSetting).toString().trimmed();
    if (!program.isEmpty()) {
        if (!programStarter()(program))
            ui::warn(cannotStart(program), owner);
        return;
    }
    // No program set: the first calculator installed that starts.
    QString tried;
    for (const QString &name : kCalculatorPrograms) {
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty())
            continue;
        if (programStarter()(path))
            return;
        // Keeps the last program that was found but did not start, for the warning; if it stays
        // empty, none was installed.
        tried = path;
    }
    ui::warn(cannotStart(tried.isEmpty() ? kCalculatorPrograms.join(QStringLiteral("、")) : tried), owner);
}

std::function<bool(const QString &)> &programStarter()
{
    // Returned by reference so that the function can be replaced. The text is taken whole as the
    // program, with no arguments split off.
    static std::function<bool(const QString &)> start = [](const QString &program) {
        return QProcess::startDetached(program, {});
    };
    return start;
}

namespace {

// Twips per millimetre of the preview's paper.
constexpr double kTwipsPerMm = 56.7;

// May be null; callers have to test it before use.
BillPrinter *printer(FillInWindow &w) { return billPrinting(w.session()).printer; }

void runTemplateScript(FillInWindow &w, const QString &event) { w.RunScript(w.templateRecord().script, event); }

void save(FillInWindow &w)
{
    // Both ways recalculate the formulas. The next automatic number is fetched last, and just
    // after a successful save, so a failed one does not use up a number.
    if (!w.Save()) {
        w.RecalcFormulas();
        return; // nothing written: the automatic number stays for this bill
    }
    ui::inform(kMsgSaved, &w);
    w.RecalcFormulas();
    AutoNumberAfterSave(w);
}

void print(FillInWindow &w)
{
    if (!printer(w)) {
        w.notAvailable(QStringLiteral("打印"));
        return;
    }
    w.SendKeyStroke();
    // The script runs before PrintBill, so what it changes is on the bill that is drawn. PrintBill
    // does not run it, which is why preview does so itself.
    runTemplateScript(w, QStringLiteral("BeforePrint"));
    PrintBill(w);
    w.RecalcFormulas();
}

void preview(FillInWindow &w)
{
    BillPrinter *p = printer(w);
    if (!p) {
        w.notAvailable(QStringLiteral("预览"));
        return;
    }
    w.SendKeyStroke();
    runTemplateScript(w, QStringLiteral("BeforePrint"));
    w.printOffsetX = 0;
    w.printOffsetY = 0;
    const templates::TemplateRecord &t = w.templateRecord();
    PreviewPage page;
    // A page 210 mm wide gives 210 × 56.7 = 11907 twips.
    page.widthTwips = t.pageWidth * kTwipsPerMm;
    page.heightTwips = t.pageHeight * kTwipsPerMm;
    p->drawPreview(w, page);
    // Read after drawPreview, because drawing can set it; the preview is then not shown.
    if (!w.PrintStopped) {
        const PreviewShow show{w.templateName(), t.printBackground, 0};
        // The print right is asked for here, since the preview command has none in the table while
        // the print command does. It is asked after the preview says to print, so looking alone
        // needs no right.
        if (p->showPreview(w, show) && !w.rightDenied(core::kBillPrintRight))
            PrintBill(w);
    }
    w.RecalcFormulas();
}

// The limit box's entry goes to the amount field that took the box: the
// first entry "<无>" gives 0, the places 1, 2, …
void setLimit(FillInWindow &w)
{
    // The index counts the entries shown and not amountPlaces: with entries from 万 to 元, 万 is 1
    // although its place index is 5. A negative index means no entry was chosen.
    QWidget *control = w.limitField().isEmpty() ? nullptr : w.fieldControl(w.limitField());
    if (!control || w.commandIndex() < 0)
        return;
    control->setProperty("Quota", w.commandIndex());
    w.RecalcFormulas();
}

void newBill(FillInWindow &w)
{
    runTemplateScript(w, QStringLiteral("BeforeCreateNew"));
    w.NewBillReset();
    runTemplateScript(w, QStringLiteral("AfterCreateNew"));
    // Last, so that what the reset and the two scripts filled in does not count as the user's
    // edit.
    w.markUnchanged();
}

void navigate(FillInWindow &w, RowStep step)
{
    w.SendKeyStroke();
    // False when the user wanted to save and the save failed; the window then stays on the bill.
    // After "No" the move goes on and the typing is lost.
    if (!w.settleBeforeMove())
        return;
    if (RegisterWindow *reg = registerWindows(w.session()).first())
        reg->setCurrentRow(steppedRow(step, reg->currentRow(), reg->rowCount()));
    w.ShowBillStatus();
    w.markUnchanged();
}

void linkPlans(FillInWindow &w)
{
    // A false result leaves the records alone. Otherwise they are read again first, because the
    // linked bills and the filled-in data build on them.
    if (!runLinkPlans(w.session(), w.templateName(), &w))
        return;
    w.ReloadRecords();
    LoadLinkedBills(w);
    FillFromNewData(w);
}

void dataTables(FillInWindow &w)
{
    core::OpenRequest request{.name = core::windows::kDataTablesName, .caption = {}, .owner = &w, .modal = true};
    for (const templates::FieldLink &f : windowFields(w))
        if (f.name == w.currentField) {
            // A field without a table passes an empty selection; when no field matches
            // currentField the member is left out altogether.
            const bool set = !f.table.isEmpty() && f.table != templates::kNotSet;
            request.members[core::windows::kSelTab] = set ? f.table : QString();
            break;
        }
    request.members[core::windows::kRowNoEdit] = QStringLiteral("0");
    w.session().open(request);
}

void saveData(FillInWindow &w)
{
    SaveDataRows(w);
    w.ReloadRecords();
}

void calculator(FillInWindow &w) { startCalculator(&w); }

} // namespace

void PrintBill(FillInWindow &w)
{
    BillPrinter *p = printer(w);
    if (!p) {
        w.notAvailable(QStringLiteral("打印"));
        return;
    }
    // PrintStopped is tested after the run, as the drawing may set it. PrintBackPic is cleared
    // whether or not anything was printed.
    const bool confirmed = p->printCopies(w);
    if (confirmed && !w.PrintStopped) {
        runTemplateScript(w, QStringLiteral("AfterPrint"));
        AfterPrintSave(w);
    }
    w.PrintBackPic = false;
}

std::vector<core::Command> fillInCommands(FillInWindow &w)
{
    // The actions keep a bare pointer to the window, so the table must not be used after the
    // window is gone.
    FillInWindow *win = &w;
    auto run = [win](void (*f)(FillInWindow &)) { return [win, f] { f(*win); }; };
    std::vector<core::Command> rows{
        {cmd::Save, QStringLiteral("保存"), core::kBillPrintRight, {}, run(save)},
        {cmd::Print, QStringLiteral("打印"), core::kBillPrintRight, {}, run(print)},
        {cmd::Preview, QStringLiteral("预览"), {}, {}, run(preview)},
        {cmd::LimitBox, kLimitBoxCaption, {}, {}, run(setLimit)},
        {cmd::NewBill, QStringLiteral("新开票"), {}, {}, run(newBill)},
        {cmd::First, QStringLiteral("最前"), {}, {}, [win] { navigate(*win, RowStep::First); }},
        {cmd::Previous, QStringLiteral("上一"), {}, {}, [win] { navigate(*win, RowStep::Previous); }},
        {cmd::Next, QStringLiteral("下一"), {}, {}, [win] { navigate(*win, RowStep::Next); }},
        {cmd::Last, QStringLiteral("最后"), {}, {}, [win] { navigate(*win, RowStep::Last); }},
        {cmd::Query, QStringLiteral("票据查询"), QStringLiteral("票据查询"), {},
         [win] { core::windows::openRegister(win->session(), QStringLiteral("票据查询"), win->templateName()); }},
        {cmd::LinkPlans, QStringLiteral("设置关联方案"), {}, {}, run(linkPlans)},
        {cmd::DataTables, QStringLiteral("资料表"), QStringLiteral("资料表"), {}, run(dataTables)},
        {cmd::SaveData, QStringLiteral("保存资料"), {}, {}, run(saveData)},
        {cmd::Exit, QStringLiteral("退出"), {}, {}, [win] { core::closeWorkWindow(win); }},
        {cmd::Generate, kGenerateCaption, {}, {}, [] {}},
        {cmd::Calculator, QStringLiteral("计算器"), {}, {}, run(calculator)},
        {cmd::LimitLabel, kLimitLabelCaption, {}, {}, {}}, // a label: on the toolbar only
    };
    // Their places: menu (of menuTitles()), position, a line before; slot
    // on the toolbar, a line before; built disabled; the kinds of item.
    struct Place {
        // A position or slot of 0 means the item has no place there, as with the limit label's
        // menu position. The toolbar has an order of its own: 新开票 is slot 4 but opens the second
        // menu.
        int id, menu, position;
        bool group;
        int slot;
        bool toolGroup, disabled = false;
        core::BarKind menuKind = core::BarKind::Action, toolKind = core::BarKind::Action;
    };
    using K = core::BarKind;
    // Joined to the rows by id, so a new command needs a line here as well to get its places. The
    // four navigation commands start disabled.
    static const Place places[] = {
        {cmd::Save, 0, 1, false, 1, false},
        {cmd::Print, 0, 2, true, 2, true},
        {cmd::Preview, 0, 3, false, 3, false},
        {cmd::Query, 0, 4, true, 9, true},
        {cmd::DataTables, 0, 5, true, 10, true},
        {cmd::SaveData, 0, 6, false, 11, false},
        {cmd::Exit, 0, 7, true, 13, true},
        {cmd::NewBill, 1, 1, false, 4, true},
        {cmd::First, 1, 2, true, 5, true, true},
        {cmd::Previous, 1, 3, false, 6, false, true},
        {cmd::Next, 1, 4, false, 7, false, true},
        {cmd::Last, 1, 5, false, 8, false, true},
        {cmd::Calculator, 1, 6, true, 0, false},
        {cmd::LinkPlans, 2, 1, false, 0, false},
        {cmd::Generate, 2, 2, false, 12, true, false, K::Popup, K::Popup},
        {cmd::LimitLabel, 0, 0, false, 14, true, false, K::Action, K::Widget},
        {cmd::LimitBox, 0, 0, false, 15, false, false, K::Action, K::Widget},
    };
    for (core::Command &c : rows)
        for (const Place &p : places)
            if (p.id == c.id) {
                // kEveryMode disables the item in all modes, 0 in none; menu and toolbar share the
                // value.
                const core::ModeMask disabledIn = p.disabled ? core::kEveryMode : 0;
                c.menu = {.menu = p.menu, .position = p.position, .groupStart = p.group, .disabledIn = disabledIn,
                          .kind = p.menuKind};
                c.toolbar = {.position = p.slot, .groupStart = p.toolGroup, .disabledIn = disabledIn, .kind = p.toolKind};
            }
    return rows;
}

} // namespace tw::fillin
