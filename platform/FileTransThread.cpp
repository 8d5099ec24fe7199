#include "FileTransThread.h"

#include "FileReplace.h"
#include "FileTransRelay.h"

#include <ZizariSdk.h>

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 20;
constexpr int kRetryDelayMs = 200;
// Short transfers post no progress: only files still moving after this.
constexpr qint64 kProgressAfterMs = 5000;
constexpr int kPauseStepMs = 10;
// How long past its limit a download whose every byte is in waits for the
// end the platform still owes: a loaded platform sends it late, and giving
// up would fetch the whole file again.
constexpr qint64 kCompleteEndWaitMs = 30000;

bool isRunningState(int state)
{
    return state >= 0 && state <= 3;
}

bool isFinishedState(int state)
{
    return state == 4 || state == 5;
}

// The mode bits open(2) takes for Qt's permissions (the owner's and the
// user's flags are the same bits on this system).
mode_t modeOf(QFileDevice::Permissions permissions)
{
    if (permissions == QFileDevice::Permissions())
        return 0666; // the process's umask decides
    mode_t mode = 0;
    const QPair<QFileDevice::Permission, mode_t> bits[] = { { QFileDevice::ReadOwner, 0400 },
        { QFileDevice::WriteOwner, 0200 }, { QFileDevice::ReadUser, 0400 }, { QFileDevice::WriteUser, 0200 },
        { QFileDevice::ReadGroup, 0040 }, { QFileDevice::WriteGroup, 0020 }, { QFileDevice::ReadOther, 0004 },
        { QFileDevice::WriteOther, 0002 } };
    for (const auto &bit : bits) {
        if (permissions.testFlag(bit.first))
            mode |= bit.second;
    }
    return mode;
}

// A new, empty part file with its mode from the first moment (a stale one
// from an earlier run is removed first; a link there is never followed).
bool createPart(const QString &partPath, QFileDevice::Permissions permissions)
{
    // Callers name files in folders of their own, which may not exist yet.
    QDir().mkpath(QFileInfo(partPath).absolutePath());
    QFile::remove(partPath);
    const int fd = ::open(QFile::encodeName(partPath).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modeOf(permissions));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Both callbacks: store the state, and close the transfer the SDK reported
// as ended.
int onTransferState(
    long transferHandle, int state, long long transferredBytes, void *user, void (*closeTransfer)(long))
{
    if (!user) {
        qWarning() << "fileDownloadCallbackFun failed! p_pszUserData is null";
        closeTransfer(transferHandle);
        return 0;
    }
    auto *worker = static_cast<KPTClientFileTranser::FileTransThread *>(user);
    if (worker->setTransState(transferHandle, state, transferredBytes) && (state == 4 || state == 6))
        closeTransfer(transferHandle);
    return 0;
}

} // namespace

KPTClientFileTranser::FileTransThread::FileTransThread(KPTClientFileTranser *owner)
    : m_owner(owner)
{
    setAutoDelete(false);
}

void KPTClientFileTranser::FileTransThread::run()
{
    while (m_owner->takeTask(this, m_task)) {
        processTask(m_task);
        m_owner->finishTask(this, m_task.taskId);
    }
}

int KPTClientFileTranser::FileTransThread::fileDownloadCallbackFun(
    int, long transferHandle, int state, long long transferredBytes, void *user)
{
    return onTransferState(transferHandle, state, transferredBytes, user, KPT_downloadFileClose);
}

int KPTClientFileTranser::FileTransThread::fileUploadCallbackFun(
    int, long transferHandle, int state, long long transferredBytes, void *user)
{
    return onTransferState(transferHandle, state, transferredBytes, user, KPT_uploadFileClose);
}

bool KPTClientFileTranser::FileTransThread::setTransState(
    long transferHandle, int state, qint64 transferredBytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_record.state == kStateCancelled)
            return false;
        // A late report of the previous file's transfer must not end this one.
        const bool isOther = m_record.transferHandle != 0 ? transferHandle != m_record.transferHandle
                                                          : transferHandle == m_retiredHandle;
        if (isOther)
            return false;
        m_record.transferredBytes = transferredBytes;
        m_record.state = state;
        ++m_reports;
    }
    m_reported.notify_all();
    if (state == 5)
        qCritical() << "KPTClientFileTranser::FileTransThread Finished!! " << this;
    return true;
}

void KPTClientFileTranser::FileTransThread::cancelTask(int taskId)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_record.taskId != taskId)
            return;
        m_record.state = kStateCancelled;
        ++m_reports;
    }
    m_reported.notify_all();
}

void KPTClientFileTranser::FileTransThread::waitForReport(quint64 &seen, int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_reported.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_reports != seen; });
    seen = m_reports;
}

void KPTClientFileTranser::FileTransThread::resetRecord(int taskId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_record.transferHandle != 0)
        m_retiredHandle = m_record.transferHandle;
    m_record = Record();
    m_record.taskId = taskId;
}

void KPTClientFileTranser::FileTransThread::setOpened(long transferHandle, qint64 totalBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_record.transferHandle = transferHandle;
    m_record.totalBytes = totalBytes;
}

KPTClientFileTranser::FileTransThread::Record KPTClientFileTranser::FileTransThread::record() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_record;
}

bool KPTClientFileTranser::FileTransThread::isCancelled(int taskId) const
{
    return m_owner->isStopping() || m_owner->isTaskCancelled(taskId) || record().state == kStateCancelled;
}

bool KPTClientFileTranser::FileTransThread::pause(int taskId, int ms) const
{
    for (int slept = 0; slept < ms; slept += kPauseStepMs) {
        if (isCancelled(taskId))
            return false;
        QThread::msleep(kPauseStepMs);
    }
    return !isCancelled(taskId);
}

void KPTClientFileTranser::FileTransThread::post(const TransTaskInfo &task, int index, int progress) const
{
    FileTransRelay::deliver(
        task.receiver, task.transType, task.taskId, task.fileList.size(), index + 1, progress, task.userData);
}

void KPTClientFileTranser::FileTransThread::processTask(TransTaskInfo &task)
{
    qDebug() << "TransTask::processTransTask()";
    if (task.fileList.isEmpty()) {
        qDebug() << "TransTask::run recv invalidate task!";
        return;
    }
    if (task.clientHandle <= 0) {
        qWarning() << "TransTask::run clientHandle is invalidate!!" << task.clientHandle << "transType"
                   << task.transType;
        return;
    }
    for (int i = 0; i < task.fileList.size(); ++i) {
        QElapsedTimer fileTimer;
        fileTimer.start();
        const Outcome outcome = transferFile(task, i);
        if (outcome == Outcome::Cancelled || outcome == Outcome::Stopped) {
            qDebug() << "TransTask::run transTaskCanceled!" << task.taskId;
            return;
        }
        const bool isDone = outcome == Outcome::Done;
        if (!isDone && task.retryTimes - 1 > 0) {
            qCritical().noquote() << QStringLiteral("TransTask::run trans failed,file: %1,try again,times: "
                                                    "%2,taskid:%3,because: %4")
                                         .arg(task.fileList.at(i).first)
                                         .arg(task.retryTimes - 1)
                                         .arg(task.taskId)
                                         .arg(m_failure);
            if (!pause(task.taskId, kRetryDelayMs))
                return;
            --task.retryTimes;
            // The next attempt starts again at the first file.
            m_owner->requeueTask(this, task);
            return;
        }
        if (!isDone)
            qWarning().noquote() << "TransTask::run trans failed for good, file:" << task.fileList.at(i).first
                                 << "taskid:" << task.taskId << "because:" << m_failure;
        if (task.receiver) {
            qWarning() << "FileTransThread::run trans file" << task.fileList.at(i).second
                       << fileTimer.elapsed() << QThread::currentThreadId();
        }
        post(task, i, isDone ? 100 : -1);
    }
}

KPTClientFileTranser::FileTransThread::Outcome KPTClientFileTranser::FileTransThread::fail(const QString &why)
{
    m_failure = why;
    return Outcome::Failed;
}

KPTClientFileTranser::FileTransThread::Outcome KPTClientFileTranser::FileTransThread::transferFile(
    const TransTaskInfo &task, int index)
{
    resetRecord(task.taskId);
    m_failure.clear();
    const QPair<QString, QString> &file = task.fileList.at(index);
    if (file.first.isEmpty() || file.second.isEmpty()) {
        qDebug() << "TransTask::run trans failed! filename is null";
        return fail(QStringLiteral("no file name"));
    }
    if (isCancelled(task.taskId))
        return Outcome::Cancelled;
    return task.transType != 0 ? upload(task, index) : download(task, index);
}

KPTClientFileTranser::FileTransThread::Outcome KPTClientFileTranser::FileTransThread::upload(
    const TransTaskInfo &task, int index)
{
    const QString &localPath = task.fileList.at(index).first;
    const QString &remotePath = task.fileList.at(index).second;
    const QFileInfo local(localPath);
    if (!local.exists()) {
        qDebug() << "TransTask::run trans failed! file to upload not exist!" << localPath;
        return fail(QStringLiteral("the file to upload does not exist"));
    }
    long transferHandle = 0;
    const int code = KPT_uploadFileOpen(task.clientHandle, localPath.toUtf8().constData(),
        remotePath.toUtf8().constData(), fileUploadCallbackFun, this, &transferHandle);
    if (code != 0) {
        qDebug() << "TransTask::run KPT_uploadFileOpen failed!" << localPath << code;
        return fail(QStringLiteral("the platform refused the upload (%1)").arg(code));
    }
    qDebug() << "TransTask::run clientHandle start upload file !!" << localPath << remotePath;
    setOpened(transferHandle, local.size());
    const Outcome outcome = poll(task, index);
    // Also after a time-out or a cancel, so the platform stops sending.
    KPT_uploadFileClose(transferHandle);
    return outcome;
}

KPTClientFileTranser::FileTransThread::Outcome KPTClientFileTranser::FileTransThread::download(
    const TransTaskInfo &task, int index)
{
    const QString &localPath = task.fileList.at(index).first;
    const QString &remotePath = task.fileList.at(index).second;
    const QFileInfo local(localPath);
    // Only a finished download is ever renamed to the local path, so a file
    // with data there is complete.
    if (!task.isReplacing && local.exists() && local.size() > 0) {
        qDebug() << "KPTClientFileTranser::file exsits" << localPath;
        return Outcome::Done;
    }
    // Another worker is fetching the same file (cards of one person ask for
    // the same library picture together): this request shares that
    // transfer. It waits for its end and takes the file it left; only when
    // that transfer failed does it fetch the file itself.
    bool isShared = false;
    while (!m_owner->beginDownload(localPath)) {
        if (!isShared) {
            qDebug() << "KPTClientFileTranser::isTransing, sharing that download" << localPath;
            isShared = true;
        }
        if (!pause(task.taskId, kPollMs))
            return m_owner->isStopping() ? Outcome::Stopped : Outcome::Cancelled;
    }
    // Also when the path was free: another worker may have finished the
    // file since the look above (a task that renews the file takes it only
    // from a transfer it shared).
    if ((isShared || !task.isReplacing) && QFileInfo(localPath).size() > 0) {
        m_owner->endDownload(localPath);
        qDebug() << "KPTClientFileTranser::file fetched by another download" << localPath;
        return Outcome::Done;
    }
    const QString partPath = localPath + QStringLiteral(".part");
    if (!createPart(partPath, task.localPermissions)) {
        qDebug() << "TransTask::run trans failed! cannot create" << partPath;
        m_owner->endDownload(localPath);
        return fail(QStringLiteral("the part file %1 cannot be made").arg(partPath));
    }
    qDebug() << "KPTClientFileTranser::FileTransThread KPT_downloadFileOpen start!! " << this << localPath
             << remotePath;
    long transferHandle = 0;
    long long sizeBytes = 0;
    const int code = KPT_downloadFileOpen(task.clientHandle, partPath.toUtf8().constData(),
        remotePath.toUtf8().constData(), fileDownloadCallbackFun, this, &transferHandle, &sizeBytes);
    Outcome outcome = Outcome::Failed;
    if (code != 0) {
        qDebug() << "TransTask::run KPT_downloadFileOpen failed!" << localPath << code;
        fail(QStringLiteral("the platform refused the download (%1)").arg(code));
    } else {
        setOpened(transferHandle, sizeBytes);
        outcome = poll(task, index);
        KPT_downloadFileClose(transferHandle);
    }
    // The whole file takes the local path in one rename: what was there
    // (an empty file left by someone else, or the file a replacing task
    // renews) stays as it was until then.
    QString why;
    if (outcome == Outcome::Done && !FileReplace::commit(partPath, localPath, &why)) {
        qDebug() << "TransTask::run trans failed! cannot rename" << partPath << "to" << localPath << why;
        outcome = fail(QStringLiteral("the finished file cannot be renamed to its place: %1").arg(why));
    }
    if (outcome != Outcome::Done)
        QFile::remove(partPath);
    m_owner->endDownload(localPath);
    return outcome;
}

KPTClientFileTranser::FileTransThread::Outcome KPTClientFileTranser::FileTransThread::poll(
    const TransTaskInfo &task, int index)
{
    const QString &localPath = task.fileList.at(index).first;
    const QString &remotePath = task.fileList.at(index).second;
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    quint64 seen = 0;
    for (;;) {
        if (m_owner->isStopping())
            return Outcome::Stopped;
        const Record now = record();
        if (now.state == kStateCancelled || m_owner->isTaskCancelled(task.taskId))
            return Outcome::Cancelled;
        // The state before the clock: a transfer that ended while this
        // worker waited for its turn is done, however late it looks now.
        if (isFinishedState(now.state)) {
            qDebug() << "TransTask::run clientHandle file trans success" << localPath << remotePath;
            return Outcome::Done;
        }
        if (!isRunningState(now.state)) {
            qDebug() << "TransTask::run clientHandle file trans faile" << localPath << remotePath;
            return fail(QStringLiteral("the transfer reported state %1").arg(now.state));
        }
        const qint64 limitMs = qint64(task.timeout) * 1000;
        const bool isEveryByteIn
            = task.transType == 0 && now.totalBytes > 0 && now.transferredBytes >= now.totalBytes;
        if (sinceOpen.elapsed() > limitMs
            && (!isEveryByteIn || sinceOpen.elapsed() > limitMs + kCompleteEndWaitMs)) {
            qDebug() << "TransTask::run clientHandle file transe timeout" << localPath << remotePath;
            return fail(QStringLiteral("no end within %1 s (%2 of %3 bytes)")
                            .arg(isEveryByteIn ? (limitMs + kCompleteEndWaitMs) / 1000 : qint64(task.timeout))
                            .arg(now.transferredBytes)
                            .arg(now.totalBytes));
        }
        qDebug() << "TransTask::run clientHandle file transing" << localPath << remotePath << now.state
                 << now.transferredBytes << now.totalBytes;
        if (now.totalBytes > 0 && now.transferredBytes > 0 && now.transferredBytes < now.totalBytes
            && sinceOpen.elapsed() > kProgressAfterMs && task.receiver) {
            const int percent = int(double(now.transferredBytes) / double(now.totalBytes) * 100.0);
            qDebug() << "TransTask::run clientHandle file transing " << percent;
            post(task, index, percent);
        }
        // The next report wakes the worker at once; the step only bounds
        // how late a time-out, a stop or a cancel of the service is seen.
        waitForReport(seen, kPollMs);
    }
}
