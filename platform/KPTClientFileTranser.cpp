#include "KPTClientFileTranser.h"

#include "FileTransRelay.h"
#include "FileTransThread.h"

#include <QDebug>

KPTClientFileTranser *KPTClientFileTranser::getInstance()
{
    static KPTClientFileTranser *service = [] {
        auto *made = new KPTClientFileTranser; // lives to the end of the process
        appQuitTaskList.append(made);
        return made;
    }();
    return service;
}

KPTClientFileTranser::KPTClientFileTranser(int workerCount)
{
    // A pool of its own: the global one runs one thread per core, and the
    // workers hold their threads for as long as the service runs.
    m_pool.setMaxThreadCount(workerCount);
    m_pool.setExpiryTimeout(-1);
    for (int i = 0; i < workerCount; ++i) {
        m_workers.push_back(std::make_unique<FileTransThread>(this));
        m_pool.start(m_workers.back().get());
    }
}

KPTClientFileTranser::~KPTClientFileTranser()
{
    shutdown();
}

void KPTClientFileTranser::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_taskQueued.notify_all();
    m_pool.waitForDone();
}

void KPTClientFileTranser::execQuitTask(const bool &)
{
    shutdown();
}

int KPTClientFileTranser::addTransTask(const TransTaskInfo &task)
{
    qDebug() << "KPTClientFileTranser::addTransTask() taskid=" << task.taskId;
    bool isRefused = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        isRefused = int(m_queue.size()) > kMaxQueuedTasks;
        if (!isRefused)
            m_queue[task.taskId] = task;
    }
    if (isRefused) {
        // The queue is kept: its callers wait for their events. The new
        // task fails at once instead, each of its files as a worker would.
        qWarning() << "KPTClientFileTranser::addTransTask queue full, task refused" << task.taskId;
        for (int index = 1; index <= qMax(1, task.fileList.size()); ++index)
            FileTransRelay::deliver(
                task.receiver, task.transType, task.taskId, task.fileList.size(), index, -1, task.userData);
        return task.taskId;
    }
    m_taskQueued.notify_one();
    return task.taskId;
}

void KPTClientFileTranser::cancelTransTask(const QList<int> &taskIds)
{
    std::vector<std::pair<FileTransThread *, int>> running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int id : taskIds) {
            m_queue.erase(id);
            auto it = m_running.find(id);
            if (it != m_running.end()) {
                m_cancelled.insert(id);
                running.emplace_back(it->second, id);
            }
        }
    }
    // Outside the service's lock: the worker's record has a lock of its own.
    for (const auto &entry : running)
        entry.first->cancelTask(entry.second);
}

int KPTClientFileTranser::queuedTaskCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_queue.size());
}

int KPTClientFileTranser::runningTaskCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_running.size());
}

bool KPTClientFileTranser::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running.empty() && m_queue.empty();
}

bool KPTClientFileTranser::takeTask(FileTransThread *worker, TransTaskInfo &task)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_taskQueued.wait(lock, [this] { return m_isStopping || !m_queue.empty(); });
    if (m_isStopping)
        return false;
    auto first = m_queue.begin();
    task = first->second;
    m_queue.erase(first);
    m_running[task.taskId] = worker;
    return true;
}

void KPTClientFileTranser::finishTask(FileTransThread *worker, int taskId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_running.find(taskId);
    // A retry of the task may already run on another worker.
    if (it != m_running.end() && it->second == worker) {
        m_running.erase(it);
        m_cancelled.erase(taskId);
    }
}

bool KPTClientFileTranser::requeueTask(FileTransThread *worker, const TransTaskInfo &task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_running.find(task.taskId);
        if (it != m_running.end() && it->second == worker)
            m_running.erase(it);
        if (m_cancelled.erase(task.taskId) > 0 || m_isStopping)
            return false;
        // Moved from running to waiting in one step, so a cancel finds it in
        // one place or the other.
        m_queue[task.taskId] = task;
    }
    m_taskQueued.notify_one();
    return true;
}

bool KPTClientFileTranser::isTaskCancelled(int taskId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled.count(taskId) > 0;
}

bool KPTClientFileTranser::beginDownload(const QString &localPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_transing.contains(localPath))
        return false;
    m_transing.append(localPath);
    return true;
}

void KPTClientFileTranser::endDownload(const QString &localPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_transing.removeOne(localPath);
}
