/*
 * Collects a search text, a replacement and their options, in one dialog that serves as either a
 * find or a replace window. The constructor lays out the replace form, and present() rearranges
 * the same controls for either use. accept() checks the input and copies the controls into the
 * public members, from which request() builds the value the caller works with. The controls
 * themselves are not read by request(), so it is meaningful after an accept.
 */
#include "datatables/replace_dialog.h"
#include "platform/units.h"
#include "core/form_icon.h"
#include "platform/layout_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tw::datatables {

// Design positions in twips.
FrmReplaceDialog::FrmReplaceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm公共_替换"));
    setWindowTitle(QStringLiteral("替换"));
    core::SetFormIcon(this);
    FindLabel = new QLabel(QStringLiteral("查找内容："), this);
    FindLabel->setGeometry(units::twipsRectTruncated(345, 337, 900, 180));
    FindText = new QLineEdit(this);
    FindText->setGeometry(units::twipsRectTruncated(1320, 240, 5775, 375));
    LblReplace = new QLabel(QStringLiteral("替换内容："), this);
    LblReplace->setGeometry(units::twipsRectTruncated(360, 817, 900, 180));
    ReplaceText = new QLineEdit(this);
    ReplaceText->setGeometry(units::twipsRectTruncated(1320, 720, 5775, 375));
    CheckBox1 = new QCheckBox(QStringLiteral("精确匹配"), this);
    CheckBox1->setGeometry(units::twipsRectTruncated(1320, 1230, 1215, 255));
    CheckBox2 = new QCheckBox(QStringLiteral("全列替换"), this);
    CheckBox2->setGeometry(units::twipsRectTruncated(4080, 1230, 975, 255));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(units::twipsRectTruncated(5280, 1200, 1815, 300));
    ComboBox1->setEnabled(false);
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setStyleSheet(QStringLiteral("color: rgb(192,192,192);"));
    // The line runs from 113 to 7313 twips, so its width is the difference, 7200.
    Line1->setGeometry(units::twipsToPixelsTruncated(113), units::twipsToPixelsTruncated(1680),
                       units::twipsToPixelsTruncated(7313 - 113), 1);
    BtnAllReplace = new QPushButton(QStringLiteral("全部替换"), this);
    BtnAllReplace->setGeometry(units::twipsRectTruncated(5880, 1800, 1185, 360));
    BtnAllReplace->setDefault(true);
    // At 15 twips to the pixel this gives 500 by 157: 2816 / 15 truncates to 187, less 30.
    setFixedSize(units::twipsToPixelsTruncated(7500), units::twipsToPixelsTruncated(2816) - 30);
    // Each text whole at the font in use: labels grow towards the left,
    // the check box before the column list towards the left too.
    fit::fitWidth(FindLabel, true);
    fit::fitWidth(LblReplace, true);
    fit::fitWidth(CheckBox1);
    fit::fitWidth(CheckBox2, true);
    // toggled also fires when code sets the box, so the enabled states follow either way.
    connect(CheckBox2, &QCheckBox::toggled, this, &FrmReplaceDialog::toggleWholeColumn);
    connect(BtnAllReplace, &QPushButton::clicked, this, &FrmReplaceDialog::accept);
}

// Sets both variants of whatever differs, so one dialog can be switched back and forth. Typed
// texts and check marks are left as they were.
void FrmReplaceDialog::present(Presentation p, const QStringList &columns)
{
    const bool find = p == Presentation::Find;
    setWindowTitle(find ? QStringLiteral("查找") : QStringLiteral("替换"));
    // Pixels, as the callers place them at run time.
    CheckBox1->setGeometry(find ? QRect(88, 45, 81, 17) : QRect(88, 82, 81, 17));
    // Setting the geometry above undid the constructor's fit, so the width is fitted again.
    fit::fitWidth(CheckBox1);
    Line1->move(Line1->x(), find ? 72 : 112);
    BtnAllReplace->setGeometry(find ? QRect(392, 80, 79, 24) : QRect(392, 120, 79, 24));
    BtnAllReplace->setText(find ? QStringLiteral("查找") : QStringLiteral("全部替换"));
    // The window's outer height in twips; the title bar is about 30 pixels.
    setFixedHeight(units::twipsToPixelsTruncated(find ? 2220 : 2816) - 30);
    for (QWidget *w : {static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(CheckBox2),
                       static_cast<QWidget *>(LblReplace), static_cast<QWidget *>(ReplaceText)})
        w->setVisible(!find);
    if (!find) {
        // Without the clear, a second call would append to the earlier captions. Filling an empty
        // box selects its first entry, so a column is chosen as soon as there is one.
        ComboBox1->clear();
        ComboBox1->addItems(columns);
    }
}

FindRequest FrmReplaceDialog::request() const
{
    // Reads the members, not the controls: edits that were never accepted do not show up here.
    return {FindTxt, MatchStr != 0, ReplaceTxt, ColReplace != 0, ColStr};
}

void FrmReplaceDialog::toggleWholeColumn(bool on)
{
    // Replacing a whole column needs a column instead of a search text, so one input is disabled
    // as the other is enabled.
    FindText->setEnabled(!on);
    ComboBox1->setEnabled(on);
}

void FrmReplaceDialog::accept()
{
    // An empty search text is accepted just for a whole-column replace; otherwise the dialog stays
    // open and the members keep their values. The text is not trimmed, so a single space counts as
    // something to find.
    if (!CheckBox2->isChecked() && FindText->text().isEmpty())
        return;
    FindTxt = FindText->text();
    ReplaceTxt = ReplaceText->text();
    // True is stored as -1, not 1: test these flags against 0, as request() does.
    MatchStr = CheckBox1->isChecked() ? -1 : 0;
    ColReplace = CheckBox2->isChecked() ? -1 : 0;
    ColStr = ComboBox1->currentText();
    DialogResult = -1;
    QDialog::accept();
}

} // namespace tw::datatables
