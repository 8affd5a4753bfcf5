#pragma once
#include <QByteArray>

class QObject;

// What the program shows, for the desktop tests: when the environment
// names a local socket in TW_UI_PROBE, the program listens there and
// answers "dump" with one JSON object a line for every visible widget,
// item of a view, tab, menu action and accessible part of a painted
// widget: its kind, name, text, state and rectangle in screen pixels. The
// tests find what to click this way and then click it with real X input;
// what they check they read from the X server and the files the program
// writes. Without the variable nothing listens.
namespace tw::ui {

// Starts listening when TW_UI_PROBE is set; the listener lives as long as
// `owner` (the application).
void startUiProbe(QObject *owner);

// The dump as the probe answers it.
QByteArray dumpVisibleUi();

} // namespace tw::ui
