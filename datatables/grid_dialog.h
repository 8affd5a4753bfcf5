#pragma once
#include "platform/db.h"

#include <QDialog>
#include <functional>

class QPushButton;

// The life the shared grid dialogs (sort, filter, column properties, find
// and replace) have in common: a connection of their own, DialogResult
// (-1 after a save or OK, else 0), and closing by any way through
// tryClose(), which asks "是否保存对数据更改？" while the changed mark is
// set: Yes saves (a failed save keeps the dialog open), No closes with 0,
// Cancel keeps it open.
namespace tw::datatables {

inline const QString kAskSaveData = QStringLiteral("是否保存对数据更改？");

class GridDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridDialog(db::Connection connection, QWidget *parent = nullptr);

    int DialogResult = 0;
    bool changed() const { return changed_; }
    bool isClosed() const { return closing_; }
    db::Connection &connection() { return conn_; }

    // Closing by the close box, Esc or 取消: true when the dialog closed.
    bool tryClose();
    // Shows the dialog modally (core::runModal); returns DialogResult.
    int run();
    // 取  消: DialogResult 0, then closing as above.
    void cancel();

protected:
    // Writes the dialog's rows; false when it failed (reason shown).
    virtual bool save() { return true; }
    // Once, before the dialog is first shown by run().
    virtual void prepare() {}
    // Runs a write; a database failure shows its reason (OK, no icon) and
    // gives false; otherwise DialogResult -1 and the changed mark cleared.
    bool saved(const std::function<void()> &write);
    QPushButton *button(const char *objectName, const QString &text);
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    bool changed_ = false;

private:
    db::Connection conn_;
    bool closing_ = false;
};

} // namespace tw::datatables
