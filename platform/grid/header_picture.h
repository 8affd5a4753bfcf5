#pragma once

class QHeaderView;

namespace tw::grid {

// The header of the small configuration grids of dialogs: 450 twips high,
// centred titles over the picture Bin/FixImage.jpg stretched to each cell
// (plain sections when the picture is missing).
void useConfigHeader(QHeaderView *header);

} // namespace tw::grid
