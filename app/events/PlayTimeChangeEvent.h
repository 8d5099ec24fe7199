#pragma once

#include "TavrelEvent.h"

#include <QtGlobal>

// The play-time record the media engine fills. Receivers read only
// playTime, taken when it is greater than 0; the other fields travel as
// constructed.
struct PlayTimeInfo {
    int reserved = 0;
    qint64 playTime = 0; // seconds since 1970 of the frame being shown
    qint64 reservedTime = 0;
    int reservedFlag = 1;
};

// The play position of a stream, posted by the stream worker to its window
// when it moved by at least one second.
class PlayTimeChangeEvent : public TavrelEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1002);

    PlayTimeChangeEvent()
        : TavrelEvent(EventType)
    {
    }

    PlayTimeInfo m_playTime;
};
