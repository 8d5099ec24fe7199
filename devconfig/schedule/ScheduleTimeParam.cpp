/*
 * Replaces the stored segment list unless both already share one buffer.
 */
#include "ScheduleTimeParam.h"

void ScheduleTimeParam::setTimeSegments(const QVector<ScheduleTimeSegment> &segments)
{
    if (m_segments.isSharedWith(segments))
        return;
    m_segments = segments;
}
