#pragma once
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QString>

namespace tw::fields {
class ControlItem;
}

// The fill-in window's handlers of its field controls' events (through the
// event router CtrlItems): the picture choice, Change, focus in and out,
// the hint pane, check-box groups and button click scripts. The drop-down
// events are handled elsewhere.
namespace tw::fillin {

class FillInWindow;

inline const QString kLoadPictureCaption = QStringLiteral("加载图片");
inline const QString kClearPictureCaption = QStringLiteral("清除图片");
inline const QString kPictureFilter = QStringLiteral("图像文件(*.bmp;*.ico;*.jpg;*.png;*.gif)|*.bmp;*.ico;*.jpg;*.png;*.gif");
// "选择更新\"<field>\"中的图片！"
QString pictureChoiceMessage(const QString &fieldName);
// The procedure a button's click script runs as.
QString clickScriptText(const QString &clickScript);

class FieldEvents : public QObject {
    Q_OBJECT
public:
    // Connects itself to the window's event router.
    explicit FieldEvents(FillInWindow &window);

    void DblClick(tw::fields::ControlItem *item);
    void Change(tw::fields::ControlItem *item);
    void MouseMove(tw::fields::ControlItem *item, int button, int shift, float x, float y, bool isCtl);
    void CtlClick(tw::fields::ControlItem *item, bool isCtl);
    void CtlGotFocus(tw::fields::ControlItem *item);
    void CtlLostFocus(tw::fields::ControlItem *item);

    // The window filled its fields itself: the field being visited counts
    // its edit from the value it shows now.
    void rebase();

private:
    void untickGroup(QWidget *box);
    void runClickScript(QWidget *button);

    FillInWindow &window_;
    // The field being visited and its value when the visit began: a field
    // left with another value was edited, whether or not it raised Change.
    QPointer<QWidget> visited_;
    QVariant visitedValue_;
};

} // namespace tw::fillin
