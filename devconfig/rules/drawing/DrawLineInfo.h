#pragma once

#include <QMetaType>
#include <QPointF>
#include <QVector>

// One rule line as the pages exchange it: its ends in percent (0 to 100) of
// the overlay's width and height. direction 0 is an arrow on the left seen
// from start toward end, 1 on the right; bothWays marks a line crossed
// either way (direction then means nothing). A plain value.
struct DrawLineInfo {
    QPointF start;
    QPointF end;
    int direction = 0;
    bool bothWays = false;
};

Q_DECLARE_METATYPE(DrawLineInfo)
