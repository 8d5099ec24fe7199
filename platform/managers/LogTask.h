#pragma once

#include "CuKPTClientManager.h"

#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class OstrelAddUserLogRequestMessage;

// The sending thread of the user-operation logs: takes the queued records
// in the order they were added and hands each to the SDK as an asynchronous
// request, answered to the log manager; a Logout record, after which the
// program ends, is sent and its answer waited for. A refused send counts as
// sent; a record is never sent twice. Records still queued when the thread
// stops are dropped.
class LogTask : public QThread
{
    Q_OBJECT

public:
    // answerReceiver: gets the answers (type 1003) on its own thread.
    explicit LogTask(QObject *answerReceiver, QObject *parent = nullptr);
    ~LogTask() override;

    // Any thread; returns at once.
    void append(std::unique_ptr<OstrelAddUserLogRequestMessage> message);
    // Ends the thread after the record it is sending; blocks until then.
    void stop();
    // No record queued, and none taken but not yet handed to the SDK.
    bool isIdle() const;

signals:
    // Emitted on this thread each time a Logout record (code 2) was answered
    // by the platform, refused, or not answered in the SDK's time.
    void loginoutfinished();

protected:
    void run() override;

private:
    std::unique_ptr<OstrelAddUserLogRequestMessage> takeNext();

    QObject *const m_answerReceiver;
    CuKPTClientManager m_sender;
    mutable std::mutex m_mutex; // guards m_queue, m_isSending and m_isStopping
    std::condition_variable m_queued;
    std::deque<std::unique_ptr<OstrelAddUserLogRequestMessage>> m_queue;
    bool m_isSending = false; // a record taken from the queue is on its way to the SDK
    bool m_isStopping = false;
};
