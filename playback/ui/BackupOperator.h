#pragma once

#include "BackupAction.h"

#include <QObject>
#include <QPointer>

#include <memory>

class WorkThread;

// Drives the stream worker of one backup task: the worker opens the task's
// record stream in download mode and writes it into MP4 files through the
// operator's own player gateway (no window).
//
// The operator is its worker's receiver: progress (1005) and failures (1006)
// go on unchanged to the receiver of the task's Start, and a stream that
// cannot be opened (state 3) or a worker that ends without player or source
// (state 13, code 0) become failures (1006) there too, so no task is left
// downloading without progress.
//
// Threads: made, steered and destroyed on the GUI thread. The worker runs on
// the shared pool, which deletes it after its run; the pool thread tells the
// operator through a guard shared with the worker's finished signal, so the
// operator never calls a worker that is gone.
class BackupOperator : public QObject
{
    Q_OBJECT

public:
    enum State { Running = 0, Paused = 1, Stopped = 3 };
    // The failure code of a stream that ended or failed without one.
    static constexpr int kNoStreamCode = -10003;

    BackupOperator(const QString &key, QObject *parent);
    // Stops a worker still running, without closing its recording first
    // (the worker closes it when its loop ends).
    ~BackupOperator() override;

    // 0 on success; -1 on bad parameters or a stream source that cannot be
    // prepared; -10002 when the shared pool has no thread; else the result
    // of continuing the paused stream. A second Start of a running task does
    // nothing and answers 0.
    int startBackup(const BackupAction &action);
    // 0, or the stream's answer to the pause.
    int pauseBackup();
    // Always 0. Without stopThread the worker is only forgotten (it ended by
    // itself); with it a running worker is told to stop, its recording
    // closed first when stopRecording is set.
    int stopBackup(bool stopThread, bool stopRecording);

    State state() const { return m_state; }
    QString key() const { return m_key; }

protected:
    bool event(QEvent *event) override;

private:
    struct WorkerGuard;

    void forward(QEvent *event);

    const QString m_key;
    std::shared_ptr<WorkerGuard> m_guard; // the worker pointer, its lock and the player
    State m_state = Stopped;
    QPointer<QObject> m_receiver;
};
