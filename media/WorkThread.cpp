/*
 * Runs one stream on a thread of a shared pool, from opening its source to closing it. A worker
 * takes its source through initPlayer or setParseFile and is started with startThread; run then
 * plays the source while handleAVFrame and handleAVEvent take in what it delivers. Frames go to
 * the recorder and to the player or the grid signal, events to the window through
 * PlayerEventRelay. Once the stop flag is up, further frames, events and playback controls are
 * refused. Two process-wide tables, each under its own mutex, hold the current streams and the
 * last play time sent to each window.
 */
#include "WorkThread.h"

#include "DownloadProcessChangeEvent.h"
#include "DownloadProcessFailedEvent.h"
#include "ParseFile.h"
#include "ParseKPTFile.h"
#include "PlayStateChangeEvent.h"
#include "PlayTimeChangeEvent.h"
#include "PlayUrl.h"
#include "PlayerEventRelay.h"
#include "TimeConvert.h"
#include "ZqPlayer.h"

#include "MP4Recorder.h"
#include "TalkDataManage.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace {

// A pool of its own, so streams that hold a thread for their whole length do not use up Qt's
// global pool.
QThreadPool &pool()
{
    static QThreadPool *const instance = [] {
        auto *threads = new QThreadPool; // kept to the end of the process
        threads->setMaxThreadCount(WorkThread::kMaxPoolThreads);
        return threads;
    }();
    return *instance;
}

// Workers that have taken a source and have not ended yet. urls and owners share one key, the low
// 32 bits of the window id, and are changed together.
struct StreamTable {
    std::mutex mutex;
    int total = 0;
    int liveMain = 0;
    QMap<qint64, QString> urls;
    // The worker each URL is of: a worker that ends after its window's next
    // one started leaves that one's URL in place.
    QHash<qint64, const WorkThread *> owners;
};

StreamTable &streamTable()
{
    static StreamTable *const table = new StreamTable;
    return *table;
}

// Set by tests while no stream runs; read on the delivery threads.
WorkThread::FrameInputHook &frameInputHook()
{
    static WorkThread::FrameInputHook *const hook = new WorkThread::FrameInputHook;
    return *hook;
}

struct PlayTimeTable {
    std::mutex mutex;
    QHash<const QObject *, qint64> lastSecond;
};

PlayTimeTable &playTimeTable()
{
    static PlayTimeTable *const table = new PlayTimeTable;
    return *table;
}

qint64 wallSecond()
{
    return QDateTime::currentSecsSinceEpoch();
}

qint64 threadId()
{
    return qint64(quintptr(QThread::currentThreadId()));
}

QString timeText(qint64 seconds)
{
    QDateTime time;
    TimeConvert::getInstance()->secondsToDateTime(quint32(seconds), time);
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

qint64 secondsOf(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    unsigned long seconds = 0;
    if (time.isValid())
        TimeConvert::getInstance()->dateTimeToSeconds(seconds, time);
    return qint64(seconds);
}

} // namespace

WorkThread::WorkThread()
{
    // The pool deletes the worker when run returns. A worker the pool refused stays its caller's
    // to delete.
    setAutoDelete(true);
    pool();
}

WorkThread::~WorkThread()
{
    // A worker the pool refused never ran: undo what set-up did.
    releaseDecodeCallBack();
    leaveStreamTable();
    qDebug() << "------WorkThread::~WorkThread free play thread!";
}

void WorkThread::setFilePath(const std::string &path)
{
    m_strFilePath = path;
    m_strLogPath = PlayUrl::maskPassword(QString::fromStdString(path));
}

void WorkThread::setReceiver(const QPointer<QObject> &receiver)
{
    m_receiver = receiver;
    {
        PlayTimeTable &table = playTimeTable();
        std::unique_lock<std::mutex> lock(table.mutex);
        // Forgets the second last sent to this window. Otherwise a new play that starts in the
        // second where the former one ended would send no play time until the next second.
        table.lastSecond.remove(receiver.data());
    }
    if (m_pPlayer && m_pPlayer->hasStream()) {
        m_pPlayer->setDecodeCallBack(&WorkThread::decodeCallBack, this);
        m_bDecodeCallbackInstalled = true;
    }
}

bool WorkThread::isStopped()
{
    return m_bStopped.load();
}

void WorkThread::setStopped(bool isStopped)
{
    m_bStopped.store(isStopped);
}

bool WorkThread::initPlayer()
{
    if (m_strFilePath.empty()) {
        qWarning() << "call setFilePath first!";
        return false;
    }
    if (!m_pPlayer) {
        qWarning() << "call setPlayer first!";
        return false;
    }
    m_nSourceKind = ParseFileFactory::kindOf(m_strFilePath);
    if (m_nSourceKind == ParseFileFactory::Unknown)
        qWarning() << "unknow file format!";
    {
        std::unique_lock<std::mutex> lock(m_sourceMutex);
        m_pParseFile.reset(m_factory.create(m_nSourceKind));
        if (!m_pParseFile) {
            qWarning() << "unkonw file type!";
            return false;
        }
        m_pParseFile->setWindowId(m_nWinId);
        m_pParseFile->setPath(m_strFilePath);
    }
    adoptSource();
    return true;
}

// The worker takes ownership. Null just drops the source it had and leaves the stream table as it
// was.
void WorkThread::setParseFile(ParseFile *source)
{
    {
        std::unique_lock<std::mutex> lock(m_sourceMutex);
        m_pParseFile.reset(source);
        if (!source)
            return;
        source->setWindowId(m_nWinId);
    }
    adoptSource();
}

void WorkThread::adoptSource()
{
    m_nMode = m_pParseFile->playType();
    m_nStreamId = m_pParseFile->streamId();
    if (m_nMode == 2) {
        m_strChannelUid = m_pParseFile->channelUid();
        m_strStartTime = m_pParseFile->startTime();
        m_strEndTime = m_pParseFile->endTime();
        m_nDownloadBegin = secondsOf(m_strStartTime);
        m_nDownloadEnd = secondsOf(m_strEndTime);
    }
    StreamTable &table = streamTable();
    std::unique_lock<std::mutex> lock(table.mutex);
    // Counted once per worker: a second source replaces the URL below but does not raise the
    // counts.
    if (!m_bInStreamTable) {
        m_bInStreamTable = true;
        ++table.total;
        if (m_nMode == 0 && m_nStreamId == 1)
            ++table.liveMain;
    }
    table.urls.insert(m_nWinId & 0xffffffff, QString::fromStdString(m_strFilePath));
    table.owners.insert(m_nWinId & 0xffffffff, this);
    qDebug() << "WorkThread::initPlayer() totalStream " << table.total << " m_nMainStream " << table.liveMain
             << " StreamUrls " << table.urls.size();
}

void WorkThread::leaveStreamTable()
{
    StreamTable &table = streamTable();
    std::unique_lock<std::mutex> lock(table.mutex);
    // run and the destructor both come here; the flag lets just the first call count down.
    if (!m_bInStreamTable)
        return;
    m_bInStreamTable = false;
    --table.total;
    if (m_nMode == 0 && m_nStreamId == 1)
        --table.liveMain;
    const qint64 key = m_nWinId & 0xffffffff;
    if (table.owners.value(key) == this) {
        table.urls.remove(key);
        table.owners.remove(key);
    }
}

bool WorkThread::startThread()
{
    // Cleared before the pool gets the worker: run may begin at once, and its first events would
    // be deleted if the flag were still up.
    setStopped(false);
    qDebug().noquote() << "WorkThread::startThread start!" << logPath() << threadId() << m_nWinId;
    // After a successful tryStart the worker may already have run and been deleted, so nothing of
    // it is touched on that path.
    if (pool().tryStart(this))
        return true;
    qCritical() << "WorkThread::startThread no free thread can use!!" << pool().maxThreadCount() << m_nWinId;
    setStopped(true);
    return false;
}

// Raises the flag and does not wait: the worker keeps its thread until the source's play has
// returned and the source is closed.
void WorkThread::stopThread()
{
    qDebug().noquote() << "WorkThread::stopThread" << logPath() << threadId() << m_nWinId;
    setStopped(true);
}

void WorkThread::setFrameInputHookForTest(FrameInputHook hook)
{
    frameInputHook() = std::move(hook);
}

void WorkThread::setMaxPoolThreads(int count)
{
    pool().setMaxThreadCount(qBound(1, count, int(kMaxPoolThreads)));
}

bool WorkThread::waitForPool(int timeoutMs)
{
    return pool().waitForDone(timeoutMs);
}

void WorkThread::getStreamTable(int &total, int &liveMainCount, QMap<qint64, QString> &urls)
{
    StreamTable &table = streamTable();
    std::unique_lock<std::mutex> lock(table.mutex);
    total = table.total;
    liveMainCount = table.liveMain;
    urls = table.urls;
}

// --- Running ---------------------------------------------------------------

void WorkThread::run()
{
    // Set before the source is opened, so that the first frame and event find a listener.
    if (m_pParseFile)
        m_pParseFile->setListener(this);
    playVideo();
    // removeSource waits for a frame that is being sent, and none follows it. The capture thread
    // is therefore done with the source before the pool deletes this worker and the source with
    // it.
    if (m_pParseFile)
        TalkDataManage::getInstance()->removeSource(m_pParseFile.get());
    // A slot must not use the pointer once run has returned, because the pool then deletes the
    // worker.
    emit finished(this);
    leaveStreamTable();
    if (m_pParseFile)
        m_pParseFile->setListener(nullptr);
}

void WorkThread::playVideo()
{
    if (!m_pPlayer || !m_pParseFile) {
        qWarning() << " WorkThread::playVideo m_pobjLivePlayer or m_pParseFile is null, winId" << m_nWinId;
        postState(13, 0);
        return;
    }
    m_bFirstFrame = true;
    m_nLastFrameSecond = 0;
    m_nLastBitRateTick = 0;
    m_nReceivedBytes = 0;
    m_nLastSequenceId = 0;
    m_latencyGuard.reset();
    m_nDroppedLate = 0;
    if (m_nMode != 2) {
        m_pPlayer->setUseTimeStamp(1);
        m_pPlayer->setAutoResizeFlag(1);
        if (m_nMode == 0) {
            m_pPlayer->setLivePlayFlag(1);
            m_pPlayer->setMaxDelayTime(1000);
        } else if (m_nMode == 1) {
            m_pPlayer->setLivePlayFlag(0);
            m_pPlayer->setMaxDelayTime(100);
        }
    }
    qDebug().noquote() << "WorkThread::playKPT openDataSource start!" << logPath() << threadId() << m_nWinId;
    if (m_nMode != 2)
        postState(2, 0);
    const int opened = m_pParseFile->openDataSource();
    if (opened != 0) {
        qWarning().noquote() << "WorkThread::playKPT openDataSource failed!" << logPath() << threadId()
                             << m_nWinId;
        // endWith rather than postState: after a stop during the open the window hears nothing of
        // the failure, and otherwise the worker counts as stopped before the event goes out.
        endWith(new PlayStateChangeEvent(3, opened));
        return;
    }
    const int played = m_pParseFile->play();
    if (played != 0) {
        qWarning().noquote() << "WorkThread::playKPT play failed!" << played << logPath();
        if (m_nMode != 2)
            postState(13, played);
    }
    qDebug() << "------WorkThread::playVideo stopped, closeDataSource thread!";
    // Teardown begins once play has returned, so play has to keep the thread for the whole stream.
    // The recorder is ended after the source is closed, so a frame that arrives during the close
    // still finds it.
    releaseDecodeCallBack();
    m_pParseFile->closeDataSource();
    std::unique_lock<std::mutex> lock(m_recorderMutex);
    if (m_pMP4Recorder)
        m_pMP4Recorder->stopRecorder();
    m_pMP4Recorder.reset();
}

void WorkThread::releaseDecodeCallBack()
{
    // Called by playVideo, on a closed socket and by the destructor; the flag makes the later
    // calls do nothing.
    if (!m_bDecodeCallbackInstalled || !m_pPlayer)
        return;
    m_bDecodeCallbackInstalled = false;
    m_pPlayer->releaseDecodeCallBack(this);
}

// --- Events ----------------------------------------------------------------

void WorkThread::postEvent(QEvent *event)
{
    // The event belongs to this method until it is delivered, so a refused one is deleted here.
    if (isStopped()) {
        delete event;
        return;
    }
    deliver(event);
}

bool WorkThread::endWith(QEvent *event)
{
    // Stopped before the window hears of it: a play the window sends in
    // answer starts a new worker instead of finding this one still running.
    if (m_bStopped.exchange(true)) {
        // The worker was stopped already. The exchange lets one caller win, so the window gets at
        // most one ending event.
        delete event;
        return false;
    }
    // Not through postEvent, which would delete the event now that the flag is up.
    deliver(event);
    return true;
}

void WorkThread::deliver(QEvent *event)
{
    if (event->type() == PlayStateChangeEvent::EventType) {
        const int state = static_cast<PlayStateChangeEvent *>(event)->m_nPlayState;
        // State 6 only carries a bit rate. Were it remembered, handleTick would no longer find
        // state 5 and the reports would cease after the first.
        if (state != 6) {
            m_nLastState = state;
            qDebug() << "WorkThread::postEvent player state change to!" << state << m_nWinId;
        }
    }
    PlayerEventRelay::post(m_receiver, event);
}

void WorkThread::postState(int state, int code, int bitRate)
{
    auto *event = new PlayStateChangeEvent(state, code);
    event->m_nBitRate = bitRate;
    postEvent(event);
}

QEvent *WorkThread::downloadFailure(int code, bool flag) const
{
    return new DownloadProcessFailedEvent(downloadName(), code, flag);
}

QString WorkThread::downloadName() const
{
    return m_strChannelUid + QLatin1Char('_') + m_strStartTime + QLatin1Char('_') + m_strEndTime;
}

void WorkThread::postDownloadProgress(const QString &currentTime, int percent)
{
    postEvent(
        new DownloadProcessChangeEvent(m_strChannelUid, m_strStartTime, m_strEndTime, currentTime, percent));
}

void WorkThread::postDownloadFailure(int code, bool flag)
{
    postEvent(downloadFailure(code, flag));
}

// --- Frames (SDK stream thread) --------------------------------------------

void WorkThread::handleAVFrame(const ST_AVFrameData &frame)
{
    if (isStopped())
        return;
    const bool isVideo = frame.mediaType == PEMQ_MEDIA_VIDEO;
    if (isVideo) {
        m_nReceivedBytes.fetch_add(quint32(qMax(0, frame.dataLength)));
        m_nLastFrameSecond = wallSecond();
    }
    // handleAVEvent posts state 7 on a stream error; the next frame then announces state 5 again,
    // like a first frame.
    if (m_bFirstFrame || m_nLastState == 7) {
        qDebug().noquote() << "WorkThread::handleAVFrame recv first frame!" << logPath() << threadId()
                           << m_nWinId;
        // The first bit-rate report covers the seconds after the first frame.
        m_nLastBitRateTick = wallSecond();
        // Drops the bytes counted so far and puts this frame's back, as the add above has already
        // run.
        m_nReceivedBytes = isVideo ? quint32(qMax(0, frame.dataLength)) : 0;
        postState(5, 0);
        m_bFirstFrame = false;
    }
    if (isVideo) {
        const quint32 sequenceId = quint32(frame.sequenceId);
        if (m_nLastSequenceId == 0)
            m_nLastSequenceId = sequenceId;
        // Signed 64-bit values, so a step back stays small: 5 after 20 gives -15. Jumps of more
        // than 10 are logged and have no other effect.
        const qint64 jump = qint64(sequenceId) - qint64(m_nLastSequenceId);
        if (std::llabs(jump) > 10)
            qWarning().noquote() << " WorkThread::handleAVFrame frameSeqId misMatch!!!!!!!!!"
                                 << m_nLastSequenceId << sequenceId << logPath() << threadId() << m_nWinId;
        m_nLastSequenceId = sequenceId;
    }
    writeToRecorder(frame); // a local recording keeps every frame
    if (m_nMode == 2)
        return;
    if (m_nMode == 0 && !m_bGrid && !admitLiveFrame(frame, isVideo))
        return;
    // A grid master does not feed its own player: the signal passes its frames on for the grid
    // windows.
    if (m_bGrid) {
        qDebug() << "sendVideoFrame, nFrameTime: " << frame.timeStampUs / 1000000;
        emit sendVideoFrame(frame);
        return;
    }
    if (const FrameInputHook &hook = frameInputHook())
        hook(frame);
    const int result = m_pPlayer->inputAVFrame(&frame);
    if (result != 0) {
        qWarning().nospace() << "m_pobjLivePlayer->inputAVFrame failed, nRet = " << result
                             << ", winId =" << m_nWinId;
        // After other errors the next frame is tried as usual; only a full queue leads to a reset.
        if (result == PEMQ_ERR_QUEUE_FULL) {
            qWarning().nospace() << "bIsPlayBufferFullFlag true! drop  frameLen " << frame.dataLength
                                 << " sequenceId " << frame.sequenceId << ", time stamp is "
                                 << frame.timeStampUs / 1000 << ", frame type is " << frame.frameType
                                 << " winId" << m_nWinId;
            m_pPlayer->reset();
            // The frames after a reset cannot be decoded before a key frame.
            if (m_nMode == 0 && !m_bGrid) {
                m_latencyGuard.dropToNextKeyFrame();
                ++m_nDroppedLate;
            }
        }
    }
}

bool WorkThread::admitLiveFrame(const ST_AVFrameData &frame, bool isVideo)
{
    if (!isVideo)
        return !m_latencyGuard.isDropping(); // the sound of a dropped stretch goes too
    const bool wasDropping = m_latencyGuard.isDropping();
    // A steady clock, so that a change of the system time does not look like a late stream.
    const qint64 arrivalUs = qint64(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
    const bool isAdmitted
        = m_latencyGuard.admit(frame.timeStampUs, arrivalUs, frame.frameType == PEMQ_FRAME_KEY);
    // wasDropping was read before admit, so entering and leaving a dropped stretch are logged once
    // each and the frames between are not.
    if (!isAdmitted) {
        ++m_nDroppedLate;
        if (!wasDropping)
            qWarning().noquote() << "WorkThread live stream" << logPath() << "is"
                                 << m_latencyGuard.lastLagUs() / 1000
                                 << "ms behind: frames are dropped up to a key frame in time, winId" << m_nWinId;
    } else if (wasDropping) {
        qWarning().noquote() << "WorkThread live stream" << logPath() << "caught up at a key frame,"
                             << m_latencyGuard.framesOfLastDrop() << "frames dropped ("
                             << m_nDroppedLate.load() << "since it started), winId" << m_nWinId;
    }
    return isAdmitted;
}

// Writes the frame when recording; in download mode also reports progress.
// A failed write is reported; the frame still plays.
void WorkThread::writeToRecorder(const ST_AVFrameData &frame)
{
    std::unique_lock<std::mutex> lock(m_recorderMutex);
    if (!m_pMP4Recorder)
        return;
    // A copy, because frame is const and the rate may have to be filled in; the picture data is
    // shared, not copied.
    ST_AVFrameData copy = frame;
    if (copy.frameRate <= 0)
        copy.frameRate = 25;
    int error = 0;
    if (!m_pMP4Recorder->recordFrame(&copy, error)) {
        // Unlocked before posting, so no event leaves under the recorder's lock.
        lock.unlock();
        postDownloadFailure(error, true);
        return;
    }
    if (m_nMode != 2)
        return;
    const qint64 frameSecond = frame.timeStampUs / 1000000;
    if (m_nLastProgressSecond == 0) {
        m_nLastProgressSecond = frameSecond;
        return;
    }
    // With the mark at 100, a frame of second 101 is silent and one of 102 reports and moves the
    // mark. The distance counts both ways, so a step back of 2 reports as well.
    if (std::llabs(frameSecond - m_nLastProgressSecond) <= 1)
        return;
    m_nLastProgressSecond = frameSecond;
    const int percent = downloadPercent(frameSecond, m_nDownloadBegin, m_nDownloadEnd);
    lock.unlock();
    postDownloadProgress(timeText(frameSecond), percent);
}

// Whole percent of the span: from 1000 to 1200, a frame at 1050 gives 50 * 100 / 200 = 25. A frame
// at or past the end gives 99, since 100 is left to handleAVEvent and its code -5020. An empty or
// reversed span also gives 99, which keeps the divisor above zero.
int WorkThread::downloadPercent(qint64 frameSecond, qint64 begin, qint64 end)
{
    if (frameSecond >= end || end <= begin)
        return 99;
    return int((frameSecond - begin) * 100 / (end - begin));
}

// Code 4 ends the worker, -5019 and -5020 leave it running, and other negative codes report a
// broken stream. Zero and other positive codes are ignored.
void WorkThread::handleAVEvent(int code)
{
    if (code == 4) {
        qCritical().noquote() << "WorkThread::handleAVEvent socket closed!" << logPath() << threadId()
                              << m_nWinId;
        if (isStopped())
            return;
        if (m_nMode != 2)
            qCritical() << "WorkThread::handleAVEvent socket closed! error code "
                           "OSTREL_ERROR_SOCKET_CONNECTION_BROKEN";
        if (!endWith(m_nMode == 2 ? downloadFailure(4, false) : new PlayStateChangeEvent(13, -4011)))
            return;
        releaseDecodeCallBack();
        emit interrupt(m_nGeneration);
        return;
    }
    if (code == -5019 || code == -5020) {
        qDebug().noquote() << "WorkThread::handleAVEvent socket closed! " << logPath() << " threadId "
                           << threadId() << " winId " << m_nWinId << " p_nEventType " << code;
        if (isStopped())
            return;
        // The worker goes on, and the next frame, for instance after a locate, is announced with
        // state 5 again.
        m_bFirstFrame = true;
        if (m_nMode != 2)
            postState(13, code);
        if (code == -5020)
            postDownloadProgress(m_strEndTime, 100);
        return;
    }
    if (code < 0) {
        if (m_nMode == 2)
            postDownloadFailure(code, true);
        else
            postState(7, code);
        qDebug().noquote() << "------StateStreamBroken, " << logPath() << ", m_bStopped = " << isStopped()
                           << " threadId " << threadId() << " winId " << m_nWinId;
    }
}

void WorkThread::handleTick()
{
    // Silent until a first frame has brought state 5, and again after a broken stream until frames
    // return.
    if (m_nLastState != 5 || !m_pParseFile || (m_nMode != 0 && m_nMode != 1))
        return;
    const qint64 now = wallSecond();
    if (now - m_nLastBitRateTick < 3)
        return;
    // Read and cleared in one step, so bytes the stream thread adds meanwhile count for the next
    // report.
    const quint32 bytes = m_nReceivedBytes.exchange(0);
    // The divisor is the 3 seconds between reports times 1024: 384000 bytes are 3072000 bits and
    // give 1000. A report that comes later than 3 seconds is still divided by 3.
    const int bitRate = int(quint32(bytes * 8u) / 3072u);
    m_nLastBitRateTick = now;
    postState(6, 0, bitRate);
}

// Turns decoded pictures into play times, at most one event per window and second: pictures
// stamped 2000000 to 2999999 all give second 2, and the first of them is posted. The test is for a
// different second, not a later one, so a jump back is posted too.
int WorkThread::decodeCallBack(
    int handle, const uint8_t *picture, int pictureSize, const ST_PemqDecodedFrameInfo *info, void *user)
{
    auto *worker = static_cast<WorkThread *>(user);
    if (!info || info->timeStampUs <= 0 || !worker || worker->m_receiver.isNull())
        return 0;
    const QObject *receiver = worker->m_receiver.data();
    const qint64 second = info->timeStampUs / 1000000;
    {
        PlayTimeTable &table = playTimeTable();
        std::unique_lock<std::mutex> lock(table.mutex);
        // A window new to the table starts at 0, so times under one second post nothing for it.
        qint64 &last = table.lastSecond[receiver];
        if (last == second)
            return 0;
        last = second;
    }
    auto *event = new PlayTimeChangeEvent;
    event->m_playTime.playTime = second;
    worker->postEvent(event);
    return 0;
}

// --- Controls (GUI thread) -------------------------------------------------

#define WORKER_FORWARD(call)                                                                                 \
    do {                                                                                                     \
        if (!m_pParseFile || isStopped())                                                                    \
            return kNotRunning;                                                                              \
        return m_pParseFile->call;                                                                           \
    } while (false)

// The forwards call the source on the caller's thread. WORKER_FORWARD contains the return, so a
// statement placed after it would not run.
int WorkThread::pausePlay()
{
    WORKER_FORWARD(pause());
}
int WorkThread::continuePlay(const QString &time)
{
    WORKER_FORWARD(continuePlay(time));
}
int WorkThread::singleFrame(bool isForward)
{
    WORKER_FORWARD(singleFrame(isForward));
}
int WorkThread::setSpeed(int speedCode)
{
    WORKER_FORWARD(setSpeed(speedCode));
}
int WorkThread::drag(quint32 time)
{
    WORKER_FORWARD(drag(time));
}
int WorkThread::gridLocate(quint32 time)
{
    WORKER_FORWARD(gridLocate(time));
}

int WorkThread::locate(quint32 time)
{
    if (!m_pParseFile || isStopped())
        return kNotRunning;
    // Reset before the source moves; done afterwards, it could hit frames of the new position.
    if (m_pPlayer)
        m_pPlayer->reset();
    return m_pParseFile->locate(time);
}

int WorkThread::startTalk(int encoderType)
{
    if (!m_pParseFile || isStopped())
        return kNotRunning;
    if (!m_pPlayer) {
        qWarning() << "call setPlayer first!";
        return -1;
    }
    return TalkDataManage::startTalk(m_pParseFile.get(), m_pPlayer, encoderType);
}

int WorkThread::stopTalk()
{
    // For a stopped worker nothing is done here; run takes the source out of the distributor when
    // play ends.
    if (!m_pParseFile || isStopped())
        return kNotRunning;
    return TalkDataManage::stopTalk(m_pParseFile.get(), m_pPlayer);
}

bool WorkThread::startRecordMediaStream(const QString &folder, const QString &prefix, qint64 maxSizeMb)
{
    // Frames are written on the stream thread under this lock, so the recorder is not swapped
    // during a write.
    std::unique_lock<std::mutex> lock(m_recorderMutex);
    if (m_pMP4Recorder) {
        qWarning() << "WorkThread::startRecordMediaStream failed! in recording!";
        return false;
    }
    m_pMP4Recorder = std::make_unique<MP4Recorder>(m_pPlayer);
    // The size is narrowed to int: a negative one becomes 0, one above INT_MAX becomes INT_MAX.
    return m_pMP4Recorder->startRecorder(folder, prefix, int(qBound<qint64>(0, maxSizeMb, INT_MAX)));
}

bool WorkThread::stopRecordMediaStream()
{
    std::unique_lock<std::mutex> lock(m_recorderMutex);
    // Also the case after the stream has ended, since playVideo closes the recorder itself.
    if (!m_pMP4Recorder) {
        qWarning() << "WorkThread::stopRecordMediaStream failed! m_pMP4Recorder is null";
        return false;
    }
    m_pMP4Recorder->stopRecorder();
    m_pMP4Recorder.reset();
    return true;
}
