/*
 * Runs posted tasks in order on one detached thread per executor. The queue, its flag and its
 * mutex live in a State shared by owner and thread, so the executor may be destroyed, even from
 * one of its own tasks, while the thread still drains the queue. A process-wide count of running
 * threads stands in for joining them.
 */
#include "SerialExecutor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zizari {

namespace {

// Number of executor threads still running in the process.
std::mutex g_liveMutex;
std::condition_variable g_liveChanged;
int g_liveThreads = 0;

} // namespace

struct SerialExecutor::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool isFinishing = false;
    std::thread::id threadId;
};

SerialExecutor::SerialExecutor()
    : m_state(std::make_shared<State>())
{
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        // Counted before the thread starts, so waitForAllFinished cannot miss one that is just
        // starting.
        ++g_liveThreads;
    }
    std::shared_ptr<State> state = m_state;
    std::thread worker([state] {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(state->mutex);
                state->wake.wait(lock, [&] { return !state->tasks.empty() || state->isFinishing; });
                // Tested after the wait, so finishing ends the loop only once the queue is empty.
                if (state->tasks.empty())
                    break;
                task = std::move(state->tasks.front());
                state->tasks.pop_front();
            }
            // Run without the lock, so a task may post to its own executor or finish it.
            task();
        }
        std::lock_guard<std::mutex> lock(g_liveMutex);
        --g_liveThreads;
        g_liveChanged.notify_all();
    });
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Read before detach(), after which the std::thread no longer has an id.
        m_state->threadId = worker.get_id();
    }
    worker.detach();
}

SerialExecutor::~SerialExecutor()
{
    finish();
}

bool SerialExecutor::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->isFinishing)
            return false;
        m_state->tasks.push_back(std::move(task));
    }
    // Woken after the unlock, the thread finds the mutex free.
    m_state->wake.notify_one();
    return true;
}

void SerialExecutor::finish()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->isFinishing = true;
    m_state->wake.notify_one();
}

bool SerialExecutor::isCurrentThread() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->threadId == std::this_thread::get_id();
}

// True once the count is 0, false on timeout. Called from an executor's own task it can only time
// out, as that thread is itself counted.
bool SerialExecutor::waitForAllFinished(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(g_liveMutex);
    return g_liveChanged.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [] { return g_liveThreads == 0; });
}

} // namespace zizari
