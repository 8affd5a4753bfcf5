/*
 * Builds two small widget groups shared by dialogs: a number edit with step arrows, and a confirm
 * and cancel row.
 */
#include "printing/up_down.h"

#include "platform/num_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tw::printing {

QWidget *withUpDown(QLineEdit *edit, double min, double max, double step, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    // The edit's object name has to be set before the call, since the arrows' names are derived
    // from it.
    edit->setParent(box);
    h->addWidget(edit, 1);
    auto *v = new QVBoxLayout;
    v->setSpacing(0);
    const int half = std::max(8, edit->sizeHint().height() / 2);
    for (const int sign : {1, -1}) {
        auto *b = new QToolButton(box);
        b->setArrowType(sign > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, half);
        b->setAutoRepeat(true);
        b->setObjectName(edit->objectName() + (sign > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        QObject::connect(b, &QToolButton::clicked, edit, [edit, min, max, step, sign] {
            // With limits 1 to 5000 and step 1, an empty text counts as 0: Up gives 1, and Down
            // gives -1, which is raised to 1. Rounding to 4 decimals keeps repeated fractional
            // steps from showing binary remainders.
            const double v = std::clamp(num::val(edit->text()) + sign * step, min, max);
            edit->setText(num::numberToText(num::roundHalfEven(v, 4)));
        });
        v->addWidget(b);
    }
    h->addLayout(v);
    return box;
}

QHBoxLayout *dialogButtons(QWidget *parent, const QString &okCaption, QPushButton *&ok, QPushButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    ok = new QPushButton(okCaption, parent);
    cancel = new QPushButton(QStringLiteral("取  消"), parent);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

} // namespace tw::printing
