#pragma once

#include <QDateTime>

#include <functional>

// "Now" for the health pages: the chart's seven days and the search's
// date field read it here, so that a test sets the clock instead of
// waiting for the wall clock. GUI thread only.
class HealthClock
{
public:
    static QDateTime now();
    // A null provider goes back to the local wall clock.
    static void setProvider(std::function<QDateTime()> provider);
};
