/*
 * Derives each interval from a base length and one shared divisor, read at every call, so a new
 * divisor affects only values fetched afterwards.
 */
#include "VideoWindowTimings.h"

#include <QtGlobal>

namespace {
int s_divisor = 1;

int scaled(int ms)
{
    // Integer division can reach 0, as in 300 / 1000, so the result is raised to 1 ms.
    return qMax(1, ms / s_divisor);
}
} // namespace

int VideoWindowTimings::reconnectMs()
{
    return scaled(5000);
}
int VideoWindowTimings::alarmTickMs()
{
    return scaled(500);
}
int VideoWindowTimings::alarmMaximizeMs()
{
    return scaled(10000);
}
int VideoWindowTimings::secondMs()
{
    return scaled(1000);
}
int VideoWindowTimings::streamInfoMs()
{
    return scaled(1000);
}
int VideoWindowTimings::temperatureMs()
{
    return scaled(600);
}
int VideoWindowTimings::longPressMs()
{
    return scaled(300);
}
int VideoWindowTimings::snapshotLabelMs()
{
    return scaled(1000);
}

void VideoWindowTimings::setDivisorForTests(int divisor)
{
    // At least 1, since scaled() divides by it.
    s_divisor = qMax(1, divisor);
}
