#pragma once
#include <QDialog>
#include <QString>

class QPushButton;

namespace tw::fields {
class SImage;
class SLabel;
} // namespace tw::fields

// Frm公共_消息框: a small modal question with three answers, two that the
// caller names and "退出". Callers ask through askChoice(), which goes
// through the message service: the program shows this dialog, a test's
// scripted responder answers Yes (BtnNew), No (BtnCover), Cancel (BtnExit)
// or OK (closed with the window's close box).
namespace tw::fillin {

inline const QString kChoiceBoxName = QStringLiteral("Frm公共_消息框");
inline const QString kResultNew = QStringLiteral("New");
inline const QString kResultCover = QStringLiteral("Cover");
inline const QString kResultClose = QStringLiteral("Close");

class ChoiceBox : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString DialogResult READ dialogResult)
public:
    explicit ChoiceBox(QWidget *parent = nullptr);

    fields::SImage *SImage1 = nullptr;
    fields::SLabel *SLabel1 = nullptr;
    QPushButton *BtnNew = nullptr;
    QPushButton *BtnCover = nullptr;
    QPushButton *BtnExit = nullptr;

    // Empty until a button was pressed; "New", "Cover" or "Close".
    QString dialogResult() const { return result_; }

private:
    void finish(const QString &result);
    QString result_;
};

// Asks the question with the two captions (an empty caption keeps the
// design caption "新增" or "覆盖"); returns the DialogResult: "New",
// "Cover", "Close", or empty when the dialog was closed otherwise.
QString askChoice(const QString &question, const QString &newCaption = {}, const QString &coverCaption = {},
                  QWidget *parent = nullptr);

} // namespace tw::fillin
