#pragma once
#include "core/register_rows.h"
#include "platform/db.h"
#include "platform/recordset.h"
#include "platform/script/engine.h"
#include "printing/batch_job.h"
#include "templates/field_record.h"
#include "templates/template_record.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace tw::core {
class Session;
}
namespace tw::fields {
class FieldControl;
}

// Frm票据打印_连续套打, the batch print window: one bill of a template per
// chosen row of a register window, on single sheets or continuous paper,
// previewed and printed. Its caption is "连续套打 - " + template. It builds
// the template's fields on a page it never shows; the generation and the
// print job are printing::BatchBill / BatchPrinter.
namespace tw::fillin {

class PagePicture;

inline const QString kMsgNoScheme = QStringLiteral("系统尚未创建打印方案,是否现在创建?");
inline const QString kMsgPaperNotAdded = QStringLiteral("添加自定义纸张错误！");
inline const QString kMsgPrinterMissing = QStringLiteral("系统上所有可用打印机检测不到当前设置的打印机！");
inline const QString kPrinterHint = QStringLiteral("打印机只允许选择已创建的打印方案中的打印机。");

class FrmBatchPrint : public QDialog {
    Q_OBJECT
public:
    // The window prints the rows on the template; its caption is
    // "连续套打 - " + template.
    FrmBatchPrint(core::Session &session, core::RegisterRowSource &rows, const QString &templateName,
                  QWidget *parent = nullptr);
    ~FrmBatchPrint() override;

    QString templateName() const { return templateName_; }

    // Loads the window: script object "My", connection, row limits,
    // "选定", the printer list (asking to create a scheme when none).
    void load();
    // The first activation (while the paper label is empty): selection
    // blocks, template page, fields, print target, the paper-form timer.
    void Form_Activate();
    // The paper form named after the template, on the timer's one tick.
    void EnsureTemplatePaper();
    // "打印预览".
    void StartBatchPreview();
    // The paper form is removed on close unless a fill-in window is open.
    void DeleteTemplatePaper();

    Q_INVOKABLE int NumberPrt(const QString &paperName) const;
    Q_INVOKABLE void AddCtl();

    fields::FieldControl *fieldControl(const QString &fieldName) const;
    const templates::TemplateRecord &templateRecord() const { return template_; }
    const std::vector<templates::FieldRecord> &fieldList() const { return fields_; }
    printing::BatchPrinter *printer() const { return printer_.get(); }
    printing::BatchOptions currentOptions() const;
    script::Engine &engine() { return engine_; }
    db::Connection &connection() { return conn_; }

    // Controls, named as the window's design names them.
    QRadioButton *RadioButton2[3] = {};
    QGroupBox *PartBox = nullptr;
    QLineEdit *FEdit = nullptr, *LEdit = nullptr;
    QSpinBox *FUpDown = nullptr, *LUpDown = nullptr;
    QRadioButton *PaperKindButtons[2] = {};
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *DitEdit = nullptr;
    QSpinBox *WidUpDown = nullptr;
    QComboBox *LblPrt = nullptr;
    QLabel *LblPaper = nullptr;
    QPushButton *BtnPrint = nullptr, *BtnCancel = nullptr;
    PagePicture *BackPic = nullptr;
    QTimer *Timer1 = nullptr;

    std::vector<int> SelRows;
    int BillCount = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void LoadTemplatePage();
    void LoadPrintTarget();
    void selectPrinter(const QString &name);
    void showPrinterError();
    void applyPaperKind();

    core::Session &session_;
    core::RegisterRowSource &rows_;
    QString templateName_;
    db::Connection conn_;
    script::Engine engine_;
    templates::TemplateRecord template_;
    db::RecordSet records_;
    std::vector<templates::FieldRecord> fields_;
    std::unique_ptr<printing::BatchBill> bill_;
    std::unique_ptr<printing::BatchPrinter> printer_;
    // The page's controls by field name, as found: a batch asks for every
    // field of every bill.
    mutable QHash<QString, QPointer<fields::FieldControl>> controls_;
    bool loaded_ = false;
    bool unloaded_ = false;
};

// Registers the window under core::kBatchPrintWindow: the opener reads the
// rows from core::batchPrintRows(session) and shows the window modally.
void registerBatchPrintWindow(core::Session &session);

} // namespace tw::fillin
