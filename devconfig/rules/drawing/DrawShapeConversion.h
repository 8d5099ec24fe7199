#pragma once

#include "DrawDoubleLineInfo.h"
#include "DrawLineInfo.h"

#include <QPolygonF>

class DrawShape;

// Figures to and from the percent records the pages exchange. width and
// height are the overlay's size in pixels at the time of the call. Loading
// takes point indices from the editor's counter, which it advances. A
// loaded coordinate that is not finite, or whose pixel value is too large
// for a float, refuses the whole figure: it would make every crossing test
// answer "no crossing" and the overlay's shape unbounded. Other values
// outside 0 to 100 load as given.
namespace DrawShapeConversion {

// Which record a line goes to or comes from: a single rule line, or the
// first or second half of a double line.
enum LineSlot { SingleLine, FirstOfPair, SecondOfPair };

// Only for a line (kind 2); false, and nothing written, otherwise.
bool toLineInfo(const DrawShape &shape, DrawLineInfo &out, int width, int height);
bool toLineInfo(const DrawShape &shape, LineSlot which, DrawDoubleLineInfo &out, int width, int height);
// False for an all-zero line or a non-finite coordinate.
bool fromLineInfo(
    const DrawLineInfo &item, LineSlot which, DrawShape &shape, int &nextPointIndex, int width, int height);
// Empty for a figure without points.
QPolygonF toPolygon(const DrawShape &shape, int width, int height);
// False for an empty polygon or a non-finite coordinate; true otherwise,
// also when the figure's point limit refused the points.
bool fromPolygon(const QPolygonF &polygon, DrawShape &shape, int &nextPointIndex, int width, int height);

QPointF toPercent(float x, float y, int width, int height);
void toPixels(const QPointF &percent, int width, int height, float &x, float &y);

} // namespace DrawShapeConversion
