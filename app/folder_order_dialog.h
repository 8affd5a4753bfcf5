#pragma once
#include "platform/db.h"

#include <QDialog>
#include <QString>
#include <optional>

class QListWidget;
class QPushButton;

namespace tw::app {

inline const QString kFolderOrderWindowName = QStringLiteral("Frm票据打印_重排票夹");
inline const QString kFolderOrderCaption = QStringLiteral("重排票夹");
inline const QString kMsgSaveListChanges = QStringLiteral("是否保存对数据更改？");

// The folder order dialog: lists the folders in the order of 排序, moves the
// selected one up or down and on OK writes the list order into 排序 (0, 1,
// 2, …). Made anew for each use; the opener reads DialogResult and
// ResultItem afterwards. It opens its own connection from the connection
// string (db::DbError when that fails).
class FolderOrderDialog : public QDialog {
    Q_OBJECT
public:
    explicit FolderOrderDialog(const QString &conStr, QWidget *parent = nullptr);
    ~FolderOrderDialog() override;

    bool DialogResult = false; // true after the order was saved
    QString ResultItem;        // the folder selected when the order was saved

    QListWidget *ListBox1 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnUp = nullptr;
    QPushButton *BtnDown = nullptr;

    // Fills the list from the database and empties ResultItem; run when the
    // dialog is made (each use makes a new one).
    void LoadFolderList();
    // Writes the list order; false (after an error message) when it failed.
    bool SaveFolderOrder();
    void MoveUp();
    void MoveDown();
    bool modified() const { return modified_; }

protected:
    // Every way of closing asks "是否保存对数据更改？" after a move that was
    // not saved: Cancel keeps the dialog open.
    void done(int result) override;

private:
    void selectionChanged();
    void swapWith(int offset);

    db::Connection connection_;
    bool modified_ = false;
};

// 重排票夹: shows a new dialog modally. Returns the folder to show when the
// order was saved with a folder selected (the caller reloads the tabs and
// shows that folder); nullopt otherwise.
std::optional<QString> ReorderFolders(const QString &conStr, QWidget *parent = nullptr);

} // namespace tw::app
