/*
 * Tests the player library from outside, through its C exports. A typical test opens a player,
 * feeds it records from an EncodedClip and then checks counters, snapshots or what a callback saw.
 * Frames may be decoded on another thread after the input has returned, so tests poll with the
 * QTRY macros, and the objects that callbacks write to use a mutex or atomics. The PemqPlayerTest_
 * calls open a view inside: they read counters and can hold decoding back while frames pile up.
 * Tests of blocking calls use threads of their own, with guards that release them when a check
 * fails early.
 */
#include "CorvaneTestMain.h"
#include "EncodedClip.h"
#include "PemqPlayerSDK.h"

#include <QImage>
#include <QLibrary>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Compared with the library in both directions by exportsAreExactlyTheList, so adding or removing
// an export means changing this list too. Exports starting with PemqPlayerTest_ are exempt and
// don't belong here.
const QStringList kExports = {
    "Player_OpenStream",
    "Player_CloseStream",
    "Player_Play",
    "Player_Stop",
    "Player_Pause",
    "Player_SetSpeed",
    "Player_InputAVFrame",
    "Player_Reset",
    "Player_GetCurrentAVFrameTimeStamp",
    "Player_SetDecodeCallBack",
    "Player_SetUseTimeStamp",
    "Player_SetAutoResizeFlag",
    "Player_SetLivePlayFlag",
    "Player_SetMaxDelayTime",
    "Player_SetGridTypeFlag",
    "Player_SetStretchMode",
    "Player_SetDecodeMode",
    "Player_SetDrawVideoFlag",
    "Player_Refresh",
    "Player_ReShowWindow",
    "Player_RestoreVideo",
    "Player_PlaySound",
    "Player_StopSound",
    "Player_SetVolume",
    "Player_Snapshot",
    "PemqPlayer_SetCharSet",
    "Player_ZoomInVideoEx",
    "Player_ResizeVideoWnd",
    "Player_SetWindowViewPort",
    "Player_SetFisheyeMountType",
    "Player_SetFisheyeCeilingDesktopShowMode",
    "Player_SetFisheyeWallShowMode",
    "Player_SetPanoShowMode",
    "Player_SetAutoCruise",
    "Player_SetMouseButtonOperation",
    "Player_SetMouseDragOperation",
    "Player_SetMouseScrollOperation",
    "AudioCapture_SetStreamFormat",
    "AudioCapture_SetEncoderType",
    "AudioCapture_Start",
    "AudioCapture_Stop",
    "AudioCapture_SetCallback",
    "MP4Package_Open",
    "MP4Package_Write",
    "MP4Package_Close",
};

// Reads all counters afresh on each call, so two fields taken through two calls can come from
// different moments.
ST_PemqPlayerTestCounters countersOf(int handle)
{
    ST_PemqPlayerTestCounters counters {};
    PemqPlayerTest_GetCounters(handle, &counters);
    return counters;
}

// Opens a player on construction and closes it at the end of the scope.
struct OpenPlayer {
    // Stays 0 when no player could be opened, and 0 is refused as a handle, so the checks that
    // follow fail. Don't copy the struct: each copy would close the same handle.
    int handle = 0;
    OpenPlayer() { Player_OpenStream(&handle, 0, 0, 0); }
    ~OpenPlayer() { Player_CloseStream(handle); }
};

// Collects the stamps of decoded frames in the order the callback gets them. The callback can run
// on a thread of the library while the test reads, so both sides take the mutex.
struct DecodedTimes {
    std::mutex mutex;
    std::vector<int64_t> timeStampsUs;
    static int callback(int, const uint8_t *, int, const ST_PemqDecodedFrameInfo *info, void *user)
    {
        // The export takes a plain function, so the object comes back through the user pointer
        // given at registration.
        auto *self = static_cast<DecodedTimes *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->timeStampsUs.push_back(info->timeStampUs);
        return 0;
    }
    std::vector<int64_t> taken()
    {
        // Returns a copy made under the lock, which the test can walk through while further frames
        // arrive.
        std::lock_guard<std::mutex> lock(mutex);
        return timeStampsUs;
    }
};

StreamProfile profileOf(StreamProfile::Codec codec, int width, int height)
{
    // Whatever isn't set here keeps the defaults of StreamProfile, the frame rate among them.
    StreamProfile profile;
    profile.codec = codec;
    profile.size = QSize(width, height);
    return profile;
}
} // namespace

// Lets QtTest store a StreamProfile in a data column; addColumn and QFETCH with this type don't
// compile without it.
Q_DECLARE_METATYPE(StreamProfile)

class TestPemqPlayer : public QObject
{
    Q_OBJECT

private slots:
    void exportsAreExactlyTheList();
    void decodesAndSnapshots_data();
    void decodesAndSnapshots();
    void snapshotFailures();
    void fullQueueAnswersMinus13UntilReset();
    void pausedPlayerStepsOneFramePerInput();
    void liveDropsFramesBehindTheMaximumDelay();
    void liveFramesDecodeOnTheInputtingThread();
    void closeWaitsForACallbackOnAnInputtingThread();
    void undecodableDataIsCountedAndSkipped();
    void waitsForAKeyFrameAfterReset();
    void recordsArgumentsOfPassThroughExports_data();
    void recordsArgumentsOfPassThroughExports();
    void badHandlesAndTheLimitOfPlayers();
    void closeFromTheDecodeCallback();
    void talkCaptureDeliversEncodedFrames();
    void soundFramesAreCountedWithoutADevice();
    void oneTalkCaptureForThePlayers();
    void settingTheDecodeCallbackWaitsForItsRunningCall();
    void badHandlesAreCounted();
};

// Lists the functions in the library's dynamic symbol table with nm and compares them with
// kExports in both directions. It then loads the library and looks up each name, as a program
// using it at run time would.
void TestPemqPlayer::exportsAreExactlyTheList()
{
    const QString path = QString(CORVANE_PROGRAM_DIR) + "/libPemqPlayerSDK.so";
    QProcess nm;
    nm.start("nm", { "-D", "--defined-only", path });
    QVERIFY(nm.waitForFinished(30000));
    QSet<QString> exported;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A defined symbol has three fields: address, type letter and name. The letters kept are
        // those of functions in the code section, weak symbols and indirect functions, so exported
        // data isn't compared. The empty piece after the last line end has one field and drops
        // out.
        if (fields.size() == 3 && QByteArray("TtWi").contains(fields.at(1)))
            exported.insert(QString::fromLatin1(fields.at(2)));
    }
    // No function may be exported beyond the list, except the test calls.
    for (const QString &name : exported) {
        if (!name.startsWith("PemqPlayerTest_"))
            QVERIFY2(kExports.contains(name), qPrintable(name));
    }
    // The other direction: a listed name that the library lacks fails here.
    for (const QString &name : kExports)
        QVERIFY2(exported.contains(name), qPrintable(name));

    QLibrary library(path);
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    for (const QString &name : kExports)
        QVERIFY2(library.resolve(name.toLatin1().constData()), qPrintable(name));
}

void TestPemqPlayer::decodesAndSnapshots_data()
{
    QTest::addColumn<StreamProfile>("profile");
    QTest::newRow("H.264 640x360") << profileOf(StreamProfile::Codec::H264, 640, 360);
    QTest::newRow("H.265 320x180") << profileOf(StreamProfile::Codec::H265, 320, 180);
}

// Feeds 30 frames and follows them through each way out of the player: the callback's stamps, the
// stamp of the frame on screen, and snapshots in both formats.
void TestPemqPlayer::decodesAndSnapshots()
{
    QFETCH(StreamProfile, profile);
    const EncodedClip clip(profile, 30);
    OpenPlayer player;
    DecodedTimes decoded;
    QCOMPARE(Player_SetDecodeCallBack(player.handle, &DecodedTimes::callback, &decoded), 0);
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        QCOMPARE(Player_InputAVFrame(player.handle, &record), 0);
    }
    // An input only has to accept the frame, so the test waits for the last one to be shown before
    // it reads the stamps.
    QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(clip.size()));
    const std::vector<int64_t> times = decoded.taken();
    QCOMPARE(int(times.size()), clip.size());
    // Together with the count above this shows that the callback got all frames in stream order.
    QVERIFY(std::is_sorted(times.begin(), times.end()));
    QCOMPARE(times.front(), clip.record(0).timeStampUs);

    int64_t onScreen = -1;
    QCOMPARE(Player_GetCurrentAVFrameTimeStamp(player.handle, &onScreen), 0);
    // The frame on screen is the last one put in, not the last key frame.
    QCOMPARE(onScreen, clip.record(clip.size() - 1).timeStampUs);

    QTemporaryDir dir;
    const QString jpg = dir.filePath("snap.jpg");
    QCOMPARE(Player_Snapshot(player.handle, jpg.toLocal8Bit().constData(), "JPG"), 0);
    QImage image;
    QVERIFY(image.load(jpg, "JPG"));
    QCOMPARE(image.size(), profile.size);
    const QString bmp = dir.filePath("snap.bmp");
    QCOMPARE(Player_Snapshot(player.handle, bmp.toLocal8Bit().constData(), "BMP"), 0);
    QVERIFY(QImage(bmp, "BMP").size() == profile.size);
}

void TestPemqPlayer::snapshotFailures()
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("snap.jpg").toLocal8Bit();
    OpenPlayer player;
    // Has to come before any input, while the player has no picture yet.
    QCOMPARE(Player_Snapshot(player.handle, path.constData(), "JPG"), int(PEMQ_ERR_NO_PICTURE));

    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 1);
    const ST_AVFrameData record = clip.record(0);
    QCOMPARE(Player_InputAVFrame(player.handle, &record), 0);
    // From here on a picture exists, so the two failures below come from the format and the folder
    // alone.
    QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(1));
    QCOMPARE(Player_Snapshot(player.handle, path.constData(), "GIF"), int(PEMQ_ERR_UNKNOWN_PICTURE_FORMAT));
    // Neither folder in this path was created, so the file can't be opened for writing.
    const QByteArray unwritable = dir.filePath("missing/folder/snap.jpg").toLocal8Bit();
    QCOMPARE(Player_Snapshot(player.handle, unwritable.constData(), "JPG"), int(PEMQ_ERR_FILE_NOT_WRITABLE));
}

void TestPemqPlayer::fullQueueAnswersMinus13UntilReset()
{
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 2);
    OpenPlayer player;
    // While decoding is held nothing leaves the queue, which makes its limit exact: 100 frames are
    // taken and the 101st is refused.
    QCOMPARE(PemqPlayerTest_HoldDecoding(player.handle, 1), 0);
    // The same key frame is put in each time, so whichever copy comes first after the reset can be
    // decoded alone.
    const ST_AVFrameData record = clip.record(0);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(Player_InputAVFrame(player.handle, &record), 0);
    QCOMPARE(Player_InputAVFrame(player.handle, &record), int(PEMQ_ERR_QUEUE_FULL));
    QCOMPARE(countersOf(player.handle).queueLength, int64_t(100));
    QCOMPARE(Player_Reset(player.handle), 0);
    // Reset empties the queue although decoding is still held.
    QCOMPARE(countersOf(player.handle).queueLength, int64_t(0));
    QCOMPARE(Player_InputAVFrame(player.handle, &record), 0);
    PemqPlayerTest_HoldDecoding(player.handle, 0);
    // One frame shown, not 101: those cleared by the reset never reached the screen.
    QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(1));
}

void TestPemqPlayer::pausedPlayerStepsOneFramePerInput()
{
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 6);
    OpenPlayer player;
    // With time stamps in use, frames would normally be spaced by them; the paused player still
    // has to show each one as it comes.
    Player_SetUseTimeStamp(player.handle, 1);
    QCOMPARE(Player_Pause(player.handle, 1), 0);
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        QCOMPARE(Player_InputAVFrame(player.handle, &record), 0);
        // Waiting for each frame before the next input ties every step to one input: after frame 2
        // exactly three have been shown.
        QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(i + 1));
        int64_t onScreen = -1;
        Player_GetCurrentAVFrameTimeStamp(player.handle, &onScreen);
        QCOMPARE(onScreen, record.timeStampUs);
    }
}

void TestPemqPlayer::liveDropsFramesBehindTheMaximumDelay()
{
    // Four seconds of frames arrive at once: the live player skips the backlog
    // beyond one second instead of playing it late.
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 100);
    OpenPlayer player;
    Player_SetUseTimeStamp(player.handle, 1);
    Player_SetLivePlayFlag(player.handle, 1);
    Player_SetMaxDelayTime(player.handle, 1000);
    // Holding the decoder builds the whole backlog first. The 100 frames just fill the queue, so a
    // longer clip would have inputs refused.
    PemqPlayerTest_HoldDecoding(player.handle, 1);
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        QCOMPARE(Player_InputAVFrame(player.handle, &record), 0);
    }
    PemqPlayerTest_HoldDecoding(player.handle, 0);
    // Late frames are decoded as well, because the frames after them are predicted from them; only
    // their showing is skipped.
    QTRY_COMPARE(countersOf(player.handle).framesDecoded, int64_t(clip.size()));
    // The frames within the allowed delay may still play at their own pace, so this wait is longer
    // than the usual 5 s.
    QTRY_COMPARE_WITH_TIMEOUT(countersOf(player.handle).framesShown + countersOf(player.handle).framesDropped,
        int64_t(clip.size()), 10000);
    const int64_t dropped = countersOf(player.handle).framesDropped;
    // The last frame is stamped 3.96 s after the first, so frames 0 to 73 lie more than 1 s behind
    // it. Asking for 70 of those 74 leaves a little room for timing.
    QVERIFY2(dropped >= 70, qPrintable(QString::number(dropped)));
}

namespace {
// A player set up for live viewing with a maximum delay of 1000 ms. The base has opened the handle
// by the time these settings are made, and closes it too.
struct LivePlayer : OpenPlayer {
    LivePlayer()
    {
        Player_SetUseTimeStamp(handle, 1);
        Player_SetLivePlayFlag(handle, 1);
        Player_SetMaxDelayTime(handle, 1000);
    }
};

// Notes the thread of each callback, in call order, so that a test can tell frames decoded inside
// an input from those decoded elsewhere.
struct CallbackThreads {
    std::mutex mutex;
    std::vector<std::thread::id> ids;
    static int callback(int, const uint8_t *, int, const ST_PemqDecodedFrameInfo *, void *user)
    {
        auto *self = static_cast<CallbackThreads *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->ids.push_back(std::this_thread::get_id());
        return 0;
    }
    std::vector<std::thread::id> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ids;
    }
};
} // namespace

// An idle live player shows each frame before the input returns, on the
// inputting thread; a backlog (here: frames put in while decoding is held)
// still goes through the decode thread.
void TestPemqPlayer::liveFramesDecodeOnTheInputtingThread()
{
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 8);
    LivePlayer player;
    CallbackThreads threads;
    Player_SetDecodeCallBack(player.handle, &CallbackThreads::callback, &threads);
    for (int i = 0; i < 4; ++i) {
        const ST_AVFrameData record = clip.record(i);
        QCOMPARE(Player_InputAVFrame(player.handle, &record), 0);
        // Compared at once, not polled: the frame must already be shown when the input returns.
        QCOMPARE(countersOf(player.handle).framesShown, int64_t(i + 1));
    }
    const std::vector<std::thread::id> inline4 = threads.taken();
    QCOMPARE(inline4.size(), size_t(4));
    for (const std::thread::id id : inline4)
        QCOMPARE(id, std::this_thread::get_id());

    // With decoding held, an input can't show its frame itself, so frames 4 to 7 have to queue up.
    PemqPlayerTest_HoldDecoding(player.handle, 1);
    for (int i = 4; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        QCOMPARE(Player_InputAVFrame(player.handle, &record), 0);
    }
    // All four are waiting; none was decoded on the way in.
    QCOMPARE(countersOf(player.handle).queueLength, int64_t(4));
    PemqPlayerTest_HoldDecoding(player.handle, 0);
    QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(clip.size()));
    const std::vector<std::thread::id> all = threads.taken();
    QCOMPARE(all.size(), size_t(clip.size()));
    // Entries 0 to 3 came from the direct inputs. The queued frames begin at 4 and must not have
    // run on this thread.
    for (size_t i = 4; i < all.size(); ++i)
        QVERIFY(all[i] != std::this_thread::get_id());
    int64_t onScreen = -1;
    Player_GetCurrentAVFrameTimeStamp(player.handle, &onScreen);
    QCOMPARE(onScreen, clip.record(clip.size() - 1).timeStampUs);
}

// Once Player_CloseStream returns no callback runs, also when the callback
// runs on a thread that put a frame in.
void TestPemqPlayer::closeWaitsForACallbackOnAnInputtingThread()
{
    // A callback that stays inside until it is released. The flags are atomic because the feeding
    // thread, the closing thread and the test all depend on them.
    struct Blocking {
        std::atomic<bool> isEntered { false };
        std::atomic<bool> isReleased { false };
        std::atomic<bool> isReturned { false };
        static int callback(int, const uint8_t *, int, const ST_PemqDecodedFrameInfo *, void *user)
        {
            auto *self = static_cast<Blocking *>(user);
            self->isEntered = true;
            while (!self->isReleased)
                QThread::msleep(1);
            // Set as the last step before returning, so the test can tell a finished callback from
            // one still running.
            self->isReturned = true;
            return 0;
        }
    } blocking;
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 1);
    // Opened by hand instead of with OpenPlayer, because the close under test runs on a second
    // thread.
    int handle = 0;
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), 0);
    // An idle live player decodes inside the input, so the callback runs on the feeder thread and
    // keeps its input call from returning.
    Player_SetLivePlayFlag(handle, 1);
    Player_SetDecodeCallBack(handle, &Blocking::callback, &blocking);
    std::unique_ptr<QThread> feeder(QThread::create([&] {
        const ST_AVFrameData record = clip.record(0);
        Player_InputAVFrame(handle, &record);
    }));
    feeder->start();
    // When a check below fails and the test returns early, this releases the callback and joins
    // the feeder. It is declared after the feeder and so runs before the QThread is destroyed,
    // which must not happen while the thread runs.
    struct Release {
        Blocking &blocking;
        QThread &thread;
        ~Release()
        {
            blocking.isReleased = true;
            thread.wait();
        }
    } release { blocking, *feeder };
    QTRY_VERIFY(blocking.isEntered.load());
    std::atomic<bool> isClosed { false };
    std::unique_ptr<QThread> closer(QThread::create([&] {
        Player_CloseStream(handle);
        isClosed = true;
    }));
    closer->start();
    // Gives the closer time to get into Player_CloseStream; the close must still be waiting while
    // the callback is blocked.
    QTest::qWait(100);
    QVERIFY(!isClosed.load());
    blocking.isReleased = true;
    QVERIFY(closer->wait(30000));
    // The close has returned by now, so the callback must have finished before it.
    QVERIFY(blocking.isReturned.load());
    QVERIFY(feeder->wait(30000));
}

void TestPemqPlayer::undecodableDataIsCountedAndSkipped()
{
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 3);
    OpenPlayer player;
    ST_AVFrameData first = clip.record(0);
    QCOMPARE(Player_InputAVFrame(player.handle, &first), 0);
    // The decoder is already running on good data when the broken frame arrives.
    QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(1));

    const QByteArray garbage(4000, char(0x5a));
    ST_AVFrameData broken = clip.record(1);
    broken.data = reinterpret_cast<const uint8_t *>(garbage.constData());
    broken.dataLength = garbage.size();
    // The input accepts these bytes, as it doesn't judge whether they decode. An unknown codec or
    // a null data pointer, below, is refused by the input itself.
    QCOMPARE(Player_InputAVFrame(player.handle, &broken), 0);
    ST_AVFrameData unknownCodec = clip.record(1);
    unknownCodec.codecType = 77;
    QCOMPARE(Player_InputAVFrame(player.handle, &unknownCodec), int(PEMQ_ERR_UNSUPPORTED_CODEC));
    ST_AVFrameData empty = clip.record(1);
    empty.data = nullptr;
    QCOMPARE(Player_InputAVFrame(player.handle, &empty), int(PEMQ_ERR_BAD_ARGUMENT));

    // Decoding goes on after the broken frame.
    const EncodedClip restart(clip.profile(), 1);
    // A new clip starts with a key frame, which needs nothing from the frames before it.
    const ST_AVFrameData key = restart.record(0);
    QCOMPARE(Player_InputAVFrame(player.handle, &key), 0);
    // Two frames in all: the first and this one, so the broken data put nothing on screen.
    QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(2));
}

void TestPemqPlayer::waitsForAKeyFrameAfterReset()
{
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 30);
    OpenPlayer player;
    for (int i = 0; i < 3; ++i) {
        const ST_AVFrameData record = clip.record(i);
        Player_InputAVFrame(player.handle, &record);
    }
    // The reset throws away what is still queued, so the first three frames must be shown before
    // it for the count below to hold.
    QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(3));
    Player_Reset(player.handle);
    for (int i = 3; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        Player_InputAVFrame(player.handle, &record);
    }
    // Frames 3..24 follow no key frame and are skipped; 25..29 decode.
    QTRY_COMPARE(countersOf(player.handle).framesShown, int64_t(3 + 5));
    int64_t onScreen = -1;
    Player_GetCurrentAVFrameTimeStamp(player.handle, &onScreen);
    QCOMPARE(onScreen, clip.record(29).timeStampUs);
}

void TestPemqPlayer::recordsArgumentsOfPassThroughExports_data()
{
    // Each row names an export and the values it should have noted, as doubles in parameter order.
    // A true flag becomes 1, and a rectangle becomes its four members.
    QTest::addColumn<QString>("exportName");
    QTest::addColumn<QVector<double>>("expected");
    QTest::newRow("fisheye mount") << "Player_SetFisheyeMountType" << QVector<double> { 2 };
    QTest::newRow("ceiling mode") << "Player_SetFisheyeCeilingDesktopShowMode" << QVector<double> { 5 };
    QTest::newRow("wall mode") << "Player_SetFisheyeWallShowMode" << QVector<double> { 3 };
    QTest::newRow("panorama") << "Player_SetPanoShowMode" << QVector<double> { 4 };
    QTest::newRow("auto cruise") << "Player_SetAutoCruise" << QVector<double> { 1 };
    QTest::newRow("mouse button") << "Player_SetMouseButtonOperation" << QVector<double> { 1, 2, 0.25, 0.75 };
    QTest::newRow("mouse drag") << "Player_SetMouseDragOperation" << QVector<double> { 10.5, -3 };
    QTest::newRow("mouse scroll") << "Player_SetMouseScrollOperation" << QVector<double> { 120, 5, 6 };
    QTest::newRow("view port") << "Player_SetWindowViewPort" << QVector<double> { 1, 2, 31, 42 };
    QTest::newRow("stretch") << "Player_SetStretchMode" << QVector<double> { 1 };
    QTest::newRow("draw flag") << "Player_SetDrawVideoFlag" << QVector<double> { 0 };
    QTest::newRow("decode mode") << "Player_SetDecodeMode" << QVector<double> { 1 };
    QTest::newRow("grid flag") << "Player_SetGridTypeFlag" << QVector<double> { 1 };
}

// Calls one export with fixed arguments and reads back what the player noted for it. The arguments
// in the table of calls must match the row of the same name in the data function.
void TestPemqPlayer::recordsArgumentsOfPassThroughExports()
{
    QFETCH(QString, exportName);
    QFETCH(QVector<double>, expected);
    OpenPlayer player;
    const int h = player.handle;
    // The grid flag is passed by pointer; what must be noted is the 1 it points to.
    const unsigned char gridFlag = 1;
    const QMap<QString, std::function<int()>> calls = {
        { "Player_SetFisheyeMountType", [h] { return Player_SetFisheyeMountType(h, 2); } },
        { "Player_SetFisheyeCeilingDesktopShowMode",
            [h] { return Player_SetFisheyeCeilingDesktopShowMode(h, 5); } },
        { "Player_SetFisheyeWallShowMode", [h] { return Player_SetFisheyeWallShowMode(h, 3); } },
        { "Player_SetPanoShowMode", [h] { return Player_SetPanoShowMode(h, 4); } },
        { "Player_SetAutoCruise", [h] { return Player_SetAutoCruise(h, true); } },
        { "Player_SetMouseButtonOperation",
            [h] { return Player_SetMouseButtonOperation(h, 1, 2, 0.25, 0.75); } },
        { "Player_SetMouseDragOperation", [h] { return Player_SetMouseDragOperation(h, 10.5, -3); } },
        { "Player_SetMouseScrollOperation", [h] { return Player_SetMouseScrollOperation(h, 120, 5, 6); } },
        { "Player_SetWindowViewPort",
            [h] {
                return Player_SetWindowViewPort(h, ST_PemqRect { 1, 2, 31, 42 });
            } },
        { "Player_SetStretchMode", [h] { return Player_SetStretchMode(h, true); } },
        { "Player_SetDrawVideoFlag", [h] { return Player_SetDrawVideoFlag(h, 0); } },
        { "Player_SetDecodeMode", [h] { return Player_SetDecodeMode(h, 1); } },
        { "Player_SetGridTypeFlag", [h, &gridFlag] { return Player_SetGridTypeFlag(h, &gridFlag); } },
    };
    double values[8] = {};
    const QByteArray name = exportName.toLatin1();
    // Nothing is noted before the call, so the values read afterwards can only come from it.
    QCOMPARE(PemqPlayerTest_GetLastArguments(h, name.constData(), values, 8), 0);
    // A row without an entry in the table would yield an empty std::function, and calling that
    // throws; a new row therefore needs an entry as well.
    QCOMPARE(calls.value(exportName)(), 0);
    // The call returns how many arguments were noted, while 8 is the room in values. The longest
    // rows use 4.
    QCOMPARE(PemqPlayerTest_GetLastArguments(h, name.constData(), values, 8), expected.size());
    QCOMPARE(QVector<double>(values, values + expected.size()), expected);
}

void TestPemqPlayer::badHandlesAndTheLimitOfPlayers()
{
    QCOMPARE(Player_Play(987654, 1), int(PEMQ_ERR_BAD_ARGUMENT));
    QCOMPARE(Player_CloseStream(987654), int(PEMQ_ERR_BAD_ARGUMENT));
    QCOMPARE(Player_OpenStream(nullptr, 0, 0, 0), int(PEMQ_ERR_BAD_ARGUMENT));

    // The limit counts all open players of the process, so those already open are added to the
    // ones opened here.
    const int before = PemqPlayerTest_OpenPlayerCount();
    std::vector<int> handles;
    int handle = 0;
    while (Player_OpenStream(&handle, 0, 0, 0) == 0)
        handles.push_back(handle);
    QCOMPARE(int(handles.size()) + before, 128);
    // Confirms that the loop stopped because no player was free and not for some other reason.
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), int(PEMQ_ERR_NO_FREE_PLAYER));
    for (int h : handles)
        QCOMPARE(Player_CloseStream(h), 0);
    QCOMPARE(PemqPlayerTest_OpenPlayerCount(), before);
    // A closed handle stays invalid.
    QCOMPARE(Player_Pause(handles.front(), 1), int(PEMQ_ERR_BAD_ARGUMENT));
}

// Closes the player from inside its own decode callback. The close can't wait for that callback to
// return, as it does for one on another thread, or neither would ever finish.
void TestPemqPlayer::closeFromTheDecodeCallback()
{
    struct Closer {
        std::atomic<int> calls { 0 };
        static int callback(int handle, const uint8_t *, int, const ST_PemqDecodedFrameInfo *, void *user)
        {
            ++static_cast<Closer *>(user)->calls;
            return Player_CloseStream(handle);
        }
    } closer;
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 5);
    // The callback closes this handle, so no OpenPlayer may hold it.
    int handle = 0;
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), 0);
    Player_SetDecodeCallBack(handle, &Closer::callback, &closer);
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        // Results are ignored: once the first callback has closed the player, the remaining inputs
        // find no player.
        Player_InputAVFrame(handle, &record);
    }
    QTRY_COMPARE(closer.calls.load(), 1);
    // Leaves time for a wrong second call to show up before the count is compared again.
    QTest::qWait(200);
    QCOMPARE(closer.calls.load(), 1);
    QCOMPARE(Player_Pause(handle, 1), int(PEMQ_ERR_BAD_ARGUMENT));
}

void TestPemqPlayer::talkCaptureDeliversEncodedFrames()
{
    // Set before the capture starts. The variable belongs to the process, so it stays set for the
    // tests that run after this one.
    qputenv("PEMQPLAYER_AUDIO_SOURCE", "tone");
    struct Captured {
        std::mutex mutex;
        QVector<int> sizes;
        QVector<int> codecs;
        static int callback(int, const ST_AVFrameData *frame, void *user)
        {
            auto *self = static_cast<Captured *>(user);
            std::lock_guard<std::mutex> lock(self->mutex);
            self->sizes.append(frame->dataLength);
            self->codecs.append(frame->codecType);
            return 0;
        }
        int count()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return sizes.size();
        }
    } captured;
    OpenPlayer player;
    QCOMPARE(AudioCapture_SetStreamFormat(player.handle, 1), 0);
    // A refused encoder type does no lasting harm: the valid one on the next line is accepted.
    QCOMPARE(AudioCapture_SetEncoderType(player.handle, 55), int(PEMQ_ERR_UNSUPPORTED_CODEC));
    QCOMPARE(AudioCapture_SetEncoderType(player.handle, PEMQ_CODEC_G711A), 0);
    QCOMPARE(AudioCapture_SetCallback(player.handle, &Captured::callback, &captured), 0);
    QCOMPARE(AudioCapture_Start(player.handle), 0);
    QTRY_VERIFY(captured.count() >= 5);
    QCOMPARE(AudioCapture_Stop(player.handle), 0);
    // Counted right after the stop has returned. 320 bytes of G.711 are 40 ms at 8 kHz, so the 150
    // ms wait would let at least three more frames in if the capture still ran.
    const int afterStop = captured.count();
    QTest::qWait(150);
    QCOMPARE(captured.count(), afterStop);
    // From here the vectors are read directly. Calling count() now would lock the same mutex twice
    // on one thread and hang.
    std::lock_guard<std::mutex> lock(captured.mutex);
    // Comparing with a vector of equal length filled with 320 checks the size of each frame.
    QCOMPARE(captured.sizes, QVector<int>(captured.sizes.size(), 320));
    QCOMPARE(captured.codecs, QVector<int>(captured.codecs.size(), PEMQ_CODEC_G711A));
}

void TestPemqPlayer::soundFramesAreCountedWithoutADevice()
{
    OpenPlayer player;
    // 101 is refused and leaves the player usable: a volume of 40 is accepted next.
    QCOMPARE(Player_SetVolume(player.handle, 101), int(PEMQ_ERR_BAD_ARGUMENT));
    QCOMPARE(Player_SetVolume(player.handle, 40), 0);
    QCOMPARE(Player_PlaySound(player.handle), 0);
    const QByteArray alaw(320, char(0xd5));
    const ST_AVFrameData audio = alawFrame(alaw);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Player_InputAVFrame(player.handle, &audio), 0);
    // Compared without waiting, since the input itself counts the frame. Sound has its own counter
    // and leaves that of the video frames at 0.
    QCOMPARE(countersOf(player.handle).audioFramesInput, int64_t(3));
    QCOMPARE(countersOf(player.handle).framesInput, int64_t(0));
    QCOMPARE(Player_StopSound(player.handle), 0);
}

namespace {
// Sequence ids of the talk frames each user pointer received.
struct TalkFrames {
    std::mutex mutex;
    QVector<int> ids;
    static int callback(int, const ST_AVFrameData *frame, void *user)
    {
        auto *self = static_cast<TalkFrames *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->ids.append(frame->sequenceId);
        return 0;
    }
    // A copy of its own: an implicitly shared one would be read here while
    // the capture thread appends.
    QVector<int> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return QVector<int>(ids.cbegin(), ids.cend());
    }
};

// True when each id is one above the id before it: 3, 4, 5 passes, while 3, 4, 4 (a frame
// delivered twice) and 3, 5 (one lost) fail. A list of no or one id passes too, so callers check
// the length separately.
bool isOneByOne(const QVector<int> &ids)
{
    for (int i = 1; i < ids.size(); ++i) {
        if (ids.at(i) != ids.at(i - 1) + 1)
            return false;
    }
    return true;
}
} // namespace

// Three players share one talk capture, which runs from the first start to the last stop. The
// sequence ids show that each callback gets every frame once and that the capture isn't restarted
// in between.
void TestPemqPlayer::oneTalkCaptureForThePlayers()
{
    qputenv("PEMQPLAYER_AUDIO_SOURCE", "tone");
    OpenPlayer a, b, c;
    TalkFrames shared, own;
    // One callback registered through two handles gets each frame once.
    QCOMPARE(AudioCapture_SetCallback(a.handle, &TalkFrames::callback, &shared), 0);
    QCOMPARE(AudioCapture_SetCallback(b.handle, &TalkFrames::callback, &shared), 0);
    // Setting a callback isn't enough to receive frames: this handle starts later, and its first
    // id is expected to be above 1.
    QCOMPARE(AudioCapture_SetCallback(c.handle, &TalkFrames::callback, &own), 0);
    QCOMPARE(AudioCapture_Start(a.handle), 0);
    QTRY_VERIFY(shared.taken().size() >= 3);
    QCOMPARE(AudioCapture_Start(b.handle), 0);
    QCOMPARE(AudioCapture_Start(c.handle), 0);
    // Taken while two handles feed the shared callback, so the larger count checked at the end
    // includes frames from that time.
    const int sharedBefore = shared.taken().size();
    QTRY_VERIFY(own.taken().size() >= 5);
    // The capture did not start again: its frames keep counting on.
    QVERIFY(own.taken().first() > 1);
    // Stopping one handle leaves the capture to the others.
    QCOMPARE(AudioCapture_Stop(a.handle), 0);
    const int ownAfterStop = own.taken().size();
    // The capture goes on for the handles that haven't stopped: three more frames must arrive
    // after the first stop.
    QTRY_VERIFY(own.taken().size() >= ownAfterStop + 3);
    QCOMPARE(AudioCapture_Stop(b.handle), 0);
    QCOMPARE(AudioCapture_Stop(c.handle), 0);
    // Copied after the last stop, so these lists should be final; the sizes are compared with them
    // once more after a wait.
    const QVector<int> sharedIds = shared.taken();
    const QVector<int> ownIds = own.taken();
    QVERIFY(sharedIds.size() > sharedBefore);
    QVERIFY2(isOneByOne(sharedIds), "a frame reached the shared callback twice or not at all");
    QVERIFY(isOneByOne(ownIds));
    // The last stop ended the capture: nothing follows.
    QTest::qWait(150);
    QCOMPARE(own.taken().size(), ownIds.size());
    QCOMPARE(shared.taken().size(), sharedIds.size());
}

void TestPemqPlayer::settingTheDecodeCallbackWaitsForItsRunningCall()
{
    // Only the first call blocks, and later ones return at once. At its end that call looks
    // whether the replacement has already returned, which would mean the setter didn't wait.
    struct Blocking {
        std::atomic<bool> isEntered { false };
        std::atomic<bool> isReleased { false };
        std::atomic<bool> isReplaced { false };
        std::atomic<bool> wasReplacedWhileRunning { false };
        std::atomic<int> calls { 0 };
        static int callback(int, const uint8_t *, int, const ST_PemqDecodedFrameInfo *, void *user)
        {
            auto *self = static_cast<Blocking *>(user);
            // The atomic increment hands the value 0 to exactly one call.
            if (self->calls++ == 0) {
                self->isEntered = true;
                while (!self->isReleased)
                    QThread::msleep(1);
                self->wasReplacedWhileRunning = self->isReplaced.load();
            }
            return 0;
        }
    } blocking;
    const EncodedClip clip(profileOf(StreamProfile::Codec::H264, 320, 180), 5);
    OpenPlayer player;
    // A failing check still lets the callback return, so the player closes.
    struct Release {
        // Declared after the player and so destroyed before it: the flag is set before
        // Player_CloseStream starts to wait for the callback.
        std::atomic<bool> &flag;
        ~Release() { flag = true; }
    } release { blocking.isReleased };
    QCOMPARE(Player_SetDecodeCallBack(player.handle, &Blocking::callback, &blocking), 0);
    // The player isn't set to live, so these inputs return while the callback blocks on another
    // thread. On a live player this loop would get stuck in its first input.
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        Player_InputAVFrame(player.handle, &record);
    }
    QTRY_VERIFY(blocking.isEntered.load());
    std::unique_ptr<QThread> replacer(QThread::create([&] {
        Player_SetDecodeCallBack(player.handle, nullptr, nullptr);
        blocking.isReplaced = true;
    }));
    replacer->start();
    // Releases the callback and joins the replacing thread when a check fails, before its QThread
    // is destroyed.
    struct Join {
        QThread &thread;
        std::atomic<bool> &flag;
        ~Join()
        {
            flag = true;
            thread.wait();
        }
    } join { *replacer, blocking.isReleased };
    QTest::qWait(100); // let the replacement reach its wait
    // The setter must not have returned while the first call is still inside the callback.
    QVERIFY(!blocking.isReplaced.load());
    blocking.isReleased = true;
    QVERIFY(replacer->wait(30000));
    QVERIFY(!blocking.wasReplacedWhileRunning.load());
    // The frames still queued behind the blocked one must not reach the removed callback.
    QCOMPARE(blocking.calls.load(), 1);

    // From inside the callback the call returns at once.
    struct Replacing {
        std::atomic<int> calls { 0 };
        static int callback(int handle, const uint8_t *, int, const ST_PemqDecodedFrameInfo *, void *user)
        {
            ++static_cast<Replacing *>(user)->calls;
            // Removes itself during its own call, where waiting for the running call would never
            // end.
            return Player_SetDecodeCallBack(handle, nullptr, nullptr);
        }
    } replacing;
    OpenPlayer second;
    QCOMPARE(Player_SetDecodeCallBack(second.handle, &Replacing::callback, &replacing), 0);
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        Player_InputAVFrame(second.handle, &record);
    }
    // All five frames are shown though the callback ran only for the first: decoding goes on
    // without one.
    QTRY_COMPARE(countersOf(second.handle).framesShown, int64_t(clip.size()));
    QCOMPARE(replacing.calls.load(), 1);
}

void TestPemqPlayer::badHandlesAreCounted()
{
    // The count covers the whole process and includes refusals from earlier tests, so only the
    // difference matters.
    const int before = PemqPlayerTest_BadHandleCount();
    OpenPlayer player;
    QCOMPARE(Player_SetDecodeMode(player.handle, 1), 0);
    QCOMPARE(PemqPlayerTest_BadHandleCount(), before);
    QCOMPARE(Player_SetDecodeMode(0, 1), int(PEMQ_ERR_BAD_ARGUMENT));
    QCOMPARE(Player_CloseStream(987654), int(PEMQ_ERR_BAD_ARGUMENT));
    // A valid record, so that the unknown handle is the only reason for the refusal.
    const ST_AVFrameData frame {};
    QCOMPARE(MP4Package_Write(987654, &frame), int(PEMQ_ERR_BAD_ARGUMENT));
    QCOMPARE(MP4Package_Close(987654), int(PEMQ_ERR_BAD_ARGUMENT));
    // Four refusals: the decode mode on handle 0, the close, and the two MP4Package calls, which
    // share this counter. The accepted call on the open player added none.
    QCOMPARE(PemqPlayerTest_BadHandleCount(), before + 4);
}

CORVANE_TEST_MAIN(TestPemqPlayer)
#include "tst_pemqplayer.moc"
