#include "RecordPlayback.h"

#include <chrono>

namespace demo {

namespace {
// Frames queued for the session beyond this make the sender wait.
constexpr int kMaxFramesInFlight = 25;
} // namespace

RecordPlayback::RecordPlayback(std::unique_ptr<RecordStream> stream, bool isDownload,
    std::function<void(const MediaFrame *, int)> send, std::shared_ptr<std::atomic<int>> framesInFlight)
    : m_stream(std::move(stream))
    , m_isDownload(isDownload)
    , m_send(std::move(send))
    , m_framesInFlight(std::move(framesInFlight))
{
    m_thread = std::thread([this] { run(); });
}

RecordPlayback::~RecordPlayback()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int RecordPlayback::control(int code, const QString &playRecordTime, int speedCode)
{
    const int result = m_stream->control(code, playRecordTime, speedCode);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isControlled = true;
    }
    m_wake.notify_all();
    return result;
}

void RecordPlayback::run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The connection takes what it can: wait while the session is behind.
            while (!m_isStopping && m_framesInFlight->load() >= kMaxFramesInFlight)
                m_wake.wait_for(lock, std::chrono::milliseconds(2));
            if (m_isStopping)
                return;
            m_isControlled = false;
        }
        const RecordStream::Next next = m_stream->next();
        std::unique_lock<std::mutex> lock(m_mutex);
        switch (next.step) {
        case PlaybackClock::Step::End:
            lock.unlock();
            m_send(nullptr, kEndOfRange);
            lock.lock();
            m_wake.wait(lock, [this] { return m_isStopping || m_isControlled; });
            break;
        case PlaybackClock::Step::Wait:
            m_wake.wait(lock, [this] { return m_isStopping || m_isControlled; });
            break;
        case PlaybackClock::Step::Send:
            lock.unlock();
            m_send(&next.frame, 0);
            lock.lock();
            if (!m_isDownload && next.delayUs > 0)
                m_wake.wait_for(lock, std::chrono::microseconds(next.delayUs),
                    [this] { return m_isStopping || m_isControlled; });
            break;
        }
        if (m_isStopping)
            return;
    }
}

} // namespace demo
