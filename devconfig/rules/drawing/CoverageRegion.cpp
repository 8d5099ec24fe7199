/*
 * Turns a coverage image into a QRegion by scanning each row for runs of non-zero bytes and
 * joining consecutive rows with identical runs into taller rectangles. rowRuns() supplies the runs
 * and fromImage() builds the bands from them, so the rectangle count follows changes in outline,
 * not the pixel count.
 */
#include "CoverageRegion.h"

#include <QVector>

#include <cstring>

namespace CoverageRegion {

namespace {
// The runs of one row as [left, right) pairs, scanning eight bytes at a
// time over empty stretches.
void rowRuns(const uchar *row, int left, int right, QVector<int> &runs)
{
    runs.clear();
    int x = left;
    while (x < right) {
        // Steps bytewise to a multiple of eight, so the word loop starts on such a column.
        while (x < right && (x & 7) != 0 && row[x] == 0)
            ++x;
        while (x + 8 <= right) {
            quint64 word;
            std::memcpy(&word, row + x, sizeof word);
            if (word != 0)
                break;
            x += 8;
        }
        while (x < right && row[x] == 0)
            ++x;
        if (x >= right)
            break;
        const int start = x;
        while (x < right && row[x] != 0)
            ++x;
        runs.append(start);
        runs.append(x);
    }
}
} // namespace

QRegion fromImage(const QImage &coverage, const QRect &within)
{
    const QRect area = within.intersected(coverage.rect());
    if (area.isEmpty() || coverage.format() != QImage::Format_Alpha8)
        return QRegion();
    // Rows with the same runs merge into one band, as QRegion keeps them.
    QVector<QRect> rects;
    QVector<int> previous;
    QVector<int> current;
    int bandTop = area.top();
    int bandStart = 0;
    const auto closeBand = [&](int bottomExclusive) {
        // Rectangles start one row high and are stretched here: the run [2, 5) on rows 0 to 2
        // becomes one 3 by 3 rectangle.
        for (int i = bandStart; i < rects.size(); ++i)
            rects[i].setBottom(bottomExclusive - 1);
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        rowRuns(coverage.constScanLine(y), area.left(), area.right() + 1, current);
        if (current == previous && y != area.top())
            continue;
        closeBand(y);
        bandTop = y;
        bandStart = rects.size();
        for (int i = 0; i < current.size(); i += 2)
            rects.append(QRect(current.at(i), bandTop, current.at(i + 1) - current.at(i), 1));
        previous.swap(current);
    }
    closeBand(area.bottom() + 1);
    QRegion region;
    // setRects() needs rectangles sorted by top, then left, without overlap, and of equal height
    // within a band; the scan order yields exactly that.
    if (!rects.isEmpty())
        region.setRects(rects.constData(), rects.size());
    return region;
}

} // namespace CoverageRegion
