#pragma once
#include "platform/db.h"

#include <QString>
#include <optional>
#include <map>

class QWidget;

// What the designer window needs of the program around it: the open
// account set, the mode text it was opened with, the user's designer
// rights and the windows it opens by name. The shell supplies one
// (designer/shellhost.cpp); tests supply their own.
namespace tw::designer {

class DesignerHost {
public:
    virtual ~DesignerHost() = default;
    // A new connection to the open account set. Throws db::DbError.
    virtual db::Connection openConnection() = 0;
    // The mode text the opener wrote: "票据设计 - " + template name.
    virtual QString loadCaption() const = 0;
    // The designer rights check: true when the right is denied, after the
    // warning naming the user and the right has been shown.
    virtual bool denied(db::Connection &connection, const QString &right) = 0;
    // Opens a window of the program by name, modal, with its caption and
    // public members; false when the program has no such window.
    virtual bool openWindow(const QString &name, const QString &caption, const std::map<QString, QString> &members,
                            QWidget *owner) = 0;
    // The formula editor on a field's script; the edited text after OK,
    // nullopt otherwise (also when the program has no editor).
    virtual std::optional<QString> editFieldScript(const QString &templateName, const QString &caption,
                                                   const QString &script, QWidget *owner)
    {
        return std::nullopt;
    }
};

} // namespace tw::designer
