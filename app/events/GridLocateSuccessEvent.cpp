#include "GridLocateSuccessEvent.h"

namespace {

// The program's only registrations of event types, made before main in this
// order: 1008 first, then 1001 and 1002 (whose results are dropped; the
// numbers are taken so that no other registration receives them).
const QEvent::Type kGridLocateType = QEvent::Type(QEvent::registerEventType(1008));
const int kPlayStateReserved = QEvent::registerEventType(1001);
const int kPlayTimeReserved = QEvent::registerEventType(1002);

} // namespace

QEvent::Type GridLocateSuccessEvent::registeredType()
{
    Q_UNUSED(kPlayStateReserved)
    Q_UNUSED(kPlayTimeReserved)
    return kGridLocateType;
}

GridLocateSuccessEvent::GridLocateSuccessEvent()
    : TavrelEvent(registeredType())
{
}
