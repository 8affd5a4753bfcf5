#include "cashier/dialog_parts.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tw::cashier {

ButtonRow buttonRow(QWidget *dialog, const QString &okCaption)
{
    ButtonRow row;
    row.layout = new QHBoxLayout;
    row.layout->addStretch();
    row.ok = new QPushButton(okCaption, dialog);
    row.ok->setObjectName(QStringLiteral("BtnOK"));
    row.cancel = new QPushButton(QStringLiteral("取  消"), dialog);
    row.cancel->setObjectName(QStringLiteral("BtnCancel"));
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}

} // namespace tw::cashier
