/*
 * Builds a small modal question with three buttons and turns the answer into a result text.
 * askChoice describes the question as a message call and hands it to the responder, which may open
 * the dialog through the call's window function or answer by itself. The dialog's result is mapped
 * to a standard answer and back to the same text, so both ways give the caller the same values.
 */
#include "fillin/choice_box.h"
#include "core/form_icon.h"
#include "platform/units.h"
#include "fields/simage.h"
#include "fields/slabel.h"
#include "core/modal.h"
#include "platform/font_text.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QPushButton>
#include <cmath>

namespace tw::fillin {

ChoiceBox::ChoiceBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(kChoiceBoxName);
    setWindowTitle(ui::kAppTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(units::twipsRectToWholePixels(0, 0, 3870, 1440).size());
    core::SetFormIcon(this);

    SImage1 = new fields::SImage(this);
    SImage1->setObjectName(QStringLiteral("SImage1"));
    SImage1->setGeometry(units::twipsRectToWholePixels(203, 120, 735, 615));
    SImage1->setBorderStyle(0);
    SImage1->setScaleMethod(2);
    // A missing picture leaves the area empty.
    SImage1->setFilePath(paths::binFile(QStringLiteral("Help.png")));
    SImage1->Refresh();

    SLabel1 = new fields::SLabel(this);
    SLabel1->setObjectName(QStringLiteral("SLabel1"));
    SLabel1->setGeometry(units::twipsRectToWholePixels(1013, 120, 2655, 615));
    SLabel1->setBorderStyle(0);
    FontText font;
    font.name = QStringLiteral("宋体");
    font.size = 9;
    SLabel1->setFieldFont(font.toQFont());

    auto button = [this](const char *name, const QString &caption, QRect geometry, const QString &result) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        // Keeps QDialog from making one of these the default button, so Enter does not choose
        // between a new row and an overwrite by accident.
        b->setAutoDefault(false);
        // The result text is captured by value because the lambda outlives this helper's
        // parameters.
        connect(b, &QPushButton::clicked, this, [this, result] { finish(result); });
        return b;
    };
    BtnNew = button("BtnNew", QStringLiteral("新增"), units::twipsRectToWholePixels(188, 930, 1095, 375), kResultNew);
    BtnCover = button("BtnCover", QStringLiteral("覆盖"), units::twipsRectToWholePixels(1388, 930, 1095, 375), kResultCover);
    BtnExit = button("BtnExit", QStringLiteral("退出"), units::twipsRectToWholePixels(2588, 930, 1095, 375), kResultClose);
    setTabOrder(BtnNew, BtnCover);
    setTabOrder(BtnCover, BtnExit);
    BtnNew->setFocus();
}

void ChoiceBox::finish(const QString &result)
{
    // Stored before done() ends the modal loop, since the caller reads it right after. The close
    // box does not come through here, so the text stays empty then.
    result_ = result;
    if (result == kResultNew)
        done(1);
    else if (result == kResultCover)
        done(2);
    else
        done(3);
}

QString askChoice(const QString &question, const QString &newCaption, const QString &coverCaption, QWidget *parent)
{
    // Empty captions are replaced before the call is filled in, so the dialog and a scripted
    // responder see the same button texts.
    const QString newText = newCaption.isEmpty() ? QStringLiteral("新增") : newCaption;
    const QString coverText = coverCaption.isEmpty() ? QStringLiteral("覆盖") : coverCaption;
    ui::Call call;
    call.kind = ui::Call::Kind::Message;
    call.text = question;
    call.title = ui::kAppTitle;
    call.buttons = ui::Buttons::YesNoCancel;
    call.icon = ui::Icon::Question;
    call.buttonCaptions = {newText, coverText, QStringLiteral("退出")};
    // Captures the local texts by reference, so the function may run only while message() below is
    // active.
    call.window = [&](QWidget *owner) {
        ChoiceBox box(owner);
        box.BtnNew->setText(newText);
        box.BtnCover->setText(coverText);
        box.SLabel1->setValue(question);
        core::runModal(box);
        const QString r = box.dialogResult();
        if (r == kResultNew)
            return ui::Answer::Yes;
        if (r == kResultCover)
            return ui::Answer::No;
        if (r == kResultClose)
            return ui::Answer::Cancel;
        // An empty result means that no button was pressed. OK carries it through the responder,
        // and the switch below turns it back into an empty text.
        return ui::Answer::OK;
    };
    switch (ui::responder().message(call, parent)) {
    case ui::Answer::Yes: return kResultNew;
    case ui::Answer::No: return kResultCover;
    case ui::Answer::Cancel: return kResultClose;
    default: return {};
    }
}

} // namespace tw::fillin
