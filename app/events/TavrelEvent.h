#pragma once

#include <QEvent>

// Base of the program's own events. Work off the GUI thread (stream workers,
// SDK callbacks, transfer workers) posts them with QCoreApplication::postEvent;
// the receiver handles them in its event() override on its own thread. After
// posting, Qt's event queue owns the event and deletes it after delivery, or
// with the receiver when that goes first.
//
// Type numbers: 1001 to 1006 are fixed; GridLocateSuccessEvent takes 1008
// from Qt's registry before main runs.
class TavrelEvent : public QEvent
{
public:
    explicit TavrelEvent(QEvent::Type type);

    // Construction moment as a second count of the local date and time
    // fields (TimeConvert), exact until 2038-01-19.
    int m_nCreateTime;
};
