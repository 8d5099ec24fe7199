/*
 * Measures time from centre - span, subtracting the smaller unsigned value from the larger and
 * putting the sign back for earlier times.
 */
#include "GridRecordBar.h"

#include <cmath>

int GridRecordBar::timeToX(quint32 time) const
{
    const double perPixel = double(span()) * 3.0 / rect().width();
    const quint32 base = centerTime() - span();
    double d = (time >= base ? double(time - base) : double(base - time)) / perPixel;
    if (time < base)
        d = -d;
    return int(std::trunc(d)) - offset();
}
