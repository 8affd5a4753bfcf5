#pragma once
#include "platform/db.h"
#include "platform/units.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

// What the bill dialogs share: the look of their small configuration grids
// (a header 450 twips high over the header picture, rows 300 to 450 twips)
// and the guard of their database steps.
namespace tw::registers {

inline void styleDialogGrid(QTableWidget *grid)
{
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(units::twipsToPixelsTruncated(300));
    grid->verticalHeader()->setMaximumSectionSize(units::twipsToPixelsTruncated(450));
    grid->horizontalHeader()->setFixedHeight(units::twipsToPixelsTruncated(450));
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(224,224,224); border-image: url(%1); }")
            .arg(paths::binFile(QStringLiteral("FixImage.jpg"))));
    grid->setFont(QFont(QStringLiteral("宋体"), 9));
}

// Runs a database step of a dialog's event; a failure shows its reason and
// gives false, so no exception leaves the event handler.
template <class Step>
bool dbStep(QWidget *parent, Step &&step)
{
    try {
        step();
        return true;
    } catch (const db::DbError &e) {
        ui::error(db::userMessage(e.message()), parent);
        return false;
    }
}

} // namespace tw::registers
