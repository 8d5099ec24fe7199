/*
 * Groups the cells of a layout by window and answers from that map which windows rotate and what
 * each shows first.
 */
#include "LayoutTourPlan.h"

LayoutTourPlan LayoutTourPlan::fromCells(int pollingTime, const QVector<LayoutinfoStruct> &cells)
{
    LayoutTourPlan plan;
    plan.pollingTime = pollingTime;
    // Cells (window 1, channel 11), (2, 13), (1, 12) become 1: 11, 12 and 2: 13, so only window 1
    // rotates. A channel stored twice in a window counts twice.
    for (const LayoutinfoStruct &cell : cells)
        plan.windowChannels[cell.winId].append(cell.channelId);
    return plan;
}

QVector<int> LayoutTourPlan::rotatingWindows() const
{
    QVector<int> windows;
    for (auto it = windowChannels.cbegin(); it != windowChannels.cend(); ++it) {
        if (it.value().size() > 1)
            windows.append(it.key());
    }
    return windows;
}

QVector<QPair<int, int>> LayoutTourPlan::firstChannelPairs() const
{
    QVector<QPair<int, int>> pairs;
    for (auto it = windowChannels.cbegin(); it != windowChannels.cend(); ++it) {
        if (!it.value().isEmpty())
            pairs.append({ it.value().first(), it.key() });
    }
    return pairs;
}

void LayoutTourPlan::clear()
{
    pollingTime = 0;
    windowChannels.clear();
}
