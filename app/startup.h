#pragma once
#include "core/window_registry.h"

#include <QString>
#include <functional>

class QApplication;

namespace tw::core {
class Session;
}

namespace tw::app {

class MDIFrm;

// What a successful login hands over to the frame: the first login creates
// the frame (its load runs AddAccount and shows the main window); every
// login sets the path, the caption "CorvaneTallisk2013 - " + the box's text
// and the user. A later login first closes every work window of the
// present one (core::closeWorkWindows); when one is kept open (Cancel)
// nothing changes and the result is null. Returns the frame (the
// session's main window).
MDIFrm *handOverLogin(core::Session &session, const QString &path, const QString &boxText, const QString &user);

// Registers the login window (kLoginWindow, app/login_window.h).
void registerLoginWindow(core::Session &session);

// Declares the public faces of the windows of app/ (tests that stand in
// for them declare these first).
void declareAppWindows(core::WindowRegistry &registry);
// Registers every window of app/ with the session's registry.
void registerAppWindows(core::Session &session);

// The program: the session, every window registered by the caller (main
// knows every window folder), the login first; the frame and its main
// window after the first successful login. Returns the exit code.
int runProgram(QApplication &app, const std::function<void(core::Session &)> &registerWindows);

} // namespace tw::app
