#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The pure rules of the PTZ widgets' geometry, kept apart so that tests can
// call them with plain numbers.
namespace PtzPadGeometry {

// The pad's sector of a point (x, y) relative to the disc's centre, y
// growing downwards: -1 for none (no disc, or outside it), 0 the centre,
// 1..8 clockwise from the bottom (1 down, 3 left, 5 up, 7 right). The
// angle is taken with the factor 57.2974, as the pads of this family always
// have; points inside the centre picture's rectangle (relative to the same
// centre) are sector 0.
int sectorOf(int x, int y, int diameter, const QRect &centreRect = QRect());

// The action code a press on a sector sends (sector 0 is the centre's 24).
int codeOfSector(int sector);

// Where a dragged floating tool may go: the wanted top-left corner, clamped
// so that the tool stays inside the area that starts at origin (global
// coordinates) and has areaSize.
QPoint clampedDragPosition(QPoint wanted, QPoint origin, QSize areaSize, QSize toolSize);

} // namespace PtzPadGeometry
