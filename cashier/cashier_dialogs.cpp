/*
 * Builds the cashier's modal dialogs and hands their input to functions that work without widgets.
 * The report filter is laid out for one kind by its constructor, gets its account lists in
 * Activate() and turns its inputs into `chosen` in accept(). Each step that needs the database
 * opens its own connection and shows a DbError over the dialog. The pick list changes a BasicList
 * in memory, redraws it through fill() after each change and writes it only in Save(). The flags
 * filling_ and closing_ keep the dialogs' own widget updates from being handled as user input.
 */
#include "cashier/dialog_parts.h"
#include "platform/units.h"
#include "cashier/cashier_dialogs.h"
#include "cashier/book_view_window.h"
#include "cashier/cash_count.h"
#include "cashier/cashier_records.h"
#include "cashier/cashier_windows.h"
#include "cashier/journal_filter_core.h"
#include "cashier/period_closing.h"
#include "cashier/report_filter_core.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "platform/db.h"
#include "platform/dates.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tw::cashier {

namespace {

// Left, top, width and height are twips, the unit of the fixed layouts below, and come back as
// pixels.
QRect tw(int l, int t, int w, int h) { return units::twipsRectTruncated(l, t, w, h); }

// The parent owns the label, so callers may drop the returned pointer.
QLabel *label(QWidget *parent, const QString &text, QRect r)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

// The format decides only what is displayed; the editor still holds a full date, which the caller
// sets.
QDateEdit *picker(QWidget *parent, const char *name, const QString &format, QRect r)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromUtf8(name));
    d->setDisplayFormat(format);
    d->setCalendarPopup(true);
    d->setGeometry(r);
    return d;
}

QComboBox *list(QWidget *parent, const char *name, QRect r)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setEditable(false);
    c->setGeometry(r);
    return c;
}

// The three positions are twips. The line is two pixels high and starts one pixel above `at`, so
// it lies across that position.
void separator(QWidget *parent, int from, int to, int at)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(units::twipsToPixelsTruncated(from), units::twipsToPixelsTruncated(at) - 1,
                      units::twipsToPixelsTruncated(to - from), 2);
}

// The slots are virtual, so the dialog's own accept() runs even though the buttons are wired in
// its constructor. Cancel begins 1350 twips right of OK; with buttons 1185 wide that leaves a gap
// of 165. For okLeft 1695, Cancel runs from 3045 to 4230.
template <typename D>
void okCancel(D *dialog, int okLeft, int top)
{
    auto *ok = new QPushButton(QStringLiteral("确  定"), dialog);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setGeometry(tw(okLeft, top, 1185, 360));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取  消"), dialog);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setGeometry(tw(okLeft + 1350, top, 1185, 360));
    QObject::connect(ok, &QPushButton::clicked, dialog, &D::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &D::reject);
}

} // namespace

// ---- report filters -------------------------------------------------------------

FrmReportFilter::FrmReportFilter(core::Session &session, Kind kind, const QString &caption, QWidget *parent)
    : FilterDialog(parent), session_(session), kind_(kind)
{
    setModal(true);
    core::SetFormIcon(this);
    // This is a copy taken once, when the dialog is built. Without a book window current_ keeps
    // the defaults of BookMembers: empty accounts and dates, and four conditions reading TRUE.
    if (FrmBookView *book = sharedBookView(session, false))
        current_ = book->members;
    // The period shown in the status bar supplies the starting dates of every kind.
    // FrmPeriodClosing::Start() updates that pane, so a filter opened after a closing starts from
    // the new period.
    const QString period = session.paneText(core::StatusPanes::Period);
    const QString dayFormat = QStringLiteral("yyyy-MM-dd");
    // A kind creates only the inputs it needs and the other member pointers stay null. Activate()
    // and accept() must therefore touch only the widgets of their own kind.
    switch (kind) {
    case Kind::Daily:
        setObjectName(kDailyFilterName);
        setWindowTitle(caption);
        setFixedSize(units::twipsToPixelsTruncated(4305), units::twipsToPixelsTruncated(1440));
        label(this, QStringLiteral("日期："), tw(420, 330, 540, 180));
        DateTimePicker1 = picker(this, "DateTimePicker1", dayFormat, tw(1230, 240, 2655, 375));
        DateTimePicker1->setDate(lastDayOfPeriod(period));
        separator(this, 60, 4230, 840);
        okCancel(this, 1695, 990);
        break;
    case Kind::Monthly:
        setObjectName(kMonthlyFilterName);
        setWindowTitle(caption);
        setFixedSize(units::twipsToPixelsTruncated(5130), units::twipsToPixelsTruncated(1800));
        label(this, QStringLiteral("月份："), tw(413, 330, 540, 180));
        DateTimePicker1 = picker(this, "DateTimePicker1", QStringLiteral("yyyy年MM月"), tw(983, 240, 1575, 375));
        label(this, QStringLiteral("至"), tw(2768, 330, 180, 180));
        DateTimePicker2 = picker(this, "DateTimePicker2", QStringLiteral("yyyy年MM月"), tw(3143, 240, 1575, 375));
        // Both ends start on the same month, so the untouched range covers one period. The pickers
        // show no day, but their dates still carry one.
        DateTimePicker1->setDate(firstDayOfPeriod(period));
        DateTimePicker2->setDate(firstDayOfPeriod(period));
        label(this, QStringLiteral("账户："), tw(413, 780, 540, 180));
        AccountList = list(this, "AccountList", tw(983, 720, 1575, 300));
        label(this, QStringLiteral("至"), tw(2768, 780, 180, 180));
        LastAccountList = list(this, "LastAccountList", tw(3143, 720, 1575, 300));
        separator(this, 98, 5018, 1200);
        okCancel(this, 2220, 1350);
        break;
    case Kind::Adjustment:
        setObjectName(kAdjustmentFilterName);
        setWindowTitle(QStringLiteral("银行存款余额调节表"));
        setFixedSize(units::twipsToPixelsTruncated(5070), units::twipsToPixelsTruncated(2160));
        label(this, QStringLiteral("账户："), tw(383, 240, 540, 180));
        AccountList = list(this, "AccountList", tw(946, 180, 3735, 300));
        label(this, QStringLiteral("日期："), tw(383, 750, 540, 180));
        DateTimePicker1 = picker(this, "DateTimePicker1", dayFormat, tw(953, 660, 3735, 375));
        DateTimePicker1->setDate(lastDayOfPeriod(period));
        CheckBox1 = new QCheckBox(QStringLiteral("显示明细记录"), this);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        CheckBox1->setGeometry(tw(953, 1200, 2415, 255));
        CheckBox1->setChecked(true);
        separator(this, 68, 4988, 1560);
        okCancel(this, 2243, 1710);
        break;
    case Kind::Outstanding: {
        setObjectName(kOutstandingFilterName);
        setWindowTitle(QStringLiteral("长期未达账"));
        setFixedSize(units::twipsToPixelsTruncated(5190), units::twipsToPixelsTruncated(2565));
        label(this, QStringLiteral("账户："), tw(465, 300, 540, 180));
        AccountList = list(this, "AccountList", tw(1035, 240, 3675, 300));
        label(this, QStringLiteral("日期："), tw(465, 810, 540, 180));
        DateTimePicker1 = picker(this, "DateTimePicker1", dayFormat, tw(1035, 713, 1575, 375));
        DateTimePicker1->setDate(lastDayOfPeriod(period));
        label(this, QStringLiteral("未达天数："), tw(3022, 810, 900, 180));
        // The text starts at 0 like the spin box beside it, because valueChanged is not emitted
        // until the value really changes.
        EndDate = new QLineEdit(QStringLiteral("0"), this);
        EndDate->setObjectName(QStringLiteral("EndDate"));
        EndDate->setGeometry(tw(3982, 728, 495, 345));
        auto *updown = new QSpinBox(this);
        updown->setObjectName(QStringLiteral("VUpDown"));
        updown->setRange(0, 100);
        updown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        updown->setGeometry(tw(4447, 728, 270, 345));
        // Hides the spin box's own editor so that just its arrows show; EndDate displays the
        // number instead.
        if (auto *text = updown->findChild<QLineEdit *>())
            text->setVisible(false);
        // accept() reads the days from EndDate, so each step of the arrows has to be written
        // there.
        connect(updown, &QSpinBox::valueChanged, this, [this](int v) { EndDate->setText(QString::number(v)); });
        auto *frame = new QGroupBox(QStringLiteral("报表类型"), this);
        frame->setObjectName(QStringLiteral("UnmatchedSide"));
        frame->setGeometry(tw(510, 1200, 4215, 615));
        // Radio buttons with the same parent exclude each other, so accept() needs to ask only the
        // first one which side was chosen.
        ChoiceButtons[0] = new QRadioButton(QStringLiteral("银行未达账"), frame);
        ChoiceButtons[0]->setGeometry(tw(600, 240, 1455, 255));
        ChoiceButtons[0]->setChecked(true);
        ChoiceButtons[1] = new QRadioButton(QStringLiteral("企业未达账"), frame);
        ChoiceButtons[1]->setGeometry(tw(2280, 240, 1215, 255));
        separator(this, 128, 5048, 1920);
        okCancel(this, 2295, 2070);
        break;
    }
    }
}

// Fills the account lists once the dialog is built; the result is whatever showAccounts() reports.
// The daily filter has no account list, so it returns before AccountList, which is null there,
// could be used.
bool FrmReportFilter::Activate()
{
    if (kind_ == Kind::Daily)
        return true;
    QStringList accounts;
    try {
        db::Connection c = session_.openConnection();
        // The monthly report picks a range from the accounts in use, while the other two kinds
        // that get here offer bank accounts.
        accounts = kind_ == Kind::Monthly ? accountsInUseByCode(c) : bankAccountTexts(c);
    } catch (const db::DbError &e) {
        // After the message the method goes on with an empty list, so showAccounts() handles a
        // failed query and a query without rows alike.
        ui::error(e, this);
    }
    // Only the monthly layout has this second list. It starts on the last account, the upper end
    // of the range; with no accounts the index is -1, which means no selection.
    if (LastAccountList) {
        LastAccountList->clear();
        LastAccountList->addItems(accounts);
        LastAccountList->setCurrentIndex(int(accounts.size()) - 1);
    }
    return showAccounts(AccountList, accounts);
}

void FrmReportFilter::accept()
{
    FilterOutcome out;
    switch (kind_) {
    case Kind::Daily:
        out = acceptDailyFilter(DateTimePicker1->date(), current_);
        break;
    case Kind::Monthly: {
        // The accounts are read back from the combo box rather than queried again, so the two
        // indexes passed below refer to exactly the list the user saw.
        QStringList accounts;
        for (int i = 0; i < AccountList->count(); ++i)
            accounts << AccountList->itemText(i);
        out = acceptMonthlyFilter(DateTimePicker1->date(), DateTimePicker2->date(), accounts,
                                  AccountList->currentIndex(), LastAccountList->currentIndex(), current_);
        break;
    }
    case Kind::Adjustment:
        out = acceptAdjustmentFilter(AccountList->currentText(), DateTimePicker1->date(), CheckBox1->isChecked(),
                                     current_);
        break;
    case Kind::Outstanding:
        out = acceptOutstandingFilter(AccountList->currentText(), DateTimePicker1->date(), EndDate->text(),
                                      ChoiceButtons[0]->isChecked(), current_);
        break;
    }
    // No members means the input was refused. The dialog stays open with the inputs as they are,
    // and `chosen` is not touched.
    if (!out.members) {
        ui::warn(out.message, this);
        return;
    }
    // Must be set before acceptChosen(), so that the result is in place when the dialog finishes.
    chosen = *out.members;
    acceptChosen();
}

// ---- period closing ---------------------------------------------------------------

FrmPeriodClosing::FrmPeriodClosing(core::Session &session, QWidget *parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Frm出纳管理_出纳结账"));
    setWindowTitle(QStringLiteral("出纳结账"));
    setModal(true);
    core::SetFormIcon(this);
    auto *top = new QVBoxLayout(this);
    auto *frame = new QGroupBox(this);
    auto *radios = new QHBoxLayout(frame);
    ChoiceButtons[0] = new QRadioButton(QStringLiteral("结账"), frame);
    ChoiceButtons[1] = new QRadioButton(QStringLiteral("反结账"), frame);
    // The frame is the common parent of both buttons, which makes them exclusive; closing is
    // preselected, so reopening a period takes a deliberate click.
    ChoiceButtons[0]->setChecked(true);
    radios->addWidget(ChoiceButtons[0]);
    radios->addWidget(ChoiceButtons[1]);
    top->addWidget(frame);
    auto *notice = new QLabel(QStringLiteral(
        "    执行出纳结账后，当前会计期间的现金日记账、银行存款日记账、银行对账单等数据将不能再进行修改。"
        "因此在结账之前应确保当前会计期间的所有业务已正确处理完毕。"), this);
    notice->setObjectName(QStringLiteral("ClosingNotice"));
    notice->setWordWrap(true);
    // With word wrap on, the fixed width determines where the notice breaks and so how tall the
    // dialog becomes.
    notice->setFixedWidth(360);
    top->addWidget(notice);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(line);
    const ButtonRow buttons = buttonRow(this, QStringLiteral("开  始"));
    top->addLayout(buttons.layout);
    connect(buttons.ok, &QPushButton::clicked, this, &FrmPeriodClosing::Start);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs the closing, or the reopening when the second button is checked. A database error ends it
// early, leaving the period pane as it was and the dialog open for another try.
void FrmPeriodClosing::Start()
{
    ClosingOutcome out;
    try {
        db::Connection c = session_.openConnection();
        // The backup form is passed as a callback, so closeCashierPeriod() decides if and when it
        // opens. If it does, that happens while this connection is still open.
        out = closeCashierPeriod(c, ChoiceButtons[1]->isChecked(), [this] {
            session_.open({QStringLiteral("BackUpAcc"), QString(), this, true, {}});
        });
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    // The pane and the listeners are brought up to date before the message box, which waits for
    // the user, so the new period already shows behind it.
    if (out.done) {
        session_.setPaneText(core::StatusPanes::Period, out.newPeriod);
        session_.notifyChanged(QStringLiteral("账套设置"));
    }
    ui::inform(out.message, this);
    // An outcome that is not done still shows its message, but keeps the dialog open.
    if (out.done)
        accept();
}

// ---- cash count -------------------------------------------------------------------

FrmCashCount::FrmCashCount(core::Session &session, QWidget *parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Frm出纳管理_现金盘点"));
    setWindowTitle(QStringLiteral("现金盘点"));
    setModal(true);
    core::SetFormIcon(this);
    auto *top = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("账户："), this));
    AccountList = new QComboBox(this);
    AccountList->setObjectName(QStringLiteral("AccountList"));
    AccountList->setMinimumWidth(200);
    row->addWidget(AccountList);
    row->addWidget(new QLabel(QStringLiteral("截止日期："), this));
    DateTimePicker1 = new QDateEdit(dates::today(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    row->addWidget(DateTimePicker1);
    top->addLayout(row);
    // Cells are addressed by position from here on: row 0 is the counted cash, row 1 the journal
    // and row 2 the difference, and column 3 is the day's closing balance. Moving a row or column
    // means changing the loaders too.
    fpSpread1 = new QTableWidget(5, 4, this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setHorizontalHeaderLabels({QStringLiteral("上日余额"), QStringLiteral("本日借方"),
                                          QStringLiteral("本日贷方"), QStringLiteral("本日余额")});
    fpSpread1->setVerticalHeaderLabels({QStringLiteral("现金实盘数"), QStringLiteral("现金日记账"),
                                        QStringLiteral("账存差额"), QStringLiteral("现金分类账"),
                                        QStringLiteral("账账差额")});
    // QTableWidget creates no items by itself, and item() returns null for an empty cell. Filling
    // the whole grid here lets the other methods use item() without a check.
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 4; ++col) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Only the counted cash under 本日余额 takes input.
            if (!(r == 0 && col == 3))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            fpSpread1->setItem(r, col, item);
        }
    fpSpread1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    top->addWidget(fpSpread1);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("BtnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    top->addLayout(buttons);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(AccountList, &QComboBox::currentIndexChanged, this, [this] { LoadCashCountFigures(); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { LoadCashCountFigures(); });
    // itemChanged also fires for changes made in code, hence the test of filling_ next to the test
    // for the one input cell.
    connect(fpSpread1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_ && item->row() == 0 && item->column() == 3)
            countedChanged();
    });
    resize(520, 260);
}

// Loading is put off to the next turn of the event loop, because Load() may show a message and
// reject the dialog, which should not happen inside the show event.
void FrmCashCount::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!loaded_)
        QTimer::singleShot(0, this, [this] { Load(); });
}

// Can be called before the dialog is shown; showEvent() then sees loaded_ and does not load again.
bool FrmCashCount::Load()
{
    // Set before anything can fail, so a later show does not repeat the loading or its messages.
    loaded_ = true;
    QStringList accounts;
    try {
        db::Connection c = session_.openConnection();
        accounts = cashAccountsInUse(c);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    // A failed query also arrives here with an empty list, so the dialog closes in that case too.
    if (accounts.isEmpty()) {
        ui::inform(NoAccountMessage, this);
        reject();
        return false;
    }
    AccountList->addItems(accounts);
    AccountList->setCurrentIndex(0);
    LoadCashCountFigures();
    return true;
}

// Refreshes the journal row for the selected account and date. It runs from both inputs' change
// signals and from Load().
void FrmCashCount::LoadCashCountFigures()
{
    // The combo box has index -1 while it is empty, and then there is no account to query, for
    // instance when the date changes first.
    if (AccountList->currentIndex() < 0)
        return;
    CashCountFigures f;
    try {
        db::Connection c = session_.openConnection();
        f = cashCountFigures(c, accountCodeFromListText(AccountList->currentText()), DateTimePicker1->date());
    } catch (const db::DbError &e) {
        ui::error(e, this);
        // On an error the journal row keeps the figures it showed before.
        return;
    }
    filling_ = true;
    // The order has to match the column headers: previous balance, debit, credit, closing balance.
    const Money figures[4] = {f.previous, f.debit, f.credit, f.balance()};
    for (int col = 0; col < 4; ++col)
        fpSpread1->item(1, col)->setText(figures[col].formatted());
    filling_ = false;
}

// Setting the text raises itemChanged, so the amount goes through countedChanged() just as a typed
// one does.
void FrmCashCount::setCounted(const QString &text)
{
    fpSpread1->item(0, 3)->setText(text);
}

// Checks the counted cash, rewrites it in the standard format and shows its difference to the
// journal balance.
void FrmCashCount::countedChanged()
{
    QTableWidgetItem *counted = fpSpread1->item(0, 3);
    const QString typed = counted->text();
    const auto value = Money::parse(typed);
    // The setText() calls below change the very cell whose signal led here; without the flag the
    // method would call itself again.
    filling_ = true;
    if (!value) {
        // Refused text is removed from the cell, but `typed` still holds it for the message. The
        // flag is cleared before the warning, so input is handled again while the box is open.
        counted->setText(QString());
        filling_ = false;
        ui::warn(Money::refusal(typed, CountNotNumberMessage), this);
        return;
    }
    counted->setText(value->formatted());
    // The balance is taken from the grid, not the database, so the difference always matches the
    // figure on screen. A cell that holds no amount yet counts as zero.
    const auto balance = Money::parse(fpSpread1->item(1, 3)->text()).value_or(Money());
    const auto diff = countDifference(balance, *value);
    // With a balance of 100 and 80 counted the cell shows 20; equal amounts leave it empty.
    fpSpread1->item(2, 3)->setText(diff ? diff->formatted() : QString());
    filling_ = false;
}

// ---- pick lists ----------------------------------------------------------------------

FrmBasicList::FrmBasicList(core::Session &session, BasicList list, QWidget *parent)
    : QDialog(parent), session_(session), list_(std::move(list))
{
    // The dialog works on its own BasicList, moved in by the constructor, and uses the list's
    // table name as its title.
    setObjectName(QStringLiteral("Frm公共_基础资料"));
    setWindowTitle(list_.table());
    setModal(true);
    core::SetFormIcon(this);
    auto *top = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont f = ListBox1->font();
    f.setFamily(QStringLiteral("宋体"));
    ListBox1->setFont(f);
    top->addWidget(ListBox1);
    auto *buttons = new QVBoxLayout;
    // Each call appends to the button column, so the order of the calls below is the order on
    // screen, with the stretch separating the edit buttons from OK and Cancel.
    auto button = [this, buttons](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromUtf8(name));
        buttons->addWidget(b);
        return b;
    };
    BtnAdd = button("BtnAdd", QStringLiteral("新增"));
    BtnModify = button("BtnModify", QStringLiteral("修改"));
    BtnDel = button("BtnDel", QStringLiteral("删除"));
    BtnUp = button("BtnUp", QStringLiteral("上移"));
    BtnDown = button("BtnDown", QStringLiteral("下移"));
    buttons->addStretch();
    auto *ok = button("BtnOK", QStringLiteral("确  定"));
    auto *cancel = button("BtnCancel", QStringLiteral("取  消"));
    top->addLayout(buttons);
    connect(BtnAdd, &QPushButton::clicked, this, &FrmBasicList::Add);
    connect(BtnModify, &QPushButton::clicked, this, &FrmBasicList::Modify);
    connect(BtnDel, &QPushButton::clicked, this, &FrmBasicList::Delete);
    connect(BtnUp, &QPushButton::clicked, this, &FrmBasicList::MoveUp);
    connect(BtnDown, &QPushButton::clicked, this, &FrmBasicList::MoveDown);
    connect(ok, &QPushButton::clicked, this, &FrmBasicList::accept);
    connect(cancel, &QPushButton::clicked, this, &FrmBasicList::reject);
    // A click moves the selection in list_ first and then refills, which updates the button states
    // for the new row. Row -1, sent when the list is emptied, is ignored.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!closing_ && row >= 0) {
            list_.select(row);
            fill();
        }
    });
    // Has to come after the buttons are created, because fill() enables and disables them.
    fill();
}

// Rebuilds the widget from list_, which alone holds the entries and the selection. Every edit ends
// with this call so that the two cannot drift apart.
void FrmBasicList::fill()
{
    closing_ = true; // no selection echo while refilling
    ListBox1->clear();
    ListBox1->addItems(list_.items());
    // Restores the selection lost by clear(). The flag must still be set here, or the row change
    // would call fill() again from within itself.
    ListBox1->setCurrentRow(list_.selected());
    closing_ = false;
    // list_ decides what is allowed for the selected entry. Adding is never switched off.
    BtnDel->setEnabled(list_.canDelete());
    BtnModify->setEnabled(list_.canModify());
    BtnUp->setEnabled(list_.canMoveUp());
    BtnDown->setEnabled(list_.canMoveDown());
}

void FrmBasicList::Add()
{
    // An input box that returns no value passes an empty string, so list_.add() has to cope with
    // one.
    list_.add(ui::inputBox(list_.prompt(), QStringLiteral("新增"), QString(), this).value_or(QString()));
    fill();
}

void FrmBasicList::Modify()
{
    // Without a selected entry there is nothing to edit, so no prompt appears.
    if (list_.selected() < 0)
        return;
    // The current text is handed to the input box, so the user edits the entry instead of retyping
    // it.
    const QString old = list_.items().value(list_.selected());
    list_.modify(ui::inputBox(list_.prompt(), QStringLiteral("修改"), old, this).value_or(QString()));
    fill();
}

void FrmBasicList::Delete()
{
    list_.remove();
    fill();
}

void FrmBasicList::MoveUp()
{
    list_.moveUp();
    fill();
}

void FrmBasicList::MoveDown()
{
    list_.moveDown();
    fill();
}

// Writes the list and reports whether that worked. It does not close the dialog; accept() and
// confirmClose() use the result to decide that.
bool FrmBasicList::Save()
{
    try {
        db::Connection c = session_.openConnection();
        list_.save(c);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return false;
    }
    // Reached only after a successful save, so listeners that reload the table find the new
    // entries.
    session_.notifyChanged(list_.table());
    // -1 tells the caller that the list was saved, whichever way the dialog is closed afterwards.
    ResultDlg = -1;
    return true;
}

// Returns true when the dialog may close. Unchanged lists pass without a question; otherwise Yes
// saves, No drops the edits and any other answer keeps the dialog open.
bool FrmBasicList::confirmClose()
{
    if (!list_.changed())
        return true;
    switch (ui::msgBox(QStringLiteral("是否保存对数据更改？"), ui::Buttons::YesNoCancel, ui::Icon::Information,
                       ui::kAppTitle, this)) {
    case ui::Answer::Yes:
        // A failed save returns false, so the edits stay in the open dialog instead of being lost.
        return Save();
    case ui::Answer::No:
        ResultDlg = 0;
        return true;
    default:
        return false;
    }
}

// Closes only after a successful save; on an error the user can try again or cancel.
void FrmBasicList::accept()
{
    if (Save())
        QDialog::accept();
}

// Qt also routes Escape and the window's close button here, so unsaved edits bring up the question
// on those ways out too.
void FrmBasicList::reject()
{
    // A -1 from an earlier Save() is kept. Answering Yes below sets it as well, although the
    // dialog then ends as rejected, so callers should look at ResultDlg and not at the dialog's
    // result code.
    if (ResultDlg != -1)
        ResultDlg = 0;
    if (confirmClose())
        QDialog::reject();
}

} // namespace tw::cashier
