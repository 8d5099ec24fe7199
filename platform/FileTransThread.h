#pragma once

#include "KPTClientFileTranser.h"

#include <QRunnable>
#include <QString>

#include <condition_variable>
#include <mutex>

// One worker of the file-transfer service: takes tasks until the service
// stops and moves their files one after another. Owned by the service (not
// by the pool), so the SDK's callbacks, which carry the worker as their user
// pointer, never see it freed.
class KPTClientFileTranser::FileTransThread : public QRunnable
{
public:
    // The service's own state of a cancelled file; the SDK never sends it.
    static constexpr int kStateCancelled = 7;

    explicit FileTransThread(KPTClientFileTranser *owner);

    void run() override;

    // SDK threads. Stores a reported state unless the file was cancelled or
    // the report belongs to an earlier transfer; true when stored.
    bool setTransState(long transferHandle, int state, qint64 transferredBytes);
    // Any thread: marks the current file cancelled when the worker is
    // moving a file of that task.
    void cancelTask(int taskId);

    static int fileDownloadCallbackFun(
        int handle, long transferHandle, int state, long long transferredBytes, void *user);
    static int fileUploadCallbackFun(
        int handle, long transferHandle, int state, long long transferredBytes, void *user);

private:
    enum class Outcome { Done, Failed, Cancelled, Stopped };

    // The transfer record of the current file.
    struct Record {
        int state = 0;
        qint64 totalBytes = 0;
        qint64 transferredBytes = 0;
        int taskId = 0;
        long transferHandle = 0; // 0 while the open runs
    };

    void processTask(TransTaskInfo &task);
    Outcome transferFile(const TransTaskInfo &task, int index);
    // Notes why the current file failed (for the retry's log line).
    Outcome fail(const QString &why);
    Outcome upload(const TransTaskInfo &task, int index);
    Outcome download(const TransTaskInfo &task, int index);
    // Polls the opened transfer until it ends, fails, times out or stops.
    Outcome poll(const TransTaskInfo &task, int index);
    // Sleeps in short steps; false when the task was cancelled or the
    // service stops meanwhile.
    bool pause(int taskId, int ms) const;
    bool isCancelled(int taskId) const;
    void resetRecord(int taskId);
    void setOpened(long transferHandle, qint64 totalBytes);
    Record record() const;
    // Waits up to ms for a report or a cancel after the one counted in seen.
    void waitForReport(quint64 &seen, int ms);
    void post(const TransTaskInfo &task, int index, int progress) const;

    KPTClientFileTranser *const m_owner;
    TransTaskInfo m_task;
    mutable std::mutex m_mutex; // guards m_record and m_reports
    Record m_record;
    // Counts the reports stored and the cancels: the poll waits for the
    // next one instead of sleeping a whole step, so a small file ends as
    // soon as its last report is in.
    quint64 m_reports = 0;
    std::condition_variable m_reported;
    // The previous file's transfer, whose late reports are ignored.
    long m_retiredHandle = 0;
    // Why the current file failed; the worker's own thread only.
    QString m_failure;
};
