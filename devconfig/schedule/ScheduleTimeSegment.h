#pragma once

#include <QMetaType>

// One armed range of a weekly schedule: a day (0 Sunday .. 6 Saturday) and a
// start (inclusive) and end (exclusive, at most 86400) in seconds after
// midnight.
class ScheduleTimeSegment
{
public:
    ScheduleTimeSegment() = default;
    ScheduleTimeSegment(int day, int startTime, int endTime)
        : m_day(day), m_startTime(startTime), m_endTime(endTime) { }

    int getDay() const { return m_day; }
    void setDay(int day) { m_day = day; }
    int getStartTime() const { return m_startTime; }
    void setStartTime(int seconds) { m_startTime = seconds; }
    int getEndTime() const { return m_endTime; }
    void setEndTime(int seconds) { m_endTime = seconds; }

    bool operator==(const ScheduleTimeSegment &other) const
    {
        return m_day == other.m_day && m_startTime == other.m_startTime && m_endTime == other.m_endTime;
    }
    bool operator!=(const ScheduleTimeSegment &other) const { return !(*this == other); }

private:
    qint32 m_day = 0;
    qint32 m_startTime = 0;
    qint32 m_endTime = 0;
};

Q_DECLARE_METATYPE(ScheduleTimeSegment)
