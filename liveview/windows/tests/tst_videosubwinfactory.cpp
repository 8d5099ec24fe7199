#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "FormPlayRect.h"
#include "KptClient.h"
#include "LiveViewVideoSubWin.h"
#include "LogCapture.h"
#include "PlayStateChangeEvent.h"
#include "TimeConvert.h"
#include "VideoSubWinRegistry.h"
#include "VideoWindowTestGrid.h"

#include "PlaybackDirection.h"
#include "RecordSegments.h"

#include <QtTest>

namespace {

// A playback-like window of kind 2 that keeps what the grid hands it.
class RecordingPlaybackWindow : public VideoSubWin
{
public:
    using VideoSubWin::VideoSubWin;
    QMenu *contextMenu() override { return nullptr; }
    bool hasRecordAt(quint32 time) override { return segmentsContain(day, time); }
    void setPlaybackDay(const RecordSegments &segments) override { day = segments; }
    void setRecordSegments(bool, bool forward, bool, quint32 time, const RecordSegments &all) override
    {
        lastForward = forward;
        currentTime = time;
        merged = all;
        ++segmentCalls;
    }
    RecordSegments day;
    RecordSegments merged;
    quint32 currentTime = 0;
    bool lastForward = true;
    int segmentCalls = 0;
};

RecordList record(const QString &uid, const QString &begin, const QString &end)
{
    RecordList entry;
    entry.channelUid = uid;
    entry.beginTime = begin;
    entry.endTime = end;
    return entry;
}

quint32 secondsOf(const QString &text)
{
    unsigned long seconds = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(
        seconds, QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return quint32(seconds);
}

} // namespace

// The grid's windows, selection, play requests and stream choice over the
// demo platform, with the player commands recorded instead of played.
class TestVideoSubWinFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void unknownKind();
    void registeredKinds();
    void freeWindows();
    void selection();
    void insertedWindow();
    void nativeWindowOnPlay();
    void streams_data();
    void streams();
    void userLogs();
    void emptyUrl();
    void states_data();
    void states();
    void recordGridSteering();
    void recordTimeline();
    void saveLayout();
    void urlsLoggedMasked();

private:
    void setDefaultStream(int value);
    std::unique_ptr<VideoWindowTestGrid> m_grid;
};

void TestVideoSubWinFactory::initTestCase()
{
    qRegisterMetaType<PlayCtrlParam>();
    m_grid = std::make_unique<VideoWindowTestGrid>();
    QVERIFY(m_grid->isReady());
}

void TestVideoSubWinFactory::init()
{
    setDefaultStream(0);
}

void TestVideoSubWinFactory::cleanup()
{
    m_grid->reset();
}

void TestVideoSubWinFactory::cleanupTestCase()
{
    m_grid.reset();
}

void TestVideoSubWinFactory::setDefaultStream(int value)
{
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.DefaultStream = value;
    AppConfigHelper::getInstance()->setLoginConfig(login);
}

void TestVideoSubWinFactory::unknownKind()
{
    QTest::ignoreMessage(QtDebugMsg, "create subWin fail for type!");
    QCOMPARE(m_grid->factory().createSubWins(99, 1, 4), -1);
    QVERIFY(m_grid->factory().subWins().isEmpty());
}

void TestVideoSubWinFactory::registeredKinds()
{
    QVERIFY(VideoSubWinRegistry::hasKind(1));
    QVERIFY(VideoSubWinRegistry::hasKind(14));
    QVERIFY(!VideoSubWinRegistry::hasKind(2));
    VideoSubWinRegistry::registerKind(
        2, [](QWidget *parent) -> VideoSubWin * { return new LiveViewVideoSubWin(parent); });
    QCOMPARE(m_grid->factory().createSubWins(2, 1, 2), 0);
    QCOMPARE(m_grid->win(2)->getPlayerType(), 2);
    VideoSubWinRegistry::registerKind(2, nullptr);
    QVERIFY(!VideoSubWinRegistry::hasKind(2));
    QVERIFY(!VideoSubWinRegistry::create(2, &m_grid->parent()));
}

void TestVideoSubWinFactory::freeWindows()
{
    m_grid->build(1);
    m_grid->win(1)->setOccupied(true);
    m_grid->win(3)->setOccupied(true);
    QCOMPARE(m_grid->factory().getFreeWinCount(), 2);
    QCOMPARE(m_grid->factory().getNextFreeWinId(1), 2);
    QCOMPARE(m_grid->factory().getNextFreeWinId(5), 0);
}

void TestVideoSubWinFactory::selection()
{
    m_grid->build(1);
    QCOMPARE(m_grid->factory().getSelectedWinId(), -1);
    QSignalSpy selected(&m_grid->factory(), &VideoSubWinFactory::winSelected);
    m_grid->factory().slot_selectWindow(2);
    QCOMPARE(m_grid->factory().getSelectedWinId(), 2);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toString(), QString());
}

void TestVideoSubWinFactory::insertedWindow()
{
    m_grid->build(1, 4);
    QPointer<LiveViewVideoSubWin> own = new LiveViewVideoSubWin(&m_grid->parent());
    m_grid->factory().insertSubWin(3, own);
    QCOMPARE(m_grid->factory().getSubWin(3), own.data());
    m_grid->sink().clear();
    QMap<int, QRect> rects { { 3, QRect(0, 0, 100, 100) } };
    m_grid->factory().resizePlayWnds(rects);
    const auto resizes = m_grid->sink().commandsOf(COMMAND_TYPE_RESIZE);
    QCOMPARE(resizes.size(), 1);
    QCOMPARE(resizes.first().m_pReceiver, static_cast<QObject *>(own.data()));
    m_grid->factory().deleteAllSubWins();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(own);
    QVERIFY(m_grid->factory().subWins().isEmpty());
    delete own;
}

void TestVideoSubWinFactory::nativeWindowOnPlay()
{
    // A shown grid, resized and stopped, makes no native window (one round
    // trip to the display server each); a play makes the one of its window
    // and hands the player that handle.
    m_grid->build(1, 4);
    QMap<int, QRect> rects;
    for (int id = 1; id <= 4; ++id)
        rects.insert(id, m_grid->win(id)->geometry());
    m_grid->factory().resizePlayWnds(rects);
    m_grid->factory().slot_stopAllPlayerVideo(LivePlayer, false, false);
    for (int id = 1; id <= 4; ++id)
        QCOMPARE(m_grid->win(id)->getPlayRectWidget()->internalWinId(), WId(0));
    m_grid->sink().clear();
    m_grid->factory().slot_selectWindow(2);
    m_grid->factory().slot_startPlay({ VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_001")) }, false);
    const auto plays = m_grid->sink().commandsOf(COMMAND_TYPE_PLAY);
    QCOMPARE(plays.size(), 1);
    auto *played = qobject_cast<VideoSubWin *>(plays.first().m_pReceiver);
    QVERIFY(played);
    const WId handle = played->getPlayRectWidget()->internalWinId();
    QVERIFY(handle != 0);
    QCOMPARE(plays.first().m_hWnd, quint64(handle));
    for (int id = 1; id <= 4; ++id) {
        if (m_grid->win(id) != played)
            QCOMPARE(m_grid->win(id)->getPlayRectWidget()->internalWinId(), WId(0));
    }
}

void TestVideoSubWinFactory::streams_data()
{
    QTest::addColumn<int>("defaultStream");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("mainStreamsRunning");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("main") << 1 << 6 << 0 << 5 << QVector<int> { 1, 1, 1, 1, 1 };
    QTest::newRow("sub") << 2 << 1 << 0 << 3 << QVector<int> { 2, 2, 2 };
    QTest::newRow("automatic, three running") << 0 << 1 << 3 << 4 << QVector<int> { 1, 2, 2, 2 };
    QTest::newRow("automatic, mode 4") << 0 << 4 << 0 << 8 << QVector<int> { 1, 2, 2, 2, 2, 2, 2, 2 };
}

void TestVideoSubWinFactory::streams()
{
    QFETCH(int, defaultStream);
    QFETCH(int, mode);
    QFETCH(int, mainStreamsRunning);
    QFETCH(int, channels);
    QFETCH(QVector<int>, expected);
    setDefaultStream(defaultStream);
    m_grid->build(mode, 16);
    m_grid->sink().mainStreams = mainStreamsRunning;
    // One channel in every window: the stream choice depends on the window.
    const int channel = VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_001"));
    m_grid->factory().slot_startPlay(QVector<int>(channels, channel), false);
    QCOMPARE(m_grid->sink().playedStreams(), expected);
}

void TestVideoSubWinFactory::userLogs()
{
    m_grid->build(1);
    const QString uidA = QStringLiteral("DEV00002_001");
    const QString uidB = QStringLiteral("DEV00002_002");
    const QString nameA = KptClient::getInstance()->getDisplayName(uidA.toStdString());
    const QString nameB = KptClient::getInstance()->getDisplayName(uidB.toStdString());
    const int before = m_grid->userLogs().size();
    m_grid->factory().slot_doubleClickedPlay(VideoWindowTestGrid::channelId(uidA), true);
    QVERIFY(m_grid->waitForUserLogs(before + 1));
    auto isLog = [](const QPair<int, QString> &log, int option, const QString &name) {
        return log.first == option && log.second.contains(QLatin1Char('[') + name + QLatin1Char(']'));
    };
    QVERIFY(isLog(m_grid->userLogs().at(before), 16, nameA));
    // A double click plays in the maximised window, though window 2 is free.
    m_grid->factory().setMaximizedState(true, 1);
    m_grid->factory().slot_doubleClickedPlay(VideoWindowTestGrid::channelId(uidB), true);
    QVERIFY(m_grid->waitForUserLogs(before + 3));
    const auto logs = m_grid->userLogs();
    QVERIFY(isLog(logs.at(before + 1), 17, nameA));
    QVERIFY(isLog(logs.at(before + 2), 16, nameB));
    QCOMPARE(m_grid->win(1)->getChannelId(), VideoWindowTestGrid::channelId(uidB));

    // A layout's (and so a tour's) windows are logged alike: the window that
    // leaves the layout stops, the one it brings starts.
    m_grid->factory().setMaximizedState(false, 1);
    m_grid->factory().slot_sendSelectedLayout({ qMakePair(VideoWindowTestGrid::channelId(uidB), 1) }, false);
    m_grid->factory().slot_sendSelectedLayout({ qMakePair(VideoWindowTestGrid::channelId(uidA), 2) }, false);
    QVERIFY(m_grid->waitForUserLogs(before + 5));
    const auto layoutLogs = m_grid->userLogs();
    QVERIFY(isLog(layoutLogs.at(before + 3), 17, nameB));
    QVERIFY(isLog(layoutLogs.at(before + 4), 16, nameA));
}

void TestVideoSubWinFactory::emptyUrl()
{
    m_grid->build(1);
    QVERIFY(m_grid->platform().control({ QStringLiteral("answer"), QStringLiteral("--class"),
        QStringLiteral("OstrelGetMediaServerRequestMessage"), QStringLiteral("--nth"), QStringLiteral("2"),
        QStringLiteral("--code"), QStringLiteral("-7011") }));
    QSignalSpy failed(&m_grid->factory(), &VideoSubWinFactory::isConnectServerFailed);
    const int a = VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_001"));
    const int b = VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_002"));
    m_grid->factory().slot_startPlay({ a, b }, false);
    const auto plays = m_grid->sink().commandsOf(COMMAND_TYPE_PLAY);
    QCOMPARE(plays.size(), 1);
    QCOMPARE(plays.first().m_pReceiver, static_cast<QObject *>(m_grid->win(1)));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(m_grid->win(1)->getChannelId(), a);
    QCOMPARE(m_grid->win(2)->getChannelId(), 0);
    QVERIFY(!m_grid->win(2)->isOccupied());
}

void TestVideoSubWinFactory::states_data()
{
    QTest::addColumn<int>("startStatus");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorKey");
    QTest::newRow("stopped, connecting") << 1 << 2 << 0 << 2 << QString();
    QTest::newRow("stopped, no player")
        << 1 << 11 << -10002 << 4 << QStringLiteral("OSTREL_ERROR_SCARCE_DECODE_ABILITY");
    QTest::newRow("stopped, refused player") << 1 << 11 << -7011 << 1 << QString();
    QTest::newRow("stopped, broken") << 1 << 7 << -4011 << 1 << QString();
    QTest::newRow("stopped, ended") << 1 << 13 << -4011 << 1 << QString();
    QTest::newRow("connecting, open failed")
        << 2 << 3 << 0 << 4 << QStringLiteral("OSTREL_ERROR_OPEN_STREAM_FAILED");
    QTest::newRow("connecting, first frame") << 2 << 5 << 0 << 3 << QString();
    QTest::newRow("playing, bit rate") << 3 << 6 << 0 << 3 << QString();
    QTest::newRow("playing, unknown state") << 3 << 9 << 0 << 3 << QString();
}

void TestVideoSubWinFactory::states()
{
    QFETCH(int, startStatus);
    QFETCH(int, state);
    QFETCH(int, code);
    QFETCH(int, status);
    QFETCH(QString, errorKey);
    m_grid->build(0, 1);
    VideoSubWin *win = m_grid->win(1);
    // In a tour: no reconnect disturbs the table.
    win->setLocalMode(true);
    win->setPlayState(startStatus);
    auto *event = new PlayStateChangeEvent(state, code);
    event->m_nBitRate = 777;
    QCoreApplication::sendEvent(win, event);
    delete event;
    QCOMPARE(win->getPlayState(), status);
    if (state == 6)
        QCOMPARE(win->getBitRate(), 777);
    QCOMPARE(win->isLoadingShown(), status == 2);
    if (!errorKey.isEmpty()) {
        QVERIFY(win->isErrorShown());
        QVERIFY2(win->getErrorText().contains(errorKey), qPrintable(win->getErrorText()));
    }
}

void TestVideoSubWinFactory::recordGridSteering()
{
    VideoSubWinRegistry::registerKind(
        2, [](QWidget *parent) -> VideoSubWin * { return new RecordingPlaybackWindow(parent); });
    m_grid->build(1, 4, 2);
    VideoSubWinRegistry::registerKind(2, nullptr);
    const QStringList uids { QStringLiteral("DEV00002_001"), QStringLiteral("DEV00002_002"),
        QStringLiteral("DEV00002_003") };
    for (int id = 1; id <= 3; ++id) {
        m_grid->win(id)->setChannelId(VideoWindowTestGrid::channelId(uids.at(id - 1)));
        m_grid->win(id)->setPlayState(MEDIAPLAY_STATUS_PLAYBACK);
    }
    // Window 3's records do not cover the current time.
    m_grid->factory().slot_addRecordList(
        0, { record(uids.at(0), "2024-01-02 00:00:00", "2024-01-02 02:00:00") });
    m_grid->factory().slot_addRecordList(
        0, { record(uids.at(1), "2024-01-02 00:30:00", "2024-01-02 01:30:00") });
    m_grid->factory().slot_addRecordList(
        0, { record(uids.at(2), "2024-01-02 05:00:00", "2024-01-02 06:00:00") });
    m_grid->factory().slot_updateActionByCurTime(
        false, int(secondsOf(QStringLiteral("2024-01-02 01:00:00"))));
    QSignalSpy states(&m_grid->factory(), &VideoSubWinFactory::refreshCtrlState);
    m_grid->sink().clear();
    QTest::ignoreMessage(QtDebugMsg,
        qPrintable(QStringLiteral("--------m_nCurrTime = %1 is not in valid record segment")
                       .arg(secondsOf(QStringLiteral("2024-01-02 01:00:00")))));
    m_grid->factory().slot_pauseVideo(false);
    QCOMPARE(m_grid->win(1)->getPlayState(), int(MEDIAPLAY_STATUS_PAUSE));
    QCOMPARE(m_grid->win(2)->getPlayState(), int(MEDIAPLAY_STATUS_PAUSE));
    QCOMPARE(m_grid->win(3)->getPlayState(), int(MEDIAPLAY_STATUS_PLAYBACK));
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_PAUSE).size(), 2);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.first().first().toInt(), 5);
    // A refused command leaves every window as it was.
    m_grid->sink().resultByCode.insert(COMMAND_TYPE_SPEED, -1);
    m_grid->factory().slot_speedPlay(3, true);
    QCOMPARE(m_grid->win(1)->getPlayState(), int(MEDIAPLAY_STATUS_PAUSE));
    QCOMPARE(m_grid->win(3)->getPlayState(), int(MEDIAPLAY_STATUS_PLAYBACK));
    QCOMPARE(states.size(), 1);
}

void TestVideoSubWinFactory::recordTimeline()
{
    VideoSubWinRegistry::registerKind(
        2, [](QWidget *parent) -> VideoSubWin * { return new RecordingPlaybackWindow(parent); });
    m_grid->build(1, 4, 2);
    VideoSubWinRegistry::registerKind(2, nullptr);
    const QString uid = QStringLiteral("DEV00002_001");
    const int channel = VideoWindowTestGrid::channelId(uid);
    auto *win = static_cast<RecordingPlaybackWindow *>(m_grid->win(1));
    win->setChannelId(channel);
    auto &factory = m_grid->factory();
    factory.slot_addRecordList(7,
        { record(uid, "2024-01-02 00:00:00", "2024-01-02 01:00:00"),
            record(uid, "2024-01-02 01:00:01", "2024-01-02 02:00:00"),
            record(uid, "2024-01-02 04:00:00", "2024-01-02 03:00:00") });
    const RecordSegments firstDay { { secondsOf("2024-01-02 00:00:00"), secondsOf("2024-01-02 02:00:00") } };
    QCOMPARE(factory.channelSegments(channel), firstDay);
    QCOMPARE(win->day, firstDay);
    QCOMPARE(win->merged, firstDay);
    QCOMPARE(win->currentTime, 7u);
    // Another day replaces the channel's segments in the merged list too.
    factory.slot_addRecordList(8, { record(uid, "2024-01-03 10:00:00", "2024-01-03 11:00:00") });
    const RecordSegments secondDay { { secondsOf("2024-01-03 10:00:00"), secondsOf("2024-01-03 11:00:00") } };
    QCOMPARE(factory.mergedSegments(), secondDay);
    // Skips: forward to the next segment, reverse by the installed direction.
    factory.slot_addRecordList(
        8, { record(QStringLiteral("DEV00002_002"), "2024-01-03 12:00:00", "2024-01-03 13:00:00") });
    factory.slot_isSkipTime(int(secondsOf("2024-01-03 10:30:00")), int(secondsOf("2024-01-03 11:30:00")));
    QCOMPARE(factory.currentTime(), secondsOf("2024-01-03 12:00:00"));
    QVERIFY(win->lastForward);
    PlaybackDirection::setSource([] { return false; });
    factory.slot_isSkipTime(int(secondsOf("2024-01-03 12:00:00")), int(secondsOf("2024-01-03 12:30:00")));
    PlaybackDirection::setSource(nullptr);
    QCOMPARE(factory.currentTime(), secondsOf("2024-01-03 11:00:00"));
    QVERIFY(!win->lastForward);
}

void TestVideoSubWinFactory::saveLayout()
{
    m_grid->build(5, 16);
    QSignalSpy results(&m_grid->factory(), &VideoSubWinFactory::saveLayoutResult);
    const QString addClass = QStringLiteral("OstrelAddLayoutRequestMessage");
    const int addsBefore = m_grid->platform().journalOf(addClass).size();
    m_grid->factory().slot_saveCurrentLayout(1, QStringLiteral("empty"));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().first().toInt(), -10151);
    QCOMPARE(m_grid->platform().journalOf(addClass).size(), addsBefore);
    // Nine windows in mode 5, then mode 1: only windows 1 to 4 are saved.
    QVector<int> channels;
    for (int n = 1; n <= 9; ++n)
        channels.append(
            VideoWindowTestGrid::channelId(QStringLiteral("DEV00005_%1").arg(n, 3, 10, QLatin1Char('0'))));
    m_grid->factory().slot_startPlay(channels, false);
    m_grid->layout(1);
    m_grid->factory().slot_saveCurrentLayout(1, QStringLiteral("four of nine"));
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.last().first().toInt(), 0);
    const QJsonArray adds = m_grid->platform().journalOf(addClass);
    QCOMPARE(adds.size(), addsBefore + 1);
    const QByteArray request = QJsonDocument(adds.last().toObject()).toJson(QJsonDocument::Compact);
    for (int n = 0; n < 9; ++n) {
        const QByteArray cell = "\"channel_id\":" + QByteArray::number(channels.at(n)) + ",";
        QCOMPARE(request.contains(cell), n < 4);
    }
}

void TestVideoSubWinFactory::urlsLoggedMasked()
{
    m_grid->build(1, 4);
    LogCapture log;
    // Window 9 does not exist: its URL is logged.
    PlayCtrlParam param;
    param.nStreamId = 3;
    param.mapWinChannel.insert(9, VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_001")));
    m_grid->factory().play(param);
    QCOMPARE(log.count(QStringLiteral("It has no VideoSubWin")), 1);
    for (const QString &line : log.lines()) {
        if (line.contains(QLatin1String("kpt://")))
            QVERIFY2(line.contains(QLatin1String("password=***")), qPrintable(line));
    }
}

CORVANE_TEST_MAIN(TestVideoSubWinFactory)
#include "tst_videosubwinfactory.moc"
