#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The register window as the fill-in window sees it, and the decision of
// the fill-in window's mode at its first show. The register window
// implements RegisterWindow and enters itself in the session's
// registerWindows() while it is loaded.
namespace tw::core {
class Session;
}

namespace tw::fillin {

inline const QString kRegisterWindowName = QStringLiteral("Frm票据打印_票据查询");
inline const QString kManagementMode = QStringLiteral("票据管理");

class RegisterWindow {
public:
    virtual ~RegisterWindow() = default;
    // "票据查询 - <template>", "票据管理 - <template>", …
    virtual QString caption() const = 0;

    // Its record set: the current row's value of a column (by name), the
    // current row's position (1 for the first row) and the row count.
    virtual QVariant currentValue(const QString &column) const = 0;
    virtual int bookmark() const = 0;
    virtual void setBookmark(int position) = 0;
    virtual int recordCount() const = 0;
    virtual void moveFirst() = 0;
    virtual void movePrevious() = 0;
    virtual void moveNext() = 0;
    virtual void moveLast() = 0;

    // Its grid: the header texts (the record-set column shown in each
    // grid column), whole-row highlight on or off, and selecting a row.
    virtual QStringList gridHeaders() const = 0;
    virtual void setRowHighlight(bool wholeRow) = 0;
    virtual void selectGridRow(int row) = 0;

    // Rebinds to the mode and template of the frame's mode text.
    virtual void AddTable() = 0;
};

// The loaded register windows of a session, in the order they were loaded.
class RegisterWindows : public QObject {
    Q_OBJECT
public:
    explicit RegisterWindows(QObject *parent = nullptr) : QObject(parent) {}
    void add(RegisterWindow *w);
    void remove(RegisterWindow *w);
    // The first loaded one, or null.
    RegisterWindow *first() const;
    bool any() const { return !windows_.empty(); }

private:
    std::vector<RegisterWindow *> windows_;
};

// The session's register windows (made on first use, kept by the session).
RegisterWindows &registerWindows(core::Session &session);

// What the first show of a fill-in window does, from the open windows.
struct FirstShowPlan {
    bool batchPrt = false;        // register mode
    bool sqlForm = false;         // bill-management mode
    bool statusStamp = false;     // add the status stamp
    bool disableNavigation = false; // 最前, 上一, 下一, 最后
    bool disableQuery = false;    // 票据查询
    bool showRegisterRow = false;
    bool runFormActivate = false; // the template script's "Form_Activate"
    bool fillFromNewData = false; // preset values of a generated linked bill, then the formulas
};

// registerCaption: the caption of the first loaded register window, or a
// null string when none is loaded; linkedBill: the window is a generated
// linked bill (CreatNew).
FirstShowPlan planFirstShow(const QString &registerCaption, bool linkedBill);

} // namespace tw::fillin
