#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// The conditions the alarm search frame hands to its result pages. A time
// range is one text: start, "~", end, both "yyyy-MM-dd HH:mm:ss". -99999
// marks "all states".

// Device, server and channel alarms.
struct DeviceAlarmSearchCondition {
    QString timeRange;
    int state = 0;
    QString deviceName; // may be empty
    QVector<int> alarmTypes;
};

// Over-temperature alarms.
struct OverTempAlarmSearchCondition {
    QString timeRange;
    int state = -99999;
    int libraryId = 1;
    QString libraryName;
    int knownPerson = 1; // 0 when the stranger entry was chosen
};

// Comparison and licence-plate alarms.
struct AlarmSearchCondition {
    QString timeRange;
    int state = -99999;
    int libraryId = 0;
    QString libraryName;
    QVector<int> alarmTypes;
};

Q_DECLARE_METATYPE(DeviceAlarmSearchCondition)
Q_DECLARE_METATYPE(OverTempAlarmSearchCondition)
Q_DECLARE_METATYPE(AlarmSearchCondition)
