/*
 * Drives the player manager with play, control and stop commands and checks the outcome from
 * several sides: the states and play times a receiver window collects, the captured log, the
 * platform's journal of requests, and the player library's last arguments and counters. The
 * manager is a singleton and one fixture and one log capture serve the whole run, so a test has to
 * give back its players and streams, which cleanup() waits for. The journal keeps the requests of
 * earlier tests, so tests note its size first and look at the growth. Streams run on worker
 * threads, so their effects are awaited with a timeout.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "ObserverManage.h"
#include "PlatformHarness.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PlayerTestFixture.h"
#include "WorkThread.h"

#include "PemqPlayerSDK.h"

#include <QtTest>

#include <dlfcn.h>

// Players and their manager against the demo platform, headless: live and
// record plays, failures, streams always closed, the pool limits, the
// decode-mode observer and no media password in the log.
class TestPlayerManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void liveStatesBitRateAndPlayTimes();
    void failures_data();
    void failures();
    void brokenStreamRecovers();
    void droppedConnectionClosesStream();
    void stopAlwaysClosesStream();
    void secondPlayOpensNothing();
    void destroyedWindowFreesItsPlayer();
    void noPoolThread();
    void recordControls();
    void continueBeforeAFrameIsShown();
    void decodeModeReachesPlayingPlayers();
    void gridSlices();
    void gridLocateMovesTheStream();
    void snapshot();
    void fullDecodeBufferDropsAndResumes();
    void sequenceJumpIsLogged();
    void controlsReachThePlayerLibrary();

private:
    void stop(MediaTestReceiver &receiver);
    bool waitForOpenStreams(int count);

    // Lives until the test object is destroyed, after the log capture has been reset in
    // cleanupTestCase().
    std::unique_ptr<PlayerTestFixture> m_fixture;
    std::unique_ptr<LogCapture> m_log;
    // Taken from a parsed play URL in initTestCase(); cleanupTestCase() searches the log and the
    // journal for it, plain and percent-encoded.
    QString m_mediaPassword;
};

void TestPlayerManager::initTestCase()
{
    // Started before the fixture, so lines logged while the fixture is being built are captured as
    // well.
    m_log = std::make_unique<LogCapture>();
    m_fixture = std::make_unique<PlayerTestFixture>();
    QVERIFY(m_fixture->isReady());
    QVERIFY(ZqPlayer::isLibraryLoaded());
    // The media server's secret as this platform hands it out.
    QMap<QString, QString> fields;
    QVERIFY(KptClient::getInstance()->parsePlayUrl(m_fixture->playUrl("DEV00002_001", 3), fields));
    m_mediaPassword = fields.value("password");
    // An empty string is contained in any line, so without a password the search in
    // cleanupTestCase() would fail on the first line it looks at.
    QVERIFY(!m_mediaPassword.isEmpty());
}

void TestPlayerManager::cleanupTestCase()
{
    // No line of any test held the media server's password.
    const QStringList secrets { m_mediaPassword,
        QString::fromLatin1(QUrl::toPercentEncoding(m_mediaPassword)), "me&dia=42", "me%26dia%3D42" };
    const QStringList lines = m_log->lines();
    for (const QString &line : lines) {
        for (const QString &secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
    // Shows that the search above had something to find: at least one line with a masked password
    // must have been captured.
    QVERIFY(m_log->count("password=***") > 0);
    // A journal that can't be opened gives an empty array, which the next check turns into a
    // failure. Otherwise the search for secrets would pass for want of input.
    const QByteArray journal = [this] {
        QFile file(m_fixture->platform().dataDir() + "/journal.jsonl");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!journal.isEmpty());
    for (const QString &secret : secrets)
        QVERIFY(!journal.contains(secret.toUtf8()));
    m_log.reset(); // before the test logger goes
}

// Runs after each test function and after each data row of failures(), also when a check has
// failed. A failed check returns from the test at once and skips its stop(), so the player then
// has to come back through the destruction of the local window.
void TestPlayerManager::cleanup()
{
    QTRY_COMPARE_WITH_TIMEOUT(
        PlayerManager::getInstance()->freePlayerCount(), PlayerManager::kPlayerCount, 20000);
    QVERIFY(waitForOpenStreams(0));
}

// Sends the stop for this receiver's player. Several tests compare the number of open streams
// right after it, so the stream has to be closed by the time the command returns.
void TestPlayerManager::stop(MediaTestReceiver &receiver)
{
    PlayerManager::getInstance()->setControlPlayer({ m_fixture->command(receiver, COMMAND_TYPE_PLAY_STOP) });
}

// Gives false if the number still differs after 20 seconds. Used where a stream closes outside the
// calling test's own command, or may close a little later.
bool TestPlayerManager::waitForOpenStreams(int count)
{
    return PlatformHarness::waitFor([&] { return PlayerTestFixture::openPlayerCount() == count; }, 20000);
}

void TestPlayerManager::liveStatesBitRateAndPlayTimes()
{
    MediaTestReceiver window;
    const QString url = m_fixture->playUrl("DEV00002_001", 2);
    QVERIFY(url.startsWith("kpt://"));
    QVERIFY(m_fixture->playAndWait(window, url));
    // Two reports of state 6 give the bit rate check something to look at, and three play times
    // give the loop over neighbours two pairs, 0 with 1 and 1 with 2.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return window.stateCodes().count(6) >= 2 && window.playTimes.size() >= 3; }, 60000));

    const QList<int> codes = window.stateCodes();
    QCOMPARE(codes.mid(0, 2), (QList<int> { 2, 5 }));
    for (const MediaTestReceiver::State &state : window.states) {
        if (state.state == 6)
            QVERIFY2(state.bitRate > 0, qPrintable(QString::number(state.bitRate)));
    }
    // Play times are whole seconds of the pictures shown: rising, near now.
    for (int i = 1; i < window.playTimes.size(); ++i)
        QVERIFY(window.playTimes.at(i) > window.playTimes.at(i - 1));
    // A day of tolerance leaves room for time stamps shifted by a time zone, since no zone's
    // offset reaches 24 hours.
    QVERIFY(qAbs(window.playTimes.last() - QDateTime::currentSecsSinceEpoch()) < 3600 * 24);

    int total = 0, liveMain = 0;
    QMap<qint64, QString> urls;
    // The call fills all three variables. The one playing window must count once in the total and
    // have one URL entry, while liveMain stays 0 for this URL.
    WorkThread::getStreamTable(total, liveMain, urls);
    QCOMPARE(total, 1);
    QCOMPARE(liveMain, 0);
    QCOMPARE(urls.size(), 1);

    stop(window);
    QVERIFY(waitForOpenStreams(0));
    // The worker's entry may go later than its stream, so the table is polled. The macro evaluates
    // its expression again on each try, which is why the lambda is called on the spot and starts
    // with fresh variables each time.
    QTRY_COMPARE_WITH_TIMEOUT(([] {
        int t = 0, m = 0;
        QMap<qint64, QString> u;
        WorkThread::getStreamTable(t, m, u);
        return t;
    }()),
        0, 20000);
}

void TestPlayerManager::failures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("code");
    QTest::newRow("URL of type 3") << "type3" << 3 << -4;
    QTest::newRow("unknown scheme") << "rtsp" << 12 << 0;
    // The code must be the one failures() hands to the platform with --code, as it is expected to
    // reach the window unchanged.
    QTest::newRow("open refused") << "openfail" << 3 << -7002;
}

// Starts from a good URL and spoils it according to the row: one replaced type, another scheme, or
// a good URL whose next open the platform refuses. The first two need nothing from the platform;
// the third is set for one open, so it doesn't spill over into a later play of the channel.
void TestPlayerManager::failures()
{
    QFETCH(QString, kind);
    QFETCH(int, state);
    QFETCH(int, code);
    QString url = m_fixture->playUrl("DEV00002_003", 3);
    if (kind == "type3")
        url.replace("type=0", "type=3");
    else if (kind == "rtsp")
        url = "rtsp://h/x";
    else
        QVERIFY(m_fixture->platform().control(
            { "stream-open-fail", "--channel", "DEV00002_003", "--code", "-7002", "--times", "1" }));
    m_log->clear();
    MediaTestReceiver window;
    PlayerManager::getInstance()->setControlPlayer({ m_fixture->play(window, url) });
    QVERIFY(PlatformHarness::waitFor([&] { return window.hasState(state); }));
    // The last state is compared, not just any, so the failure must also be where the play ends: a
    // further report after it would fail the row.
    const MediaTestReceiver::State last = window.states.last();
    QCOMPARE(last.state, state);
    QCOMPARE(last.code, code);
    if (kind == "rtsp") {
        // The log was cleared just before the play, so each text must come exactly once from this
        // one attempt. Both are matched literally and have to follow the wording of the logging
        // code.
        QCOMPARE(m_log->count("unknow file format!"), 1);
        QCOMPARE(m_log->count("unkonw file type!"), 1);
    }
    // The window still owns the player; its stop frees it and closes the
    // library's stream that the failed play left open.
    QVERIFY(PlayerManager::getInstance()->playerOf(&window));
    stop(window);
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 0);
}

void TestPlayerManager::brokenStreamRecovers()
{
    MediaTestReceiver window;
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00002_004", 3)));
    QVERIFY(
        m_fixture->platform().control({ "stream-event", "--channel", "DEV00002_004", "--code", "-4012" }));
    QVERIFY(PlatformHarness::waitFor([&] { return window.hasState(7); }));
    const int broken = window.stateCodes().indexOf(7);
    QCOMPARE(window.states.at(broken).code, -4012);
    // The window already reported 5 before the break, so finding a 5 proves nothing by itself; it
    // must come after the first 7. With codes 2, 5, 6, 7, 5 the break is at index 3 and the last 5
    // at index 4, which counts as recovered.
    QVERIFY(PlatformHarness::waitFor([&] { return window.stateCodes().lastIndexOf(5) > broken; }));
    stop(window);
}

void TestPlayerManager::droppedConnectionClosesStream()
{
    MediaTestReceiver window;
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00002_005", 3)));
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 1);
    QVERIFY(m_fixture->platform().control({ "stream-drop", "--channel", "DEV00002_005" }));
    QVERIFY(PlatformHarness::waitFor([&] { return window.hasState(13); }));
    // Compared right after the wait for 13, so the drop's code has to belong to the newest report.
    QCOMPARE(window.states.last().code, -4011);
    // The interrupt closes the library's stream on the GUI thread; the
    // player stays the window's until it stops.
    QVERIFY(waitForOpenStreams(0));
    QVERIFY(PlayerManager::getInstance()->playerOf(&window));
    // The window plays again on the player it still holds.
    window.states.clear();
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00002_005", 3)));
    stop(window);
    QVERIFY(!PlayerManager::getInstance()->playerOf(&window));
}

void TestPlayerManager::stopAlwaysClosesStream()
{
    // Ten rounds of a failing open and a new play, as a reconnecting window
    // does: never more than one open stream.
    MediaTestReceiver window;
    const QString url = m_fixture->playUrl("DEV00002_006", 3);
    // The ten refusals match the ten rounds below, so each open in the loop fails and the record
    // play after it is not refused.
    QVERIFY(m_fixture->platform().control(
        { "stream-open-fail", "--channel", "DEV00002_006", "--code", "-6004", "--times", "10" }));
    for (int round = 0; round < 10; ++round) {
        // Without this, hasState(3) would be satisfied at once by the failure of the round before.
        window.states.clear();
        PlayerManager::getInstance()->setControlPlayer({ m_fixture->play(window, url) });
        QVERIFY(PlatformHarness::waitFor([&] { return window.hasState(3); }));
        // One and not zero, since a failed open leaves the library's stream open until the next
        // play or the stop closes it. If a new play didn't close the old stream, the second round
        // would already count two.
        QCOMPARE(PlayerTestFixture::openPlayerCount(), 1);
    }
    stop(window);
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 0);

    // After the end of a record range, the stop closes the stream too.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
    const QString format = "yyyy-MM-dd HH:mm:ss";
    // A range of two seconds that began an hour ago, played from its start, so the end of the
    // record comes soon after the stream opens.
    const QString recordUrl = m_fixture->playUrl("DEV00002_006", 3, 1, start.toString(format),
        start.addSecs(2).toString(format), start.toString(format));
    MediaTestReceiver record;
    PlayerManager::getInstance()->setControlPlayer({ m_fixture->play(record, recordUrl) });
    QVERIFY(PlatformHarness::waitFor([&] { return record.hasState(13); }, 60000));
    QCOMPARE(record.states.last().code, -5020);
    // The end of the range is reported with state 13, like a dropped connection, but here the
    // stream stays open until the stop. In droppedConnectionClosesStream() it closes without one.
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 1);
    stop(record);
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 0);
}

void TestPlayerManager::secondPlayOpensNothing()
{
    MediaTestReceiver window;
    const QString url = m_fixture->playUrl("DEV00002_007", 3);
    QVERIFY(m_fixture->playAndWait(window, url));
    // The journal shows what the platform was really asked for: its number of opens must be the
    // same after the second play.
    const int opens = m_fixture->platform().journalOf("KPT_LiveOpen").size();
    m_log->clear();
    PlayerManager::getInstance()->setControlPlayer({ m_fixture->play(window, url) });
    // The log was cleared after the first play had started, so this line can only come from the
    // second one, which is turned away while the worker runs.
    QCOMPARE(m_log->count("thread has started"), 1);
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 1);
    QCOMPARE(m_fixture->platform().journalOf("KPT_LiveOpen").size(), opens);
    stop(window);
}

void TestPlayerManager::destroyedWindowFreesItsPlayer()
{
    auto *window = new MediaTestReceiver;
    QVERIFY(m_fixture->playAndWait(*window, m_fixture->playUrl("DEV00002_008", 3)));
    // Fetched while the window exists, as the manager can no longer find the player by its window
    // afterwards. The player itself outlives the window and can still be asked about its worker.
    Player *player = PlayerManager::getInstance()->playerOf(window);
    QVERIFY(player);
    delete window;
    QVERIFY(!PlayerManager::getInstance()->playerOf(window));
    // Compared without waiting: the player, its stream and its worker must all be finished with by
    // the time the delete returns.
    QCOMPARE(PlayerManager::getInstance()->freePlayerCount(), PlayerManager::kPlayerCount);
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 0);
    QVERIFY(!player->isWorkerRunning());
}

void TestPlayerManager::noPoolThread()
{
    // Earlier tests' workers may still be ending on pool threads.
    QVERIFY(WorkThread::waitForPool(30000));
    // With two threads, windows a and b use up the pool and the play of c must be refused.
    WorkThread::setMaxPoolThreads(2);
    // A failed check returns from the test early and would skip a plain call at the end, leaving
    // the tests that follow with a pool of two threads. The destructor runs on every way out.
    struct Restore {
        ~Restore() { WorkThread::setMaxPoolThreads(WorkThread::kMaxPoolThreads); }
    } restore;
    MediaTestReceiver a, b, c;
    QVERIFY(m_fixture->playAndWait(a, m_fixture->playUrl("DEV00002_001", 3)));
    QVERIFY(m_fixture->playAndWait(b, m_fixture->playUrl("DEV00002_002", 3)));
    m_log->clear();
    PlayerManager::getInstance()->setControlPlayer(
        { m_fixture->play(c, m_fixture->playUrl("DEV00002_003", 3)) });
    QVERIFY(PlatformHarness::waitFor([&] { return c.hasState(11); }));
    QCOMPARE(c.states.last().code, -10002);
    QVERIFY(m_log->count("no free thread can use") > 0);
    int total = 0, liveMain = 0;
    QMap<qint64, QString> urls;
    WorkThread::getStreamTable(total, liveMain, urls);
    // The refused play must leave nothing behind, neither an entry in the stream table nor an open
    // stream in the library.
    QCOMPARE(total, 2);
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 2);

    stop(a);
    // The pool thread of a's worker comes free once its run has ended.
    QVERIFY(PlatformHarness::waitFor([] {
        int t = 0, m = 0;
        QMap<qint64, QString> u;
        WorkThread::getStreamTable(t, m, u);
        return t == 1;
    }));
    c.states.clear();
    bool isPlaying = false;
    // The table entry can go slightly before the thread is back in the pool, so a play may still
    // be refused with 11. It is tried up to 20 times with a pause of 200 ms, and the states are
    // cleared in between so that an old 11 isn't taken for the new answer.
    for (int attempt = 0; attempt < 20 && !isPlaying; ++attempt) {
        PlayerManager::getInstance()->setControlPlayer(
            { m_fixture->play(c, m_fixture->playUrl("DEV00002_003", 3)) });
        // Waits for either outcome first, then asks which one it was; a refusal thus ends the wait
        // at once instead of using up the timeout.
        isPlaying
            = PlatformHarness::waitFor([&] { return c.hasState(5) || c.hasState(11); }) && c.hasState(5);
        if (!isPlaying) {
            c.states.clear();
            QTest::qWait(200);
        }
    }
    QVERIFY(isPlaying);
    stop(b);
    stop(c);
}

void TestPlayerManager::recordControls()
{
    const QString format = "yyyy-MM-dd HH:mm:ss";
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    // Cut to the full hour, so the range starts at, say, 14:00:00 yesterday and the play position
    // 125 seconds later at 14:02:05.
    const QDateTime begin(base.date(), QTime(base.time().hour(), 0, 0));
    const QDateTime at = begin.addSecs(125);
    MediaTestReceiver window;
    const QString url = m_fixture->playUrl("DEV00002_002", 3, 1, begin.toString(format),
        begin.addSecs(3600).toString(format), at.toString(format));
    QVERIFY(m_fixture->playAndWait(window, url));
    QVERIFY(PlatformHarness::waitFor([&] { return !window.playTimes.isEmpty(); }));
    // The record stream's time stamps are its wall-clock fields read as UTC.
    QDateTime atUtc = at;
    // Changes the time spec and keeps the fields: 14:02:05 local becomes 14:02:05 UTC. A
    // conversion such as toUTC() would shift the hour and no longer match the stream's stamps.
    atUtc.setTimeSpec(Qt::UTC);
    QCOMPARE(window.playTimes.first(), atUtc.toSecsSinceEpoch());

    // Sends one command per call, so the journal lines read below stand in the order of these
    // calls.
    auto run
        = [&](PlayerCommand command) { return PlayerManager::getInstance()->setControlPlayer({ command }); };
    const int before = m_fixture->platform().journalOf("OstrelPlayBackRequestMessage").size();
    PlayerCommand pause = m_fixture->command(window, COMMAND_TYPE_PAUSE);
    run(pause);
    run(m_fixture->command(window, COMMAND_TYPE_CONTINUE));
    PlayerCommand locate = m_fixture->command(window, COMMAND_TYPE_LOCATE);
    // Command times are on the stream's own clock, so they are counted from atUtc and not from the
    // local time.
    locate.m_nTime = quint32(atUtc.toSecsSinceEpoch() + 600);
    run(locate);
    PlayerCommand drag = m_fixture->command(window, COMMAND_TYPE_DRAG);
    drag.m_nTime = quint32(atUtc.toSecsSinceEpoch() + 60);
    run(drag);
    // The player gets the speed's magnitude; the direction goes to the platform.
    const int handle = PlayerManager::getInstance()->playerOf(&window)->gateway().handle();
    // Pairs of speed code and the magnitude the player library must receive. Codes 8 and 13 both
    // give 32 there and differ in the request to the platform: 0 and 8 are sent as control code
    // 16, 9 and 13 as 17.
    const QList<QPair<int, double>> speeds { { 0, 0.125 }, { 8, 32 }, { 9, 2 }, { 13, 32 } };
    for (const auto &[speedCode, magnitude] : speeds) {
        PlayerCommand speed = m_fixture->command(window, COMMAND_TYPE_SPEED);
        speed.m_nSpeedCode = speedCode;
        run(speed);
        double given = 0;
        QCOMPARE(PemqPlayerTest_GetLastArguments(handle, "Player_SetSpeed", &given, 1), 1);
        QCOMPARE(given, magnitude);
    }
    PlayerCommand step = m_fixture->command(window, COMMAND_TYPE_NEXT_FRAME);
    run(step);
    // The same step command goes out twice, once with the flag as the fixture leaves it and once
    // with it off; the platform sees control codes 18 and 19.
    step.m_bStepFlag = false;
    run(step);

    const QJsonArray lines = m_fixture->platform().journalOf("OstrelPlayBackRequestMessage");
    QList<int> codes;
    QStringList times;
    // Begins behind the requests of earlier tests and of the play itself, so index 0 is the pause,
    // 1 the continue, 2 the locate and 3 the drag.
    for (int i = before; i < lines.size(); ++i) {
        const QJsonObject fields = lines.at(i).toObject().value("fields").toObject();
        codes.append(fields.value("ctrl_code").toInt());
        times.append(fields.value("play_rec_time").toString());
    }
    QCOMPARE(codes, (QList<int> { 12, 13, 14, 15, 16, 16, 17, 17, 18, 19 }));
    QVERIFY(!times.at(1).isEmpty()); // continue names the time on screen
    // The seconds must come back as the wall-clock time they were made from: with a position of
    // 14:02:05, the locate by 600 seconds reads 14:12:05, without a zone shift.
    QCOMPARE(times.at(2), at.addSecs(600).toString(format));
    QCOMPARE(times.at(3), at.addSecs(60).toString(format));
    stop(window);
}

// Play pressed after a turn, before the player has shown a frame of the
// stream: the platform is still told, and the stream resumes where it stands.
void TestPlayerManager::continueBeforeAFrameIsShown()
{
    const QString format = "yyyy-MM-dd HH:mm:ss";
    const QDateTime begin = QDateTime::currentDateTime().addDays(-1);
    MediaTestReceiver window;
    const QString url = m_fixture->playUrl("DEV00002_002", 3, 1, begin.toString(format),
        begin.addSecs(3600).toString(format), begin.addSecs(60).toString(format));
    PlayerManager *manager = PlayerManager::getInstance();
    manager->setControlPlayer({ m_fixture->play(window, url) });
    Player *player = manager->playerOf(&window);
    QVERIFY(player);
    // Decoding is held as soon as the window has a player, before waiting for the stream. Held
    // only after state 5, a frame might already have been shown, and the continue would then have
    // a time to name.
    QCOMPARE(PemqPlayerTest_HoldDecoding(player->gateway().handle(), 1), 0);
    QVERIFY(PlatformHarness::waitFor([&] { return window.hasState(5); }, 60000));

    const int before = m_fixture->platform().journalOf("OstrelPlayBackRequestMessage").size();
    PlayerCommand reverse = m_fixture->command(window, COMMAND_TYPE_SPEED);
    reverse.m_nSpeedCode = 9;
    QCOMPARE(manager->setControlPlayer({ reverse }), 0);
    QCOMPARE(manager->setControlPlayer({ m_fixture->command(window, COMMAND_TYPE_CONTINUE) }), 0);
    const QJsonArray lines = m_fixture->platform().journalOf("OstrelPlayBackRequestMessage");
    // Exactly two requests: the turn with speed code 9 and the continue.
    QCOMPARE(lines.size(), before + 2);
    const QJsonObject resume = lines.last().toObject().value("fields").toObject();
    QCOMPARE(resume.value("ctrl_code").toInt(), 13);
    // With no picture on screen there is no time to name, so the field is empty, whereas
    // recordControls() expects one after frames were shown.
    QCOMPARE(resume.value("play_rec_time").toString(), QString());
    QCOMPARE(PemqPlayerTest_HoldDecoding(player->gateway().handle(), 0), 0);
    stop(window);
}

void TestPlayerManager::decodeModeReachesPlayingPlayers()
{
    using BadHandleCount = int (*)();
    // The counter is looked up at run time and is optional: if the symbol isn't found, dlsym gives
    // null and the comparison at the end of the test is skipped.
    const auto badHandleCount
        = reinterpret_cast<BadHandleCount>(dlsym(RTLD_DEFAULT, "PemqPlayerTest_BadHandleCount"));
    const int badBefore = badHandleCount ? badHandleCount() : 0;

    // Starts from hardware acceleration switched off, so that switching it on later is a real
    // change. The wait below lets the observer finish with this first change before the
    // notifications are counted.
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.HardwareAcceleration = false;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    QTRY_VERIFY(!ObserverManage::getInstance().isBusy());

    MediaTestReceiver windows[3];
    const char *channels[] = { "DEV00002_001", "DEV00002_002", "DEV00002_003" };
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_fixture->playAndWait(windows[i], m_fixture->playUrl(channels[i], 3)));

    const int notified = ObserverManage::getInstance().notificationCount();
    login.HardwareAcceleration = true;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    QTRY_VERIFY_WITH_TIMEOUT(ObserverManage::getInstance().notificationCount() > notified, 20000);
    for (MediaTestReceiver &window : windows) {
        Player *player = PlayerManager::getInstance()->playerOf(&window);
        QVERIFY(player);
        // Starts at -1, so a call that leaves it untouched can't pass for the expected 1.0.
        double value = -1;
        QCOMPARE(
            PemqPlayerTest_GetLastArguments(player->gateway().handle(), "Player_SetDecodeMode", &value, 1),
            1);
        QCOMPARE(value, 1.0);
    }
    for (MediaTestReceiver &window : windows)
        stop(window);
    if (badHandleCount)
        QCOMPARE(badHandleCount(), badBefore);
    // The setting lives in the shared configuration, so it is switched off again for the tests
    // that follow.
    login.HardwareAcceleration = false;
    AppConfigHelper::getInstance()->setLoginConfig(login);
}

void TestPlayerManager::gridSlices()
{
    // Three grid windows; A holds the stream. The distributor is fed frames
    // as the master's worker would.
    PlayerManager *manager = PlayerManager::getInstance();
    MediaTestReceiver a, b, c;
    QVector<PlayerCommand> plays;
    for (MediaTestReceiver *window : { &a, &b, &c }) {
        PlayerCommand play = m_fixture->play(*window, "kpt://grid");
        play.m_bGrid = true;
        // No worker runs for these windows, so the frames come solely from the slot calls below
        // and their number and times are under the test's control.
        play.m_bStartWorker = false;
        play.m_nGridMaster = window == &a ? 1 : 0;
        plays.append(play);
    }
    QCOMPARE(manager->setGridControlPlayer(plays), 0);
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 3);
    // Reads how many frames the library was given for a window's player, which tells the window
    // that drew a frame from those that didn't.
    auto inputs = [&](MediaTestReceiver &window) {
        ST_PemqPlayerTestCounters counters {};
        PemqPlayerTest_GetCounters(manager->gridPlayerOf(&window)->gateway().handle(), &counters);
        return counters.framesInput;
    };
    // A frame carries just a pointer to these bytes; being static, they outlive all frames handed
    // out.
    static const QByteArray bytes(64, '\0');
    auto frameAt = [&](qint64 second) {
        ST_AVFrameData frame {};
        frame.mediaType = PEMQ_MEDIA_VIDEO;
        frame.frameType = PEMQ_FRAME_KEY;
        // Time stamps are in microseconds, while the slice bounds of the commands are in seconds:
        // second 1765000060 becomes 1765000060000000.
        frame.timeStampUs = second * 1000000;
        frame.data = reinterpret_cast<const uint8_t *>(bytes.constData());
        frame.dataLength = bytes.size();
        frame.isVideo = 1;
        return frame;
    };

    const qint64 t = 1765000000;
    // Ten frames from t to t + 180 while no window has asked for a slice: none may be drawn and
    // none answered.
    for (qint64 s = t; s < t + 200; s += 20)
        manager->slot_sendVideoFrame(frameAt(s));
    // Delivers events already queued for this thread, so an unwanted answer would be seen by the
    // checks that follow.
    QCoreApplication::processEvents();
    QCOMPARE(inputs(a) + inputs(b) + inputs(c), 0);
    QVERIFY(a.gridHits.isEmpty() && b.gridHits.isEmpty() && c.gridHits.isEmpty());

    PlayerCommand locate = m_fixture->command(b, COMMAND_TYPE_GRID_LOCATE);
    locate.m_nTime = quint32(t + 60);
    locate.m_nBeginTime = quint32(t + 60);
    locate.m_nEndTime = quint32(t + 120);
    QCOMPARE(manager->setGridControlPlayer({ locate }), 0);
    // Frames still on their way from before the move decide nothing; the
    // first frame in the slice is drawn and answers the locate, once.
    for (qint64 s : { t + 30, t + 130, t + 60, t + 90, t + 119, t + 120, t + 30 })
        manager->slot_sendVideoFrame(frameAt(s));
    QTRY_COMPARE(b.gridHits, (QList<bool> { true }));
    // One, although t + 60, t + 90 and t + 119 all lie in the slice of t + 60 to t + 120. The
    // frames at t + 30 and t + 130 are passed over, the one at t + 60 settles the locate, and
    // those after it are no longer drawn.
    QCOMPARE(inputs(b), 1);
    QCOMPARE(inputs(a) + inputs(c), 0);
    QVERIFY(a.gridHits.isEmpty() && c.gridHits.isEmpty());

    // A stream that stays outside the slice answers false, once, after
    // about a second of frames.
    locate.m_nTime = quint32(t + 150);
    locate.m_nBeginTime = quint32(t + 150);
    locate.m_nEndTime = quint32(t + 160);
    QCOMPARE(manager->setGridControlPlayer({ locate }), 0);
    // One frame short of the limit, all at t + 170 and so outside the slice of t + 150 to t + 160:
    // the window must not have its answer yet.
    for (int i = 0; i < PlayerManager::kGridLeftoverFrames - 1; ++i)
        manager->slot_sendVideoFrame(frameAt(t + 170));
    QCoreApplication::processEvents();
    QCOMPARE(b.gridHits.size(), 1);
    // Brings the total to kGridLeftoverFrames + 2, past the limit, so an answer given once per
    // frame would show up as more than one false.
    for (int i = 0; i < 3; ++i)
        manager->slot_sendVideoFrame(frameAt(t + 170));
    QTRY_COMPARE(b.gridHits, (QList<bool> { true, false }));
    QCoreApplication::processEvents();
    QCOMPARE(b.gridHits.size(), 2);
    // Still the one frame of the first locate: an answer of false draws nothing.
    QCOMPARE(inputs(b), 1);

    QVector<PlayerCommand> stops;
    for (MediaTestReceiver *window : { &a, &b, &c })
        stops.append(m_fixture->command(*window, COMMAND_TYPE_PLAY_STOP));
    QCOMPARE(manager->setGridControlPlayer(stops), 0);
    QCOMPARE(PlayerTestFixture::openPlayerCount(), 0);
    QVERIFY(!manager->gridPlayerOf(&a));
}

void TestPlayerManager::gridLocateMovesTheStream()
{
    // A grid master holding a record stream; window B asks for its slice.
    const QString format = "yyyy-MM-dd HH:mm:ss";
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    const QDateTime begin(base.date(), QTime(base.time().hour(), 0, 0));
    PlayerManager *manager = PlayerManager::getInstance();
    MediaTestReceiver a, b;
    PlayerCommand master = m_fixture->play(a,
        m_fixture->playUrl("DEV00002_003", 3, 1, begin.toString(format), begin.addSecs(3600).toString(format),
            begin.toString(format)));
    master.m_bGrid = true;
    master.m_nGridMaster = 1;
    PlayerCommand other = m_fixture->play(b, "kpt://grid");
    other.m_bGrid = true;
    // Window b has no stream of its own; its frames have to come from the master's worker, which
    // runs because a's command keeps its worker.
    other.m_bStartWorker = false;
    QCOMPARE(manager->setGridControlPlayer({ master, other }), 0);
    QVERIFY(PlatformHarness::waitFor([&] { return a.hasState(5); }));

    QDateTime at = begin.addSecs(600);
    at.setTimeSpec(Qt::UTC);
    PlayerCommand locate = m_fixture->command(b, COMMAND_TYPE_GRID_LOCATE);
    locate.m_nTime = quint32(at.toSecsSinceEpoch());
    // The slice starts at the wanted time and lasts 60 seconds, so frames are in it as soon as the
    // stream has moved there.
    locate.m_nBeginTime = locate.m_nTime;
    locate.m_nEndTime = locate.m_nTime + 60;
    const int before = m_fixture->platform().journalOf("OstrelPlayBackRequestMessage").size();
    QCOMPARE(manager->setGridControlPlayer({ locate }), 0);
    const QJsonArray lines = m_fixture->platform().journalOf("OstrelPlayBackRequestMessage");
    // The locate is given for b, but the stream is the master's, and a single request must move
    // it. It carries control code 20, where the locate of a single window in recordControls()
    // sends 14.
    QCOMPARE(lines.size(), before + 1);
    const QJsonObject fields = lines.last().toObject().value("fields").toObject();
    QCOMPARE(fields.value("ctrl_code").toInt(), 20);
    QCOMPARE(fields.value("play_rec_time").toString(), begin.addSecs(600).toString(format));
    // The moved stream's frames now fall in B's slice.
    QVERIFY(PlatformHarness::waitFor([&] { return b.gridHits.contains(true); }));
    QVERIFY(a.gridHits.isEmpty());

    QCOMPARE(manager->setGridControlPlayer({ m_fixture->command(a, COMMAND_TYPE_PLAY_STOP),
                 m_fixture->command(b, COMMAND_TYPE_PLAY_STOP) }),
        0);
    QVERIFY(waitForOpenStreams(0));
}

void TestPlayerManager::snapshot()
{
    // Removes itself with its pictures at the end of the test, so the file has to be read before
    // that.
    QTemporaryDir dir;
    MediaTestReceiver window;
    const QString url = m_fixture->playUrl("DEV00003_001", 2);
    // Opened and shown, no stream yet: no picture to take.
    PlayerCommand open = m_fixture->play(window, url);
    open.m_bStartWorker = false;
    PlayerManager::getInstance()->setControlPlayer({ open });
    PlayerCommand shot = m_fixture->command(window, COMMAND_TYPE_SNAPSHOT);
    shot.m_strSnapshotPath = dir.filePath("early.jpg").toStdString();
    qstrcpy(shot.m_szSnapshotFormat, "JPG");
    m_log->clear();
    PlayerManager::getInstance()->setControlPlayer({ shot });
    // The failed snapshot is recognised by its logged code; the log was cleared just before, so
    // the line belongs to this command.
    QCOMPARE(m_log->count("SDK1 fail, nRet = -10106"), 1);
    stop(window);

    QVERIFY(m_fixture->playAndWait(window, url));
    QVERIFY(PlatformHarness::waitFor([&] { return !window.playTimes.isEmpty(); }));
    shot.m_strSnapshotPath = dir.filePath("shot.jpg").toStdString();
    QCOMPARE(PlayerManager::getInstance()->setControlPlayer({ shot }), 0);
    // A missing or unreadable file gives a null image of size 0 x 0, so the size check also proves
    // that a valid picture was written.
    QImage picture(dir.filePath("shot.jpg"), "JPG");
    QCOMPARE(picture.size(), QSize(640, 360));
    stop(window);
}

void TestPlayerManager::fullDecodeBufferDropsAndResumes()
{
    MediaTestReceiver window;
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00003_002", 3)));
    Player *player = PlayerManager::getInstance()->playerOf(&window);
    QVERIFY(player);
    m_log->clear();
    // With decoding held, frames keep arriving but are not used up, so the buffer fills until the
    // worker logs that it drops one.
    QCOMPARE(PemqPlayerTest_HoldDecoding(player->gateway().handle(), 1), 0);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return m_log->count("bIsPlayBufferFullFlag true! drop  frameLen ") > 0; }, 60000));
    QCOMPARE(PemqPlayerTest_HoldDecoding(player->gateway().handle(), 0), 0);
    // Counted after decoding is released; two more play times show that the pictures go on after
    // the drop.
    const int shown = window.playTimes.size();
    QVERIFY(PlatformHarness::waitFor([&] { return window.playTimes.size() >= shown + 2; }, 30000));
    stop(window);
}

void TestPlayerManager::sequenceJumpIsLogged()
{
    MediaTestReceiver window;
    // Cleared before the play and not after it, since the jump may already be logged while
    // playAndWait() is still waiting.
    m_log->clear();
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00005_005", 3)));
    QVERIFY(PlatformHarness::waitFor(
        [&] { return m_log->count(" WorkThread::handleAVFrame frameSeqId misMatch!!!!!!!!!") > 0; }, 30000));
    stop(window);
}

void TestPlayerManager::controlsReachThePlayerLibrary()
{
    MediaTestReceiver window;
    PlayerCommand open = m_fixture->play(window, m_fixture->playUrl("DEV00009_001", 3));
    // Without a worker no stream is needed: the player already has its library handle, and the
    // controls are checked by the arguments that reach it.
    open.m_bStartWorker = false;
    PlayerManager *manager = PlayerManager::getInstance();
    manager->setControlPlayer({ open });
    Player *player = manager->playerOf(&window);
    QVERIFY(player);
    const int handle = player->gateway().handle();
    // Returns the arguments of the latest call of one export, up to eight. A negative count gives
    // an empty vector, so an export that was never called fails the comparison instead of reading
    // past the array.
    auto lastArguments = [&](const char *exportName) {
        double values[8] = {};
        const int count = PemqPlayerTest_GetLastArguments(handle, exportName, values, 8);
        return QVector<double>(values, values + qMax(0, count));
    };

    PlayerCommand zoom = m_fixture->command(window, COMMAND_TYPE_ZOOM_IN);
    zoom.m_nX = 10, zoom.m_nY = 20, zoom.m_nWidth = 100, zoom.m_nHeight = 50;
    PlayerCommand stretch = m_fixture->command(window, COMMAND_TYPE_STRETCH);
    stretch.m_bStretch = true;
    PlayerCommand hide = m_fixture->command(window, COMMAND_TYPE_DRAW_FLAG);
    hide.m_bDrawVideo = false;
    QCOMPARE(manager->setControlPlayer({ zoom, stretch, hide }), 0);
    QCOMPARE(lastArguments("Player_ZoomInVideoEx"), (QVector<double> { 10, 20, 100, 50 }));
    QCOMPARE(lastArguments("Player_SetStretchMode"), QVector<double> { 1 });
    QCOMPARE(lastArguments("Player_SetDrawVideoFlag"), QVector<double> { 0 });

    FisheyeCtrlParam mount;
    mount.m_pReceiver = &window;
    mount.m_nCtrlCode = COMMAND_TYPE_FISHEYE_MOUNT;
    mount.m_nMountType = 2;
    // Copied from the mount command, so it carries mount type 2 along with its own show mode.
    FisheyeCtrlParam show = mount;
    show.m_nCtrlCode = COMMAND_TYPE_FISHEYE_SHOW_MODE;
    show.m_nShowMode = 3;
    QCOMPARE(manager->setFisheyeControl({ mount, show }), 0);
    QCOMPARE(lastArguments("Player_SetFisheyeMountType"), QVector<double> { 2 });
    QCOMPARE(lastArguments("Player_SetFisheyeWallShowMode"), QVector<double> { 3 });
    show.m_nMountType = 3; // no such mount: nothing, and success
    show.m_nShowMode = 5;
    QCOMPARE(manager->setFisheyeControl({ show }), 0);
    // Still the 3 of the call before: the 5 sent with mount type 3 must not have reached the
    // library.
    QCOMPARE(lastArguments("Player_SetFisheyeWallShowMode"), QVector<double> { 3 });

    FoureyeCtrlParam pano;
    pano.m_pReceiver = &window;
    pano.m_nCtrlCode = COMMAND_TYPE_PANO_SHOW_MODE;
    pano.m_nPanoShowMode = 4;
    QCOMPARE(manager->setFoureyeControl({ pano }), 0);
    QCOMPARE(lastArguments("Player_SetPanoShowMode"), QVector<double> { 4 });

    ShareCtrlParam viewPort;
    viewPort.m_pReceiver = &window;
    viewPort.m_nCtrlCode = COMMAND_TYPE_VIEW_PORT;
    viewPort.m_nX = 5, viewPort.m_nY = 6, viewPort.m_nWidth = 100, viewPort.m_nHeight = 50;
    ShareCtrlParam scroll = viewPort;
    scroll.m_nCtrlCode = COMMAND_TYPE_MOUSE_SCROLL;
    scroll.m_nWheelDelta = -120;
    QCOMPARE(manager->setShareControl({ viewPort, scroll }), 0);
    // The library takes the edges of the view port and not its size: 5 + 100 = 105 and 6 + 50 =
    // 56. The zoom above passes its width and height through as they are.
    QCOMPARE(lastArguments("Player_SetWindowViewPort"), (QVector<double> { 5, 6, 105, 56 }));
    // The wheel delta comes first, then the position 5, 6 that scroll took over as a copy of
    // viewPort; width and height are not passed on.
    QCOMPARE(lastArguments("Player_SetMouseScrollOperation"), (QVector<double> { -120, 5, 6 }));
    stop(window);
}

CORVANE_TEST_MAIN(TestPlayerManager)
#include "tst_playermanager.moc"
