#include "CorvaneTestMain.h"
#include "LogCapture.h"
#include "ZqPlayer.h"

#include <QtTest>

// Without the player library the gateways still build; every call fails
// with -1, and the failed load is logged once.
class TestZqPlayerNoLibrary : public QObject
{
    Q_OBJECT

private slots:
    void everyCallFails();
};

void TestZqPlayerNoLibrary::everyCallFails()
{
    LogCapture log;
    ZqPlayer first;
    ZqPlayer second;
    QVERIFY(!ZqPlayer::isLibraryLoaded());
    QCOMPARE(log.count("ZqPlayer::ZqPlayer load library failed!"), 1);
    QCOMPARE(first.openStream(0), -1);
    QCOMPARE(second.openStream(0), -1);
    QCOMPARE(log.count("qPlayer::openStream fail!! "), 2);
    QVERIFY(!first.Mp4FileOpen("/tmp/never.mp4"));
    QCOMPARE(log.count("ZqPlayer::ZqPlayer load library failed!"), 1);
}

CORVANE_TEST_GUILESS_MAIN(TestZqPlayerNoLibrary)
#include "tst_zqplayer_nolibrary.moc"
