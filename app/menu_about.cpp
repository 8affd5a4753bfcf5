/*
 * Paints the about box in code, without an image file. The constructor fixes the window's size and
 * places the button, and paintEvent layers gradient, border and text at fixed positions that rely
 * on that size.
 */
#include "app/menu_about.h"
#include "platform/version.h"
#include "platform/messages.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace tw::app {

FrmAbout::FrmAbout(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setModal(true);
    setFixedSize(449, 261);
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("BtnExit"));
    close->setGeometry(360, 224, 73, 25);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmAbout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(38, 98, 170));
    g.setColorAt(1, QColor(214, 229, 250));
    p.fillRect(rect(), g);
    p.setPen(QColor(120, 150, 190));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height. Shrinking 449 x 261 to 448 x 260 keeps the right and bottom edges inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(24, 30, width() - 48, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CorvaneTallisk2013"));
    f.setPointSize(10);
    f.setBold(false);
    // The painter keeps its own copy of the font, so changes to f take effect only when it is set
    // again.
    p.setFont(f);
    const QString version = QString::fromLatin1(programVersion());
    p.drawText(QRect(26, 84, width() - 52, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("票据套打与出纳管理  版本 ") + version);
    p.setPen(QColor(40, 60, 90));
    p.drawText(QRect(26, 190, 320, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("【Corvane软件】"));
}

} // namespace tw::app
