#pragma once
#include "platform/messages.h"

namespace tw::ui {

// Where a file dialog opens: the request's folder and its proposed name. A
// proposed name that is a pattern ("*.xls") is left out: the file type
// already lists those files, and a name typed into the box would be added
// to the pattern.
QString fileDialogStart(const FileRequest &request);

} // namespace tw::ui
