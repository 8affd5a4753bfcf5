#pragma once
#include "printing/printing_link.h"
#include "printing/print_settings.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tw::printing {

inline const QString kPrintSettingsWindow = QStringLiteral("Frm票据打印_打印设置");
inline const QString kPrintSettingsMode = QStringLiteral("打印设置");
inline const QString kPrintSettingsCaption = kPrintSettingsMode + QStringLiteral(" - ");
inline const QString kCustomPaperWindow = QStringLiteral("FrmCustomPaper");

// A user paper form by name, width and height in millimetres.
class FrmCustomPaper : public QDialog {
    Q_OBJECT
public:
    // The new form is made through the preview window's surface.
    explicit FrmCustomPaper(PrintingLink &link, QWidget *parent = nullptr);

    QString ResultDlg; // the new form's list text, or empty
    QLineEdit *PName = nullptr, *PWidth = nullptr, *PHeight = nullptr;
    QPushButton *BtnOK = nullptr, *BtnCancel = nullptr;

    void CreateCustomPaper();

private:
    PrintingLink &link_;
};

// The print settings of a template before a print: printer (of those with a
// scheme), paper form, feed direction and position, shifts and copies.
// The caption is "打印设置 - " + the template name.
class FrmPrintSettings : public QDialog {
    Q_OBJECT
public:
    // timer: the nudge timer (nullptr: a real timer).
    explicit FrmPrintSettings(PrintingLink &link, std::unique_ptr<NudgeTimer> timer = nullptr,
                              QWidget *parent = nullptr);

    // The template whose settings are shown and stored; sets the caption.
    void setTemplateName(const QString &name);
    QString templateName() const { return templateName_; }

    // In: the paper preselection (false from the fill-in window, true
    // from the batch window). Out: the choice, when ResultDlg.
    bool PaperStyle = false;
    bool ResultDlg = false;
    QString PrtName, PaperName, LoadPaper;
    bool PaperLandscape = false;
    double RightMove = 0, BottomMove = 0;
    int CopyMost = 1;

    QComboBox *SComboBox1 = nullptr, *SComboBox2 = nullptr;
    QRadioButton *RadioPortrait = nullptr, *RadioLandscape = nullptr;
    QRadioButton *RadioLeft = nullptr, *RadioMiddle = nullptr, *RadioRight = nullptr;
    QGroupBox *FeedGroup = nullptr;
    QLineEdit *HFlatEdit = nullptr, *VFlatEdit = nullptr, *CopyEdit = nullptr;
    QToolButton *Move1[4] = {};
    QToolButton *BtnSet = nullptr, *BtnAdd = nullptr, *BtnDel = nullptr;
    QPushButton *BtnOK = nullptr, *BtnCancel = nullptr;
    Nudger &nudger() { return nudger_; }

    // The activation: lists and the template's stored choice. False when
    // there is no scheme and the user declined to create one.
    bool LoadPrintSettings();
    void SavePrintSettings();
    void EditSchemeMargins();
    void AddPaperForm();
    void DeletePaperForm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyFeedRule();
    QString feedName() const;

    PrintingLink &link_;
    Nudger nudger_;
    QString templateName_;
};

} // namespace tw::printing
