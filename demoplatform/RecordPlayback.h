#pragma once

#include "RecordStream.h"

#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace demo {

// One session's record stream: a sender thread that takes the stream's
// frames and hands them to send() at the stream's pace (at once for a
// download, bounded by the frames still waiting to be written), then the end
// event -5020. Control codes come from the engine thread and take effect at
// once.
class RecordPlayback
{
public:
    static constexpr int kEndOfRange = -5020;

    // send runs on the sender thread; it queues the frame (or, with a
    // negative code, the event) for the session and returns at once.
    // framesInFlight counts what send queued and the session has not taken yet.
    RecordPlayback(std::unique_ptr<RecordStream> stream, bool isDownload,
        std::function<void(const MediaFrame *frame, int eventCode)> send,
        std::shared_ptr<std::atomic<int>> framesInFlight);
    ~RecordPlayback();

    int control(int code, const QString &playRecordTime, int speedCode);

private:
    void run();

    std::unique_ptr<RecordStream> m_stream;
    const bool m_isDownload;
    const std::function<void(const MediaFrame *, int)> m_send;
    const std::shared_ptr<std::atomic<int>> m_framesInFlight;
    std::mutex m_mutex; // guards the flags below
    std::condition_variable m_wake;
    bool m_isStopping = false;
    bool m_isControlled = false; // a control code came: stop waiting
    std::thread m_thread;
};

} // namespace demo
