/*
 * Checks talk at two levels. Most tests hand captures or start and stop calls straight to
 * TalkDataManage and look at what a recording source received. The last two send commands through
 * PlayerManager and read the platform's own report of each channel. The cutter tests use a
 * TalkDataManage of their own, while startTalk and stopTalk act on the shared one, so their tests
 * check that it is left without a source. Log lines are counted in one capture for the whole
 * class, which is cleared before each count.
 */
#include "CorvaneTestMain.h"
#include "LogCapture.h"
#include "ParseFile.h"
#include "PlatformHarness.h"
#include "PlayerManager.h"
#include "PlayerTestFixture.h"
#include "TalkDataManage.h"
#include "ZqPlayer.h"

#include "PemqPlayerSDK.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {
// A stream source that keeps what talk sends it.
class SentFrames : public ParseFile
{
public:
    int openDataSource() override { return 0; }
    int closeDataSource() override { return 0; }
    int openTalk(int encoderType) override
    {
        calls << QString("open %1").arg(encoderType);
        return openResult;
    }
    int closeTalk() override
    {
        calls << "close";
        return closeResult;
    }
    int sendMediaData(const ST_AVFrameData &frame) override
    {
        ids << frame.sequenceId;
        // Copies the bytes, so the record stays right when the sender reuses its buffer.
        data << QByteArray(reinterpret_cast<const char *>(frame.data), frame.dataLength);
        mediaTypes << frame.mediaType;
        return 0;
    }

    QList<int> ids;
    QList<QByteArray> data;
    QList<int> mediaTypes;
    QStringList calls;
    // What the device answers to open and close; a test sets a negative value to make it refuse.
    int openResult = 0;
    int closeResult = 0;
};

// A captured frame of length bytes, each byte its value.
struct Capture {
    QByteArray bytes;
    ST_AVFrameData frame {};
    Capture(int length, char value)
        : bytes(length, value)
    {
        frame.streamFormat = 1;
        frame.mediaType = PEMQ_MEDIA_AUDIO;
        frame.codecType = PEMQ_CODEC_G711A;
        // Points into bytes, so the frame may be used only while its Capture lives.
        frame.data = reinterpret_cast<const uint8_t *>(bytes.constData());
        frame.dataLength = length;
    }
};
} // namespace

// Talk: the cutter fed directly, and two windows talking to their devices
// through the demo platform with the player library's tone as microphone.
class TestTalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void cutsCapturesIntoFrames_data();
    void cutsCapturesIntoFrames();
    void overflowingCaptureChangesNothing();
    void oneCounterForAllSources();
    void nothingIsCutWithoutASource();
    void failedStartClosesTheDevicesTalk();
    void stopLeavesTheDistributorWhateverHappens();

    void twoWindowsTalkAtOnce();
    void refusingDeviceEndsTheVector();

private:
    PlayerCommand talkStart(MediaTestReceiver &window);
    QJsonObject talkOf(const QString &channel);

    std::unique_ptr<PlayerTestFixture> m_fixture;
    std::unique_ptr<LogCapture> m_log;
};

void TestTalk::initTestCase()
{
    // Set before the fixture exists, so it is in place before a window plays or talks.
    qputenv("PEMQPLAYER_AUDIO_SOURCE", "tone");
    m_log = std::make_unique<LogCapture>();
    m_fixture = std::make_unique<PlayerTestFixture>();
    QVERIFY(m_fixture->isReady());
}

void TestTalk::cleanupTestCase()
{
    // The fixture goes first, so the log capture is still there while it shuts down. Left to the
    // destructor, the members would go in the opposite order.
    m_fixture.reset();
    m_log.reset();
}

void TestTalk::cutsCapturesIntoFrames_data()
{
    QTest::addColumn<QList<int>>("captures");
    QTest::addColumn<QList<int>>("framesAfter"); // frames sent after each capture
    QTest::addColumn<int>("held");
    // 960 bytes make one frame of 800 and leave 160 held.
    QTest::newRow("three of 320") << QList<int> { 320, 320, 320 } << QList<int> { 0, 0, 1 } << 160;
    QTest::newRow("exactly 800") << QList<int> { 500, 300 } << QList<int> { 0, 1 } << 0;
    QTest::newRow("one of 800") << QList<int> { 800 } << QList<int> { 1 } << 0;
    // The second capture fills the block with 100 bytes and leaves 800. That is a full block, yet
    // it stays held: one capture sends at most one frame.
    QTest::newRow("spare of exactly 800") << QList<int> { 700, 900 } << QList<int> { 0, 1 } << 800;
    // The fourth capture brings the held bytes to 480, the fifth to exactly 800, which sends the
    // second frame and leaves nothing; the sixth is then held whole.
    QTest::newRow("six of 320") << QList<int> { 320, 320, 320, 320, 320, 320 } << QList<int> { 0, 0, 1, 1, 2, 2 }
                                << 320;
}

void TestTalk::cutsCapturesIntoFrames()
{
    QFETCH(QList<int>, captures);
    QFETCH(QList<int>, framesAfter);
    QFETCH(int, held);
    TalkDataManage talk;
    SentFrames source;
    talk.addSource(&source);
    QByteArray all;
    for (int i = 0; i < captures.size(); ++i) {
        // Each capture has its own letter, so bytes lost, repeated or out of order show up in the
        // comparison below.
        const Capture capture(captures.at(i), char('a' + i));
        all += capture.bytes;
        talk.inputAudioFrame(&capture.frame);
        QCOMPARE(source.ids.size(), framesAfter.at(i));
    }
    QCOMPARE(talk.heldBytes(), held);
    // The frames are the captured bytes in order, 800 at a time.
    for (int i = 0; i < source.data.size(); ++i) {
        QCOMPARE(source.data.at(i), all.mid(i * TalkDataManage::kFrameBytes, TalkDataManage::kFrameBytes));
        QCOMPARE(source.ids.at(i), i + 1);
        QCOMPARE(source.mediaTypes.at(i), int(PEMQ_MEDIA_AUDIO));
    }
}

void TestTalk::overflowingCaptureChangesNothing()
{
    TalkDataManage talk;
    SentFrames source;
    talk.addSource(&source);
    const Capture first(700, 'a');
    talk.inputAudioFrame(&first.frame);
    m_log->clear();
    const Capture big(1000, 'b');
    // 100 of the 1000 bytes would complete the block, but the other 900 do not fit into the next
    // block of 800. The whole capture is refused, including the part that would fit.
    talk.inputAudioFrame(&big.frame);
    QCOMPARE(m_log->count("------The data length flowed"), 1);
    QCOMPARE(m_log->count("m_nDataLen = 700, nDataLength = 1000, nSpareDataLen = 900"), 1);
    QCOMPARE(talk.heldBytes(), 700);
    QVERIFY(source.ids.isEmpty());
    // The held bytes are still the first capture's.
    const Capture last(100, 'c');
    talk.inputAudioFrame(&last.frame);
    // The 100 new bytes complete the block at once, and no 'b' is in it.
    QCOMPARE(source.data, QList<QByteArray> { QByteArray(700, 'a') + QByteArray(100, 'c') });
}

void TestTalk::oneCounterForAllSources()
{
    TalkDataManage talk;
    SentFrames a, b;
    talk.addSource(&a);
    talk.addSource(&b);
    talk.addSource(&a); // no duplicates
    const Capture capture(800, 'x');
    for (int i = 0; i < 3; ++i)
        talk.inputAudioFrame(&capture.frame);
    // Each send takes the next number, in the order the sources were added: the first frame goes
    // to a as 1 and to b as 2. Had a been added twice, it would get every frame twice.
    QCOMPARE(a.ids, (QList<int> { 1, 3, 5 }));
    QCOMPARE(b.ids, (QList<int> { 2, 4, 6 }));
    // A removal restarts the sequence and empties the block.
    const Capture half(400, 'y');
    talk.inputAudioFrame(&half.frame);
    // Removing one source also throws away the 400 held bytes, though b is still there. Otherwise
    // b's next frame would begin with 'y'.
    talk.removeSource(&a);
    QCOMPARE(talk.heldBytes(), 0);
    talk.inputAudioFrame(&capture.frame);
    QCOMPARE(b.ids, (QList<int> { 2, 4, 6, 1 }));
    QCOMPARE(b.data.last(), QByteArray(800, 'x'));
    QCOMPARE(a.ids.size(), 3);
}

void TestTalk::nothingIsCutWithoutASource()
{
    TalkDataManage talk;
    QVERIFY(!talk.isActive());
    const Capture capture(320, 'x');
    talk.inputAudioFrame(&capture.frame);
    // Sound captured while nobody talks is dropped, so a source added later does not start with
    // old bytes.
    QCOMPARE(talk.heldBytes(), 0);
    SentFrames source;
    talk.addSource(&source);
    QVERIFY(talk.isActive());
    talk.removeSource(&source);
    QVERIFY(!talk.isActive());
}

void TestTalk::failedStartClosesTheDevicesTalk()
{
    SentFrames source;
    QCOMPARE(TalkDataManage::startTalk(nullptr, nullptr, 102), TalkDataManage::kNotTalking);
    m_log->clear();
    QCOMPARE(TalkDataManage::startTalk(&source, nullptr, 102), -1);
    QCOMPARE(m_log->count("call setPlayer first!"), 1);
    // The missing player is noticed before the device is asked, so there is nothing to undo.
    QVERIFY(source.calls.isEmpty());

    // The device refuses: nothing to close.
    ZqPlayer noStream;
    source.openResult = -13;
    m_log->clear();
    QCOMPARE(TalkDataManage::startTalk(&source, &noStream, 102), -13);
    QCOMPARE(m_log->count("m_pParseFile->openTalk failed, nRet = -13"), 1);
    // The encoder type reaches the device unchanged, and its error code comes back as the result.
    QCOMPARE(source.calls, QStringList { "open 102" });

    // The device talks but the capture cannot be set up (a gateway without a
    // stream): the device's talk is closed again, no frame goes anywhere.
    source.calls.clear();
    source.openResult = 0;
    m_log->clear();
    // The result is the error of the step that failed, not that of the close which follows it.
    QCOMPARE(TalkDataManage::startTalk(&source, &noStream, 102), int(PEMQ_ERR_BAD_ARGUMENT));
    QCOMPARE(m_log->count("setAudioStreamFormat failed, nRet = "), 1);
    QCOMPARE(source.calls, QStringList({ "open 102", "close" }));
    // A source left behind here would be a dangling pointer once this test returns.
    QVERIFY(!TalkDataManage::getInstance()->isActive());
}

void TestTalk::stopLeavesTheDistributorWhateverHappens()
{
    SentFrames source;
    // Added by hand to stand for a running talk, without a player or a device.
    TalkDataManage::getInstance()->addSource(&source);
    source.closeResult = -4;
    // The device's error is returned, but the source is removed all the same. Unlike a start, a
    // stop accepts a null player.
    QCOMPARE(TalkDataManage::stopTalk(&source, nullptr), -4);
    QVERIFY(!TalkDataManage::getInstance()->isActive());
    QCOMPARE(TalkDataManage::stopTalk(nullptr, nullptr), TalkDataManage::kNotTalking);
}

PlayerCommand TestTalk::talkStart(MediaTestReceiver &window)
{
    PlayerCommand command = m_fixture->command(window, COMMAND_TYPE_TALK_START);
    command.m_nTalkEncoderType = PEMQ_CODEC_G711A;
    return command;
}

QJsonObject TestTalk::talkOf(const QString &channel)
{
    // Asks the platform anew on each call, so two reports can differ while frames arrive.
    return m_fixture->platform().platform().control({ "talk", "--channel", channel });
}

void TestTalk::twoWindowsTalkAtOnce()
{
    MediaTestReceiver a, b;
    // Both windows play before they are told to talk.
    QVERIFY(m_fixture->playAndWait(a, m_fixture->playUrl("DEV00002_001", 3)));
    QVERIFY(m_fixture->playAndWait(b, m_fixture->playUrl("DEV00002_002", 3)));
    QCOMPARE(PlayerManager::getInstance()->setControlPlayer({ talkStart(a), talkStart(b) }), 0);
    const auto framesOf = [this](const QString &channel) { return talkOf(channel).value("frames").toInt(); };
    QVERIFY(PlatformHarness::waitFor(
        [&] { return framesOf("DEV00002_001") >= 10 && framesOf("DEV00002_002") >= 10; }, 60000));

    // 800-byte frames only; once both talk, each channel's ids step by two:
    // the windows share one counter.
    for (const QString channel : { "DEV00002_001", "DEV00002_002" }) {
        const QJsonObject report = talkOf(channel);
        QVERIFY(report.value("open").toBool());
        QCOMPARE(report.value("sizes").toObject().keys(), QStringList { "800" });
        const QJsonArray ids = report.value("ids").toArray();
        QVERIFY(ids.size() >= 10);
        // Only the last five steps are checked, because the first window may talk alone for a
        // while: A could get 1, 2, 3 and then 4, 6, 8 while B gets 5, 7, 9. The ten ids required
        // above keep i - 1 in range.
        for (int i = ids.size() - 5; i < ids.size(); ++i)
            QVERIFY2(ids.at(i).toInt() - ids.at(i - 1).toInt() == 2, qPrintable(channel));
    }
    const QJsonArray idsA = talkOf("DEV00002_001").value("ids").toArray();
    const QJsonArray idsB = talkOf("DEV00002_002").value("ids").toArray();
    // The two reports are taken at different moments, so the distance can vary, but one channel
    // has the odd ids and the other the even ones.
    QCOMPARE(qAbs(idsA.last().toInt() - idsB.last().toInt()) % 2, 1);

    // After A stops, B's next id is 1 and B counts alone.
    QCOMPARE(PlayerManager::getInstance()->setControlPlayer({ m_fixture->command(a, COMMAND_TYPE_TALK_STOP) }), 0);
    // Counted after the stop, so the five further frames waited for are ones B sent alone.
    const int framesB = framesOf("DEV00002_002");
    QVERIFY(PlatformHarness::waitFor([&] { return framesOf("DEV00002_002") >= framesB + 5; }, 60000));
    const QJsonArray after = talkOf("DEV00002_002").value("ids").toArray();
    int restart = -1;
    // Searches from the end, so it finds the latest restart.
    for (int i = after.size() - 1; i >= 0 && restart < 0; --i) {
        if (after.at(i).toInt() == 1)
            restart = i;
    }
    // Rules out both -1, no restart found, and 0, a report that shows no id from before it.
    QVERIFY(restart > 0);
    for (int i = restart + 1; i < after.size(); ++i)
        QCOMPARE(after.at(i).toInt(), after.at(i - 1).toInt() + 1);
    QVERIFY(!talkOf("DEV00002_001").value("open").toBool());

    PlayerManager::getInstance()->setControlPlayer({ m_fixture->command(b, COMMAND_TYPE_TALK_STOP),
        m_fixture->command(a, COMMAND_TYPE_PLAY_STOP), m_fixture->command(b, COMMAND_TYPE_PLAY_STOP) });
    QVERIFY(!talkOf("DEV00002_002").value("open").toBool());
}

void TestTalk::refusingDeviceEndsTheVector()
{
    MediaTestReceiver refusing, other;
    QVERIFY(m_fixture->playAndWait(refusing, m_fixture->playUrl("DEV00005_006", 3)));
    QVERIFY(m_fixture->playAndWait(other, m_fixture->playUrl("DEV00002_003", 3)));
    m_log->clear();
    // The refusal ends the vector: the second window's talk is never asked.
    QCOMPARE(PlayerManager::getInstance()->setControlPlayer({ talkStart(refusing), talkStart(other) }), -13);
    QCOMPARE(m_log->count("-------Ctrl talk action failed, nRet = "), 1);
    // With no matching line, value(0) gives an empty string and the check fails instead of reading
    // past the list.
    QVERIFY(m_log->lines().filter("-------Ctrl talk action failed").value(0).endsWith("-13"));
    QVERIFY(!talkOf("DEV00002_003").value("open").toBool());
    // Both windows were set playing above; their streams are stopped before the receivers go out
    // of scope.
    PlayerManager::getInstance()->setControlPlayer(
        { m_fixture->command(refusing, COMMAND_TYPE_PLAY_STOP), m_fixture->command(other, COMMAND_TYPE_PLAY_STOP) });
}

CORVANE_TEST_MAIN(TestTalk)
#include "tst_talk.moc"
