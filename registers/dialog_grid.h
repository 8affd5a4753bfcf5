#pragma once
#include "platform/paths.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

// The look the small configuration grids of the bill dialogs share: a
// header 450 twips high over the header picture, rows 300 to 450 twips.
namespace tw::registers {

inline void styleDialogGrid(QTableWidget *grid)
{
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(300 / 15);
    grid->verticalHeader()->setMaximumSectionSize(450 / 15);
    grid->horizontalHeader()->setFixedHeight(450 / 15);
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(224,224,224); border-image: url(%1); }")
            .arg(paths::binFile(QStringLiteral("FixImage.jpg"))));
    grid->setFont(QFont(QStringLiteral("宋体"), 9));
}

} // namespace tw::registers
