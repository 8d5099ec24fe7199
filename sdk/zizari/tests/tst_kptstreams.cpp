#include "KptMediaFrame.h"
#include "PemqPlayerSDK.h"
#include "SdkTestPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {
// What a stream's callbacks delivered; frames also go into a player.
struct StreamRecorder {
    std::mutex mutex;
    QVector<ST_SDKAVFrameInfo> frames; // data pointers are not kept valid
    QVector<int> socketEvents;
    int player = 0;
    std::atomic<bool> isInCallback { false };

    static int onFrame(int, ST_SDKAVFrameInfo *frame, void *user)
    {
        auto *self = static_cast<StreamRecorder *>(user);
        self->isInCallback = true;
        if (frame->data && self->player) {
            const ST_AVFrameData record = toPlayerFrame(*frame);
            Player_InputAVFrame(self->player, &record);
        }
        {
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
};
} // namespace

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

private:
    int open(const char *channel, int streamId, StreamRecorder &recorder, int *handle,
        const char *password = nullptr);
    std::unique_ptr<SdkTestPlatform> m_platform;
    OstrelGetMediaServerResponseMessage m_media;
};

void TestKptStreams::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    m_platform = std::make_unique<SdkTestPlatform>();
    QVERIFY(m_platform->isRunning());
    int handle = 0;
    QCOMPARE(m_platform->login("admin", "admin123", &handle), 0);
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID("DEV00002_001");
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, m_media), 0);
}

int TestKptStreams::open(
    const char *channel, int streamId, StreamRecorder &recorder, int *handle, const char *password)
{
    return KPT_LiveOpen(m_media.server_ip.c_str(), m_media.server_port, m_media.user_name.c_str(),
        password ? password : m_media.password.c_str(), channel, streamId, &StreamRecorder::onFrame,
        &StreamRecorder::onSocketEvent, &recorder, handle, 0);
}

void TestKptStreams::liveStreamDecodesInThePlayer()
{
    StreamRecorder recorder;
    QCOMPARE(Player_OpenStream(&recorder.player, 0, 0, 0), 0);
    int handle = 0;
    QCOMPARE(open("DEV00002_001", 2, recorder, &handle), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return recorder.frameCount() >= 50; }, 20000));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("live.jpg").toLocal8Bit();
    QCOMPARE(Player_Snapshot(recorder.player, path.constData(), "JPG"), 0);
    QCOMPARE(KPT_LiveClose(handle, true), 0);
    Player_CloseStream(recorder.player);

    QCOMPARE(QImage(QString::fromLocal8Bit(path)).size(), QSize(640, 360));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    QCOMPARE(recorder.frames.first().frameType, int(PEMQ_FRAME_KEY));
    for (int i = 1; i < recorder.frames.size(); ++i)
        QVERIFY(recorder.frames.at(i).timeStampUs > recorder.frames.at(i - 1).timeStampUs);
    QCOMPARE(recorder.frames.first().width, 640);
    QVERIFY(recorder.socketEvents.isEmpty());
}

void TestKptStreams::openFailures_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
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
    QCOMPARE(
        open(channel.constData(), 2, recorder, &handle, password.isEmpty() ? nullptr : password.constData()),
        code);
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
    QVERIFY(!recorder.isInCallback);
    const int count = recorder.frameCount();
    QThread::msleep(500);
    QCOMPARE(recorder.frameCount(), count);
    QCOMPARE(KPT_LiveClose(handle, true), -7021);
}

QTEST_MAIN(TestKptStreams)
#include "tst_kptstreams.moc"
