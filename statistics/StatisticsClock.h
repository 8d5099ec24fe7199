#pragma once

#include <QDateTime>

#include <functional>

// "Now" for the statistics pages: the ranges of the chart pages and the
// schedule of the snapshot figures read it here, so that a test can set the
// clock instead of waiting for the wall clock. GUI thread only.
class StatisticsClock
{
public:
    static QDateTime now();
    // A null provider goes back to the local wall clock.
    static void setProvider(std::function<QDateTime()> provider);
};
