/*
 * Checks the window factory against a test grid whose sink records the play commands it is sent.
 * One test sends a full request and compares the stream picked for every window. The other waits
 * until 16 windows really play, deletes them all and expects the players back. Both also search
 * the captured log for the media password. The grid is shared by the tests and reset after each
 * one.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "LogCapture.h"
#include "PlayUrl.h"
#include "PlayerManager.h"
#include "VideoSubWin.h"
#include "VideoWindowTestGrid.h"

#include <QtTest>

// The 64-window grid: stream choice for a full request, and tearing down a
// grid of playing windows. One channel on stream 3 throughout.
class TestVideoSubWinFactoryHeavy : public QObject
{
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test functions, so they can rely on a ready grid.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void fullGridStreams_data();
    void fullGridStreams();
    void deleteWhilePlaying();

private:
    std::unique_ptr<VideoWindowTestGrid> m_grid;
};

void TestVideoSubWinFactoryHeavy::initTestCase()
{
    m_grid = std::make_unique<VideoWindowTestGrid>();
    QVERIFY(m_grid->isReady());
}

void TestVideoSubWinFactoryHeavy::cleanup()
{
    m_grid->reset();
}

void TestVideoSubWinFactoryHeavy::cleanupTestCase()
{
    // This is the unique_ptr's reset and destroys the grid; cleanup() calls the grid's own reset()
    // and keeps the object.
    m_grid.reset();
}

void TestVideoSubWinFactoryHeavy::fullGridStreams_data()
{
    QTest::addColumn<int>("defaultStream");
    QTest::newRow("main") << 1;
    QTest::newRow("sub") << 2;
}

void TestVideoSubWinFactoryHeavy::fullGridStreams()
{
    QFETCH(int, defaultStream);
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.DefaultStream = defaultStream;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    m_grid->build(8, 64);
    const int channel = VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_001"));
    // Has to exist before the plays are sent, so that their lines are captured.
    LogCapture log;
    m_grid->factory().slot_startPlay(QVector<int>(64, channel), true);
    // One entry per window: in the "sub" row this expects 64 times stream 2.
    QCOMPARE(m_grid->sink().playedStreams(), QVector<int>(64, defaultStream));
    // No log line shows the media password.
    const QString url = QString::fromStdString(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY).first().m_strUrl);
    QMap<QString, QString> fields;
    QVERIFY(PlayUrl::parse(url, fields));
    const QString password = fields.value(QStringLiteral("password"));
    // An empty password would be contained in every line, and the loop below would then fail for
    // no reason.
    QVERIFY(!password.isEmpty());
    for (const QString &line : log.lines()) {
        QVERIFY2(!line.contains(password), qPrintable(line));
        if (line.contains(QLatin1String("kpt://")))
            QVERIFY2(line.contains(QLatin1String("password=***")), qPrintable(line));
    }
}

void TestVideoSubWinFactoryHeavy::deleteWhilePlaying()
{
    m_grid->build(6, 16, 1, true);
    const int channel = VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_001"));
    LogCapture log;
    m_grid->factory().slot_changeStreamPlay(3, channel, false);
    // Window 1 is left to the call above; the wait below covers it too.
    for (int id = 2; id <= 16; ++id) {
        PlayCtrlParam param;
        param.nStreamId = 3;
        param.mapWinChannel.insert(id, channel);
        m_grid->factory().play(param);
    }
    // The lambda is called inside the macro's expression, so each poll looks at all 16 windows
    // again. The two minutes are for the whole grid.
    QTRY_VERIFY_WITH_TIMEOUT(([this] {
        for (int id = 1; id <= 16; ++id) {
            if (m_grid->win(id)->getPlayState() != MEDIAPLAY_STATUS_NORMAL)
                return false;
        }
        return true;
    }()),
        120000);
    // A QPointer turns null when its object is destroyed, which shows the real end of a window
    // after the factory has dropped it from its list.
    QList<QPointer<VideoSubWin>> windows;
    for (int id = 1; id <= 16; ++id)
        windows.append(m_grid->win(id));
    m_grid->factory().deleteAllSubWins();
    QVERIFY(m_grid->factory().subWins().isEmpty());
    for (const auto &win : windows)
        QTRY_VERIFY_WITH_TIMEOUT(!win, 30000);
    // The count is full again only when no window still holds a player.
    QTRY_COMPARE_WITH_TIMEOUT(
        PlayerManager::getInstance()->freePlayerCount(), PlayerManager::kPlayerCount, 30000);
    for (const QString &line : log.lines()) {
        if (line.contains(QLatin1String("kpt://")))
            QVERIFY2(line.contains(QLatin1String("password=***")), qPrintable(line));
    }
}

CORVANE_TEST_MAIN(TestVideoSubWinFactoryHeavy)
#include "tst_videosubwinfactory_heavy.moc"
