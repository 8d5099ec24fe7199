#include "LogTask.h"

#include <OstrelAddUserLogRequestMessage.h>
#include <OstrelAddUserLogResponseMessage.h>

#include <QDebug>

namespace {

// The operation code of a logout record.
constexpr int kLogoutOption = 2;

} // namespace

LogTask::LogTask(QObject *answerReceiver, QObject *parent)
    : QThread(parent)
    , m_answerReceiver(answerReceiver)
{
}

LogTask::~LogTask()
{
    stop();
}

void LogTask::append(std::unique_ptr<OstrelAddUserLogRequestMessage> message)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasEmpty = m_queue.empty();
        m_queue.push_back(std::move(message));
    }
    // The thread only waits on an empty queue: a burst wakes it once.
    if (wasEmpty)
        m_queued.notify_one();
}

void LogTask::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_queued.notify_one();
    wait();
}

std::unique_ptr<OstrelAddUserLogRequestMessage> LogTask::takeNext()
{
    // The queue is only ever looked at under its lock; an idle thread
    // sleeps until a record comes.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_isSending = false;
    m_queued.wait(lock, [this] { return m_isStopping || !m_queue.empty(); });
    if (m_isStopping)
        return nullptr;
    std::unique_ptr<OstrelAddUserLogRequestMessage> message = std::move(m_queue.front());
    m_queue.pop_front();
    m_isSending = true;
    return message;
}

bool LogTask::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty() && !m_isSending;
}

void LogTask::run()
{
    while (std::unique_ptr<OstrelAddUserLogRequestMessage> message = takeNext()) {
        if (message->getUserLog().get_log_type_option_id() != kLogoutOption) {
            m_sender.sendAsyncMessage(*message, m_answerReceiver);
            continue;
        }
        // The program ends once this record is through: it waits for the
        // platform's answer, since a record only handed to the SDK can still
        // be in its queue when the process ends (a busy machine).
        OstrelAddUserLogResponseMessage answer;
        const int result = m_sender.syncExchange(*message, answer);
        if (result != 0 || answer.getCode() != 0)
            qWarning() << "CuKPTClientLogManager user log not stored:" << result << answer.getCode();
        emit loginoutfinished();
    }
}
