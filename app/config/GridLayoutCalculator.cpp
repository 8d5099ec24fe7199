/*
 * Turns a division mode and an area size into numbered window rectangles. calcRects looks the mode
 * up in the gridShapes table, splits width and height into cell sizes with splitLength, and lets
 * spanRect add up the cells a window covers. Window numbers follow the order of the spans, or run
 * row by row when a shape has none, so reordering spans renumbers windows.
 */
#include "GridLayoutCalculator.h"

#include <vector>

namespace {

// A window's cells: top-left column and row, columns and rows spanned.
struct CellSpan {
    int column;
    int row;
    int columns = 1;
    int rows = 1;
};

struct GridShape {
    int mode;
    int columns;
    int rows;
    std::vector<CellSpan> spans; // empty: uniform, one window per cell
};

// The small windows along the right column and bottom row of the modes with
// one large window in the top-left corner.
std::vector<CellSpan> cornerMosaic(int columns, int rows, int bigSide, bool withBottomRow)
{
    // Window 1 is the large one. The cells tile the grid only if columns is bigSide + 1, and rows
    // is bigSide + 1 with a bottom row or bigSide without: mode 4 gives 1 + 3 + 4 = 8 windows.
    std::vector<CellSpan> spans { { 0, 0, bigSide, bigSide } };
    for (int row = 0; row < bigSide; ++row)
        spans.push_back({ columns - 1, row });
    if (withBottomRow) {
        for (int column = 0; column < columns; ++column)
            spans.push_back({ column, rows - 1 });
    }
    return spans;
}

std::vector<CellSpan> mosaic32()
{
    std::vector<CellSpan> spans { { 0, 0, 2, 2 }, { 2, 0, 2, 2 } };
    for (int column = 4; column <= 6; ++column) {
        spans.push_back({ column, 0 });
        spans.push_back({ column, 1 });
    }
    spans.push_back({ 0, 2, 2, 2 });
    spans.push_back({ 0, 4 });
    spans.push_back({ 1, 4 });
    // Window 12, after 2 + 6 + 1 + 2 earlier ones; the loops below add 6 and 14 single cells,
    // which makes 32.
    spans.push_back({ 2, 2, 3, 3 });
    for (int column = 5; column <= 6; ++column) {
        for (int row = 2; row <= 4; ++row)
            spans.push_back({ column, row });
    }
    for (int row = 5; row <= 6; ++row) {
        for (int column = 0; column <= 6; ++column)
            spans.push_back({ column, row });
    }
    return spans;
}

const std::vector<GridShape> &gridShapes()
{
    // Built once, on the first call; the initialisation of a local static is thread-safe.
    static const std::vector<GridShape> shapes {
        { 0, 1, 1, {} },
        { 1, 2, 2, {} },
        { 2, 3, 2, {} },
        { 3, 3, 3, cornerMosaic(3, 3, 2, true) },
        { 4, 4, 4, cornerMosaic(4, 4, 3, true) },
        { 5, 3, 3, {} },
        { 6, 4, 4, {} },
        { 7, 7, 7, mosaic32() },
        { 8, 8, 8, {} },
        { 9, 4, 3, cornerMosaic(4, 3, 3, false) },
        { 10, 5, 5, {} },
        { 11, 6, 6, {} },
    };
    return shapes;
}

QRect spanRect(const QVector<int> &widths, const QVector<int> &heights, const CellSpan &span)
{
    // A span reaching past the split sizes gives an empty rectangle, which keeps sum from indexing
    // beyond the vectors.
    if (span.column + span.columns > widths.size() || span.row + span.rows > heights.size())
        return QRect(0, 0, 0, 0);
    auto sum = [](const QVector<int> &parts, int from, int to) {
        int total = 0;
        for (int i = from; i < to; ++i)
            total += parts[i];
        return total;
    };
    return QRect(sum(widths, 0, span.column), sum(heights, 0, span.row),
        sum(widths, span.column, span.column + span.columns), sum(heights, span.row, span.row + span.rows));
}

} // namespace

QVector<int> GridLayoutCalculator::splitLength(int total, int n)
{
    QVector<int> parts;
    if (n <= 0)
        return parts;
    parts.reserve(n);
    // Handing the remainder to the first parts keeps the sum equal to total: 10 into 3 gives 4, 3,
    // 3.
    for (int i = 0; i < n; ++i)
        parts.append(total / n + (i < total % n ? 1 : 0));
    return parts;
}

void GridLayoutCalculator::calcRects(int width, int height, QMap<int, QRect> &rects) const
{
    rects.clear();
    for (const GridShape &shape : gridShapes()) {
        if (shape.mode != m_nMode)
            continue;
        const QVector<int> widths = splitLength(width, shape.columns);
        const QVector<int> heights = splitLength(height, shape.rows);
        if (shape.spans.empty()) {
            int windowId = 1;
            for (int row = 0; row < shape.rows; ++row) {
                for (int column = 0; column < shape.columns; ++column)
                    rects.insert(windowId++, spanRect(widths, heights, { column, row }));
            }
        } else {
            int windowId = 1;
            for (const CellSpan &span : shape.spans)
                rects.insert(windowId++, spanRect(widths, heights, span));
        }
        return;
    }
}
