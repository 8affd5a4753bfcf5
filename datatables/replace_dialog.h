#pragma once
#include "datatables/commands.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Frm公共_替换: collects a find or replace request; the caller runs it
// over its grid (FindRequest::matches / replaced). One call arranges the
// find or the replace presentation.
namespace tw::datatables {

class FrmReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit FrmReplaceDialog(QWidget *parent = nullptr);

    int DialogResult = 0;
    QString FindTxt;
    int MatchStr = 0;
    QString ReplaceTxt;
    int ColReplace = 0;
    QString ColStr;

    enum class Presentation { Find, Replace };
    // Caption, positions, height and shown controls of a presentation; the
    // replace presentation lists the given column captions.
    void present(Presentation p, const QStringList &columns = {});
    // The request as the members hold it.
    FindRequest request() const;

    void toggleWholeColumn(bool on); // clicking 全列替换
    void accept() override;          // the action button

    QLabel *FindLabel = nullptr;
    QLineEdit *FindText = nullptr;
    QLabel *LblReplace = nullptr;
    QLineEdit *ReplaceText = nullptr;
    QCheckBox *CheckBox1 = nullptr; // 精确匹配
    QCheckBox *CheckBox2 = nullptr; // 全列替换
    QComboBox *ComboBox1 = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *BtnAllReplace = nullptr;
};

} // namespace tw::datatables
