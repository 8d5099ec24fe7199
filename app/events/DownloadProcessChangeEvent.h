#pragma once

#include "TavrelEvent.h"

#include <QString>

// Progress of a record download or backup task. The task is the channel
// UUID, start and end time (joined with "_" into the task key); the current
// time ("yyyy-MM-dd hh:mm:ss") is the position reached. Percent 0 to 99
// while running, 100 or more when finished; the final event carries the end
// time also as the current time.
class DownloadProcessChangeEvent : public TavrelEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1005);

    DownloadProcessChangeEvent(const QString &channelUUID, const QString &startTime, const QString &endTime,
        const QString &currTime, int percent)
        : TavrelEvent(EventType)
        , m_strChannelUUID(channelUUID)
        , m_strStartTime(startTime)
        , m_strEndTime(endTime)
        , m_strCurrTime(currTime)
        , m_nPercent(percent)
    {
    }

    void getValues(
        QString &channelUUID, QString &startTime, QString &endTime, QString &currTime, int &percent) const
    {
        channelUUID = m_strChannelUUID;
        startTime = m_strStartTime;
        endTime = m_strEndTime;
        currTime = m_strCurrTime;
        percent = m_nPercent;
    }

    QString m_strChannelUUID;
    QString m_strStartTime;
    QString m_strEndTime;
    QString m_strCurrTime;
    int m_nPercent;
};
