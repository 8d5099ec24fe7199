#pragma once

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QString>

// How an alarm is named to the operator where he acts on it: its number,
// its time to the second, its device and channel. Alarms of one storm share
// their type, device and minute by the hundred; only these tell them apart.
class AlarmIdentity
{
    Q_DECLARE_TR_FUNCTIONS(AlarmIdentity)

public:
    // "yyyy-M-d h:m:s" (the platform's stored form, fields with or without
    // leading zeros) as "yyyy-MM-dd HH:mm:ss"; empty when it does not parse.
    static QString formatTime(const QString &stored);
    // One line: number, time, device and, for a channel's alarm, channel,
    // as the real-time list shows them. A time that does not parse is shown
    // as stored.
    static QString line(const OstrelAlarmMessage &alarm);
};
