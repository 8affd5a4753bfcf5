#pragma once
#include "platform/db.h"

#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace tw::core {
class ReportPreview;
class Session;
}

// What the data-table window needs of the running program: its own
// connection to the account set, the rights check of the logged-in user
// and the other windows it opens (sort, filter, column properties, find
// and replace, import, export, report). Tests give a fake.
namespace tw::datatables {

struct DialogCall {
    QString name;                        // the window's name
    QString caption;                     // its caption / window key
    std::map<QString, QString> members;  // set before, read after the show
    bool available = false;              // false: not in this build (it said so)
    bool accepted = false;               // its DialogResult
};

struct Host {
    std::function<db::Connection()> openConnection;
    // True when the user lacks the right 资料表_<right> (warned).
    std::function<bool(db::Connection &, const QString &right)> denied;
    std::function<void(DialogCall &, QWidget *owner)> openDialog;
    // The frame's status pane at a position (3 company, 7 user); empty
    // when unset.
    std::function<QString(int position)> paneText;
    // The preview of the grid's report (预览, 打印, 页面设置).
    std::function<core::ReportPreview &()> reportPreview;
};

// The host over the login's session (its account set, user and windows).
Host sessionHost(core::Session &session);
// Registers the data-table window's opener with the session's windows.
void registerDataTablesWindow(core::Session &session);

} // namespace tw::datatables
