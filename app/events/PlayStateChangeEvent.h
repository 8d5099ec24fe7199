#pragma once

#include "TavrelEvent.h"

// A stream state, posted by the media engine to the video window that plays
// the stream. States: 3 playing error (value: the player's code), 5 first
// frame, 6 bit-rate report (m_nBitRate in kbit/s), 7 stream failed (value:
// the event code), 11 no free player (-10002), 12 stream not opened, 13
// connection closed (-4011) or stream ended (the event code).
class PlayStateChangeEvent : public TavrelEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1001);

    PlayStateChangeEvent(int playState, int value)
        : TavrelEvent(EventType)
        , m_nPlayState(playState)
        , m_nValue(value)
    {
    }

    int m_nPlayState;
    int m_nValue;
    int m_nBitRate = 0;
};
