#include "AsyncAnswerRelay.h"

#include "KPTAsyncMessageRecvEvent.h"

#include <QCoreApplication>
#include <QDebug>

AsyncAnswerRelay *AsyncAnswerRelay::instance()
{
    static AsyncAnswerRelay *relay = [] {
        auto *object = new AsyncAnswerRelay; // lives to the end of the process
        if (QCoreApplication::instance())
            object->moveToThread(QCoreApplication::instance()->thread());
        return object;
    }();
    return relay;
}

void AsyncAnswerRelay::deliver(
    ReceiverGuard *guard, long requestId, int result, OstrelResponseMessage *response)
{
    AsyncAnswerRelay *relay = instance();
    QMetaObject::invokeMethod(
        relay,
        [relay, guard, requestId, result, response]() {
            relay->deliverOnGuiThread(guard, requestId, result, response);
        },
        Qt::QueuedConnection);
}

void AsyncAnswerRelay::deliverOnGuiThread(
    ReceiverGuard *guard, long requestId, int result, OstrelResponseMessage *response)
{
    QObject *receiver = guard->receiver.data();
    delete guard;
    if (!receiver) {
        qDebug() << "kptAsyncMessageReqCallbackFun recve already deleted";
        delete response;
        return;
    }
    KPTAsyncMessageRecvEvent event(response, result, int(requestId));
    QCoreApplication::sendEvent(receiver, &event);
}
