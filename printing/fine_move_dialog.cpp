/*
 * Builds the dialog for one top and one left print position and ties the arrow buttons to its two
 * boxes. The arrows do not touch the stored values: the nudger reads and writes the box texts
 * through the callbacks set here, and confirm() turns those texts into TopValue and LeftValue. The
 * opener sets the two values first, then runs activate(), which copies them into the boxes.
 */
#include "printing/fine_move_dialog.h"

#include "core/form_icon.h"
#include "platform/messages.h"
#include "platform/num_text.h"
#include "printing/printing_link.h"
#include "printing/up_down.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace tw::printing {

FrmPreviewMove::FrmPreviewMove(std::unique_ptr<NudgeTimer> timer, QWidget *parent)
    : QDialog(parent), nudger_(timer ? std::move(timer) : makeNudgeTimer(), 0.5,
                               std::numeric_limits<double>::infinity())
{
    setObjectName(kFineMoveWindow);
    core::SetFormIcon(this);
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("打印属性(毫米)"), this);
    auto *g = new QGridLayout(group);
    TopEdit = new QLineEdit(group);
    TopEdit->setObjectName(QStringLiteral("TopEdit"));
    LeftEdit = new QLineEdit(group);
    LeftEdit->setObjectName(QStringLiteral("LeftEdit"));
    const Qt::ArrowType arrows[4] = {Qt::UpArrow, Qt::RightArrow, Qt::DownArrow, Qt::LeftArrow};
    for (int i = 0; i < 4; ++i) {
        Move1[i] = new QToolButton(group);
        Move1[i]->setArrowType(arrows[i]);
        Move1[i]->setObjectName(QStringLiteral("Move1_%1").arg(i));
        // The button's index is the direction handed to the nudger, so the order of arrows[] has
        // to agree with the nudger's numbering.
        connect(Move1[i], &QToolButton::pressed, this, [this, i] { nudger_.press(i); });
        connect(Move1[i], &QToolButton::released, this, [this] { nudger_.release(); });
    }
    g->addWidget(new QLabel(QStringLiteral("打印顶边距："), group), 0, 0);
    g->addWidget(withUpDown(TopEdit, -1000, 1000, 0.5, group), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("打印左边距："), group), 1, 0);
    g->addWidget(withUpDown(LeftEdit, -1000, 1000, 0.5, group), 1, 1);
    // The arrows as a cross beside the boxes: up, right, down, left.
    auto *cross = new QGridLayout;
    cross->addWidget(Move1[0], 0, 1);
    cross->addWidget(Move1[1], 1, 2);
    cross->addWidget(Move1[2], 2, 1);
    cross->addWidget(Move1[3], 1, 0);
    g->addLayout(cross, 0, 2, 2, 1);
    outer->addWidget(group);
    auto *buttons = dialogButtons(this, QStringLiteral("确  定"), BtnOK, BtnCancel);
    outer->addLayout(buttons);

    // "Down" is the vertical axis and "right" the horizontal one: a larger top margin moves the
    // field down, a larger left margin moves it right.
    nudger_.readDown = [this] { return TopEdit->text(); };
    nudger_.readRight = [this] { return LeftEdit->text(); };
    nudger_.writeDown = [this](const QString &t) { TopEdit->setText(t); };
    nudger_.writeRight = [this](const QString &t) { LeftEdit->setText(t); };
    nudger_.onNotNumber = [this] { ui::warn(kMsgPositionNotNumber, this); };

    connect(BtnOK, &QPushButton::clicked, this, &FrmPreviewMove::confirm);
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        ResultDlg = false;
        reject();
    });
}

void FrmPreviewMove::activate()
{
    ResultDlg = false;
    TopEdit->setText(num::numberToText(TopValue));
    LeftEdit->setText(num::numberToText(LeftValue));
}

void FrmPreviewMove::confirm()
{
    // Both texts must parse before either value is stored, so a bad left box leaves TopValue
    // unchanged too. The dialog stays open with the typed texts, and ResultDlg is still false from
    // activate().
    const auto top = num::toNumber(TopEdit->text()), left = num::toNumber(LeftEdit->text());
    if (!top || !left) {
        ui::warn(kMsgPositionNotNumber, this);
        return;
    }
    TopValue = *top;
    LeftValue = *left;
    ResultDlg = true;
    accept();
}

} // namespace tw::printing
