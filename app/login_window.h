#pragma once
#include "core/window_registry.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPushButton;
class QTimer;

namespace tw::fields {
class SComboBox;
class STextBox;
} // namespace tw::fields

namespace tw::app {

// False when the login was called off on the way (a window of the
// present login kept open): the login window then closes without a login.
using LoginHandOver = std::function<bool(const QString &path, const QString &boxText, const QString &user)>;

// The login window: the first window of the program, and shown again
// modally over the frame to log in as another user, to open another
// account set, and after a new account set or a restore.
class FrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget *owner = nullptr);
    ~FrmLogin() override;

    fields::SComboBox *AccName = nullptr;  // account set: bare file name or full path
    fields::SComboBox *UserName = nullptr; // the users of the chosen account set
    fields::STextBox *UserPsw = nullptr;   // the password, placeholder until focused
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    // The load sequence: single-instance test, weekday check, Login.ini,
    // placeholder, fade-in. False when the window must close at once (another
    // instance runs). exec() runs it first; tests call it directly.
    bool Load();

    void BrowseAccountSet();
    void CheckAccountSet();
    // OK: true when the login succeeded and the window closed.
    bool Login();

    bool accountSetChecked() const { return checked_; }
    bool placeholderShown() const { return placeholderShown_; }
    bool loggedIn() const { return loggedIn_; }
    int opacity() const { return opacity_; }

    // Runs Load() and, unless it refused, the modal loop.
    int exec() override;

    // Whether another instance of the program is running (default: the
    // program's single-instance lock; replaced in tests).
    std::function<bool()> otherInstanceRunning;
    // What a successful login hands over: the resolved path, the account-set
    // box's text and the user (the start-up hands it to the frame).
    LoginHandOver onLoggedIn;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fadeStep();
    void passwordGotFocus();
    void setOkEnabled(bool enabled);
    void fillUsers(const QStringList &users);
    QStringList userList() const;
    bool accountTextChecked(const QString &text) const;
    // OK on a Jet set: its checks, the question, the conversion; then the
    // box names the converted set. False when the login cannot go on.
    bool convertJetSet();

    QTimer *timer1_ = nullptr;
    bool checked_ = false;
    bool jet_ = false; // the checked account set is a Jet file
    bool placeholderShown_ = true;
    bool loggedIn_ = false;
    int opacity_ = 255;
    int step_ = 5;
    std::optional<QString> lastChecked_; // the box text the last check ran on
};

// The login window in the registry of openable windows: the members
// "AccName.Text" and "AccName.Enabled" set the account-set box.
inline const QString kLoginAccNameText = QStringLiteral("AccName.Text");
inline const QString kLoginAccNameEnabled = QStringLiteral("AccName.Enabled");
inline const core::WindowSpec kLoginWindow{QStringLiteral("FrmLogin"), {kLoginAccNameText, kLoginAccNameEnabled}};

// Shows the login the way the frame's user pane does: the account-set box
// disabled, so the account set cannot change.
void reloginFromUserPane(QWidget *frame, const LoginHandOver &handOver);

} // namespace tw::app
