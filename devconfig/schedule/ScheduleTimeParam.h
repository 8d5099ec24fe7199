#pragma once

#include "ScheduleTimeSegment.h"

#include <QMetaType>
#include <QVector>

// A weekly schedule: an implicitly shared list of segments. Read back from
// the schedule grid its segments are ordered by day and start, lie on
// half-hour steps and are maximal runs within one day.
class ScheduleTimeParam
{
public:
    ScheduleTimeParam() = default;

    QVector<ScheduleTimeSegment> getTimeSegments() const { return m_segments; }
    void setTimeSegments(const QVector<ScheduleTimeSegment> &segments);

    bool operator==(const ScheduleTimeParam &other) const { return m_segments == other.m_segments; }
    bool operator!=(const ScheduleTimeParam &other) const { return !(*this == other); }

private:
    QVector<ScheduleTimeSegment> m_segments;
};

Q_DECLARE_METATYPE(ScheduleTimeParam)
