#pragma once

#include "TavrelEvent.h"

#include <QString>

// Failure of a download or backup task. The flag is false when the
// download's connection closed and true for every other failure; the backup
// page passes it on when it stops the task.
class DownloadProcessFailedEvent : public TavrelEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1006);

    DownloadProcessFailedEvent(const QString &taskKey, const int &errorCode, const bool &flag)
        : TavrelEvent(EventType)
        , m_strTaskKey(taskKey)
        , m_nErrorCode(errorCode)
        , m_bFlag(flag)
    {
    }

    void getValues(QString &taskKey, int &errorCode, bool &flag) const
    {
        taskKey = m_strTaskKey;
        errorCode = m_nErrorCode;
        flag = m_bFlag;
    }

    QString m_strTaskKey;
    int m_nErrorCode;
    bool m_bFlag;
};
