#pragma once

#include "TavrelEvent.h"

// Result of locating a grid playback window to a time. Its type comes from
// Qt's registry of user event types (1008, as nothing else registers that
// number); receivers compare with EventType.
class GridLocateSuccessEvent : public TavrelEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1008);
    // The number the registry gave before main ran.
    static QEvent::Type registeredType();

    GridLocateSuccessEvent();

    // Set by the poster before posting.
    void setSuccess(const bool &success) { m_bSuccess = success; }
    bool isSuccess() const { return m_bSuccess; }

    bool m_bSuccess = false;
};
