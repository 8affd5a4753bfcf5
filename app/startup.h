#pragma once
#include <QString>

class QApplication;

namespace tw::app {

// What a successful login hands over to the frame: the first login creates
// the frame (its load runs AddAccount and shows the main window); every
// login sets the path, the caption "CorvaneTallisk2013 - " + the box's text
// and the user pane.
void handOverLogin(const QString &path, const QString &boxText, const QString &user);

// Registers the login window as "FrmLogin" in the registry of openable
// windows (members "AccName.Text" and "AccName.Enabled" set the box).
void registerLoginWindow();

// The program: the login first; the frame and its main window after the
// first successful login. Returns the exit code.
int runProgram(QApplication &app);

} // namespace tw::app
