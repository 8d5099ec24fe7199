/*
 * Drives the player gateway against a player library that can be asked about its open players and
 * the calls it received. Checks that playing needs a window, that closing drops the stream, and
 * that a second MP4 file is refused while one is open. initTestCase runs first and, if the library
 * is not loaded, ends the run, because the other tests need a working library. Each of them builds
 * its own gateway, so no stream carries over.
 */
#include "CorvaneTestMain.h"
#include "LogCapture.h"
#include "ZqPlayer.h"

#include <QtTest>

// The gateway over the player library found by name (the test links it, as
// the program finds it beside itself).
class TestZqPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playNeedsAWindow();
    void closeLeavesNoStream();
    void secondMp4FileIsRefused();
};

void TestZqPlayer::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    QVERIFY(ZqPlayer::isLibraryLoaded());
}

void TestZqPlayer::playNeedsAWindow()
{
    ZqPlayer gateway;
    QCOMPARE(gateway.openStream(0), 0);
    QVERIFY(gateway.hasStream());
    double window = -1;
    QCOMPARE(gateway.play(), ZqPlayer::kMissingExport);
    QCOMPARE(PemqPlayerTest_GetLastArguments(gateway.handle(), "Player_Play", &window, 1), 0);
    // The refused play leaves the stream usable: setting a handle is enough, without reopening.
    gateway.setWindowHandle(0x1234);
    QCOMPARE(gateway.play(), 0);
    QCOMPARE(gateway.closeStream(), 0);
}

void TestZqPlayer::closeLeavesNoStream()
{
    ZqPlayer gateway;
    QCOMPARE(gateway.openStream(0), 0);
    // Counted while the stream is open, so the check after closing is relative to it.
    const int open = PemqPlayerTest_OpenPlayerCount();
    QCOMPARE(gateway.closeStream(), 0);
    QCOMPARE(gateway.handle(), ZqPlayer::kNoStream);
    QCOMPARE(PemqPlayerTest_OpenPlayerCount(), open - 1);
    // A late frame or a second close finds no stream and calls nothing.
    ST_AVFrameData frame {};
    QCOMPARE(gateway.inputAVFrame(&frame), 0);
    QCOMPARE(gateway.closeStream(), 0);
    QCOMPARE(gateway.setDecodeMode(1), 0);
    // Unlike the calls above, a speed change without a stream reports an error.
    QCOMPARE(gateway.setSpeed(1.0f), int(PEMQ_ERR_BAD_ARGUMENT));
}

void TestZqPlayer::secondMp4FileIsRefused()
{
    // Declared before the gateway, so the directory is removed after the gateway is gone.
    QTemporaryDir dir;
    ZqPlayer gateway;
    LogCapture log;
    QVERIFY(!gateway.Mp4FileOpen(QString()));
    QCOMPARE(log.count("ZqPlayer::Mp4FileOpen failed! fileName is null!"), 1);
    QVERIFY(gateway.Mp4FileOpen(dir.filePath("a.mp4")));
    QVERIFY(!gateway.Mp4FileOpen(dir.filePath("b.mp4")));
    QCOMPARE(log.count("ZqPlayer::Mp4FileOpen failed! Mp4InUsing!"), 1);
    QVERIFY(gateway.isMp4FileOpen());
    QVERIFY(!QFileInfo::exists(dir.filePath("b.mp4")));
    QVERIFY(gateway.Mp4FileClose());
    QVERIFY(!gateway.isMp4FileOpen());
    QVERIFY(!gateway.Mp4FileClose());
}

CORVANE_TEST_GUILESS_MAIN(TestZqPlayer)
#include "tst_zqplayer.moc"
