#include "AsyncAnswerRelay.h"

#include "KPTAsyncMessageRecvEvent.h"

#include <QCoreApplication>
#include <QDebug>

#include <memory>

std::atomic<int> AsyncAnswerRelay::s_answersAwaited { 0 };

void AsyncAnswerRelay::expectAnswer()
{
    ++s_answersAwaited;
}

void AsyncAnswerRelay::forgetAnswer()
{
    --s_answersAwaited;
}

int AsyncAnswerRelay::answersAwaited()
{
    return s_answersAwaited;
}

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
    // Owned by the queued call, so an answer whose call never runs (the
    // program quits first) is freed with it.
    struct Parcel {
        std::unique_ptr<ReceiverGuard> guard;
        std::unique_ptr<OstrelResponseMessage> response;
    };
    auto parcel = std::make_shared<Parcel>(Parcel { std::unique_ptr<ReceiverGuard>(guard),
        std::unique_ptr<OstrelResponseMessage>(response) });
    AsyncAnswerRelay *relay = instance();
    QMetaObject::invokeMethod(
        relay,
        [relay, parcel, requestId, result]() {
            relay->deliverOnGuiThread(parcel->guard.release(), requestId, result, parcel->response.release());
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
        forgetAnswer();
        return;
    }
    KPTAsyncMessageRecvEvent event(response, result, int(requestId));
    QCoreApplication::sendEvent(receiver, &event);
    // Only now: requests the receiver sent while handling it are counted.
    forgetAnswer();
}
