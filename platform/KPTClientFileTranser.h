#pragma once

#include "AppQuitTaskExec.h"
#include "TransTaskInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// Moves files between the local disk and the platform's servers through the
// SDK's file functions. Callers queue a TransTaskInfo and get its id back at
// once; ten workers on a pool of their own take the tasks in ascending id
// order and hand a FileTransStateChangedEvent (type 1004) per file to
// FileTransRelay, which gives it to the task's receiver on the GUI thread if
// the receiver still exists: progress 0-99 (only from 5 s after a file's
// open), then 100 when the file is done or -1 when it failed for good.
//
// A failed file makes the whole task start again from its first file while
// attempts are left (retryTimes); no final event is posted for that file,
// and the log line says why it failed. A download into a local path that
// another worker is fetching shares that transfer: it waits for it and is
// done when it left the file, and fetches the file itself only when it
// failed.
// A download is written to "<local>.part" (the one part file: callers name
// the final file, never a part of their own), created with the task's
// localPermissions before its first byte, and renamed over the local path in
// one step only when the transfer finished, so a local file that exists with
// data is always complete and is skipped (100 without a transfer) unless
// the task replaces it.
//
// Threads: addTransTask and cancelTransTask on any thread (the GUI thread
// and the workers, which queue their retries); the SDK's callbacks on its
// threads. The service's mutex guards the queue, the in-progress downloads
// and which worker runs which task; it is never held across an SDK call, a
// sleep or a worker's own lock.
class KPTClientFileTranser : public AppQuitTaskExec
{
public:
    static constexpr int kWorkerCount = 10;
    // Above this many waiting tasks a new task is refused.
    static constexpr int kMaxQueuedTasks = 10000;

    // The process's service, made on first use (GUI thread) and never
    // destroyed; its workers end with the program's quit tasks.
    static KPTClientFileTranser *getInstance();

    explicit KPTClientFileTranser(int workerCount = kWorkerCount);
    // Shuts down and waits for the workers.
    ~KPTClientFileTranser();
    KPTClientFileTranser(const KPTClientFileTranser &) = delete;
    KPTClientFileTranser &operator=(const KPTClientFileTranser &) = delete;

    // Queues a copy of the task under its id and returns the id. When more
    // than kMaxQueuedTasks wait, the task is not queued: its receiver gets a
    // -1 event for each of its files at once.
    int addTransTask(const TransTaskInfo &task);
    // Waiting tasks are removed; a running task stops its transfer, deletes
    // the partial download, is not retried and posts nothing more. Unknown
    // ids are ignored.
    void cancelTransTask(const QList<int> &taskIds);
    // Stops the workers: idle ones at once, running ones at their next poll
    // (their transfers are closed and post nothing more). Queued tasks are
    // abandoned without events. Blocks until every worker has returned.
    void shutdown();
    // The quit task of the process's service: shutdown().
    void execQuitTask(const bool &isQuitting) override;

    int queuedTaskCount() const;
    int runningTaskCount() const;
    // No task running or waiting (one look at both).
    bool isIdle() const;

    class FileTransThread;

private:
    friend class FileTransThread;

    // Worker side. takeTask blocks until a task is there (true) or the
    // service shuts down (false).
    bool takeTask(FileTransThread *worker, TransTaskInfo &task);
    void finishTask(FileTransThread *worker, int taskId);
    // Puts a failed attempt back under its id; false when the task was
    // cancelled meanwhile (or the service stops), and then it is finished.
    bool requeueTask(FileTransThread *worker, const TransTaskInfo &task);
    bool isTaskCancelled(int taskId) const;
    bool isStopping() const { return m_isStopping; }
    // The in-progress downloads by local path: false when the path is
    // taken already.
    bool beginDownload(const QString &localPath);
    void endDownload(const QString &localPath);

    mutable std::mutex m_mutex;
    std::condition_variable m_taskQueued;
    std::map<int, TransTaskInfo> m_queue;
    QStringList m_transing;
    std::map<int, FileTransThread *> m_running;
    std::set<int> m_cancelled;

    std::atomic<bool> m_isStopping { false };
    QThreadPool m_pool;
    std::vector<std::unique_ptr<FileTransThread>> m_workers;
};
