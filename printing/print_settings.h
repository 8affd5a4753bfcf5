#pragma once
#include "platform/db.h"
#include "templates/template_record.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tw::print {
class PrinterCatalog;
}

// The print settings of a template apart from the dialog: what the dialog
// starts with, the nudges of the shift arrows, checking and storing the
// choice, and deleting a paper form.
namespace tw::printing {

inline const QString kFeedLeft = QStringLiteral("靠左");
inline const QString kFeedMiddle = QStringLiteral("居中");
inline const QString kFeedRight = QStringLiteral("靠右");

// The template's print columns of 票据模板表.

// What the dialog shows when it becomes active.
struct SettingsStart {
    QStringList printers;  // the schemes' printers in table order
    int printer = -1;      // selected index, -1 none
    QStringList papers;    // the default printer's form list texts
    int paper = -1;
    bool landscape = false;
    QString rightMove, downMove; // texts
    QString feed;          // "靠左", "居中", "靠右" or empty
    QString copies = QStringLiteral("1");
};

// The template's stored printer when it has a scheme, else the default
// scheme's printer, else none; the template's stored paper when the list
// has it, else the paper named after the template with its size when
// paperStyle (batch) is set and the printer has it, else A4, else none.
SettingsStart settingsStart(db::Connection &c, print::PrinterCatalog &printers, const QString &templateName,
                            bool paperStyle);

// The checked choice of 打  印.
struct SettingsChoice {
    QString printer;
    QString paper;
    bool landscape = false;
    QString feed;
    double rightMove = 0, downMove = 0;
    int copies = 1;
};

// Checks the texts: the printer must be installed, the shifts numbers of
// −100 to 100, the copies a whole number of 1 to 1000 (warnings; nullopt).
std::optional<SettingsChoice> checkSettings(print::PrinterCatalog &printers, const QString &printer,
                                            const QString &paper, bool landscape, const QString &feed,
                                            const QString &rightText, const QString &downText,
                                            const QString &copiesText);
// Writes the choice into the template's row.
void storeSettings(db::Connection &c, const QString &templateName, const SettingsChoice &choice);

// Deleting the chosen paper form of the default printer, with its
// question and messages. The form name is the paper text before its first
// " -". True when the form is gone (the list should drop it and select A4).
bool deletePaperFormAsked(print::PrinterCatalog &printers, const QString &paperText);

// A repeating timer the nudges run on; tests drive it by hand.
class NudgeTimer {
public:
    virtual ~NudgeTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    std::function<void()> onTick;
};
// The real timer (QTimer), owned by the caller.
std::unique_ptr<NudgeTimer> makeNudgeTimer();

// The pause before a held arrow repeats, and the repeat's interval.
inline constexpr int kNudgeDelayMs = 400;
inline constexpr int kNudgeRepeatMs = 100;

// An arrow: positions 0 up, 1 right, 2 down, 3 left step the shift texts by
// `step` once on the press, however short; held past kNudgeDelayMs the
// arrow steps again on every kNudgeRepeatMs tick until it is released. A
// second press while one is held is ignored. A step never takes a shift
// outside −limit … limit.
class Nudger {
public:
    Nudger(std::unique_ptr<NudgeTimer> timer, double step, double limit);
    // The two edits: read and write the right (horizontal) and down
    // (vertical) texts.
    std::function<QString()> readRight, readDown;
    std::function<void(const QString &)> writeRight, writeDown;
    // When set, a step that finds its text not a number stops the nudge,
    // changes nothing and calls this (unset: such a text counts as 0).
    std::function<void()> onNotNumber;

    void press(int position);
    void release();
    int held() const { return held_; }
    NudgeTimer &timer() { return *timer_; }

private:
    void repeat();
    void tick();

    std::unique_ptr<NudgeTimer> timer_;
    double step_;
    double limit_;
    int held_ = -1;
    bool repeating_ = false;
};

} // namespace tw::printing
