#include "RecordPlayback.h"

#include <chrono>
#include <vector>

namespace demo {

namespace {
// Frames queued for the session beyond this make the sender wait.
constexpr int kMaxFramesInFlight = 25;
// A download goes out in bursts, as a recorder reading its disk sends it,
// rather than a frame at a time as the pictures are made here: at most this
// many frames or this long after the first one waits.
constexpr size_t kDownloadBurstFrames = 12;
constexpr auto kDownloadBurstWait = std::chrono::milliseconds(40);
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
    std::vector<MediaFrame> burst;
    std::chrono::steady_clock::time_point burstSince;
    // Called without the lock.
    const auto sendBurst = [&] {
        for (const MediaFrame &frame : burst)
            m_send(&frame, 0);
        burst.clear();
    };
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
        if (next.step != PlaybackClock::Step::Send)
            sendBurst();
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
            if (m_isDownload) {
                const auto now = std::chrono::steady_clock::now();
                if (burst.empty())
                    burstSince = now;
                burst.push_back(next.frame);
                if (burst.size() >= kDownloadBurstFrames || now - burstSince >= kDownloadBurstWait)
                    sendBurst();
            } else {
                m_send(&next.frame, 0);
            }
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
