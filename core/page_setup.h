#pragma once
#include "platform/db.h"

#include <QString>
#include <optional>

class QWidget;

namespace tw::print {
class PrintSurface;
}

// The stored page setup of the windows that print a grid report (table
// 页面设置, one row per window key): printer, paper, orientation and
// margins, put on the print surface before the report is built and
// edited through the surface's page-setup dialog. Printing never creates
// a row; the first edit does.
namespace tw::core {

inline const QString kPageSetupTable = QStringLiteral("页面设置");
inline const QString kDataTablePageKey = QStringLiteral("资料表");

// A row as stored; an empty (Null or blank) column is nullopt and keeps
// the surface's value when applied.
struct PageSetupRecord {
    QString key;
    std::optional<QString> printer;
    std::optional<int> paperSize;
    std::optional<double> paperWidth;  // twips, as oriented
    std::optional<double> paperHeight;
    std::optional<bool> landscape;     // |横向| != 0
    std::optional<double> top, bottom, left, right;
};

std::optional<PageSetupRecord> readPageSetup(db::Connection &c, const QString &key);

// Puts the record on the surface in this order: the device (the first
// listed printer whose name equals it exactly, else the device stays),
// the paper size code, the height, then the width, the orientation, the
// margins. Height and width are read in the record's orientation; a size
// equal to the surface's keeps the paper code.
void applyPageSetup(print::PrintSurface &s, const PageSetupRecord &r);

// The key's record onto the surface; false (and nothing changed) when the
// key has none.
bool ApplyPageSetup(db::Connection &c, print::PrintSurface &s, const QString &key);

// Inserts the key's row when missing (else applies it), shows the page
// setup dialog and, when confirmed, writes the surface's printer, paper,
// orientation and margins into the row. True when stored.
bool EditPageSetup(db::Connection &c, print::PrintSurface &s, const QString &key, QWidget *parent = nullptr);

} // namespace tw::core
