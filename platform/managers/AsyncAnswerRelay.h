#pragma once

#include <OstrelMessage.h>

#include <QObject>
#include <QPointer>

#include <atomic>

// Carries asynchronous answers from the SDK's threads to their receivers on
// the GUI thread. The receiver is checked there, where it can only be
// destroyed, so nothing is ever delivered to a dead object; the response is
// freed exactly once, by the event or by the relay.
class AsyncAnswerRelay : public QObject
{
    Q_OBJECT

public:
    // The context an asynchronous request carries through the SDK.
    struct ReceiverGuard {
        QPointer<QObject> receiver;
    };

    // Any thread. Takes the guard and the response.
    static void deliver(ReceiverGuard *guard, long requestId, int result, OstrelResponseMessage *response);

    // Asynchronous requests sent whose answer has not yet been handled (or
    // dropped for a dead receiver). A receiver that sends further requests
    // while handling an answer keeps it above zero, so zero means that every
    // chain of requests has ended. The sender counts a request before it
    // leaves and takes it back when the SDK refuses it.
    static void expectAnswer();
    static void forgetAnswer();
    static int answersAwaited();

private:
    AsyncAnswerRelay() = default;
    static AsyncAnswerRelay *instance();
    void deliverOnGuiThread(
        ReceiverGuard *guard, long requestId, int result, OstrelResponseMessage *response);

    static std::atomic<int> s_answersAwaited;
};
