#pragma once
#include "platform/db.h"
#include "templates/template_record.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The template properties dialog: the page of one template (paper size,
// background picture from a file, stored in the row or kept by path, or a
// blank page with a colour, zoom, print-background option, the tile icon of
// a blank page). Opened for a name that has no template yet it creates the
// template: its row and both register tables, in one transaction, and only
// when the user saves; closing without saving leaves nothing behind.
namespace tw::templates {

inline const QString kTemplatePropertiesMode = QStringLiteral("模板属性");
inline const QString kNewTemplateMode = QStringLiteral("新建票据");

inline const QString kMsgEnterNumber = QStringLiteral("请输入数字！");
inline const QString kMsgBackgroundEmpty = QStringLiteral("背景图片不能为空！");
inline const QString kMsgPageWidthNotPositive = QStringLiteral("页宽不能小于等于零！");
inline const QString kMsgPageHeightNotPositive = QStringLiteral("页高不能小于等于零！");
inline const QString kMsgSavePropertiesChanges = QStringLiteral("是否保存对模板属性的更改？");
inline const QString kBackgroundFilter = QStringLiteral("图像文件(*.bmp;*.jpg)|*.bmp;*.jpg");
inline const QString kIconFilter = QStringLiteral("图像文件(*.bmp;*.ico;*.jpg;*.png;*.gif)|*.bmp;*.ico;*.jpg;*.png;*.gif");

// "图片容量为<kb>KB,大于1024KB建议不使用嵌入数据库模式,以便提高图片加载速度,是否继续嵌入数据库？"
// when a file of this many bytes is to be embedded and is larger than
// 1024 KB (whole kilobytes, the remainder dropped); empty otherwise. The
// text names the kilobytes plus one.
QString embedSizeQuestion(qint64 fileBytes);

// A spin button beside a text box: steps the box's number by `step` within
// [minimum, maximum] (a box without a number starts from the minimum).
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit *buddy, int minimum, int maximum, int step, QWidget *parent = nullptr);
    void stepUp();
    void stepDown();
    QToolButton *Up = nullptr;
    QToolButton *Down = nullptr;

private:
    void stepBy(int direction);
    QLineEdit *buddy_;
    int minimum_, maximum_, step_;
};

class TemplatePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // `mode` is kTemplatePropertiesMode (the template exists) or
    // kNewTemplateMode (it is made on saving, in `folder`); the caption is
    // mode + " - " + name. Opens its own connection from the connection
    // string (db::DbError when that fails) and loads the template.
    TemplatePropertiesDialog(const QString &conStr, const QString &mode, const QString &templateName,
                             const QString &folder, QWidget *parent = nullptr);
    ~TemplatePropertiesDialog() override;

    // True when this showing created the template (row and register tables).
    bool ResultDlg = false;

    // Checks and writes; false after a refusal or error message (the dialog
    // stays open with all edits).
    bool Save();

    // The file path box's text changed: takes the file named there, if it
    // exists, as the background.
    void LoadBackgroundFile();
    // The background kind: 0 picture, 1 blank page.
    void chooseBackgroundKind(int index);
    // The colour picker's choice (RGB with red in the low byte).
    void pickBackColor(qint64 colour);
    void chooseBackgroundFile(); // btnEditBuddy
    void addIcon();              // BtnAddIcon
    void deleteIcon();           // BtnDelIcon

    // The row as it would be written.
    const TemplateRecord &record() const { return row_; }
    bool isNewTemplate() const { return isNew_; }
    bool changed() const { return changed_; }
    QString templateName() const { return name_; }
    bool backgroundPreviewShown() const;
    bool iconPreviewShown() const;

    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *WidthEdit = nullptr;
    UpDown *WidUpDown = nullptr;
    QLineEdit *HeightEdit = nullptr;
    UpDown *HigUpDown = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QRadioButton *BackgroundKind[2] = {nullptr, nullptr};
    QLineEdit *FilePathEdit = nullptr;
    QToolButton *btnEditBuddy = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *clrHexBackColor = nullptr;
    QGroupBox *GroupBox7 = nullptr;
    QCheckBox *CheckPrtBack = nullptr;
    QLineEdit *RatioEdit = nullptr;
    UpDown *UpDown1 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QPushButton *BtnAddIcon = nullptr;
    QPushButton *BtnDelIcon = nullptr;
    QLabel *IconPreview = nullptr;
    QGroupBox *PreviewGroupBox = nullptr;
    QLabel *BackgroundPreview = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    // Every way of closing asks "是否保存对模板属性的更改？" while there are
    // unsaved changes: Cancel keeps the dialog open, Yes saves (and keeps
    // it open when saving is refused), No drops the changes.
    void done(int result) override;

private:
    void buildControls();
    void LoadTemplateProps();
    void applyEnablement();
    void refillPicturePage();
    bool numberEdited(QLineEdit *box, double TemplateRecord::*member, bool refuse);
    void showColour();
    void showBackgroundFile(const QString &path);
    void showBackgroundBytes(const QByteArray &bytes);
    void clearBackgroundPreview();
    void showIconBytes(const QByteArray &bytes);

    db::Connection connection_;
    QString mode_;
    QString name_;
    QString folder_;
    TemplateRecord row_;
    bool isNew_ = false;
    bool changed_ = false;
    int loading_ = 0; // > 0 while controls are filled from the row
};

} // namespace tw::templates
