#pragma once

#include "WireEnvelope.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace zizari {

// One request waiting for its answer. A blocking call waits on the caller's
// thread (see SdkCore::waitFor); an asynchronous one carries the function
// that its session's dispatcher runs. Either is completed exactly once, by
// whoever takes it out of its session's pending table.
struct PendingCall {
    using Clock = std::chrono::steady_clock;
    // transportCode: 0 when an answer arrived (the answer is then in
    // answer), else -4010, -4011, -7017 or another SDK code.
    using AsyncDone = std::function<void(qint64 id, int transportCode, const WireEnvelope &answer)>;

    qint64 id = 0;
    AsyncDone onAsyncDone;
    Clock::time_point deadline = Clock::time_point::max();

    // Set by complete(); read after waitDone() returned true.
    int transportCode = 0;
    WireEnvelope answer;

    bool isAsync() const { return bool(onAsyncDone); }

    // Waits up to waitMs for complete(); true once it has run.
    bool waitDone(int waitMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return done.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return isDone; });
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool isDone = false;

public:
    // Stores the result and wakes a blocked caller. Called at most once.
    void complete(int code, WireEnvelope envelope)
    {
        std::lock_guard<std::mutex> lock(mutex);
        transportCode = code;
        answer = std::move(envelope);
        isDone = true;
        done.notify_all();
    }
};

} // namespace zizari
