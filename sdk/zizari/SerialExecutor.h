#pragma once

#include <functional>
#include <memory>

namespace zizari {

// A thread of its own that runs posted tasks one after another, in posting
// order. The SDK delivers every callback through one of these, so no
// callback runs on a thread that called into the SDK and a callback may call
// back into the SDK (even close its own session or transfer) without
// deadlock: nobody ever joins an executor's thread.
//
// finish() lets the thread run what was posted and end; tasks posted later
// are dropped. waitForAllIdle() waits until every executor thread of the
// process has ended (for SDK clean-up in tests).
class SerialExecutor
{
public:
    SerialExecutor();
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor &) = delete;
    SerialExecutor &operator=(const SerialExecutor &) = delete;

    // False when the executor was finished already.
    bool post(std::function<void()> task);
    void finish();
    // Whether the calling thread is this executor's thread.
    bool isCurrentThread() const;

    static bool waitForAllFinished(int timeoutMs);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace zizari
