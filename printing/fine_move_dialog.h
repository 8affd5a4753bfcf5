#pragma once
#include "printing/print_settings.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tw::printing {

inline const QString kFineMoveWindow = QStringLiteral("Frm票据打印_预览移动");
inline const QString kMsgPositionNotNumber = QStringLiteral("打印顶边距和打印左边距须为数字！");

// The fine position of one field in millimetres: the opener sets the
// caption (the field name), TopValue and LeftValue, shows it modally and
// reads ResultDlg, TopValue and LeftValue. A click on an arrow steps a box
// by 0.5 mm; holding it repeats the step (Nudger).
class FrmPreviewMove : public QDialog {
    Q_OBJECT
public:
    // timer: the nudge timer (nullptr: a real timer).
    explicit FrmPreviewMove(std::unique_ptr<NudgeTimer> timer = nullptr, QWidget *parent = nullptr);

    bool ResultDlg = false;
    double TopValue = 0;
    double LeftValue = 0;

    QLineEdit *TopEdit = nullptr, *LeftEdit = nullptr;
    // 0 above, 1 right, 2 below, 3 left of the boxes.
    QToolButton *Move1[4] = {};
    QPushButton *BtnOK = nullptr, *BtnCancel = nullptr;
    Nudger &nudger() { return nudger_; }

    // The activation (the opener runs it before the show): ResultDlg
    // false, the values in the boxes.
    void activate();

private:
    void confirm();

    Nudger nudger_;
};

} // namespace tw::printing
