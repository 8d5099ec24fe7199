#pragma once

#include <OstrelMessage.h>

#include <QObject>
#include <QPointer>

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

private:
    AsyncAnswerRelay() = default;
    static AsyncAnswerRelay *instance();
    void deliverOnGuiThread(
        ReceiverGuard *guard, long requestId, int result, OstrelResponseMessage *response);
};
