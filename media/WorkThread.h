#pragma once

#include "AVStreamListener.h"
#include "LiveLatencyGuard.h"
#include "ParseFileFactory.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRunnable>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class MP4Recorder;
class ParseFile;
class QEvent;
class ZqPlayer;

// Carries one stream from its source into one player: opens the source, runs
// its delivery loop, feeds every frame into the player library (or, for grid
// playback, out through sendVideoFrame), records to MP4 when asked, reports
// download progress, and tells the receiving window what happens. Every event
// goes through PlayerEventRelay, and none after the stop flag is set.
//
// Threads: made, set up, started, steered and stopped on the GUI thread (by
// its Player, or by a download task); run() opens, plays and closes on a
// thread of the shared pool (at most 128), which deletes the worker after
// run(); frames and stream events arrive on the platform SDK's stream
// threads; the decode callback runs on the player library's decode thread.
// Set up in this order: setGridFlag, setFilePath, setPlayer, setWindowId,
// setReceiver, initPlayer, startThread. A recording may be started before
// initPlayer (downloads do that).
class WorkThread : public QObject, public QRunnable, public AVStreamListener
{
    Q_OBJECT

public:
    // Answer of the forwarded controls without a source or once stopped.
    static constexpr int kNotRunning = 4;
    // The pool's size.
    static constexpr int kMaxPoolThreads = 128;
    // What a play answers when the pool had no thread for its worker
    // (OSTREL_ERROR_SCARCE_DECODE_ABILITY).
    static constexpr int kNoPoolThread = -10002;

    WorkThread();
    ~WorkThread() override;

    void setGridFlag(bool isGrid) { m_bGrid = isGrid; }
    void setFilePath(const std::string &path);
    void setPlayer(ZqPlayer *player) { m_pPlayer = player; }
    void setWindowId(qint64 windowId) { m_nWinId = windowId; }
    // The window that receives the events. Also forgets the last play time
    // reported to it and installs the decode callback on the player.
    void setReceiver(const QPointer<QObject> &receiver);
    // The player's stream generation, handed back with interrupt().
    void setGeneration(quint64 generation) { m_nGeneration = generation; }

    // Chooses the source by the path, makes it, gives it the window id and
    // the path, and enters the stream in the stream table. False when no
    // source fits ("unknow file format!", "unkonw file type!").
    bool initPlayer();
    // In place of initPlayer: a source made elsewhere (tests, tools); takes it.
    void setParseFile(ParseFile *source);
    // Hands the worker to the pool. False when the pool has no free thread:
    // the worker is then not run and stays the caller's to delete.
    bool startThread();
    // Sets the stop flag; the delivery loop ends within 100 ms.
    void stopThread();
    bool isStopped() override;

    // Forwarded controls: kNotRunning without a source or once stopped,
    // otherwise the source's result. Times in seconds since 1970.
    int pausePlay();
    int continuePlay(const QString &time);
    int singleFrame(bool isForward);
    int setSpeed(int speedCode);
    int locate(quint32 time);
    int drag(quint32 time);
    int gridLocate(quint32 time);
    int startTalk(int encoderType);
    int stopTalk();

    // Local MP4 recording of the frames that arrive: files of at most
    // maxSizeMb under folder, named after prefix. False when a recording is
    // already open.
    bool startRecordMediaStream(const QString &folder, const QString &prefix, qint64 maxSizeMb);
    bool stopRecordMediaStream();

    // The running streams: how many, how many live main streams (live,
    // stream 1), and their play URLs by window id. Any thread.
    static void getStreamTable(int &total, int &liveMainCount, QMap<qint64, QString> &urls);
    // Tests lower the pool's size; at most kMaxPoolThreads.
    static void setMaxPoolThreads(int count);
    // Ends every pooled worker's thread, waiting at most timeoutMs; true
    // when none runs any more.
    static bool waitForPool(int timeoutMs);

    // AVStreamListener, on the SDK's stream threads and the pool thread.
    void handleAVFrame(const ST_AVFrameData &frame) override;
    void handleAVEvent(int code) override;
    void handleTick() override;

    // Live frames left undecoded because they came too late (more than a
    // second behind, see LiveLatencyGuard) or because the player's queue
    // overflowed, since the stream started. Any thread.
    qint64 droppedLateFrames() const { return m_nDroppedLate; }
    // Tests: runs on the stream's delivery thread just before each frame
    // goes to the player (a hook that sleeps there starves the decoding).
    // Null removes it. Set it while no stream runs.
    using FrameInputHook = std::function<void(const ST_AVFrameData &frame)>;
    static void setFrameInputHookForTest(FrameInputHook hook);

    // Download progress of a frame at frameSecond in [begin, end]: 99 from
    // the end on, and for a range that ends where (or before) it begins;
    // computed in 64 bits, so a range of any length counts right.
    static int downloadPercent(qint64 frameSecond, qint64 begin, qint64 end);

    // The player library's decode callback; user is the worker.
    static int decodeCallBack(
        int handle, const uint8_t *picture, int pictureSize, const ST_PemqDecodedFrameInfo *info, void *user);

signals:
    // Pool thread, just before the worker ends (connect directly).
    void finished(void *worker);
    // SDK thread: the connection closed, the player is to stop its stream.
    void interrupt(quint64 generation);
    // SDK thread, grid playback: every frame (connect directly).
    void sendVideoFrame(const ST_AVFrameData &frame);

protected:
    void run() override;

private:
    void playVideo();
    // Hands the event to the relay unless the worker is stopped.
    void postEvent(QEvent *event);
    // The stream ended by itself: stops the worker, then hands the event
    // on. False (and the event dropped) when the worker was stopped already.
    bool endWith(QEvent *event);
    void deliver(QEvent *event);
    void postState(int state, int code, int bitRate = 0);
    void postDownloadProgress(const QString &currentTime, int percent);
    void postDownloadFailure(int code, bool flag);
    QEvent *downloadFailure(int code, bool flag) const;
    QString downloadName() const;
    void writeToRecorder(const ST_AVFrameData &frame);
    // Live streams: whether the frame goes to the player (drops are logged
    // and counted).
    bool admitLiveFrame(const ST_AVFrameData &frame, bool isVideo);
    void setStopped(bool isStopped);
    void releaseDecodeCallBack();
    void adoptSource();
    void leaveStreamTable();
    QString logPath() const { return m_strLogPath; }

    // Read on every frame: an atomic, not a lock.
    std::atomic<bool> m_bStopped { true };
    std::mutex m_sourceMutex;
    ParseFileFactory m_factory;
    std::unique_ptr<ParseFile> m_pParseFile;
    ZqPlayer *m_pPlayer = nullptr;
    std::string m_strFilePath;
    QString m_strLogPath; // the path with its password masked
    QPointer<QObject> m_receiver;
    qint64 m_nWinId = 0;
    int m_nSourceKind = ParseFileFactory::Unknown;
    std::atomic<bool> m_bFirstFrame { true };
    std::atomic<qint64> m_nLastFrameSecond { 0 };
    std::atomic<qint64> m_nLastBitRateTick { 0 };
    std::atomic<quint32> m_nReceivedBytes { 0 };
    std::atomic<int> m_nLastState { 1 };
    quint32 m_nLastSequenceId = 0; // stream thread only
    LiveLatencyGuard m_latencyGuard; // stream thread only
    std::atomic<qint64> m_nDroppedLate { 0 };
    std::mutex m_recorderMutex;
    std::unique_ptr<MP4Recorder> m_pMP4Recorder;
    int m_nMode = 0; // 0 live, 1 record playback, 2 download
    int m_nStreamId = 0;
    QString m_strChannelUid;
    QString m_strStartTime;
    QString m_strEndTime;
    qint64 m_nDownloadBegin = 0;
    qint64 m_nDownloadEnd = 0;
    qint64 m_nLastProgressSecond = 0; // stream thread only
    bool m_bGrid = false;
    bool m_bInStreamTable = false;
    bool m_bDecodeCallbackInstalled = false;
    bool m_bTalking = false;
    quint64 m_nGeneration = 0;
};
