/*
 * Runs the SDK's stream calls (live view, playback, download and talk) against a test platform
 * that initTestCase starts once and logs in to. A test usually goes through open or openPlayback,
 * which first ask for a grant and then pass the address and credentials from the answer to the
 * SDK. Frames and events come back through callbacks into a recorder, whose lists are guarded by a
 * mutex; the test polls that recorder, closes the stream and then compares. What the platform
 * itself saw is checked through its journal and its control commands. The login, the first grant
 * and the journal are shared by the tests, so their order matters.
 */
#include "CorvaneTestMain.h"
#include "KptMediaFrame.h"
#include "PemqPlayerSDK.h"
#include "PictureMatch.h"
#include "RecordSegment.h"
#include "SdkTestPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <atomic>
#include <mutex>

namespace {
// What a stream's callbacks delivered; frames also go into a player.
struct StreamRecorder {
    // Guards frames and socketEvents, which the callbacks fill while a test reads them. It does
    // not cover player, so a test sets that before it opens the stream.
    std::mutex mutex;
    QVector<ST_SDKAVFrameInfo> frames; // data pointers are not kept valid
    QVector<int> socketEvents;
    // Zero means frames are recorded but not decoded. A player set here must stay open until the
    // stream is closed, because onFrame feeds it.
    int player = 0;
    // Raised for the length of onFrame alone, so a test can check that a close did not return in
    // the middle of a frame. The socket event callback does not touch it.
    std::atomic<bool> isInCallback { false };

    static int onFrame(int, ST_SDKAVFrameInfo *frame, void *user)
    {
        auto *self = static_cast<StreamRecorder *>(user);
        self->isInCallback = true;
        // Stream events arrive here as frames without data: they skip the player but are still
        // recorded below, where hasEvent looks for them.
        if (frame->data && self->player) {
            const ST_AVFrameData record = toPlayerFrame(*frame);
            Player_InputAVFrame(self->player, &record);
        }
        {
            // Taken after the player call, so the lock is not held while the player works, and a
            // data frame that frameCount reports has already been handed to the player.
            std::lock_guard<std::mutex> lock(self->mutex);
            self->frames.append(*frame);
        }
        self->isInCallback = false;
        return 0;
    }
    static int onSocketEvent(int, int eventType, void *user)
    {
        auto *self = static_cast<StreamRecorder *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->socketEvents.append(eventType);
        return 0;
    }
    int frameCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
    // Returns a copy, so a test can walk the list without the lock while further frames are being
    // appended.
    QVector<ST_SDKAVFrameInfo> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    // An event is a frame whose sequence id is the negative event code, for example -5020 at the
    // end of a download.
    bool hasEvent(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(frames.begin(), frames.end(),
            [code](const ST_SDKAVFrameInfo &f) { return f.sequenceId == code; });
    }
};

// Cuts captured talk audio into 800-byte frames and sends each through the
// SDK with sequence ids 1, 2, 3, ... (runs on the player's capture thread).
struct TalkSender {
    std::mutex mutex;
    int stream = 0;
    // Sizes as the capture delivered them, before the bytes are cut into 800-byte frames.
    QVector<int> capturedSizes;
    // Captured bytes not sent yet; between callbacks it holds fewer than 800.
    QByteArray block;
    int nextSequenceId = 1;
    QVector<int> sendResults;

    static int onCapture(int, const ST_AVFrameData *frame, void *user)
    {
        auto *self = static_cast<TalkSender *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->capturedSizes.append(frame->dataLength);
        self->block.append(reinterpret_cast<const char *>(frame->data), frame->dataLength);
        // With captures of 320 bytes the third brings the block to 960: one frame goes out and 160
        // bytes stay. Two more captures bring it to exactly 800, which goes out as the second
        // frame and leaves nothing. A larger capture may send several frames in one call.
        while (self->block.size() >= 800) {
            // Keeps the bytes alive under its own name: talk.data points into it until the send
            // returns, while the block has already dropped them.
            const QByteArray data = self->block.left(800);
            self->block.remove(0, 800);
            // Starts from the captured record so that its other fields go along unchanged; the id,
            // the pointer and the length are replaced for the cut frame.
            ST_AVFrameData talk = *frame;
            talk.sequenceId = self->nextSequenceId++;
            talk.data = reinterpret_cast<const uint8_t *>(data.constData());
            talk.dataLength = data.size();
            const ST_SDKAVFrameInfo out = toSdkFrame(talk);
            self->sendResults.append(KPT_SendMediaData(self->stream, &out));
        }
        return 0;
    }
    // Counts send calls whatever they returned; the talk test checks separately that the results
    // were 0.
    int sent()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sendResults.size();
    }
};

// Keeps a copy of the first frame's bytes, for decoding after the callback.
struct FirstFrame {
    std::mutex mutex;
    ST_SDKAVFrameInfo frame {};
    QByteArray data;
    static int onFrame(int, ST_SDKAVFrameInfo *frame, void *user)
    {
        auto *self = static_cast<FirstFrame *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        // Empty data doubles as the mark that nothing was kept yet, so later frames are ignored,
        // and an event without data does not take the place of the first picture.
        if (self->data.isEmpty() && frame->data) {
            // The data pointer copied here is not kept valid after the callback; a reader has to
            // point it at the saved bytes before decoding.
            self->frame = *frame;
            self->data = QByteArray(reinterpret_cast<const char *>(frame->data), frame->dataLength);
        }
        return 0;
    }
};

// The unit of the frames' timeStampUs, so a requested time can be compared with a delivered one
// directly.
int64_t us(const QDateTime &time)
{
    return recordtime::toMicroseconds(time);
}
// The time as the SDK's char pointer parameters and the platform's command line take it.
QByteArray text(const QDateTime &time)
{
    return recordtime::toText(time).toLatin1();
}

// The fields of the journal's last line of a function or class; {} without one.
QJsonObject lastJournalFields(const SdkTestPlatform &platform, const QString &name)
{
    const QJsonArray lines = platform.journalOf(name);
    return lines.isEmpty() ? QJsonObject() : lines.last().toObject().value("fields").toObject();
}

// Yesterday at noon: inside the continuous recording of the last days.
QDateTime recordedMoment()
{
    // Seven seconds past the minute, so a stream that began on the full minute would fail an exact
    // time comparison. Tests keep the result in a variable, since a second call after midnight
    // would name another day.
    return QDateTime(recordtime::wallClockNow().date().addDays(-1), QTime(12, 0, 7), Qt::UTC);
}
} // namespace

// Qt Test runs the slots in the order they are declared here, not in the order they are defined
// below. playbackControls compares the complete list of journalled control requests, and the talk
// test expects a single KPT_TalkClose line, so an earlier slot that causes such a line would break
// them.
class TestKptStreams : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_platform.reset(); }
    void liveStreamDecodesInThePlayer();
    void openFailures_data();
    void openFailures();
    void noCallbackAfterClose();
    void injectedEventAndDroppedConnection();
    void playbackStartsWithThePictureOfTheTimeAsked();
    void playbackControls();
    void downloadEndsWithTheRange();
    void playbackOpenFailures_data();
    void playbackOpenFailures();
    void channelOddities_data();
    void channelOddities();
    void injectedOpenFailuresAndJournal();
    void talkFramesAreCountedByThePlatform();
    void talkRefused_data();
    void talkRefused();
    void grantOpensOnlyItsChannelAndKind();
    void grantEndsWithItsSession();
    void operatorPlaysAHeldChannelOnly();
    void guestOpensNoStream();
    void writtenEncodingShapesTheNextStream();

private:
    // The media-server answer's grant for a channel (live, or record for
    // playType 1) of the session; its code when the platform refuses.
    int grant(int session, const char *channel, int playType, OstrelGetMediaServerResponseMessage &media);
    // Opens a live stream as the shared login. The result is the grant's code if that was refused,
    // otherwise the code of the open itself; a null password means the one from the grant.
    int open(const char *channel, int streamId, StreamRecorder &recorder, int *handle,
        const char *password = nullptr);
    // Opens a record stream for the range from start to end. An invalid from is passed on as an
    // empty text, that is, without a position inside the range.
    int openPlayback(const char *channel, const QDateTime &start, const QDateTime &end, const QDateTime &from,
        bool isDownload, KPT_AVFrameCallBack onFrame, void *user, int *handle);
    int control(int handle, int code, const QByteArray &time = QByteArray(), int speed = 0);
    std::unique_ptr<SdkTestPlatform> m_platform;
    // The shared login's live grant for DEV00002_001. Later tests use its password to check that
    // grants differ and that the journal hides it, and its address where a user gets no grant.
    OstrelGetMediaServerResponseMessage m_media;
    // The admin session that open, openPlayback and the encode write use. Tests that log out do so
    // on a session of their own, because ending this one would take it from the tests after them.
    int m_handle = 0;
};

void TestKptStreams::initTestCase()
{
    // Set before anything opens a player, so the value is in place whenever the player reads it.
    qputenv("PEMQPLAYER_HEADLESS", "1");
    m_platform = std::make_unique<SdkTestPlatform>();
    QVERIFY(m_platform->isRunning());
    QCOMPARE(m_platform->login("admin", "admin123", &m_handle), 0);
    QCOMPARE(grant(m_handle, "DEV00002_001", 0, m_media), 0);
}

int TestKptStreams::grant(
    int session, const char *channel, int playType, OstrelGetMediaServerResponseMessage &media)
{
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID(channel);
    request.play_type = playType;
    return KPT_SendReqAndRecvResp(session, request, media);
}

int TestKptStreams::open(
    const char *channel, int streamId, StreamRecorder &recorder, int *handle, const char *password)
{
    OstrelGetMediaServerResponseMessage media;
    // A code other than 0 ends the call before a stream is opened and leaves the handle as it was,
    // so a code compared by a test can come from either step.
    if (const int refused = grant(m_handle, channel, 0, media))
        return refused;
    // The recorder is passed as the callbacks' user pointer, so it has to live until the stream is
    // closed.
    return KPT_LiveOpen(media.server_ip.c_str(), media.server_port, media.user_name.c_str(),
        password ? password : media.password.c_str(), channel, streamId, &StreamRecorder::onFrame,
        &StreamRecorder::onSocketEvent, &recorder, handle, 0);
}

void TestKptStreams::liveStreamDecodesInThePlayer()
{
    StreamRecorder recorder;
    // Opened before the stream, so that even the first key frame reaches the decoder.
    QCOMPARE(Player_OpenStream(&recorder.player, 0, 0, 0), 0);
    int handle = 0;
    QCOMPARE(open("DEV00002_001", 2, recorder, &handle), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= 50; }, 20000));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("live.jpg").toLocal8Bit();
    QCOMPARE(Player_Snapshot(recorder.player, path.constData(), "JPG"), 0);
    // The stream goes first, then the player: in the other order a late frame would be put into a
    // closed player.
    QCOMPARE(KPT_LiveClose(handle, true), 0);
    Player_CloseStream(recorder.player);

    QCOMPARE(QImage(QString::fromLocal8Bit(path)).size(), QSize(640, 360));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    // Decoding can start only at a key frame, so the stream has to begin with one.
    QCOMPARE(recorder.frames.first().frameType, int(PEMQ_FRAME_KEY));
    for (int i = 1; i < recorder.frames.size(); ++i)
        QVERIFY(recorder.frames.at(i).timeStampUs > recorder.frames.at(i - 1).timeStampUs);
    QCOMPARE(recorder.frames.first().width, 640);
    // An ordinary close by the caller must not be reported as a socket event.
    QVERIFY(recorder.socketEvents.isEmpty());
}

void TestKptStreams::openFailures_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
    // An empty password in a row stands for the granted one, so this row passes the grant and
    // fails at the media server login.
    QTest::newRow("wrong media password") << QByteArray("DEV00002_001") << QByteArray("nope") << -7002;
    QTest::newRow("unknown channel") << QByteArray("NO-SUCH") << QByteArray() << -7014;
    QTest::newRow("offline channel") << QByteArray("DEV00001_001") << QByteArray() << -6004;
}

void TestKptStreams::openFailures()
{
    QFETCH(QByteArray, channel);
    QFETCH(QByteArray, password);
    QFETCH(int, code);
    StreamRecorder recorder;
    int handle = 0;
    // The empty password is turned into a null pointer here, which is how open knows to use the
    // grant's own.
    QCOMPARE(
        open(channel.constData(), 2, recorder, &handle, password.isEmpty() ? nullptr : password.constData()),
        code);
    // Leaves time for a stray frame to show up; checked at once, the count could be 0 merely
    // because it was too early.
    QThread::msleep(200);
    QCOMPARE(recorder.frameCount(), 0);
}

void TestKptStreams::noCallbackAfterClose()
{
    StreamRecorder recorder;
    int handle = 0;
    QCOMPARE(open("DEV00002_002", 3, recorder, &handle), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= 3; }, 20000));
    QCOMPARE(KPT_LiveClose(handle, true), 0);
    // Closing with true has to wait for a callback that is still running. The count taken next
    // must then stay the same for half a second.
    QVERIFY(!recorder.isInCallback);
    const int count = recorder.frameCount();
    QThread::msleep(500);
    QCOMPARE(recorder.frameCount(), count);
    // The first close used up the handle, so closing it again is refused rather than accepted
    // silently.
    QCOMPARE(KPT_LiveClose(handle, true), -7021);
}

int TestKptStreams::openPlayback(const char *channel, const QDateTime &start, const QDateTime &end,
    const QDateTime &from, bool isDownload, KPT_AVFrameCallBack onFrame, void *user, int *handle)
{
    OstrelGetMediaServerResponseMessage media;
    // Play type 2 goes with a download and 1 with playback. It has to match the download flag
    // passed below, as a grant is good for one kind of stream.
    if (const int refused = grant(m_handle, channel, isDownload ? 2 : 1, media))
        return refused;
    // The temporary texts live until this whole call has returned, which is what makes the
    // constData pointers usable as arguments.
    return KPT_PlayBackOpen(media.server_ip.c_str(), media.server_port, media.user_name.c_str(),
        media.password.c_str(), channel, 2, isDownload ? 1 : 0, onFrame, &StreamRecorder::onSocketEvent,
        text(start).constData(), text(end).constData(), from.isValid() ? text(from).constData() : "", user,
        handle, 0);
}

// Sends one playback control request and returns its code. With the defaults the request has an
// empty time and speed 0, as for pause, step and resume.
int TestKptStreams::control(int handle, int code, const QByteArray &time, int speed)
{
    OstrelPlayBackRequestMessage request;
    request.ctrl_code = code;
    request.setPlayRecTime(time.toStdString());
    request.speed = speed;
    OstrelPlayBackResponseMessage response;
    return KPT_PlayBackCtrl(handle, request, response);
}

void TestKptStreams::playbackStartsWithThePictureOfTheTimeAsked()
{
    const QDateTime t = recordedMoment();
    FirstFrame first;
    int handle = 0;
    // The range begins a minute before the time asked, so a stream that started at the beginning
    // of the range would fail the time comparison below.
    QCOMPARE(openPlayback("DEV00002_001", t.addSecs(-60), t.addSecs(60), t, false, &FirstFrame::onFrame,
                 &first, &handle),
        0);
    QVERIFY(SdkTestPlatform::waitFor(
        [&] {
            std::lock_guard<std::mutex> lock(first.mutex);
            return !first.data.isEmpty();
        },
        20000));
    // Closed before the results are read, which is why first is used without its lock from here
    // on.
    QCOMPARE(KPT_PlayBackClose(handle, true), 0);

    QCOMPARE(first.frame.timeStampUs, us(t));
    QCOMPARE(first.frame.frameType, int(PEMQ_FRAME_KEY));
    // Works on a copy of the record and points it at the saved bytes, since the original pointer
    // was good for the callback only.
    ST_SDKAVFrameInfo frame = first.frame;
    frame.data = reinterpret_cast<const uint8_t *>(first.data.constData());
    const QImage picture = pictureOf(toPlayerFrame(frame));
    QTemporaryDir dir;
    const QString referencePath = dir.filePath("reference.png");
    // The platform draws the same channel, stream and time straight to a file, which gives a
    // picture to compare with that did not pass through the stream.
    QVERIFY(m_platform->control({ "render", "--channel", "DEV00002_001", "--stream", "2", "--time",
        QString::fromLatin1(text(t)), "--out", referencePath }));
    const QImage reference(referencePath);
    const double ratio = psnr(picture, reference);
    // Lossy coding rules out an exact match. By the usual formula with a peak of 255, 30 dB is a
    // root mean square error of about 8 levels.
    QVERIFY2(ratio >= 30, qPrintable(QString::number(ratio)));
}

// Takes one playback through its controls in sequence, each step starting from the state the one
// before left. Frames already under way may still arrive after a control returns, so the checks
// look for the first frame that shows the new state instead of counting from the call. The journal
// check at the end lists the control codes in order, so a control added here must be added there
// too.
void TestKptStreams::playbackControls()
{
    const QDateTime t = recordedMoment();
    StreamRecorder recorder;
    int handle = 0;
    QCOMPARE(openPlayback("DEV00002_001", t.addSecs(-600), t.addSecs(600), t, false, &StreamRecorder::onFrame,
                 &recorder, &handle),
        0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= 10; }, 20000));

    // 12: no new frame after the ones already under way. A locate while
    // paused moves without sending; the step after it sends exactly one
    // frame, the picture at the new time, and it comes after every frame
    // that was under way (one sender sends them in order).
    QCOMPARE(control(handle, 12), 0);
    const QDateTime t1 = t.addSecs(60);
    QCOMPARE(control(handle, 14, text(t1)), 0);
    // 18 while paused: exactly one frame.
    QCOMPARE(control(handle, 18), 0);
    // Index of the first frame with exactly this time stamp, or -1 while it has not arrived.
    const auto indexOfTime = [&recorder](int64_t timeStampUs) {
        const QVector<ST_SDKAVFrameInfo> frames = recorder.taken();
        for (int i = 0; i < frames.size(); ++i) {
            if (frames.at(i).timeStampUs == timeStampUs)
                return i;
        }
        return -1;
    };
    QVERIFY(SdkTestPlatform::waitFor([&] { return indexOfTime(us(t1)) >= 0; }, 20000));
    // The number of frames up to and including the stepped one: found at index 14, it makes 15,
    // and the count must still be 15 a second later.
    const int paused = indexOfTime(us(t1)) + 1;
    // Room for a frame that must not come while paused.
    QThread::msleep(1000);
    QCOMPARE(recorder.frameCount(), paused);
    const QVector<ST_SDKAVFrameInfo> untilStep = recorder.taken();
    QCOMPARE(untilStep.last().frameType, int(PEMQ_FRAME_KEY));
    // Every other frame was under way before the locate: none from t1 on.
    for (int i = 0; i + 1 < paused; ++i)
        QVERIFY(untilStep.at(i).timeStampUs < us(t1));
    const int64_t pausedAt = untilStep.last().timeStampUs;

    // 13 with no time: on from where it stood.
    QCOMPARE(control(handle, 13), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= paused + 5; }, 20000));
    // Drops the frames from before the resume, so the first one left is the first that was sent
    // after it.
    const QVector<ST_SDKAVFrameInfo> continued = recorder.taken().mid(paused);
    QVERIFY(continued.first().timeStampUs > pausedAt);
    // Less than a second ahead: playback went on from the paused picture and did not skip the time
    // spent waiting.
    QVERIFY(continued.first().timeStampUs < pausedAt + 1'000'000);

    // 14 to T2: a key frame at T2.
    const QDateTime t2 = t.addSecs(300);
    QCOMPARE(control(handle, 14, text(t2)), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return indexOfTime(us(t2)) >= 0; }, 20000));
    QCOMPARE(recorder.taken().at(indexOfTime(us(t2))).frameType, int(PEMQ_FRAME_KEY));

    // The frames after `from` in the new mode: from the first frame whose
    // step from its predecessor shows the mode (frames under way come before).
    const auto framesFrom = [&recorder](int from, const std::function<bool(int64_t, int64_t)> &isNewStep) {
        const QVector<ST_SDKAVFrameInfo> frames = recorder.taken();
        // Starts at 1 at the least, because each frame is compared with the one before it.
        for (int i = qMax(from, 1); i < frames.size(); ++i) {
            if (isNewStep(frames.at(i - 1).timeStampUs, frames.at(i).timeStampUs))
                return frames.mid(i);
        }
        return QVector<ST_SDKAVFrameInfo>();
    };

    // 16 with code 8: key frames only, a second apart.
    int before = indexOfTime(us(t2)) + 1;
    QCOMPARE(control(handle, 16, QByteArray(), 8), 0);
    // Half a second separates the two modes clearly: at 25 frames a second ordinary frames are
    // 40,000 microseconds apart, key frames here 1,000,000.
    const auto isSecondStep = [](int64_t previous, int64_t next) { return next - previous >= 500'000; };
    QVERIFY(SdkTestPlatform::waitFor([&] { return framesFrom(before, isSecondStep).size() >= 5; }, 20000));
    const QVector<ST_SDKAVFrameInfo> keys = framesFrom(before, isSecondStep);
    for (int i = 0; i < keys.size(); ++i) {
        QCOMPARE(keys.at(i).frameType, int(PEMQ_FRAME_KEY));
        // The first frame has no predecessor in this list; its step came from ordinary play and
        // need not be a full second.
        if (i > 0)
            QCOMPARE(keys.at(i).timeStampUs - keys.at(i - 1).timeStampUs, int64_t(1'000'000));
    }

    // 17 with code 9: decreasing time stamps.
    before = recorder.frameCount();
    QCOMPARE(control(handle, 17, QByteArray(), 9), 0);
    const auto isBackStep = [](int64_t previous, int64_t next) { return next < previous; };
    QVERIFY(SdkTestPlatform::waitFor([&] { return framesFrom(before, isBackStep).size() >= 4; }, 20000));
    const QVector<ST_SDKAVFrameInfo> reverse = framesFrom(before, isBackStep);
    for (int i = 1; i < reverse.size(); ++i)
        QVERIFY(reverse.at(i).timeStampUs < reverse.at(i - 1).timeStampUs);

    // An unknown code is refused, yet the request still reaches the platform, so 99 appears in the
    // journal list below.
    QCOMPARE(control(handle, 99), -7009);
    QCOMPARE(KPT_PlayBackClose(handle, true), 0);
    QVector<int> journalled;
    for (const QJsonValue &line : m_platform->journalOf("OstrelPlayBackRequestMessage"))
        journalled.append(line.toObject().value("fields").toObject().value("ctrl_code").toInt());
    QCOMPARE(journalled, (QVector<int> { 12, 14, 18, 13, 14, 16, 17, 99 }));
    // Index 4 is the second locate, after 12, 14, 18 and 13, so its time must be t2 and not t1.
    const QJsonObject locate
        = m_platform->journalOf("OstrelPlayBackRequestMessage").at(4).toObject().value("fields").toObject();
    QCOMPARE(locate.value("play_rec_time").toString(), QString::fromLatin1(text(t2)));
}

void TestKptStreams::downloadEndsWithTheRange()
{
    const QDateTime t = recordedMoment();
    StreamRecorder recorder;
    int handle = 0;
    QCOMPARE(openPlayback("DEV00002_001", t, t.addSecs(120), QDateTime(), true, &StreamRecorder::onFrame,
                 &recorder, &handle),
        0);
    // The end of the range is announced by an event and not by the connection closing. The long
    // limit leaves room for two minutes of recording to come through.
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.hasEvent(-5020); }, 400000));
    QCOMPARE(KPT_PlayBackClose(handle, true), 0);
    const QVector<ST_SDKAVFrameInfo> frames = recorder.taken();
    // Events have negative sequence ids and are left out, so the end event does not count as a
    // picture.
    const int videoFrames = int(std::count_if(
        frames.begin(), frames.end(), [](const ST_SDKAVFrameInfo &f) { return f.sequenceId >= 0; }));
    // Two minutes at 25 frames a second are 3000 frames; 2999 to 3001 pass, since a frame on the
    // edge of the range may fall to either side.
    QVERIFY2(qAbs(videoFrames - 2 * 60 * 25) <= 1, qPrintable(QString::number(videoFrames)));
    QCOMPARE(frames.last().sequenceId, -5020);
}

void TestKptStreams::playbackOpenFailures_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<int>("code");
    // The channel has records, but none in the last hour that the test asks for; this has a
    // different code from a channel without any records.
    QTest::newRow("range without records") << QByteArray("DEV00002_007") << -5021;
    QTest::newRow("never recorded") << QByteArray("DEV00002_008") << -7013;
    QTest::newRow("unknown channel") << QByteArray("NO-SUCH") << -7014;
}

void TestKptStreams::playbackOpenFailures()
{
    QFETCH(QByteArray, channel);
    QFETCH(int, code);
    const QDateTime t = recordtime::wallClockNow();
    StreamRecorder recorder;
    int handle = 0;
    QCOMPARE(openPlayback(channel.constData(), t.addSecs(-3600), t, QDateTime(), false,
                 &StreamRecorder::onFrame, &recorder, &handle),
        code);
}

void TestKptStreams::injectedEventAndDroppedConnection()
{
    StreamRecorder recorder;
    int handle = 0;
    QCOMPARE(open("DEV00002_003", 3, recorder, &handle), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= 3; }, 20000));

    QVERIFY(m_platform->control({ "stream-event", "--channel", "DEV00002_003", "--code", "-4011" }));
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.hasEvent(-4011); }));
    // The event must come once, not repeated with the following frames.
    const QVector<ST_SDKAVFrameInfo> frames = recorder.taken();
    QCOMPARE(std::count_if(
                 frames.begin(), frames.end(), [](const ST_SDKAVFrameInfo &f) { return f.sequenceId < 0; }),
        qint64(1));

    QVERIFY(m_platform->control({ "stream-drop", "--channel", "DEV00002_003" }));
    QVERIFY(SdkTestPlatform::waitFor([&] {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        return !recorder.socketEvents.isEmpty();
    }));
    // Time for a second report of the same drop, which the comparison with a single entry would
    // then reveal.
    QThread::msleep(500);
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        QCOMPARE(recorder.socketEvents, QVector<int> { 4 });
    }
    // A stream's connection never reaches the connection-state callback.
    for (const SdkTestPlatform::StateReport &report : SdkTestPlatform::stateReports())
        QVERIFY(report.handle != handle);
    // The drop does not release the handle; the caller still has to close it, and that close
    // succeeds.
    QCOMPARE(KPT_LiveClose(handle, true), 0);
}

// The fixture's odd channels, end to end through the SDK.
void TestKptStreams::channelOddities_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<QString>("check");
    // What this means depends on the check: a field value, a yes or no as 1 or 0, a least size in
    // bytes, or a step between sequence ids.
    QTest::addColumn<int>("expected");
    QTest::newRow("frame rate field 0") << QByteArray("DEV00005_001") << "rate" << 0;
    QTest::newRow("frame rate field -1") << QByteArray("DEV00005_002") << "rate" << -1;
    QTest::newRow("no key frames") << QByteArray("DEV00005_003") << "keys" << 0;
    // 16,000,000 bits are 2,000,000 bytes; divided by 15 in whole numbers that gives 133,333 bytes
    // as the least size of a frame.
    QTest::newRow("filler up to 16 Mbit/s") << QByteArray("DEV00005_004") << "bytes" << 16'000'000 / 8 / 15;
    QTest::newRow("sequence id jumps by 11") << QByteArray("DEV00005_005") << "jump" << 11;
    QTest::newRow("H.265 decodes") << QByteArray("DEV00004_001") << "hevc" << 1;
}

void TestKptStreams::channelOddities()
{
    QFETCH(QByteArray, channel);
    QFETCH(QString, check);
    QFETCH(int, expected);
    StreamRecorder recorder;
    // Just the H.265 row decodes; for the others player stays 0 and the frames are merely
    // recorded.
    if (check == "hevc")
        QCOMPARE(Player_OpenStream(&recorder.player, 0, 0, 0), 0);
    int handle = 0;
    QCOMPARE(open(channel.constData(), 3, recorder, &handle), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= 30; }, 20000));
    QCOMPARE(KPT_LiveClose(handle, true), 0);
    if (recorder.player) {
        ST_PemqPlayerTestCounters counters {};
        // The player decodes behind its input, so the counter is polled instead of being read
        // once. The stream is closed by now, but the frames already handed over are enough.
        QTRY_VERIFY(
            PemqPlayerTest_GetCounters(recorder.player, &counters) == 0 && counters.framesDecoded > 0);
        Player_CloseStream(recorder.player);
    }

    const QVector<ST_SDKAVFrameInfo> frames = recorder.taken();
    QVector<int> values;
    // Begins with the second frame, because the jump check needs a predecessor; the first frame is
    // thus left out of the other checks as well.
    for (int i = 1; i < frames.size(); ++i) {
        const ST_SDKAVFrameInfo &f = frames.at(i);
        if (check == "rate")
            values.append(f.frameRate);
        else if (check == "keys")
            values.append(f.frameType == PEMQ_FRAME_KEY ? 1 : 0);
        else if (check == "bytes")
            values.append(f.dataLength >= expected ? expected : f.dataLength);
        else if (check == "jump")
            values.append(f.sequenceId - frames.at(i - 1).sequenceId);
        else
            values.append(f.codecType == PEMQ_CODEC_H265 ? 1 : 0);
    }
    if (check == "jump") {
        // At least one jump has to be seen, and the next line allows no step other than 1 or 11.
        QVERIFY(values.contains(11));
        QCOMPARE(values.count(1) + values.count(11), values.size());
    } else {
        // At least 30 frames were awaited, so there are 29 or more values and the comparison
        // cannot pass on an empty list.
        QCOMPARE(values, QVector<int>(values.size(), expected));
    }
}

void TestKptStreams::injectedOpenFailuresAndJournal()
{
    // The two failures are shared between live and record streams: the live open takes the first,
    // the download the second, and the third open succeeds.
    QVERIFY(m_platform->control(
        { "stream-open-fail", "--channel", "DEV00002_005", "--code", "-6001", "--times", "2" }));
    StreamRecorder recorder;
    int handle = 0;
    QCOMPARE(open("DEV00002_005", 3, recorder, &handle), -6001);
    const QDateTime t = recordedMoment();
    QCOMPARE(openPlayback("DEV00002_005", t, t.addSecs(60), QDateTime(), true, &StreamRecorder::onFrame,
                 &recorder, &handle),
        -6001);
    QCOMPARE(open("DEV00002_005", 3, recorder, &handle), 0);
    QCOMPARE(KPT_LiveClose(handle, true), 0);

    // Polled, as the journal line can arrive after the call has returned. The lines read next
    // belong to calls made before this close.
    QTRY_COMPARE(
        lastJournalFields(*m_platform, "KPT_LiveClose").value("channel"), QJsonValue("DEV00002_005"));
    const QJsonObject last = lastJournalFields(*m_platform, "KPT_LiveOpen");
    QCOMPARE(last.value("channel").toString(), QString("DEV00002_005"));
    QCOMPARE(last.value("stream").toInt(), 3);
    QCOMPARE(last.value("password").toString(), QString("***"));
    QCOMPARE(last.value("code").toInt(), 0);
    const QJsonObject playback = lastJournalFields(*m_platform, "KPT_PlayBackOpen");
    QCOMPARE(playback.value("code").toInt(), -6001);
    QCOMPARE(playback.value("download").toInt(), 1);
    QCOMPARE(playback.value("start").toString(), QString::fromLatin1(text(t)));
    QCOMPARE(playback.value("password").toString(), QString("***"));
    // Searches the whole journal as text, so a password in an answer or in some other field would
    // be found too, not just one in the password field.
    const QByteArray journalText = QJsonDocument(m_platform->journal()).toJson();
    QVERIFY(!journalText.contains(QByteArray::fromStdString(m_media.password)));
}

void TestKptStreams::talkFramesAreCountedByThePlatform()
{
    // Has to be set before the player below is opened and its capture started.
    qputenv("PEMQPLAYER_AUDIO_SOURCE", "tone");
    StreamRecorder recorder;
    TalkSender talk;
    // The handle goes straight into the sender, which needs it in its callback; talk is then
    // opened on this same live stream.
    QCOMPARE(open("DEV00002_004", 3, recorder, &talk.stream), 0);
    QCOMPARE(KPT_TalkOpen(talk.stream, PEMQ_CODEC_G711A), 0);
    int player = 0;
    QCOMPARE(Player_OpenStream(&player, 0, 0, 0), 0);
    QCOMPARE(AudioCapture_SetEncoderType(player, PEMQ_CODEC_G711A), 0);
    QCOMPARE(AudioCapture_SetCallback(player, &TalkSender::onCapture, &talk), 0);
    QCOMPARE(AudioCapture_Start(player), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return talk.sent() >= 5; }, 10000));
    // Capture is stopped before the count is read, so that sent is final and can be compared with
    // what the platform counted.
    QCOMPARE(AudioCapture_Stop(player), 0);
    Player_CloseStream(player);
    const int sent = talk.sent();

    QJsonObject report;
    QVERIFY(SdkTestPlatform::waitFor([&] {
        // The platform may still be taking in the last frames, so its report is fetched again
        // until the numbers agree.
        report = m_platform->platform().control({ "talk", "--channel", "DEV00002_004" });
        return report.value("frames").toInt() == sent;
    }));
    // The ids 1 to sent in order: a lost, doubled or reordered frame would change the list.
    QJsonArray expectedIds;
    for (int id = 1; id <= sent; ++id)
        expectedIds.append(id);
    QCOMPARE(report.value("ids").toArray(), expectedIds);
    // Maps a payload size to the number of frames of that size; a single entry means that no frame
    // was split or joined on the way.
    QCOMPARE(report.value("sizes").toObject(), (QJsonObject { { "800", sent } }));
    {
        std::lock_guard<std::mutex> lock(talk.mutex);
        QCOMPARE(talk.capturedSizes, QVector<int>(talk.capturedSizes.size(), 320));
        QCOMPARE(talk.sendResults, QVector<int>(sent, 0));
    }

    // Ends the talk but not the live stream it was opened on, which is closed separately below.
    QCOMPARE(KPT_TalkClose(talk.stream, false), 0);
    const uint8_t byte = 0xd5;
    ST_AVFrameData lateFrame {};
    lateFrame.data = &byte;
    lateFrame.dataLength = 1;
    const ST_SDKAVFrameInfo late = toSdkFrame(lateFrame);
    // Once the talk is closed a frame is refused with a code, and it must not show up in the frame
    // count of the summary below.
    QCOMPARE(KPT_SendMediaData(talk.stream, &late), -7009);
    QCOMPARE(KPT_LiveClose(talk.stream, true), 0);
    // One journal line sums up the whole talk with its channel and its number of frames.
    QCOMPARE(m_platform->journalOf("KPT_TalkClose").size(), 1);
    const QJsonObject summary = lastJournalFields(*m_platform, "KPT_TalkClose");
    QCOMPARE(summary.value("channel").toString(), QString("DEV00002_004"));
    QCOMPARE(summary.value("frames").toInt(), sent);
}

void TestKptStreams::talkRefused_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<bool>("isPlayback");
    QTest::addColumn<int>("code");
    QTest::newRow("channel without talk") << QByteArray("DEV00005_006") << false << -13;
    QTest::newRow("record stream") << QByteArray("DEV00002_001") << true << -7009;
}

void TestKptStreams::talkRefused()
{
    QFETCH(QByteArray, channel);
    QFETCH(bool, isPlayback);
    QFETCH(int, code);
    StreamRecorder recorder;
    int handle = 0;
    const QDateTime t = recordedMoment();
    // Both rows must get a running stream first, so that the refusal below comes from the talk
    // call and not from a failed open.
    QCOMPARE(isPlayback ? openPlayback(channel.constData(), t, t.addSecs(60), QDateTime(), false,
                 &StreamRecorder::onFrame, &recorder, &handle)
                        : open(channel.constData(), 3, recorder, &handle),
        0);
    QCOMPARE(KPT_TalkOpen(handle, PEMQ_CODEC_G711A), code);
    // The same close call also ends the record stream of the second row.
    QCOMPARE(KPT_LiveClose(handle, true), 0);
}

// A grant opens the one channel and kind of stream it was asked for; the
// media server's own login opens none.
void TestKptStreams::grantOpensOnlyItsChannelAndKind()
{
    OstrelGetMediaServerResponseMessage live;
    QCOMPARE(grant(m_handle, "DEV00002_002", 0, live), 0);
    OstrelGetMediaServerResponseMessage again;
    // Asking again for the same channel and kind in the same session gives the same password,
    // while the grant for another channel has a different one.
    QCOMPARE(grant(m_handle, "DEV00002_002", 0, again), 0);
    QCOMPARE(again.password, live.password);
    QVERIFY(live.password != m_media.password);
    QCOMPARE(live.user_name, std::string("admin"));

    StreamRecorder recorder;
    int handle = 0;
    // Keeps the server address and stream fixed and varies the user, password and channel, so each
    // call below differs from the good one in the part under test.
    const auto openLive = [&](const std::string &user, const std::string &password, const char *channel) {
        return KPT_LiveOpen(live.server_ip.c_str(), live.server_port, user.c_str(), password.c_str(), channel,
            3, &StreamRecorder::onFrame, &StreamRecorder::onSocketEvent, &recorder, &handle, 0);
    };
    QCOMPARE(openLive(live.user_name, live.password, "DEV00002_003"), -6047);
    const QDateTime t = recordedMoment();
    // The right channel with the right credentials, but a live grant used for a record stream.
    QCOMPARE(KPT_PlayBackOpen(live.server_ip.c_str(), live.server_port, live.user_name.c_str(),
                 live.password.c_str(), "DEV00002_002", 2, 0, &StreamRecorder::onFrame,
                 &StreamRecorder::onSocketEvent, text(t).constData(), text(t.addSecs(60)).constData(), "",
                 &recorder, &handle, 0),
        -6047);
    QCOMPARE(openLive("media", "me&dia=42", "DEV00002_002"), -6047);
    // The password belongs to the user it was granted to; under another name it counts as a wrong
    // login.
    QCOMPARE(openLive("operator", live.password, "DEV00002_002"), -7002);
    // The refused attempts before this have not used up or cancelled the grant.
    QCOMPARE(openLive(live.user_name, live.password, "DEV00002_002"), 0);
    QCOMPARE(KPT_LiveClose(handle, true), 0);
    const QJsonArray opens = m_platform->journalOf("KPT_LiveOpen");
    QCOMPARE(opens.at(opens.size() - 2).toObject().value("fields").toObject().value("code").toInt(), -6047);
    const QByteArray journalText = QJsonDocument(m_platform->journal()).toJson();
    QVERIFY(!journalText.contains(QByteArray::fromStdString(live.password)));
}

void TestKptStreams::grantEndsWithItsSession()
{
    int session = 0;
    // A second session of the same user, so that its logout leaves the shared one alone. No other
    // test here asks for DEV00002_006, so no other session holds a grant for it.
    QCOMPARE(m_platform->login("admin", "admin123", &session), 0);
    OstrelGetMediaServerResponseMessage media;
    QCOMPARE(grant(session, "DEV00002_006", 0, media), 0);
    const int logouts = m_platform->journalOf("KPT_Logout").size();
    KPT_Logout("admin", session);
    // Waits until the platform has noted the logout; an open sent sooner might still find the
    // session alive.
    QTRY_COMPARE(m_platform->journalOf("KPT_Logout").size(), logouts + 1);
    StreamRecorder recorder;
    int handle = 0;
    // The grant is gone with its session, and the password it carried is now treated like a wrong
    // one.
    QCOMPARE(KPT_LiveOpen(media.server_ip.c_str(), media.server_port, media.user_name.c_str(),
                 media.password.c_str(), "DEV00002_006", 3, &StreamRecorder::onFrame,
                 &StreamRecorder::onSocketEvent, &recorder, &handle, 0),
        -7002);
}

// The operator holds live view on the first channels of some devices and
// record only on some of them.
void TestKptStreams::operatorPlaysAHeldChannelOnly()
{
    int session = 0;
    QCOMPARE(m_platform->login("operator", "operator123", &session), 0);
    OstrelGetMediaServerResponseMessage media;
    QCOMPARE(grant(session, "DEV00003_001", 0, media), -6047);
    // A refusal must not hand out a password along with its code.
    QVERIFY(media.password.empty());
    QCOMPARE(grant(session, "DEV00001_001", 1, media), -6047);
    QCOMPARE(grant(session, "DEV00002_001", 0, media), 0);
    StreamRecorder recorder;
    int handle = 0;
    // Called directly, since the open helper would ask for its grant as the admin and so would not
    // test the operator's rights.
    QCOMPARE(KPT_LiveOpen(media.server_ip.c_str(), media.server_port, media.user_name.c_str(),
                 media.password.c_str(), "DEV00002_001", 3, &StreamRecorder::onFrame,
                 &StreamRecorder::onSocketEvent, &recorder, &handle, 0),
        0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= 3; }, 20000));
    QCOMPARE(KPT_LiveClose(handle, true), 0);
    KPT_Logout("operator", session);
}

void TestKptStreams::guestOpensNoStream()
{
    int session = 0;
    QCOMPARE(m_platform->login("guest", "guest123", &session), 0);
    for (const char *channel : { "DEV00002_001", "DEV00002_002", "DEV00001_001" }) {
        // The play types of live view, playback and download, so each kind of stream is tried on
        // each channel.
        for (int playType : { 0, 1, 2 }) {
            OstrelGetMediaServerResponseMessage media;
            QCOMPARE(grant(session, channel, playType, media), -6047);
            QVERIFY(media.password.empty());
        }
    }
    StreamRecorder recorder;
    int handle = 0;
    // The server address comes from the admin's grant, as the guest was given none; knowing the
    // address alone must not open a stream.
    QCOMPARE(KPT_LiveOpen(m_media.server_ip.c_str(), m_media.server_port, "guest", "", "DEV00002_001", 3,
                 &StreamRecorder::onFrame, &StreamRecorder::onSocketEvent, &recorder, &handle, 0),
        -7002);
    KPT_Logout("guest", session);
}

// An encode write changes what a stream started afterwards carries: size,
// rate and codec of the written stream; the other streams stay as they were.
void TestKptStreams::writtenEncodingShapesTheNextStream()
{
    // The write is not undone afterwards. The test is the last slot declared, so no later stream
    // in this run meets the changed encoding.
    OstrelSetVideoEncodeParamRequestMessage set;
    set.setChannelUID("DEV00002_007");
    ST_OstrelAVStreamInfo sub;
    sub.stream_no = 2;
    sub.encode_type = 8; // H265
    sub.width = 320;
    sub.height = 180;
    sub.frame_rate = 10;
    // Lists stream 2 alone; stream 1 is not mentioned and must therefore keep its size and codec.
    set.setAVStreamParamList({ sub });
    OstrelSetVideoEncodeParamResponseMessage answer;
    QCOMPARE(KPT_SendReqAndRecvResp(m_handle, set, answer), 0);

    // Opens the stream, waits for two frames and returns the latest one. If the open fails or
    // nothing arrives, the record is all zeros, so the test fails on the width, 0 against 320,
    // instead of stopping here.
    const auto firstFrame = [this](int streamId) {
        StreamRecorder recorder;
        int handle = 0;
        ST_SDKAVFrameInfo frame {};
        if (open("DEV00002_007", streamId, recorder, &handle) != 0)
            return frame;
        SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= 2; }, 20000);
        KPT_LiveClose(handle, true);
        const QVector<ST_SDKAVFrameInfo> frames = recorder.taken();
        return frames.isEmpty() ? frame : frames.last();
    };
    const ST_SDKAVFrameInfo written = firstFrame(2);
    QCOMPARE(written.width, 320);
    QCOMPARE(written.height, 180);
    QCOMPARE(written.frameRate, 10);
    QCOMPARE(written.codecType, int(PEMQ_CODEC_H265));
    // Stream 1 is read after the write, so a setting applied to the whole channel instead of one
    // stream would show here.
    const ST_SDKAVFrameInfo main = firstFrame(1);
    QCOMPARE(main.width, 1280);
    QCOMPARE(main.codecType, int(PEMQ_CODEC_H264));
}

CORVANE_TEST_MAIN(TestKptStreams)
#include "tst_kptstreams.moc"
