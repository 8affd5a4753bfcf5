#pragma once
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tw::cashier {

// The row of the two buttons at the bottom right of a laid-out cashier
// dialog: BtnOK (its caption given) and BtnCancel "取  消".
struct ButtonRow {
    QHBoxLayout *layout = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
ButtonRow buttonRow(QWidget *dialog, const QString &okCaption = QStringLiteral("确  定"));

} // namespace tw::cashier
