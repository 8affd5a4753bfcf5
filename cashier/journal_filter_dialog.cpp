/*
 * Shows the modal filter window for a journal and turns its input into book members. The
 * constructor places the controls, copies the members of an existing book window and proposes the
 * dates of the current period. Activate then fills the account list from the database and reports
 * whether there is anything to choose. On OK, accept passes the input through acceptJournalFilter
 * and stores the result in chosen before it calls acceptChosen.
 */
#include "cashier/journal_filter_dialog.h"
#include "platform/units.h"
#include "cashier/book_view_window.h"
#include "cashier/cashier_windows.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "platform/db.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace tw::cashier {

namespace {
// Twips of the layout to pixels.
constexpr QRect twipsRect(int l, int t, int w, int h) { return units::twipsRectTruncated(l, t, w, h); }
} // namespace

FrmJournalFilter::FrmJournalFilter(core::Session &session, const QString &caption, QWidget *parent)
    : FilterDialog(parent), session_(session)
{
    setObjectName(kJournalFilterName);
    setWindowTitle(caption);
    setModal(true);
    // Sizes are given in twips: at 15 to a pixel the window is 365 by 202 pixels.
    setFixedSize(units::twipsToPixelsTruncated(5475), units::twipsToPixelsTruncated(3030));
    core::SetFormIcon(this);
    // This copy is taken once, so later changes to the book window's members don't reach the
    // dialog. Without a book window current_ keeps its default members.
    if (FrmBookView *book = sharedBookView(session, false))
        current_ = book->members;

    auto label = [this](const QString &text, QRect r) {
        auto *l = new QLabel(text, this);
        l->setGeometry(r);
    };
    label(QStringLiteral("账户："), twipsRect(360, 300, 540, 180));
    AccountList = new QComboBox(this);
    AccountList->setObjectName(QStringLiteral("AccountList"));
    AccountList->setEditable(false);
    AccountList->setGeometry(twipsRect(930, 240, 3735, 300));
    label(QStringLiteral("日期："), twipsRect(360, 817, 540, 180));
    auto picker = [this](const char *name, QRect r) {
        auto *d = new QDateEdit(this);
        d->setObjectName(QString::fromUtf8(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setGeometry(r);
        return d;
    };
    DateTimePicker1 = picker("DateTimePicker1", twipsRect(930, 720, 1575, 375));
    label(QStringLiteral("至"), twipsRect(2710, 817, 180, 180));
    DateTimePicker2 = picker("DateTimePicker2", twipsRect(3095, 720, 1575, 375));
    // The order ties texts, places and CheckBox indexes together, and accept reads the boxes by
    // the same index: 0 details, 1 day, 2 period, 3 year.
    const char *texts[4] = {"显示明细记录", "显示本日合计", "显示本期合计", "显示本年累计"};
    const QRect places[4] = {twipsRect(930, 1440, 1815, 255), twipsRect(3090, 1440, 1815, 255), twipsRect(930, 1920, 1815, 255),
                             twipsRect(3090, 1920, 1815, 255)};
    for (int i = 0; i < 4; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(texts[i]), this);
        // Object names count from 1 while the array counts from 0: CheckBox[0] is named CheckBox1.
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        CheckBox[i]->setChecked(true);
        CheckBox[i]->setGeometry(places[i]);
    }
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The line is 2 pixels high, so starting one pixel higher centres it on 2400 twips.
    line->setGeometry(units::twipsToPixelsTruncated(135), units::twipsToPixelsTruncated(2400) - 1,
                      units::twipsToPixelsTruncated(5325 - 135), 2);
    auto *ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setGeometry(twipsRect(2670, 2550, 1185, 360));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取  消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setGeometry(twipsRect(4020, 2550, 1185, 360));
    connect(ok, &QPushButton::clicked, this, &FrmJournalFilter::accept);
    connect(cancel, &QPushButton::clicked, this, &FrmJournalFilter::reject);

    const auto [from, to] = defaultJournalRange(session.paneText(core::StatusPanes::Period));
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
}

bool FrmJournalFilter::Activate()
{
    QStringList accounts;
    try {
        db::Connection c = session_.openConnection();
        // The window title doubles as the journal's caption and decides between cash and bank
        // accounts, so changing the title changes the list.
        accounts = inUseAccountTexts(c, windowTitle());
    } catch (const db::DbError &e) {
        // After a database error the list stays empty, and showAccounts gets it just as if there
        // were no accounts.
        ui::error(e, this);
    }
    return showAccounts(AccountList, accounts);
}

void FrmJournalFilter::accept()
{
    JournalFilterChoice ch;
    ch.accountText = AccountList->currentText();
    ch.from = DateTimePicker1->date();
    ch.to = DateTimePicker2->date();
    ch.details = CheckBox[0]->isChecked();
    ch.dayTotals = CheckBox[1]->isChecked();
    ch.periodTotals = CheckBox[2]->isChecked();
    ch.yearTotals = CheckBox[3]->isChecked();
    const auto out = acceptJournalFilter(ch, current_);
    // On a refusal the window stays open with its input, and chosen is left untouched.
    if (!out.members) {
        ui::warn(out.message, this);
        return;
    }
    chosen = *out.members;
    acceptChosen();
}

} // namespace tw::cashier
