#pragma once
#include <QSet>
#include <QString>

class QAction;
class QHeaderView;
class QTableView;
class QWidget;

// Windows laid out at design positions (twips of another platform's font)
// keep their places but show every text whole at the font in use, and bars
// whose items come and go keep their separators between visible items.
namespace tw::fit {

// Grows a widget to its size hint's width when that is wider: its left edge
// stays, or its right edge when `keepRight`.
void fitWidth(QWidget *w, bool keepRight = false);

// Widens the shown sections of a header to their titles (with the style's
// margins) where they are narrower.
void fitHeaderSections(QHeaderView *header);

// The width a table view needs to show its shown columns whole: their
// widths, the row header, a vertical scroll bar and the frame.
int widthForColumns(const QTableView *view);
// The height a table view needs to show its header and `rows` rows.
int heightForRows(const QTableView *view, int rows);

// The separators of a tool bar or menu stand only between visible items:
// one at either end, or next to another, is hidden; the others are shown,
// except those in `keepHidden`.
void tidySeparators(QWidget *bar, const QSet<QAction *> &keepHidden = {});

} // namespace tw::fit
