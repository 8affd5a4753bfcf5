/*
 * Runs the modal login dialog, from the account-set box through the user list and password to a
 * closed, accepted window. exec() calls Load() before the modal loop; a text put into the
 * account-set box leads to CheckAccountSet(), the one place that enables OK. checked_, jet_ and
 * lastChecked_ carry the outcome of that check to Login(), which converts a Jet set first, then
 * tests the password on an open connection, writes Login.ini and calls onLoggedIn. The rules for
 * paths, users, keys and passwords come from the free functions of app/login_core.h; the code here
 * owns the widgets and the order of the steps.
 */
#include "app/login_window.h"
#include "app/login_core.h"
#include "maintenance/jet_account_set.h"
#include "fields/scombobox.h"
#include "fields/stextbox.h"
#include "platform/font_text.h"
#include "platform/instance.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tw::app {
namespace {

// Stored colours are 0x00BBGGRR.
constexpr quint32 rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }
// Packs to 0x00C8D1D5: blue 200 in the high byte, red 213 in the low one. QColor's QRgb has red
// and blue the other way round.
constexpr quint32 kPlaceholderColour = rgb(213, 209, 200);
constexpr quint32 kBlack = 0;

const QString kFilter = QStringLiteral("Tallisk账套文件(*.KVB)|*.KVB");

// The browse button's 16 × 16 picture: an open folder.
QPixmap folderPicture()
{
    // Edges on half coordinates, such as the left one at x 1.5, fill exactly one pixel column with
    // the 1-wide pen; on a whole coordinate antialiasing would spread them over two.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x9a, 0x6b, 0x16), 1));
    p.setBrush(QColor(0xf5, 0xc8, 0x4c));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(13.5, 5.0);
    back.lineTo(13.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xfb, 0xe0, 0x8a));
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4.0, 7.5);
    front.lineTo(15.0, 7.5);
    front.lineTo(13.5, 13.5);
    front.closeSubpath();
    p.drawPath(front);
    return pm;
}

// The width of the three boxes (from x 208 to the window's right margin).
constexpr int kBoxWidth = 300;

// The static is made at the first call and lives until the process ends, so every login window of
// the process shares one lock object and closing a window does not give it up.
instance::SingleInstance &programLock()
{
    static instance::SingleInstance lock(QStringLiteral("Tallworks"));
    return lock;
}

} // namespace

FrmLogin::FrmLogin(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(ui::kAppTitle);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(542, 346);
    setModal(true);
    // A lock that cannot be acquired counts as another instance. A caller may replace the function
    // before exec(); with an empty one Load() skips the test.
    otherInstanceRunning = [] { return !programLock().acquire(); };

    const QFont boxFont = FontText::parse(QStringLiteral("Name=宋体,Size=9")).toQFont();
    AccName = new fields::SComboBox(this);
    AccName->setObjectName(QStringLiteral("AccName"));
    // The boxes reach the window's right margin: an account set's path
    // needs the room (and its tooltip gives it whole).
    AccName->setGeometry(208, 168, kBoxWidth, 25);
    UserName = new fields::SComboBox(this);
    UserName->setObjectName(QStringLiteral("UserName"));
    UserName->setGeometry(208, 208, kBoxWidth, 25);
    UserPsw = new fields::STextBox(this);
    UserPsw->setObjectName(QStringLiteral("UserPsw"));
    UserPsw->setGeometry(208, 248, kBoxWidth, 25);
    // The casts give the braced list one element type; with the two different pointer types the
    // range could not be deduced.
    for (fields::FieldControl *f : {static_cast<fields::FieldControl *>(AccName),
                                    static_cast<fields::FieldControl *>(UserName),
                                    static_cast<fields::FieldControl *>(UserPsw)}) {
        f->setFieldFont(boxFont);
        f->setStatus(1);
    }
    AccName->setReadOnly(true);
    AccName->setDropDownPic(folderPicture());
    // The user box is a list to choose from: no free text, a click on
    // it or its arrow opens the list, and the keys of userIndexForKey().
    UserName->setDropDownStyle(1);
    UserName->setAutoFilter(false);
    UserPsw->setFormatType(0);
    UserPsw->setFormatStr(QString());
    UserPsw->setMaxLength(0);
    // The placeholder is real text in the box, so placeholderShown_ must stay true until
    // passwordGotFocus() clears it: typedPassword() needs the flag to tell it from a password.
    UserPsw->setText(kPasswordPlaceholder);

    BtnOK = new QPushButton(QStringLiteral("确  定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // OK spans x 317 to 397 and Cancel 429 to 508, which is the boxes' right edge (208 + 300).
    // Both follow kBoxWidth.
    BtnOK->setGeometry(208 + kBoxWidth - 191, 288, 80, 24);
    BtnOK->setEnabled(false);
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取  消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(208 + kBoxWidth - 79, 288, 79, 24);

    // Tab order: OK, Cancel, account set, user, password.
    setTabOrder(BtnOK, BtnCancel);
    setTabOrder(BtnCancel, AccName);
    setTabOrder(AccName, UserName);
    setTabOrder(UserName, UserPsw);

    connect(BtnOK, &QPushButton::clicked, this, [this] { Login(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(AccName, &fields::SComboBox::TextChanged, this, [this] {
        // The box raises TextChanged on every run of its text handling (a
        // refresh too): only a text not checked yet is checked, once.
        AccName->setToolTip(AccName->text());
        // Emptying the box also forgets the last check. Otherwise entering the same path again
        // would count as checked while OK stayed disabled.
        if (AccName->text().isEmpty()) {
            lastChecked_.reset();
            setOkEnabled(false);
        } else if (!accountTextChecked(AccName->text())) {
            CheckAccountSet();
        }
    });
    connect(AccName, &fields::SComboBox::DropDownPicClick, this, &FrmLogin::BrowseAccountSet);
    connect(UserPsw, &fields::STextBox::CtlGotFocus, this, &FrmLogin::passwordGotFocus);
    connect(UserName, &fields::SComboBox::KeyDown, this, [this](int &code, int &shift) {
        if (opensUserList(code, shift)) {
            UserName->OpenCombo();
            return;
        }
        // No character is passed, so only the stepping keys act here; typed characters arrive
        // through KeyPress below.
        const int i = userIndexForKey(userList(), UserName->listIndex(), code, shift);
        if (i >= 0)
            UserName->setListIndex(i);
    });
    connect(UserName, &fields::SComboBox::KeyPress, this, [this](int &ascii) {
        // Enter (13), Escape (27) and Tab (9) pass through unchanged, so they keep their meaning
        // for the dialog.
        if (ascii == 13 || ascii == 27 || ascii == 9)
            return;
        const int i = userIndexForKey(userList(), UserName->listIndex(), 0, 0, QChar(ascii));
        if (i >= 0)
            UserName->setListIndex(i);
        ascii = 0; // only listed users can be chosen
    });

    timer1_ = new QTimer(this);
    timer1_->setInterval(3);
    connect(timer1_, &QTimer::timeout, this, &FrmLogin::fadeStep);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

FrmLogin::~FrmLogin() = default;

// The instance test comes first, so a refused start changes no date format, checks no account set
// and starts no timer.
bool FrmLogin::Load()
{
    if (otherInstanceRunning && otherInstanceRunning()) {
        ui::inform(kMsgAlreadyRunning, this);
        return false;
    }
    if (dateFormatsShowWeekday() &&
        ui::msgBox(kMsgWeekday, ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle, this) == ui::Answer::Yes)
        repairDateFormats();

    // An opener may have put a path into the box already: it wins over Login.ini.
    if (AccName->text().isEmpty())
        AccName->setText(readLoginIni());
    // Where setting the text has raised TextChanged, the check has already run and this is
    // skipped; an empty box counts as checked, so it brings no warning.
    if (!accountTextChecked(AccName->text()))
        CheckAccountSet();

    UserPsw->setForeColor(kPlaceholderColour);
    UserPsw->Refresh();

    // The timer fires only from an event loop, so the values set below are in place before the
    // first fadeStep().
    timer1_->start();
    opacity_ = 5;
    step_ = 5;
    setWindowOpacity(0.0);
    (BtnOK->isEnabled() ? BtnOK : BtnCancel)->setFocus();
    return true;
}

int FrmLogin::exec()
{
    if (!Load())
        return QDialog::Rejected;
    return QDialog::exec();
}

// From 5 in steps of 5, the 50th call reaches 255 and stops the timer; at 3 ms a step the fade
// takes at least 150 ms.
void FrmLogin::fadeStep()
{
    opacity_ += step_;
    if (opacity_ < 255) {
        setWindowOpacity(opacity_ / 255.0);
        return;
    }
    opacity_ = 255;
    setWindowOpacity(1.0);
    timer1_->stop();
}

// Keeps the button and checked_ in step. Login() tests the flag itself because it can be called
// without the button.
void FrmLogin::setOkEnabled(bool enabled)
{
    BtnOK->setEnabled(enabled);
    checked_ = enabled;
}

void FrmLogin::BrowseAccountSet()
{
    if (!AccName->fieldEnabled())
        return; // re-login cannot change the account set
    ui::FileRequest request;
    request.title = QStringLiteral("打开账套");
    request.filter = kFilter;
    request.directory = paths::programDir();
    const auto chosen = ui::openFileName(request, this);
    if (!chosen || chosen->isEmpty())
        return;
    const QString text = boxTextForChosenFile(*chosen);
    // Choosing the same file again checks it again (it may have been mended).
    lastChecked_.reset();
    AccName->setText(text);
    // For the same file picked again the text may not change and raise no signal; then the check
    // runs here. If the handler has checked it, lastChecked_ matches and the user is not warned
    // twice.
    if (!accountTextChecked(AccName->text()))
        CheckAccountSet();
}

bool FrmLogin::accountTextChecked(const QString &text) const
{
    // An empty box (no Login.ini, or an opener that set nothing yet) is
    // not checked: OK stays disabled without a message.
    return text.isEmpty() || (lastChecked_ && *lastChecked_ == text);
}

void FrmLogin::CheckAccountSet()
{
    // Stored before the check and its message box: a TextChanged raised meanwhile then finds the
    // text checked and starts no second check.
    lastChecked_ = AccName->text();
    // The namespace is needed, as the bare name would find this member function, which takes no
    // argument.
    const AccountCheck check = tw::app::CheckAccountSet(AccName->text());
    jet_ = check.ok && check.jet;
    if (!check.ok) {
        // A missing file leaves the user list as it was; a file that is no
        // account set lists nobody.
        if (check.message != kMsgNoAccountSet)
            fillUsers({});
        ui::warn(check.message, this);
        setOkEnabled(false);
        return;
    }
    fillUsers(check.users);
    setOkEnabled(true);
}

// Read back from the box in its own order, so a position in this list is also the box's list
// index.
QStringList FrmLogin::userList() const
{
    QStringList out;
    for (int i = 0; i < UserName->listCount(); ++i)
        out << UserName->List(i);
    return out;
}

// The first user becomes the choice; with no users the box is left empty.
void FrmLogin::fillUsers(const QStringList &users)
{
    UserName->Clear();
    UserName->setText(QString());
    for (const QString &user : users)
        UserName->AddItem(user);
    if (UserName->listCount() > 0)
        UserName->setListIndex(0);
}

void FrmLogin::passwordGotFocus()
{
    // The password character marks that this has run: a later focus keeps what was typed instead
    // of clearing it.
    if (UserPsw->passwordChar() == QStringLiteral("*"))
        return;
    UserPsw->setText(QString());
    UserPsw->setPasswordChar(QStringLiteral("*"));
    UserPsw->setForeColor(kBlack);
    UserPsw->Refresh();
    placeholderShown_ = false;
}

bool FrmLogin::convertJetSet()
{
    // Path and user are taken before the box changes, because checking the converted set refills
    // the user list and selects its first user.
    const QString path = resolveAccountPath(AccName->text());
    const QString user = UserName->text();
    const LoginResult check = checkJetLogin(path, user, typedPassword(UserPsw->text(), placeholderShown_));
    if (check.outcome != LoginOutcome::LoggedIn) {
        ui::warn(check.message, this);
        return false;
    }
    const QString target = maintenance::convertedSetPath(path);
    if (ui::msgBox(maintenance::conversionQuestion(path, target), ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle,
                   this) != ui::Answer::Yes)
        return false;
    const QString error = maintenance::convertJetAccountSetShowingProgress(path, target, this);
    if (!error.isEmpty()) {
        ui::warn(error, this);
        return false;
    }
    // The converted set takes the Jet set's place; the same user logs in.
    lastChecked_.reset();
    AccName->setText(boxTextForChosenFile(target));
    if (!accountTextChecked(AccName->text()))
        CheckAccountSet();
    const QStringList users = userList();
    const auto same = std::find_if(users.begin(), users.end(),
                                   [&](const QString &u) { return u.compare(user, Qt::CaseInsensitive) == 0; });
    if (same != users.end())
        UserName->setListIndex(int(same - users.begin()));
    // Both flags now describe the converted set; if its check failed, or it is still a Jet file,
    // the login stops.
    return checked_ && !jet_;
}

bool FrmLogin::Login()
{
    if (!checked_)
        return false;
    if (jet_ && !convertJetSet())
        return false;
    // Resolved only now, since a conversion has put another file into the box.
    const QString path = resolveAccountPath(AccName->text());
    const QString user = UserName->text();
    try {
        // The connection lives only inside the try block, so it is gone before Login.ini is
        // written and onLoggedIn runs; the receiver gets the path, not the connection.
        db::Connection connection(path);
        const LoginResult result =
            tw::app::Login(connection, user, typedPassword(UserPsw->text(), placeholderShown_));
        if (result.outcome != LoginOutcome::LoggedIn) {
            ui::warn(result.message, this);
            return false;
        }
    } catch (const db::DbError &) {
        ui::warn(kMsgNotAnAccountSet, this);
        return false;
    }
    // A failed write costs only the remembered account set: the user is told and the login goes
    // on.
    if (!writeLoginIni(AccName->text()))
        ui::warn(QStringLiteral("无法写入Login.ini！"), this);
    // A refused hand-over closes the window as rejected, and loggedIn_ stays false although the
    // password was right.
    if (onLoggedIn && !onLoggedIn(path, AccName->text(), user)) {
        reject();
        return false;
    }
    loggedIn_ = true;
    accept();
    return true;
}

void FrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Enter on OK logs in; Escape is Cancel.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmLogin::paintEvent(QPaintEvent *)
{
    // The window's look: a banner with the program's name over a light
    // panel holding the field labels.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient banner(0, 0, 0, 140);
    banner.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    banner.setColorAt(1, QColor(0x3a, 0x7b, 0xc8));
    p.fillRect(QRect(0, 0, width(), 140), banner);
    p.fillRect(QRect(0, 140, width(), height() - 140), QColor(0xf4, 0xf6, 0xfa));
    p.setPen(QColor(0x9d, 0xb4, 0xd4));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont title = FontText::parse(QStringLiteral("Name=黑体,Size=22,Bold=True")).toQFont();
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 36, width() - 80, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CorvaneTallisk2013"));
    QFont sub = FontText::parse(QStringLiteral("Name=宋体,Size=10")).toQFont();
    p.setFont(sub);
    p.setPen(QColor(0xdc, 0xe8, 0xf7));
    p.drawText(QRect(42, 86, width() - 80, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("票据套打 · 票据管理 · 出纳账"));

    QFont label = FontText::parse(QStringLiteral("Name=宋体,Size=10")).toQFont();
    p.setFont(label);
    p.setPen(QColor(0x33, 0x33, 0x33));
    // The tops 168, 208 and 248 repeat those of the three boxes in the constructor, and the text
    // ends at x 204, 4 pixels before them. Move both together.
    const struct { int top; const char *text; } labels[] = {{168, "账  套："}, {208, "用  户："}, {248, "密  码："}};
    for (const auto &l : labels)
        p.drawText(QRect(120, l.top, 84, 25), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(l.text));
}

void reloginFromUserPane(QWidget *frame, const LoginHandOver &handOver)
{
    FrmLogin login(frame);
    login.onLoggedIn = handOver;
    // The disabled box also makes BrowseAccountSet() return at once. Its text is still empty here,
    // so Load() fills it from Login.ini.
    login.AccName->setFieldEnabled(false);
    login.AccName->Refresh();
    login.exec();
}

} // namespace tw::app
