#pragma once

#include <OstrelMessages.h>

// The attendance readings of a comparison notification's snapped source.
// An attendance event is a face (target type 0, the value the screen
// accepts); the comparison flag tells a comparison (1) from an attendance
// event (2); the attendance kind (1 other, 2 sign-in, 3 sign-out) travels
// in the sixth of the source's integers, the one that carries the
// measurement id of a measured face.
namespace AttendanceNotify {

enum NotificationKind { Comparison = 1, Attendance = 2 };

inline int stateValue(const OstrelSnapTargetSource &source)
{
    return source.target_type;
}

inline int notificationKind(const OstrelSnapTargetSource &source)
{
    return source.compare_flag;
}

inline int attendanceKind(const OstrelSnapTargetSource &source)
{
    return source.measure_id;
}

inline void setAttendanceKind(OstrelSnapTargetSource &source, int kind)
{
    source.measure_id = kind;
}

} // namespace AttendanceNotify
