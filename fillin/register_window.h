#pragma once
#include "core/register_rows.h"
#include "core/window_registry.h"

#include <QObject>
#include <QString>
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

// Its rows are the register's rows (core::RegisterRowSource: the grid's
// rows by index, the current row); the window adds its mode and template,
// the grid's whole-row highlight and binding again.
class RegisterWindow : public core::RegisterRowSource {
public:
    // {"票据查询", template}, {"票据管理", template}, …
    virtual core::WorkMode work() const = 0;
    // Whole-row highlight on or off.
    virtual void setRowHighlight(bool wholeRow) = 0;
    // Binds again to the window's own mode and template.
    virtual void AddTable() = 0;
    // Its changes not yet written are settled before another window writes
    // into its rows: asked about as its closing asks (Yes writes them, No
    // drops them); false for Cancel or a write that failed.
    virtual bool settlePendingChanges() { return true; }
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
    // A register window read its rows again after they changed elsewhere.
    void notifyReloaded(RegisterWindow *w) { emit reloaded(w); }

signals:
    void reloaded(tw::fillin::RegisterWindow *window);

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

// reg: the first loaded register window, or null when none is loaded;
// linkedBill: the window is a generated linked bill (CreatNew).
FirstShowPlan planFirstShow(const RegisterWindow *reg, bool linkedBill);

// 最前, 上一, 下一, 最后: the row a step leads to from the current row of
// `count` rows (-1 for none), held within the rows.
enum class RowStep { First, Previous, Next, Last };
int steppedRow(RowStep step, int current, int count);

} // namespace tw::fillin
