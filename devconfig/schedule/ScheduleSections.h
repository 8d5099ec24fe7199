#pragma once

#include "ScheduleTimeParam.h"
#include "ScheduleTimeSegment.h"
#include "ScheduleTimeText.h"

#include <QString>

// The weekly schedule as the platform's records carry it: sections of a day
// (0 Sunday .. 6 Saturday) and "HH-MM" start and end texts in std::string
// members day, start_time and end_time. Templates, so that every record kind
// with those members converts the one way.
namespace ScheduleSections {

// Every day, all day.
inline ScheduleTimeParam wholeWeek()
{
    constexpr int kSecondsPerDay = 86400;
    QVector<ScheduleTimeSegment> week;
    for (int day = 0; day < 7; ++day)
        week.append(ScheduleTimeSegment(day, 0, kSecondsPerDay));
    ScheduleTimeParam schedule;
    schedule.setTimeSegments(week);
    return schedule;
}

template <typename Sections> ScheduleTimeParam toSchedule(const Sections &sections)
{
    QVector<ScheduleTimeSegment> segments;
    for (const auto &section : sections) {
        segments.append(ScheduleTimeSegment(section.day, timeStringToSeconds(QString::fromStdString(section.start_time)),
            timeStringToSeconds(QString::fromStdString(section.end_time))));
    }
    ScheduleTimeParam schedule;
    schedule.setTimeSegments(segments);
    return schedule;
}

// One section per segment, in the schedule's order.
template <typename Sections> Sections fromSchedule(const ScheduleTimeParam &schedule)
{
    Sections sections;
    for (const ScheduleTimeSegment &segment : schedule.getTimeSegments()) {
        typename Sections::value_type section;
        section.day = segment.getDay();
        section.start_time = secondsToTimeString(segment.getStartTime()).toStdString();
        section.end_time = secondsToTimeString(segment.getEndTime()).toStdString();
        sections.push_back(section);
    }
    return sections;
}

} // namespace ScheduleSections
