#pragma once
#include "printing/printer_catalog_file.h"
#include "printing/printing_link.h"
#include "printing/scheme_core.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tw::printing {

inline const QString kSchemeListWindow = QStringLiteral("Frm系统管理_打印方案");
inline const QString kSchemeWizardWindow = QStringLiteral("Frm系统管理_打印方案_子项");

// The four-page wizard that adds or modifies a printer's scheme: by a
// model of the printer catalogue, or by printing the calibration page and
// entering the measured margins.
class FrmSchemeWizard : public QDialog {
    Q_OBJECT
public:
    enum class Action { Add, Modify };
    // Captioned "添加打印方案" or "修改打印方案"; selected: the printer of the
    // list's selected node, offered first when modifying.
    FrmSchemeWizard(PrintingLink &link, Action action, const QString &selected = {}, QWidget *parent = nullptr);

    QComboBox *SComboBox1 = nullptr; // installed printers
    QComboBox *SComboBox2 = nullptr; // catalogue models (item data: ID)
    QLabel *LblPrt = nullptr, *LblDb = nullptr, *HintLabel = nullptr, *HintEndLabel = nullptr, *ImageBox = nullptr;
    QLineEdit *TopEdit = nullptr, *LeftEdit = nullptr;
    QPushButton *BtnPreStep = nullptr, *BtnNextStep = nullptr, *BtnCancel = nullptr, *BtnTest = nullptr;
    QStackedWidget *Pages = nullptr;

    const SchemeWizardFlow &flow() const { return flow_; }
    bool testPrinted() const { return testPrinted_; }
    // The picked model's picture and baffle (the 50 ms timer's work).
    void showPickedModel();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadWizardPrinters();
    void modelPicked(int index);
    // Page 2 without a model: the general hint alone.
    void showGeneralHint();
    void SchemeWizardNext();
    void SchemeWizardBack();
    void syncButtons();

    PrintingLink &link_;
    Action action_;
    QString selected_;
    QHBoxLayout *hintRow_ = nullptr;
    std::optional<PrinterCatalogFile> catalog_;
    SchemeWizardFlow flow_;
    bool testPrinted_ = false;
};

// The list of print schemes: add, modify, delete, set the default.
class FrmSchemeList : public QDialog {
    Q_OBJECT
public:
    explicit FrmSchemeList(PrintingLink &link, QWidget *parent = nullptr);

    QTreeWidget *TreeView1 = nullptr;
    QLabel *LblTop = nullptr, *LblLeft = nullptr;
    QPushButton *BtnAdd = nullptr, *BtnModify = nullptr, *BtnDel = nullptr;

    void LoadSchemeList();
    void setDefaultFromMenu(); // "设置为默认打印方案" on the selected node
    void DeleteScheme();
    // True when the node shows the default icon.
    static bool isDefaultNode(const QTreeWidgetItem *item);

private:
    void nodeClicked(QTreeWidgetItem *item);
    void openWizard(FrmSchemeWizard::Action action);

    PrintingLink &link_;
    std::vector<PrintScheme> rows_;
};

} // namespace tw::printing
