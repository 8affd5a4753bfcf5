#pragma once
#include "platform/db.h"
#include "templates/script_texts.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace tw::core {
class Session;
}

// The formula and script editor: one modal editor for a template's formula
// or its script, chosen by the command's caption, or one field's script,
// named by the opener (templates/script_texts.h). Opened through the
// registry as core::windows::kFormulaEditor.
namespace tw::designer {

inline const QString kMsgAskSave = QStringLiteral("是否保存对数据更改？");
inline const QString kRtfFilter = QStringLiteral("RTF 格式(*.rtf)|*.rtf");
inline const QString kImportCaption = QStringLiteral("导入");
inline const QString kExportCaption = QStringLiteral("导出");

// "导出\"<file>\"成功！", and our warning when the file cannot be written.
QString exportDoneMessage(const QString &file);
QString exportFailedMessage(const QString &file);

class FormulaEditor : public QDialog {
    Q_OBJECT
public:
    // The editor opens its own connection when it is shown.
    explicit FormulaEditor(std::function<db::Connection()> openConnection, QWidget *parent = nullptr);
    ~FormulaEditor() override;

    QString Tname;             // the template whose texts are edited
    // The field whose script is edited; none for the template's texts.
    std::optional<QString> FieldName;
    bool DialogResult = false; // true once the text was saved
    QString ResultDlg;         // the saved text

    QPlainTextEdit *RichTextBox1 = nullptr; // the editor; the opener may preset a field's script
    QListWidget *ListBox1 = nullptr;        // the template's field names

    // Each activation: resets the results, loads the text (formula or
    // template script) and the names, and clears the changed flag. A
    // failing read is shown and leaves the editor as it is.
    void LoadCodeText();
    // A double click on a field name.
    void InsertControlRef(const QString &fieldName);
    // A click on an operator or condition button (by its caption).
    void InsertOperator(const QString &caption);
    // 确定: fix the case of End/Sub, store, close. False (dialog still open,
    // error shown) when the store failed.
    bool SaveCodeText();
    // A pop-up menu item by its caption: 剪切, 复制, 粘贴, 导入, 导出.
    void RunEditMenuCommand(const QString &caption);

    // The text edited: a field's script when a field is named, otherwise
    // the template text the caption names.
    templates::scripts::Target target() const;
    bool changed() const { return changed_; }
    QMenu *popupMenu() const { return popup_; }
    QPushButton *button(const QString &caption) const;
    // Closing by any way: asks about unsaved changes; true when closed.
    bool tryClose();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    void buildControls();
    void importRtf();
    void exportRtf();
    void focusEditorAt(int caret);

    std::function<db::Connection()> openConnection_;
    db::Connection conn_;
    bool changed_ = false;
    bool closing_ = false;
    QMenu *popup_ = nullptr;
};

// Registers the editor under core::windows::kFormulaEditor: members Tname,
// FieldName and RichTextBox1 in, DialogResult ("-1" after a save) and
// ResultDlg out.
void registerFormulaEditor(core::Session &session);

} // namespace tw::designer
