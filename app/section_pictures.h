#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

// The pictures of the main window: the banner behind everything, the
// section bar with one heading marked open, the hover marks, the link
// icons and the cashier's workflow.
namespace tw::app::section {

QString sectionTitle(int section); // 票据打印, 票据管理, 出纳管理, 系统管理

QPixmap backgroundPicture();                 // 1680 x 1050
QPixmap barPicture(int openSection);         // 161 x 356
QPixmap hoverPicture(int section);           // 161 x 65
QPixmap linkIcon(int linkIndex);             // 32 x 32
QPixmap cashierPicture(QSize size);

} // namespace tw::app::section
