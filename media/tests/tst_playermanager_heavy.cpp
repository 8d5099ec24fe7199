#include "CorvaneTestMain.h"
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "PlayerManager.h"
#include "PlayerTestFixture.h"
#include "WorkThread.h"
#include "ZizariSdk.h"

#include <QtTest>

// All 64 players at once on stream 3 of one channel (the platform encodes
// it once), then the 65th window and a stop that frees a player.
class TestPlayerManagerHeavy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sixtyFourPlayersThenNoFreePlayer();
    void sixtyFourStopsInOneVector();

private:
    std::unique_ptr<PlayerTestFixture> m_fixture;
    QString m_url;
    MediaTestReceiver m_windows[PlayerManager::kPlayerCount];
};

void TestPlayerManagerHeavy::initTestCase()
{
    m_fixture = std::make_unique<PlayerTestFixture>();
    QVERIFY(m_fixture->isReady());
    m_url = m_fixture->playUrl("DEV00002_001", 3);
    QVERIFY(m_url.startsWith("kpt://"));
    // The streams have sessions of their own; the login session is done
    // with. Under sanitizers on two cores the in-process platform can be
    // slow to answer its heartbeats, and a program that lost it restarts
    // itself, which would end this test as if it had passed.
    KPT_StartConnectionStateCallBack([](int eventType, int handle) {
        qWarning() << "the login session was lost:" << eventType << handle;
        return 0;
    });
}

void TestPlayerManagerHeavy::sixtyFourPlayersThenNoFreePlayer()
{
    PlayerManager *manager = PlayerManager::getInstance();
    const int opensBefore = m_fixture->platform().journalOf("KPT_LiveOpen").size();
    QVector<PlayerCommand> plays;
    for (MediaTestReceiver &window : m_windows)
        plays.append(m_fixture->play(window, m_url));
    QCOMPARE(manager->setControlPlayer(plays), 0);
    QVERIFY(PlatformHarness::waitFor(
        [&] {
            for (MediaTestReceiver &window : m_windows)
                if (!window.hasState(5))
                    return false;
            return true;
        },
        120000));
    QVERIFY(PlatformHarness::waitFor(
        [&] { return m_fixture->platform().journalOf("KPT_LiveOpen").size() - opensBefore == 64; }));
    QCOMPARE(manager->freePlayerCount(), 0);

    MediaTestReceiver extra;
    LogCapture log;
    manager->setControlPlayer({ m_fixture->play(extra, m_url) });
    QVERIFY(PlatformHarness::waitFor([&] { return extra.hasState(11); }));
    QCOMPARE(extra.states.last().code, -10002);
    QCOMPARE(log.count("The count of Player has reached 64!"), 1);

    manager->setControlPlayer({ m_fixture->command(m_windows[0], COMMAND_TYPE_PLAY_STOP) });
    extra.states.clear();
    QVERIFY(m_fixture->playAndWait(extra, m_url));
    manager->setControlPlayer({ m_fixture->command(extra, COMMAND_TYPE_PLAY_STOP) });
    QVERIFY(m_fixture->playAndWait(m_windows[0], m_url));
}

void TestPlayerManagerHeavy::sixtyFourStopsInOneVector()
{
    PlayerManager *manager = PlayerManager::getInstance();
    QVector<PlayerCommand> stops;
    for (MediaTestReceiver &window : m_windows)
        stops.append(m_fixture->command(window, COMMAND_TYPE_PLAY_STOP));
    QCOMPARE(manager->setControlPlayer(stops), 0);
    // Every library stream is closed by the stop itself.
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 0);
    QCOMPARE(manager->freePlayerCount(), PlayerManager::kPlayerCount);
    QVERIFY(PlatformHarness::waitFor([] {
        int total = 0, liveMain = 0;
        QMap<qint64, QString> urls;
        WorkThread::getStreamTable(total, liveMain, urls);
        return total == 0;
    }));
}

CORVANE_TEST_MAIN(TestPlayerManagerHeavy)
#include "tst_playermanager_heavy.moc"
