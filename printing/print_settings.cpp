/*
 * Carries a template's print choice from the stored row to the dialog and back, and steps the
 * shift texts while an arrow is held. settingsStart picks the opening values, checkSettings turns
 * the edited texts into numbers or warns, and storeSettings writes the accepted choice. Nudger
 * runs on a NudgeTimer: press starts it and makes the first step, its ticks make the further ones,
 * and release stops it.
 */
#include "printing/print_settings.h"

#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/print/printers.h"
#include "printing/paper_forms.h"
#include "printing/print_schemes.h"
#include "printing/scheme_core.h"

#include <QTimer>
#include <cmath>

namespace tw::printing {

SettingsStart settingsStart(db::Connection &c, print::PrinterCatalog &printers, const QString &templateName,
                            bool paperStyle)
{
    SettingsStart s;
    PrintSchemes schemes(c);
    for (const PrintScheme &scheme : schemes.all())
        s.printers << scheme.printer;
    s.papers = paperListTexts(printers);
    // A template without a row gets a blank one, so each choice below falls through to its
    // default.
    const templates::TemplatePrintRow row = templates::readTemplatePrintRow(c, templateName).value_or(templates::TemplatePrintRow{});
    if (!row.printer.isEmpty())
        s.printer = int(s.printers.indexOf(row.printer));
    // Reached with -1 both when no printer is stored and when the stored one has no scheme, as
    // indexOf returns -1 for a missing entry.
    if (s.printer < 0)
        if (const auto def = schemes.defaultScheme())
            s.printer = int(s.printers.indexOf(def->printer));
    s.landscape = row.landscape;
    s.rightMove = num::numberToText(row.rightMove);
    s.downMove = num::numberToText(row.downMove);
    // The paper stored with the template's last print, while the printer
    // still lists it.
    if (!row.paper.isEmpty())
        s.paper = int(s.papers.indexOf(row.paper));
    // The text has to equal a list entry exactly: a template T of 241 by 93 looks for "T - 241 mm
    // X 93 mm".
    if (s.paper < 0 && paperStyle)
        s.paper = int(s.papers.indexOf(templateName + QStringLiteral(" - ") + num::numberToText(row.pageWidth) +
                                       QStringLiteral(" mm X ") + num::numberToText(row.pageHeight) +
                                       QStringLiteral(" mm")));
    if (s.paper < 0)
        s.paper = int(s.papers.indexOf(kA4ListText));
    // Any other stored text leaves feed empty, which feedTerm counts as 0.
    if (row.feed == kFeedLeft || row.feed == kFeedMiddle || row.feed == kFeedRight)
        s.feed = row.feed;
    return s;
}

std::optional<SettingsChoice> checkSettings(print::PrinterCatalog &printers, const QString &printer,
                                            const QString &paper, bool landscape, const QString &feed,
                                            const QString &rightText, const QString &downText,
                                            const QString &copiesText)
{
    if (printer.isEmpty() || !printers.hasPrinter(printer)) {
        ui::warn(kMsgNoPrinter);
        return std::nullopt;
    }
    SettingsChoice choice{printer, paper, landscape, feed};
    const auto right = num::toNumber(rightText), down = num::toNumber(downText);
    // Both bounds are allowed: 100 passes, 100.5 is refused. The parse results are tested first,
    // because an empty optional must not be dereferenced.
    if (!right || !down || std::abs(*right) > 100 || std::abs(*down) > 100) {
        ui::warn(QStringLiteral("右移和下移须为-100至100之间的数字！"));
        return std::nullopt;
    }
    const auto copies = num::toNumber(copiesText);
    // Comparing with the floor refuses 2.5 but takes 2.0, and the range test ensures that the cast
    // to int below fits.
    if (!copies || *copies != std::floor(*copies) || *copies < 1 || *copies > 1000) {
        ui::warn(QStringLiteral("份数须为1至1000之间的整数！"));
        return std::nullopt;
    }
    choice.rightMove = *right;
    choice.downMove = *down;
    choice.copies = int(*copies);
    return choice;
}

void storeSettings(db::Connection &c, const QString &templateName, const SettingsChoice &choice)
{
    // The number of copies is not stored, so the next settingsStart shows 1 again.
    templates::TemplatePrintRow row;
    row.printer = choice.printer;
    row.rightMove = choice.rightMove;
    row.downMove = choice.downMove;
    row.landscape = choice.landscape;
    row.paper = choice.paper;
    row.feed = choice.feed;
    templates::storeTemplatePrintRow(c, templateName, row);
}

bool deletePaperFormAsked(print::PrinterCatalog &printers, const QString &paperText)
{
    if (printers.defaultPrinter().isEmpty())
        return false; // the default printer cannot be opened
    // In "A4 - 210 mm X 297 mm" the index is 2, so the name passed on below is "A4".
    const int dash = int(paperText.indexOf(QStringLiteral(" -")));
    if (dash < 0) {
        ui::warn(QStringLiteral("Select a printer from the ListBox before using this option."));
        return false;
    }
    if (ui::msgBox(QStringLiteral("确定删除纸张格式 ") + paperText + QStringLiteral(" 吗?"), ui::Buttons::OKCancel,
                   ui::Icon::Question) != ui::Answer::OK)
        return false;
    switch (deletePaperForm(printers, paperText.left(dash))) {
    case PaperDelete::Deleted:
        ui::inform(paperText + QStringLiteral(" 删除成功!"));
        return true;
    case PaperDelete::Predefined:
        ui::inform(paperText + QStringLiteral("为系统纸张格式,不能删除!"));
        return false;
    // A failed deletion shows no message here; the caller only learns that the form stays in the
    // list.
    case PaperDelete::Failed:
        return false;
    }
    return false;
}

namespace {
class QtNudgeTimer : public NudgeTimer {
public:
    // onTick may still be unset, and calling an empty std::function throws. The lambda can hold
    // this because the connection ends with timer_, a member of the same object.
    QtNudgeTimer() { QObject::connect(&timer_, &QTimer::timeout, [this] { if (onTick) onTick(); }); }
    // Starting a running QTimer restarts it with the new interval; repeat() uses this to go from
    // the pause to the faster rate.
    void start(int ms) override { timer_.start(ms); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};
} // namespace

std::unique_ptr<NudgeTimer> makeNudgeTimer()
{
    return std::make_unique<QtNudgeTimer>();
}

Nudger::Nudger(std::unique_ptr<NudgeTimer> timer, double step, double limit)
    : timer_(std::move(timer)), step_(step), limit_(limit)
{
    // The callback holds this, so a Nudger has to stay at the same address for as long as its
    // timer can tick.
    timer_->onTick = [this] { repeat(); };
}

void Nudger::press(int position)
{
    if (timer_->isActive() || position < 0 || position > 3)
        return;
    held_ = position;
    // The press itself steps once, however short the click; held, the
    // arrow repeats after a pause, as a key does.
    timer_->start(kNudgeDelayMs);
    // The timer has to be running before this step: if the text is not a number, tick() calls
    // release(), which does nothing while the timer is idle.
    tick();
}

void Nudger::release()
{
    if (!timer_->isActive())
        return;
    held_ = -1;
    repeating_ = false;
    timer_->stop();
}

void Nudger::repeat()
{
    if (held_ < 0)
        return;
    // The first tick ends the pause and shortens the interval once. With 400 and 100 ms the steps
    // fall at about 0, 400, 500 and 600 ms after the press.
    if (!repeating_) {
        repeating_ = true;
        timer_->start(kNudgeRepeatMs);
    }
    tick();
}

void Nudger::tick()
{
    const bool vertical = held_ == 0 || held_ == 2;
    const double sign = (held_ == 1 || held_ == 2) ? 1 : -1;
    if (held_ < 0)
        return;
    const QString text = vertical ? readDown() : readRight();
    if (onNotNumber && !num::toNumber(text)) {
        // Released before the callback runs, so a message box opened there gets no further ticks
        // from this press.
        release();
        onNotNumber();
        return;
    }
    // With a step of 1 and a limit of 100, 99.5 goes up to 100, and a typed 250 also comes back to
    // 100. limit_ must not be negative, as std::clamp needs its low bound not above the high one.
    // Rounding to four places keeps binary residue such as 0.30000000000000004 out of the text.
    const double value = std::clamp(num::val(text) + sign * step_, -limit_, limit_);
    (vertical ? writeDown : writeRight)(num::numberToText(num::roundHalfEven(value, 4)));
}

} // namespace tw::printing
