#include "PlayerEventRelay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {

// One engine event on its way to the GUI thread, with the receiver it is for.
// Deleted by Qt after delivery, or with the relay's queue: the inner event
// goes with it unless it was handed on.
class RelayedEvent : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    RelayedEvent(const QPointer<QObject> &receiver, QEvent *event)
        : QEvent(type())
        , m_receiver(receiver)
        , m_event(event)
    {
    }
    ~RelayedEvent() override { delete m_event; }

    QPointer<QObject> m_receiver;
    QEvent *m_event;
};

} // namespace

PlayerEventRelay *PlayerEventRelay::instance()
{
    static PlayerEventRelay *relay = [] {
        auto *object = new PlayerEventRelay; // lives to the end of the process
        if (QCoreApplication::instance())
            object->moveToThread(QCoreApplication::instance()->thread());
        return object;
    }();
    return relay;
}

void PlayerEventRelay::post(const QPointer<QObject> &receiver, QEvent *event)
{
    if (!event)
        return;
    if (receiver.isNull()) {
        delete event;
        return;
    }
    QCoreApplication::postEvent(instance(), new RelayedEvent(receiver, event));
}

bool PlayerEventRelay::event(QEvent *event)
{
    if (event->type() != RelayedEvent::type())
        return QObject::event(event);
    auto *relayed = static_cast<RelayedEvent *>(event);
    QObject *receiver = relayed->m_receiver.data();
    if (!receiver)
        return true; // the receiver is gone: the event goes with the wrapper
    QEvent *inner = relayed->m_event;
    relayed->m_event = nullptr;
    if (receiver->thread() == QThread::currentThread()) {
        QCoreApplication::sendEvent(receiver, inner);
        delete inner;
    } else {
        QCoreApplication::postEvent(receiver, inner);
    }
    return true;
}
