#pragma once

#include "TavrelEvent.h"

// One state of a file transfer, posted by the file-transfer service to the
// requesting object: progress 0 to 99 while running, 100 when the file is
// done, -1 when it failed; the file index counts from 1. The user data is the
// requester's and is not owned by the event.
class FileTransStateChangedEvent : public TavrelEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1004);

    // Note: the user data is the last argument but the second field.
    FileTransStateChangedEvent(
        int transType, int taskId, int fileCount, int fileIndex, int progress, void *userData)
        : TavrelEvent(EventType)
        , m_nTransType(transType)
        , m_pUserData(userData)
        , m_nTaskId(taskId)
        , m_nFileCount(fileCount)
        , m_nFileIndex(fileIndex)
        , m_nProgress(progress)
    {
    }

    int m_nTransType;
    void *m_pUserData;
    int m_nTaskId;
    int m_nFileCount;
    int m_nFileIndex;
    int m_nProgress;
};
