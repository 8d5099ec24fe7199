#include "BackupOperator.h"

#include "DownloadProcessChangeEvent.h"
#include "DownloadProcessFailedEvent.h"
#include "PlayStateChangeEvent.h"
#include "WorkThread.h"
#include "ZqPlayer.h"

#include <QCoreApplication>
#include <QDebug>

#include <mutex>

// Shared by the operator and its worker's finished signal: the pool thread
// clears the pointer (under the lock) just before the pool deletes the
// worker, so the operator calls the worker only while it exists. The player
// gateway lives here too, so a worker still closing its file after the
// operator is gone writes through a gateway that exists; the last owner
// (the operator, or the worker's connection when the pool deletes it)
// deletes it.
struct BackupOperator::WorkerGuard {
    std::mutex mutex;
    WorkThread *worker = nullptr;
    std::unique_ptr<ZqPlayer> player = std::make_unique<ZqPlayer>();
};

namespace {
// Stream states of a worker (type 1001) that mean the download cannot run.
constexpr int kStateOpenFailed = 3;
constexpr int kStateEnded = 13;
} // namespace

BackupOperator::BackupOperator(const QString &key, QObject *parent)
    : QObject(parent)
    , m_key(key)
    , m_guard(std::make_shared<WorkerGuard>())
{
}

BackupOperator::~BackupOperator()
{
    stopBackup(true, false);
}

int BackupOperator::startBackup(const BackupAction &action)
{
    if (m_state != Stopped && m_state != Paused) {
        qDebug() << "startBackup is on!" << m_key;
        return 0;
    }
    m_state = Running;
    m_receiver = action.receiver;
    std::unique_lock<std::mutex> lock(m_guard->mutex);
    if (!m_guard->player || !m_receiver || action.URL.isEmpty() || action.folder.isEmpty() || action.prefix.isEmpty()
        || qint32(quint32(quint64(action.maxSizeMb) & 0xffffffffu)) <= 0) {
        qWarning() << "It has error params!" << m_key;
        return -1;
    }
    // A worker kept here has been started; once it has stopped (it ends by
    // itself when its connection drops) the pool owns it and a new one runs.
    WorkThread *worker = m_guard->worker;
    if (worker && worker->isStopped())
        worker = nullptr;
    if (!worker) {
        worker = new WorkThread;
        // Pool thread, just before the pool deletes the worker.
        connect(
            worker, &WorkThread::finished, worker,
            [guard = m_guard](void *finished) {
                std::unique_lock<std::mutex> lock(guard->mutex);
                if (guard->worker == finished)
                    guard->worker = nullptr;
            },
            Qt::DirectConnection);
        m_guard->worker = worker;
        worker->setPlayer(m_guard->player.get());
        worker->setFilePath(action.URL.toStdString());
        worker->setReceiver(QPointer<QObject>(this));
    }
    // A paused task keeps the recording opened at its first start.
    if (!worker->startRecordMediaStream(action.folder, action.prefix, action.maxSizeMb))
        qWarning() << "startRecordMediaStream failed" << m_key;
    if (!worker->isStopped())
        return worker->continuePlay(QString());
    if (!worker->initPlayer()) {
        qWarning() << "Player::playVideo initPlayer failed!" << m_key;
        m_guard->worker = nullptr;
        delete worker;
        return -1;
    }
    if (!worker->startThread()) {
        // The pool refused it: it never runs and is ours to delete.
        m_guard->worker = nullptr;
        delete worker;
        return WorkThread::kNoPoolThread;
    }
    return 0;
}

int BackupOperator::pauseBackup()
{
    if (m_state == Paused || m_state == Stopped) {
        qDebug() << "pauseBackup is on!" << m_key;
        return 0;
    }
    m_state = Paused;
    std::unique_lock<std::mutex> lock(m_guard->mutex);
    return m_guard->worker ? m_guard->worker->pausePlay() : 0;
}

int BackupOperator::stopBackup(bool stopThread, bool stopRecording)
{
    m_state = Stopped;
    std::unique_lock<std::mutex> lock(m_guard->mutex);
    WorkThread *worker = m_guard->worker;
    m_guard->worker = nullptr;
    if (!stopThread)
        return 0;
    if (!worker) {
        qDebug() << "WorkThread is NULL!" << m_key;
        return 0;
    }
    if (worker->isStopped()) {
        // Never started, or it stops by itself: it is not running its stream.
        return 0;
    }
    if (stopRecording)
        worker->stopRecordMediaStream();
    worker->stopThread();
    return 0;
}

void BackupOperator::forward(QEvent *event)
{
    if (m_receiver)
        QCoreApplication::sendEvent(m_receiver, event);
}

bool BackupOperator::event(QEvent *event)
{
    if (event->type() == DownloadProcessChangeEvent::EventType
        || event->type() == DownloadProcessFailedEvent::EventType) {
        forward(event);
        return true;
    }
    if (event->type() == PlayStateChangeEvent::EventType) {
        const auto *state = static_cast<PlayStateChangeEvent *>(event);
        const bool isOpenFailure = state->m_nPlayState == kStateOpenFailed;
        const bool isEndWithoutStream = state->m_nPlayState == kStateEnded && state->m_nValue == 0;
        if (isOpenFailure || isEndWithoutStream) {
            const int code = isOpenFailure && state->m_nValue != 0 ? state->m_nValue : kNoStreamCode;
            qWarning() << "backup stream failed" << m_key << state->m_nPlayState << code;
            DownloadProcessFailedEvent failure(m_key, code, true);
            forward(&failure);
        }
        return true;
    }
    return QObject::event(event);
}
