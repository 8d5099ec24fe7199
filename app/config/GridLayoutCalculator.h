#pragma once

#include <QMap>
#include <QRect>
#include <QVector>

// The rectangles of the windows of a video grid for a division mode:
//
//   mode  0 1x1   1 2x2   2 3x2 (3 columns)   5 3x3   6 4x4   8 8x8
//        10 5x5  11 6x6 (uniform grids, windows numbered row by row)
//   mode  3: 6 windows on 3x3 cells, window 1 over 2x2
//   mode  4: 8 windows on 4x4 cells, window 1 over 3x3
//   mode  7: 32 windows on 7x7 cells, a mosaic with larger windows 1, 2, 9, 12
//   mode  9: 4 windows on 4x3 cells, window 1 over 3x3
//
// A plain value with no side effects; any thread.
class GridLayoutCalculator
{
public:
    void setMode(int mode) { m_nMode = mode; }
    int mode() const { return m_nMode; }

    // Empties rects and fills it with window number (from 1) -> rectangle in
    // an area of width x height with its origin at (0, 0). The rectangles
    // touch without gaps and cover the area; an unknown mode leaves it empty.
    void calcRects(int width, int height, QMap<int, QRect> &rects) const;

    // total split into n parts of total / n, the first total % n one larger.
    static QVector<int> splitLength(int total, int n);

private:
    int m_nMode = 0;
};
