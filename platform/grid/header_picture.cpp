/*
 * Gives a header a fixed height and centred titles, and a picture behind its sections if the file
 * exists.
 */
#include "platform/grid/header_picture.h"
#include "platform/units.h"

#include "platform/paths.h"

#include <QFileInfo>
#include <QHeaderView>

namespace tw::grid {

void useConfigHeader(QHeaderView *header)
{
    // At 15 twips to the pixel, 450 twips are 30 pixels.
    header->setFixedHeight(units::twipsToPixelsTruncated(450));
    header->setDefaultAlignment(Qt::AlignCenter);
    if (const QString picture = paths::binFile(QStringLiteral("FixImage.jpg")); QFileInfo::exists(picture))
        header->setStyleSheet(
            QStringLiteral("QHeaderView::section { border-image: url(\"%1\") 0 0 0 0 stretch stretch; }").arg(picture));
}

} // namespace tw::grid
