#pragma once

#include "ZqLayoutInfo.h"

#include <QMap>
#include <QPair>
#include <QVector>

// What a saved layout tours: its polling interval and, per grid window, the
// channels the window shows in turn. A window with more than one channel
// rotates; an interval of 0 means no tour.
struct LayoutTourPlan {
    int pollingTime = 0; // seconds
    QMap<int, QVector<int>> windowChannels; // window id -> channel ids, in order

    // The cells in their stored order, each channel appended to its window.
    static LayoutTourPlan fromCells(int pollingTime, const QVector<LayoutinfoStruct> &cells);
    // The windows with more than one channel, in ascending id.
    QVector<int> rotatingWindows() const;
    // (first channel id, window id) of every window with channels, ascending.
    QVector<QPair<int, int>> firstChannelPairs() const;
    void clear();
};
