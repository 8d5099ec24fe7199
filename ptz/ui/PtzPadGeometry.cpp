/*
 * Maps a point on the round pad to a sector and a sector to its action code, and separately limits
 * where a floating tool may be dragged. The functions keep no state. The -1 that sectorOf() gives
 * for a point off the disc stays -1 in codeOfSector().
 */
#include "PtzPadGeometry.h"

#include <PtzActionCodes.h>

#include <cmath>

namespace PtzPadGeometry {

int sectorOf(int x, int y, int diameter, const QRect &centreRect)
{
    if (diameter <= 0 || std::sqrt(double(x) * x + double(y) * y) > diameter * 0.5)
        return -1;
    int sector;
    // The axes are settled first because y / x below needs x != 0.
    if (x == 0) {
        sector = y == 0 ? 0 : (y > 0 ? 1 : 5);
    } else if (y == 0) {
        sector = x > 0 ? 7 : 3;
    } else {
        const double base = x < 0 ? 90.0 : 270.0;
        const int t = int(std::atan(double(y) / double(x)) * -57.2974);
        // The 22.5 centres each 45-degree sector on its direction: (-1, 1) gives t = 45, v = 1.5
        // and sector 2.
        const double v = (base - t + 22.5) / 45.0;
        sector = int(std::floor(v)) + 1;
        if (sector >= 9)
            sector = 1;
    }
    if (centreRect.isValid() && centreRect.contains(x, y))
        sector = 0;
    return sector;
}

int codeOfSector(int sector)
{
    using namespace PtzAction;
    static const int codes[] = { MoveUpRight, MoveDown, MoveDownLeft, MoveLeft, MoveUpLeft, MoveUp,
        MoveUpRight, MoveRight, MoveDownRight };
    return sector >= 0 && sector <= 8 ? codes[sector] : -1;
}

QPoint clampedDragPosition(QPoint wanted, QPoint origin, QSize areaSize, QSize toolSize)
{
    // The lower bound wins when the tool is larger than the area.
    const int x = qMax(origin.x(), qMin(wanted.x(), origin.x() + areaSize.width() - toolSize.width()));
    const int y = qMax(origin.y(), qMin(wanted.y(), origin.y() + areaSize.height() - toolSize.height()));
    return QPoint(x, y);
}

} // namespace PtzPadGeometry
