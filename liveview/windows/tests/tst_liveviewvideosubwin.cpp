#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "AppQuitTaskExec.h"
#include "CorvaneTestMain.h"
#include "FormPlayRect.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LiveViewToolRegistry.h"
#include "LiveViewVideoSubWin.h"
#include "PlayingChannels.h"
#include "LocalFileNames.h"
#include "Node.h"
#include "PlayStateChangeEvent.h"
#include "PlayerManager.h"
#include "StreamInfoTextWidget.h"
#include "TimerMarker.h"
#include "VideoWindowTestGrid.h"
#include "VideoWindowTimings.h"
#include "videoTitleWidget.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The live window over the demo platform: reconnection, device changes, the
// title strip and quit tasks, talk and sound, overlays, open modes, alarms,
// drops, swaps and local files. Commands go to a recorder unless a test
// plays real (headless) streams.
class TestLiveViewVideoSubWin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void reconnectAfterBrokenStream();
    void finalCodeAndTourNeverReopen();
    void deviceRenameKeepsPlaying();
    void recordButtonAndQuitTasks();
    void talkAndSound_data();
    void talkAndSound();
    void talkTakenAwayEndsTheTalk();
    void streamInformation();
    void streamInformationFitsItsWindow_data();
    void streamInformationFitsItsWindow();
    void streamMenuAndTalkAbility();
    void abilityIsAskedForTheLastBinding();
    void playingWindowsAreCounted();
    void openModes_data();
    void openModes();
    void alarmFlashAndMaximize();
    void drops();
    void box3DAndNarrowDrag();
    void swapByLongPress();
    void snapshotFiles();
    void windowMenuActsOnItsWindow();
    void thermalTemperature();
    void recordingAtQuit();
    void swapKeepsPlayers();
    void playUrlWithoutPrivilege();

private:
    LiveViewVideoSubWin *live(int id) const { return qobject_cast<LiveViewVideoSubWin *>(m_grid->win(id)); }
    // Binds a window to a channel as a play would, with the status given.
    void bind(int winId, const QString &uid, int status);
    int liveOpens(const QString &uid) const;
    std::unique_ptr<VideoWindowTestGrid> m_grid;
    bool m_reloginNeeded = false;
};

void TestLiveViewVideoSubWin::initTestCase()
{
    registerNodeMetaTypes();
    m_grid = std::make_unique<VideoWindowTestGrid>();
    QVERIFY(m_grid->isReady());
}

void TestLiveViewVideoSubWin::cleanup()
{
    m_grid->reset();
    // The platform still has a device the client forgot: log in again.
    if (m_reloginNeeded) {
        m_reloginNeeded = false;
        QVERIFY(m_grid->platform().login());
    }
}

void TestLiveViewVideoSubWin::cleanupTestCase()
{
    m_grid.reset();
}

void TestLiveViewVideoSubWin::bind(int winId, const QString &uid, int status)
{
    PlayCtrlParam param;
    param.nStreamId = 3;
    param.mapWinChannel.insert(winId, VideoWindowTestGrid::channelId(uid));
    m_grid->factory().play(param);
    m_grid->win(winId)->setPlayState(status);
}

int TestLiveViewVideoSubWin::liveOpens(const QString &uid) const
{
    int count = 0;
    for (const QJsonValue &entry : m_grid->platform().journalOf(QStringLiteral("KPT_LiveOpen")))
        count += QJsonDocument(entry.toObject()).toJson().contains(uid.toUtf8()) ? 1 : 0;
    return count;
}

void TestLiveViewVideoSubWin::reconnectAfterBrokenStream()
{
    const QString uid = QStringLiteral("DEV00002_003");
    m_grid->build(0, 1, 1, true);
    m_grid->factory().slot_changeStreamPlay(3, VideoWindowTestGrid::channelId(uid), false);
    VideoSubWin *win = m_grid->win(1);
    QTRY_COMPARE_WITH_TIMEOUT(win->getPlayState(), 3, 60000);
    const int opens = liveOpens(uid);
    QVERIFY(m_grid->platform().control({ QStringLiteral("stream-event"), QStringLiteral("--channel"), uid,
        QStringLiteral("--code"), QStringLiteral("-4011") }));
    QTRY_VERIFY_WITH_TIMEOUT(
        win->getErrorText().contains(QLatin1String("OSTREL_ERROR_SOCKET_CONNECTION_BROKEN")), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(liveOpens(uid) > opens, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(win->getPlayState(), 3, 60000);
    QVERIFY(!win->isErrorShown());
}

void TestLiveViewVideoSubWin::finalCodeAndTourNeverReopen()
{
    const QString uid = QStringLiteral("DEV00002_004");
    m_grid->build(1, 4, 1, true);
    QVERIFY(m_grid->platform().control({ QStringLiteral("stream-open-fail"), QStringLiteral("--channel"), uid,
        QStringLiteral("--code"), QStringLiteral("-7011") }));
    m_grid->factory().slot_changeStreamPlay(3, VideoWindowTestGrid::channelId(uid), false);
    auto *win = live(1);
    QTRY_COMPARE_WITH_TIMEOUT(win->getPlayState(), 4, 60000);
    QVERIFY(win->getErrorText().contains(QLatin1String("OSTREL_ERROR_SDK_NO_DATA")));
    QVERIFY(!win->isReconnectPending());
    // A tour window keeps its error and never reopens.
    auto *tour = live(2);
    tour->setLocalMode(true);
    tour->setPlayState(3);
    QVERIFY(tour->refreshPlayStatus(0, -4011));
    QVERIFY(!tour->isReconnectPending());
    // Any other window reopens.
    auto *other = live(3);
    other->setPlayState(3);
    QVERIFY(other->refreshPlayStatus(0, -4011));
    QVERIFY(other->isReconnectPending());
    // A frame the stopped stream had already posted does not count as playing.
    PlayStateChangeEvent lateFrame(5, 0);
    QCoreApplication::sendEvent(other, &lateFrame);
    QCOMPARE(other->getPlayState(), 0);
}

void TestLiveViewVideoSubWin::deviceRenameKeepsPlaying()
{
    m_grid->build(1, 4);
    QVERIFY(m_grid->waitForInit(4));
    const QString uid = QStringLiteral("DEV00004_001");
    bind(1, uid, 3);
    m_grid->sink().clear();
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelByUid(uid.toStdString());
    const int deviceId = channel->get_device_id();
    OstrelDevice renamed = *client->getDevicesById(deviceId);
    renamed.set_device_name("Renamed dome");
    client->updateDevice(renamed);
    // What the rename posted is handled before a call queued behind it.
    bool isHandled = false;
    QMetaObject::invokeMethod(qApp, [&isHandled] { isHandled = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(isHandled);
    QCOMPARE(m_grid->win(1)->getChannelId(), VideoWindowTestGrid::channelId(uid));
    QVERIFY(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY_STOP).isEmpty());
    m_reloginNeeded = true;
    client->deleteDevices({ deviceId });
    QTRY_COMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY_STOP).size(), 1);
    QCOMPARE(m_grid->win(1)->getChannelId(), 0);
}

void TestLiveViewVideoSubWin::recordButtonAndQuitTasks()
{
    m_grid->build(1, 4);
    QVERIFY(m_grid->waitForInit(4));
    bind(1, QStringLiteral("DEV00002_001"), 3);
    auto *win = live(1);
    // The strip's button works before any right click.
    win->titleWidget()->recordButton()->setEnabled(true);
    QVERIFY(!win->recordBadge()->isVisibleTo(win));
    win->titleWidget()->recordButton()->click();
    QVERIFY(win->isRecording());
    // The badge tells that the window records, with or without its strip,
    // over the picture, and is painted while the picture plays (the player
    // owns the picture's window, whose updates are then off).
    QVERIFY(win->recordBadge()->isVisibleTo(win));
    QVERIFY(win->rect().contains(win->recordBadge()->geometry()));
    // As while the picture plays: the player draws, the window paints not.
    win->findChild<QWidget *>(QStringLiteral("playRectWidget"))->setUpdatesEnabled(false);
    QVERIFY(win->recordBadge()->isVisibleTo(win));
    QVERIFY(win->recordBadge()->updatesEnabled());
    const QRect picture = win->findChild<QWidget *>(QStringLiteral("playRectWidget"))->geometry();
    QVERIFY(picture.contains(win->recordBadge()->geometry()));
    const auto starts = m_grid->sink().commandsOf(COMMAND_TYPE_RECORD_START);
    QCOMPARE(starts.size(), 1);
    QVERIFY(starts.first().m_strRecordFolder.startsWith(AppGlobalCache::getInstance()->getVideoSavePath()));
    QVERIFY(appQuitTaskList.contains(win));
    // A quit stops the recording once.
    runAppQuitTasks();
    QVERIFY(!win->isRecording());
    QVERIFY(!win->recordBadge()->isVisibleTo(win));
    QVERIFY(!appQuitTaskList.contains(win));
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_RECORD_STOP).size(), 1);
    // A refused start leaves the quit tasks; a quit then starts nothing.
    m_grid->sink().resultByCode.insert(COMMAND_TYPE_RECORD_START, -1);
    win->slot_Record();
    QVERIFY(!win->isRecording());
    QVERIFY(!appQuitTaskList.contains(win));
    m_grid->sink().clear();
    runAppQuitTasks();
    QVERIFY(m_grid->sink().commands().isEmpty());
}

void TestLiveViewVideoSubWin::talkAndSound_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("talkResult");
    QTest::addColumn<QVector<int>>("talking");
    QTest::addColumn<QVector<int>>("sounding");
    QTest::addColumn<QString>("warning");
    const KPTErrorCodeTranslator *translator = KPTErrorCodeTranslator::getInstance();
    QTest::newRow("talk in 3") << "talk" << 0 << QVector<int> { 3 } << QVector<int> {} << QString();
    QTest::newRow("talk without headset")
        << "talk" << -603 << QVector<int> {} << QVector<int> {} << translator->translateErrorCode(-10007);
    // The platform's refusal is told in its own words, a missing right as
    // the right the operator lacks.
    QTest::newRow("talk refused")
        << "talk" << -7011 << QVector<int> {} << QVector<int> {}
        << QStringLiteral("TK_OpenTalkFailed: ") + translator->translateErrorCode(-7011);
    QTest::newRow("talk refused for the right")
        << "talk" << -6047 << QVector<int> {} << QVector<int> {} << QStringLiteral("TK_NoTalkRight");
    QTest::newRow("sound in 4") << "sound" << 0 << QVector<int> {} << QVector<int> { 4 } << QString();
}

void TestLiveViewVideoSubWin::talkAndSound()
{
    QFETCH(QString, action);
    QFETCH(int, talkResult);
    QFETCH(QVector<int>, talking);
    QFETCH(QVector<int>, sounding);
    QFETCH(QString, warning);
    m_grid->build(6, 6);
    for (int id = 1; id <= 5; ++id)
        bind(id, QStringLiteral("DEV00002_00%1").arg(id), 3);
    m_grid->win(6)->setPlayState(1);
    m_grid->win(5)->setAudioState(true);
    m_grid->win(2)->setTalkState(true);
    m_grid->sink().resultByCode.insert(COMMAND_TYPE_TALK_START, talkResult);
    m_grid->sink().clear();
    QSignalSpy warnings(&m_grid->factory(), &VideoSubWinFactory::sendWarning);
    if (action == QLatin1String("talk"))
        m_grid->factory().slot_ctrlTalk(3, true);
    else
        QCOMPARE(m_grid->factory().slot_setPlayAudio(4, true), 1);
    for (int id = 1; id <= 5; ++id) {
        QCOMPARE(m_grid->win(id)->isTalking(), talking.contains(id));
        QCOMPARE(m_grid->win(id)->isPlayAudio(), sounding.contains(id));
    }
    // The stopped window got no sound command.
    for (const PlayerCommand &command : m_grid->sink().commands())
        QVERIFY(command.m_pReceiver != m_grid->win(6));
    if (!warning.isEmpty()) {
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().first().toString(), warning);
    }
}

namespace {

// Gives the talk warning's key a place for its argument, as the language
// files do, so that the test sees the channel it names.
class TalkWarningTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return qstrcmp(source, "TK_TalkRightRevoked") == 0 ? QStringLiteral("TK_TalkRightRevoked %1") : QString();
    }
};

OstrelRevokedChannel revokedChannel(const QString &uid, std::vector<int32_t> lost, std::vector<int32_t> held)
{
    OstrelRevokedChannel revoked;
    revoked.channel_id = VideoWindowTestGrid::channelId(uid);
    revoked.channel_uid = uid.toStdString();
    revoked.channel_name = ("Camera " + uid).toStdString();
    revoked.lost_privilege_ids = std::move(lost);
    revoked.held_privilege_ids = std::move(held);
    return revoked;
}

} // namespace

// The platform took talk alone away (and has closed it): the window that
// talked to that channel stops talking and keeps its picture, a warning
// names the channel; a window whose channel kept talk talks on.
void TestLiveViewVideoSubWin::talkTakenAwayEndsTheTalk()
{
    TalkWarningTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    m_grid->build(6, 4);
    for (int id = 1; id <= 3; ++id)
        bind(id, QStringLiteral("DEV00002_00%1").arg(id), MEDIAPLAY_STATUS_NORMAL);
    live(2)->setTalkState(true);
    live(3)->setTalkState(true);
    m_grid->sink().clear();
    QSignalSpy warnings(&m_grid->factory(), &VideoSubWinFactory::sendWarning);
    m_grid->factory().slot_privilegesRevoked(
        { revokedChannel("DEV00002_002", { 4 }, { 1, 2, 3, 5 }), revokedChannel("DEV00002_003", { 3 }, { 1, 2, 4, 5 }) },
        {});
    QVERIFY(!live(2)->isTalking());
    QVERIFY(live(3)->isTalking());
    for (int id = 1; id <= 3; ++id)
        QCOMPARE(live(id)->getPlayState(), int(MEDIAPLAY_STATUS_NORMAL));
    const QVector<PlayerCommand> stops = m_grid->sink().commandsOf(COMMAND_TYPE_TALK_STOP);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.first().m_pReceiver, static_cast<QObject *>(live(2)));
    QVERIFY(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY_STOP).isEmpty());
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().first().toString(), QStringLiteral("TK_TalkRightRevoked Camera DEV00002_002"));
}

void TestLiveViewVideoSubWin::streamInformation()
{
    m_grid->build(0, 1);
    QVERIFY(m_grid->waitForInit(1));
    bind(1, QStringLiteral("DEV00002_001"), 3);
    auto *win = live(1);
    win->setStreamId(1);
    win->slot_streamInfo();
    win->refreshStreamInfo(1);
    StreamInfoTextWidget *info = win->streamInfoWidget();
    QVERIFY(info->isVisible());
    QCOMPARE(info->getCodecText(), QStringLiteral("H264(1280*720*25fps)"));
    QCOMPARE(info->getBitRateText(), QStringLiteral("    %1 Kbps").arg(win->getBitRate()));
    QVERIFY(info->isBitRateVisible());
    // The overlay is shaped to its texts once the event loop turns, and its
    // shape follows them.
    QCoreApplication::processEvents();
    const QRegion h264Shape = info->mask();
    QVERIFY(!h264Shape.isEmpty());
    win->refreshStreamInfo(1);
    QCoreApplication::processEvents();
    QCOMPARE(info->mask(), h264Shape);
    // H.265 channel. (A stop switches the information off.)
    bind(1, QStringLiteral("DEV00004_001"), 3);
    QVERIFY(!win->isShowStreamInfo());
    win->slot_streamInfo();
    win->refreshStreamInfo(1);
    QVERIFY2(info->getCodecText().startsWith(QLatin1String("H265(")), qPrintable(info->getCodecText()));
    QCoreApplication::processEvents();
    QVERIFY(info->mask() != h264Shape);
    // Narrow windows show no bit rate; a hidden or stopped window no overlay.
    const QRegion wideShape = info->mask();
    win->resize(250, 200);
    win->refreshStreamInfo(1);
    QVERIFY(!info->isBitRateVisible());
    QCoreApplication::processEvents();
    QVERIFY(info->mask() != wideShape);
    win->hide();
    QVERIFY(!info->isVisible());
    win->show();
    win->refreshStreamInfo(1);
    QVERIFY(info->isVisible());
    win->setPlayState(1);
    win->refreshStreamInfo(1);
    QVERIFY(!info->isVisible());
}

// The ability question goes out once the event loop turns, for the channel
// the window then shows: a window bound twice in one turn asks once.
void TestLiveViewVideoSubWin::abilityIsAskedForTheLastBinding()
{
    m_grid->build(0, 1);
    QVERIFY(m_grid->waitForInit(1));
    const auto asked = [this](const QString &uid) {
        int count = 0;
        for (const QJsonValue &entry :
            m_grid->platform().journalOf(QStringLiteral("OstrelGetAudioEncodeAbilityRequestMessage"))) {
            count += QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact).contains(uid.toUtf8());
        }
        return count;
    };
    // A channel no other test binds: their late questions cannot land here.
    const int firstAsked = asked(QStringLiteral("DEV00005_003"));
    const int talkingAsked = asked(QStringLiteral("DEV00005_001"));
    // Bound twice in one turn of the event loop (a play asks the platform
    // for its stream's grant and so turns the loop itself).
    live(1)->setChannelId(VideoWindowTestGrid::channelId(QStringLiteral("DEV00005_003")));
    live(1)->setChannelId(VideoWindowTestGrid::channelId(QStringLiteral("DEV00005_001")));
    QVERIFY(!live(1)->getAudioEncodeAbility());
    QTRY_VERIFY_WITH_TIMEOUT(live(1)->getAudioEncodeAbility(), 20000);
    QCOMPARE(asked(QStringLiteral("DEV00005_001")), talkingAsked + 1);
    QCOMPARE(asked(QStringLiteral("DEV00005_003")), firstAsked);
}

// A live window counts as playing its channel while its status is normal,
// until it stops or goes.
void TestLiveViewVideoSubWin::playingWindowsAreCounted()
{
    m_grid->build(0, 2);
    const int channel = VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_003"));
    PlayingChannels *playing = PlayingChannels::instance();
    QSignalSpy changes(playing, &PlayingChannels::changed);
    for (int id : { 1, 2 }) {
        live(id)->setChannelId(channel);
        live(id)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    }
    QVERIFY(playing->isPlaying(channel));
    live(1)->refreshPlayStatus(MEDIAPLAY_STATUS_STOP, 0);
    QVERIFY(playing->isPlaying(channel));
    m_grid->reset(); // window 2 goes while it plays
    QVERIFY(!playing->isPlaying(channel));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.first(), (QList<QVariant> { channel, true }));
    QCOMPARE(changes.last(), (QList<QVariant> { channel, false }));
}

void TestLiveViewVideoSubWin::streamInformationFitsItsWindow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("width");
    // Windows of a 1280 x 720 screen's grids and of a full-screen one.
    for (const int mode : { 0, 1, 2, 4 }) {
        for (const int width : { 160, 240, 300, 320, 480, 960, 1278 })
            QTest::addRow("mode %d, %d px", mode, width) << mode << width;
    }
}

// The codec line and the bit rate stay whole inside the window's width and
// apart: the rate was drawn from a fixed distance off the right end and
// lost its last letters in small windows ("503 Kbp").
void TestLiveViewVideoSubWin::streamInformationFitsItsWindow()
{
    QFETCH(int, mode);
    QFETCH(int, width);
    StreamInfoTextWidget info;
    info.setLayoutMode(mode);
    info.setCodecText(QStringLiteral("H264(1920*1080*25fps)"));
    info.setBitRateText(QStringLiteral("    10503 Kbps"));
    info.setBitRateVisible(width >= 300);
    info.resize(width, 40);
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    const QRect codec = info.codecTextRect();
    QVERIFY(!codec.isEmpty());
    QVERIFY2(info.rect().contains(codec), qPrintable(QStringLiteral("codec %1..%2").arg(codec.left()).arg(codec.right())));
    if (width >= 300) {
        const QRect rate = info.bitRateTextRect();
        QVERIFY(!rate.isEmpty());
        QVERIFY2(info.rect().contains(rate), qPrintable(QStringLiteral("rate %1..%2").arg(rate.left()).arg(rate.right())));
        QVERIFY(!rate.intersects(codec));
    }
}

void TestLiveViewVideoSubWin::streamMenuAndTalkAbility()
{
    m_grid->build(1, 4);
    QVERIFY(m_grid->waitForInit(4));
    bind(1, QStringLiteral("DEV00005_007"), 3);
    bind(2, QStringLiteral("DEV00005_006"), 3);
    bind(3, QStringLiteral("DEV00005_001"), 3);
    // The ability answers arrive as events.
    QTRY_VERIFY_WITH_TIMEOUT(live(3)->getAudioEncodeAbility(), 20000);
    QVERIFY(!live(2)->getAudioEncodeAbility());
    live(2)->contextMenu();
    QVERIFY(!live(2)->menuAction(QStringLiteral("TK_StartIntercom"))->isEnabled());
    live(3)->contextMenu();
    QVERIFY(live(3)->menuAction(QStringLiteral("TK_StartIntercom"))->isEnabled());
    // Tools that no subsystem registered have no entry.
    QVERIFY(!live(3)->menuAction(QStringLiteral("TK_FourEyeMode"))->isVisible());
    LiveViewToolRegistry::registerTool(
        LiveViewToolRegistry::FourEyeTool, [](QWidget *parent) { return new QWidget(parent); });
    live(3)->contextMenu();
    QVERIFY(live(3)->menuAction(QStringLiteral("TK_FourEyeMode"))->isVisible());
    LiveViewToolRegistry::registerTool(LiveViewToolRegistry::FourEyeTool, nullptr);
    // A stream-1-only channel enables only the main stream.
    live(1)->contextMenu();
    QTRY_VERIFY_WITH_TIMEOUT(!live(1)->menuAction(QStringLiteral("TK_Secondarystream1"))->isEnabled(), 20000);
    QVERIFY(live(1)->menuAction(QStringLiteral("TK_Mainstream"))->isEnabled());
    QVERIFY(!live(1)->menuAction(QStringLiteral("TK_Secondarystream2"))->isEnabled());
}

void TestLiveViewVideoSubWin::openModes_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<int>("openMode");
    QTest::addColumn<bool>("fourEye");
    QTest::addColumn<bool>("fishEye");
    QTest::addColumn<bool>("closesFourEye"); // any channel but a four-eye one closes the four-eye tool
    QTest::newRow("four-eye camera") << "DEV00010_001" << 1 << true << false << false;
    QTest::newRow("fisheye camera") << "DEV00008_001" << 2 << false << true << true;
    QTest::newRow("recorder four-eye channel") << "DEV00005_016" << 1 << true << false << false;
    // Neither: an ordinary picture, no fisheye tool on a dome or a recorder's channel.
    QTest::newRow("dome camera") << "DEV00004_001" << 0 << false << false << true;
    QTest::newRow("recorder ordinary channel") << "DEV00005_001" << 0 << false << false << true;
}

void TestLiveViewVideoSubWin::openModes()
{
    QFETCH(QString, uid);
    QFETCH(int, openMode);
    QFETCH(bool, fourEye);
    QFETCH(bool, fishEye);
    QFETCH(bool, closesFourEye);
    QVERIFY(AppConfigHelper::getInstance()->isOpenGLUseable());
    m_grid->build(1, 4);
    QSignalSpy closes(&m_grid->factory(), &VideoSubWinFactory::closeFourEye);
    bind(1, uid, 1);
    const auto plays = m_grid->sink().commandsOf(COMMAND_TYPE_PLAY);
    QCOMPARE(plays.size(), 1);
    QCOMPARE(plays.first().m_nOpenMode, openMode);
    QCOMPARE(m_grid->win(1)->isFourEyeCapable(), fourEye);
    QCOMPARE(m_grid->win(1)->isFishEyeCapable(), fishEye);
    QCOMPARE(!closes.isEmpty(), closesFourEye);
}

void TestLiveViewVideoSubWin::alarmFlashAndMaximize()
{
    AppConfigAlarm alarm = AppConfigHelper::getInstance()->getAlarmConfig();
    alarm.FlickerWidget = true;
    alarm.MaxWidget = true;
    alarm.DelayWidget = false;
    AppConfigHelper::getInstance()->setAlarmConfig(alarm);
    m_grid->build(6, 6);
    QVERIFY(m_grid->waitForInit(6));
    const QString uid = QStringLiteral("DEV00002_001");
    bind(2, uid, 3);
    bind(5, uid, 3);
    QSignalSpy maximize(&m_grid->factory(), &VideoSubWinFactory::handleWndMax);
    // When the window came back, counted from its maximising.
    QElapsedTimer sinceMaximized;
    qint64 restoredAfterMs = -1;
    const QMetaObject::Connection restored = connect(&m_grid->factory(), &VideoSubWinFactory::handleWndMax, this,
        [&](int, bool isRestored) {
            if (isRestored)
                restoredAfterMs = sinceMaximized.elapsed();
        });
    const auto forget = qScopeGuard([restored] { disconnect(restored); });
    sinceMaximized.start();
    m_grid->factory().slot_alarmNotify(VideoWindowTestGrid::channelId(uid));
    QVERIFY(live(2)->isAlarmFlashing());
    QVERIFY(live(5)->isAlarmFlashing());
    QVERIFY(!live(1)->isAlarmFlashing());
    QCOMPARE(maximize.size(), 1);
    QCOMPARE(maximize.first().at(0).toInt(), 2);
    QVERIFY(!maximize.first().at(1).toBool());
    // The window returns after the (shortened) 10 s: not before them, and
    // before a timer of their length started after the maximising.
    QVERIFY(TimerMarker::passInterval(VideoWindowTimings::alarmMaximizeMs()));
    QCOMPARE(maximize.size(), 2);
    QVERIFY(maximize.last().at(1).toBool());
    QVERIFY2(restoredAfterMs >= VideoWindowTimings::alarmMaximizeMs(), qPrintable(QString::number(restoredAfterMs)));
    // The frame stops by itself and ends with the normal border.
    QTRY_VERIFY_WITH_TIMEOUT(!live(2)->isAlarmFlashing(), 20000);
    QVERIFY(live(2)->borderColor() != QColor(214, 54, 61));
    // Tick by tick: even ticks red, odd ticks the normal border, five red
    // ticks, then the frame ends.
    int redTicks = 0;
    for (int tick = 0; tick < 10; ++tick) {
        live(2)->slot_updateAlarmRect();
        redTicks += live(2)->borderColor() == QColor(214, 54, 61) ? 1 : 0;
        // What the window paints is the colour of the tick.
        const QImage shot = live(2)->grab().toImage();
        QCOMPARE(shot.pixelColor(0, shot.height() / 2), live(2)->borderColor());
    }
    QCOMPARE(redTicks, 5);
    live(2)->slot_updateAlarmRect();
    QCOMPARE(live(2)->alarmFlashCount(), 1);
    QVERIFY(live(2)->borderColor() != QColor(214, 54, 61));
    // A stop ends the flashing with the next tick, not with the ten the
    // frame runs by itself.
    m_grid->factory().slot_alarmNotify(VideoWindowTestGrid::channelId(uid));
    QVERIFY(live(5)->isAlarmFlashing());
    PlayCtrlParam stop;
    stop.nWinId = 5;
    m_grid->factory().stopVideo(stop);
    QVERIFY(TimerMarker::passInterval(VideoWindowTimings::alarmTickMs()));
    QVERIFY(!live(5)->isAlarmFlashing());
    QCOMPARE(live(5)->alarmFlashCount(), 1);
    // With the delay setting and delay 0 the window returns after 1 s, not
    // the 10 s without the setting.
    alarm.DelayWidget = true;
    AppConfigHelper::getInstance()->setAlarmConfig(alarm);
    // The second alarm's frame and maximising are over first.
    QTRY_COMPARE(maximize.size(), 4);
    QTRY_VERIFY(!live(2)->isAlarmFlashing());
    maximize.clear();
    restoredAfterMs = -1;
    sinceMaximized.start();
    live(2)->alarmMaximize();
    QVERIFY(TimerMarker::passInterval(VideoWindowTimings::secondMs()));
    QCOMPARE(maximize.size(), 2);
    QVERIFY(maximize.last().at(1).toBool());
    QVERIFY2(restoredAfterMs >= VideoWindowTimings::secondMs(), qPrintable(QString::number(restoredAfterMs)));
    alarm = AppConfigAlarm();
    AppConfigHelper::getInstance()->setAlarmConfig(alarm);
}

void TestLiveViewVideoSubWin::drops()
{
    m_grid->build(1, 4);
    QVERIFY(m_grid->waitForInit(4));
    bind(3, QStringLiteral("DEV00002_001"), 3);
    KptClient *client = KptClient::getInstance();
    auto nodeOf = [client](const QString &uid) {
        OstrelChannel *channel = client->getChannelByUid(uid.toStdString());
        Node node;
        node.id = channel->get_id();
        node.key = QStringLiteral("001#%1#%2").arg(channel->get_device_id()).arg(channel->get_id());
        node.type = 1;
        node.object = channel;
        return node;
    };
    auto drop = [](QWidget *target, const QVariantList &items) {
        auto *mime = new QMimeData;
        mime->setColorData(items);
        QDropEvent event(QPointF(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window: the application routes drops only while
        // a drag runs.
        static_cast<QObject *>(target)->event(&event);
        delete mime;
    };
    QSignalSpy scans(&m_grid->factory(), &VideoSubWinFactory::stopScanThreadCount);
    const QString one = QStringLiteral("DEV00002_005");
    drop(m_grid->win(3), { QVariant::fromValue(nodeOf(one)) });
    QCOMPARE(m_grid->win(3)->getChannelId(), VideoWindowTestGrid::channelId(one));
    QCOMPARE(scans.size(), 1);
    QCOMPARE(scans.first().at(0).toInt(), 3);
    QVERIFY(!scans.first().at(1).toBool());
    const QVariantList three { QVariant::fromValue(nodeOf(QStringLiteral("DEV00002_006"))),
        QVariant::fromValue(nodeOf(QStringLiteral("DEV00002_007"))),
        QVariant::fromValue(nodeOf(QStringLiteral("DEV00002_008"))) };
    drop(m_grid->win(3), three);
    QCOMPARE(scans.size(), 2);
    QCOMPARE(scans.last().at(0).toInt(), 3);
    QVERIFY(scans.last().at(1).toBool());
    QCOMPARE(m_grid->win(1)->getChannelId(), VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_006")));
    QCOMPARE(m_grid->win(2)->getChannelId(), VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_007")));
    QCOMPARE(m_grid->win(4)->getChannelId(), VideoWindowTestGrid::channelId(QStringLiteral("DEV00002_008")));
    Node organization;
    organization.key = QStringLiteral("001");
    m_grid->sink().clear();
    drop(m_grid->win(3), { QVariant::fromValue(organization) });
    QCOMPARE(scans.size(), 2);
    QVERIFY(m_grid->sink().commands().isEmpty());

    // A recorder dropped as a whole plays its channels, as the drop of
    // those channels together does.
    m_grid->factory().slot_stopAllPlayerVideo(LivePlayer, true, false);
    OstrelDevice *recorder = client->getDevicesById(client->getChannelByUid("DEV00002_001")->get_device_id());
    QVERIFY(recorder);
    std::vector<OstrelChannel> channels;
    client->getChannelsOfDevice(recorder->get_id(), channels);
    QVERIFY(channels.size() >= 4);
    Node device;
    device.id = recorder->get_id();
    device.key = QStringLiteral("001#%1").arg(recorder->get_id());
    device.type = recorder->get_device_type_id();
    device.object = recorder;
    device.count = int(channels.size());
    QVERIFY(!KptClient::isChannelNode(device.key, device.type, device.count));
    drop(m_grid->win(2), { QVariant::fromValue(device) });
    QCOMPARE(scans.size(), 3);
    QCOMPARE(scans.last().at(0).toInt(), int(channels.size()));
    for (int window = 1; window <= 4; ++window)
        QCOMPARE(m_grid->win(window)->getChannelId(), channels.at(window - 1).get_id());
}

void TestLiveViewVideoSubWin::box3DAndNarrowDrag()
{
    QCOMPARE(LiveViewVideoSubWin::compute3DBox(QPoint(10, 10), QPoint(110, 60), QSize(400, 300)),
        (QVector<int> { -70, -76, 24 }));
    QCOMPARE(LiveViewVideoSubWin::compute3DBox(QPoint(110, 60), QPoint(10, 10), QSize(400, 300)).at(2), -24);
    m_grid->build(0, 1);
    QVERIFY(m_grid->waitForInit(1));
    bind(1, QStringLiteral("DEV00002_001"), 3);
    VideoSubWin *win = m_grid->win(1);
    win->setFishEyeCapable(false);
    win->setFourEyeCapable(false);
    QSignalSpy zooms(win, &VideoSubWin::zoomIn);
    const int narrow = QApplication::startDragDistance() + 4;
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QMouseEvent move(
        QEvent::MouseMove, QPointF(50 + narrow, 80), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &move);
    QVERIFY(!win->getPlayRectWidget()->isOverlayVisible());
    QVERIFY(!win->isZoomed());
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(50 + narrow, 80));
    QCOMPARE(zooms.size(), 0);
    // A wide drag zooms.
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QMouseEvent wide(QEvent::MouseMove, QPointF(200, 120), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &wide);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
    QCOMPARE(zooms.size(), 1);
}

void TestLiveViewVideoSubWin::swapByLongPress()
{
    m_grid->build(1, 4);
    QVERIFY(m_grid->waitForInit(4));
    const QString uid = QStringLiteral("DEV00002_001");
    const int channel = VideoWindowTestGrid::channelId(uid);
    bind(1, uid, 3);
    VideoSubWin *first = m_grid->win(1);
    VideoSubWin *third = m_grid->win(3);
    auto longPressTo = [this](VideoSubWin *win, const QPoint &releaseInParent) {
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        QTRY_VERIFY(qobject_cast<LiveViewVideoSubWin *>(win)->isSwapDragging());
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, win->mapFromParent(releaseInParent));
    };
    // On the source itself and outside every cell: nothing changes.
    longPressTo(first, first->geometry().center());
    QCOMPARE(m_grid->win(1), first);
    longPressTo(first, QPoint(5000, 5000));
    QCOMPARE(m_grid->win(1), first);
    // On idle window 3: the two swap.
    longPressTo(first, third->geometry().center());
    QCOMPARE(m_grid->win(3), first);
    QCOMPARE(m_grid->win(1), third);
    QCOMPARE(first->getWinId(), 3);
    QCOMPARE(third->getWinId(), 1);
    QCOMPARE(m_grid->factory().usedChannels(), (QVector<QPair<int, int>> { { channel, 3 } }));
    // A short press starts no swap.
    QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    // A long-press timer started now ends after the press's own.
    QVERIFY(TimerMarker::passInterval(VideoWindowTimings::longPressMs()));
    QVERIFY(!live(3)->isSwapDragging());
}

void TestLiveViewVideoSubWin::snapshotFiles()
{
    const AppConfigFilePath paths = AppConfigHelper::getInstance()->getFilePathConfig();
    m_grid->build(1, 4);
    QVERIFY(m_grid->waitForInit(4));
    const QString uid = QStringLiteral("DEV00002_002");
    bind(1, uid, 3);
    m_grid->factory().slot_selectWindow(1);
    // The recorder writes nothing: make the files as the player would.
    m_grid->factory().slot_snapShot();
    m_grid->factory().slot_snapShot();
    auto shots = m_grid->sink().commandsOf(COMMAND_TYPE_SNAPSHOT);
    QCOMPARE(shots.size(), 2);
    const QString firstPath = QString::fromStdString(shots.at(0).m_strSnapshotPath);
    QVERIFY2(QFileInfo(firstPath).fileName().startsWith(uid + QLatin1Char('_')), qPrintable(firstPath));
    QVERIFY(firstPath.endsWith(QLatin1String(".jpg")));
    QCOMPARE(QString::fromLatin1(shots.at(0).m_szSnapshotFormat), QStringLiteral("JPG"));
    // Two snapshots in one second: the second gets its own name once the
    // first exists.
    QFile(firstPath).open(QIODevice::WriteOnly);
    m_grid->sink().clear();
    m_grid->factory().slot_snapShot();
    shots = m_grid->sink().commandsOf(COMMAND_TYPE_SNAPSHOT);
    const QString secondPath = QString::fromStdString(shots.at(0).m_strSnapshotPath);
    QVERIFY(secondPath != firstPath);
    QVERIFY(QFileInfo(secondPath).dir() == QFileInfo(firstPath).dir());
    // Outside names stay inside their folders.
    // (The cached record is changed in place; the lookups by id still find it.)
    OstrelChannel *channel = KptClient::getInstance()->getChannelById(m_grid->win(1)->getChannelId());
    const std::string oldName = channel->get_channel_name();
    channel->set_channel_name("a/../b");
    QCOMPARE(KptClient::getInstance()->getDisplayName(uid.toStdString()), QStringLiteral("a/../b"));
    m_grid->sink().clear();
    m_grid->factory().slot_ctrlRecord(1, true);
    const auto records = m_grid->sink().commandsOf(COMMAND_TYPE_RECORD_START);
    QCOMPARE(records.size(), 1);
    const QString videoFolder = AppGlobalCache::getInstance()->getVideoSavePath();
    QVERIFY2(LocalFileNames::isInside(videoFolder, records.first().m_strRecordFolder),
        qPrintable(records.first().m_strRecordFolder));
    QCOMPARE(
        QDir(videoFolder).relativeFilePath(records.first().m_strRecordFolder).count(QLatin1Char('/')), 1);
    QVERIFY(!records.first().m_strRecordName.contains(QLatin1Char('/')));
    channel->set_channel_uid("../x");
    m_grid->factory().slot_snapShot();
    const QString shot
        = QString::fromStdString(m_grid->sink().commandsOf(COMMAND_TYPE_SNAPSHOT).at(0).m_strSnapshotPath);
    QVERIFY2(LocalFileNames::isInside(paths.PictureSavePath, shot), qPrintable(shot));
    QCOMPARE(QFileInfo(shot).absolutePath(), QDir(paths.PictureSavePath).absolutePath());
    channel->set_channel_uid(uid.toStdString());
    channel->set_channel_name(oldName);
}

void TestLiveViewVideoSubWin::windowMenuActsOnItsWindow()
{
    m_grid->build(1, 4);
    QVERIFY(m_grid->waitForInit(4));
    bind(2, QStringLiteral("DEV00002_002"), 3);
    bind(3, QStringLiteral("DEV00002_003"), 3);
    QSignalSpy warnings(&m_grid->factory(), &VideoSubWinFactory::sendWarning);

    // Nothing selected: the toolbar's snapshot writes nothing and says so.
    m_grid->factory().selectWindow(-1, false);
    m_grid->factory().slot_snapShot();
    QVERIFY(m_grid->sink().commandsOf(COMMAND_TYPE_SNAPSHOT).isEmpty());
    QCOMPARE(warnings.count(), 1);

    // Window 3 selected, the menu opened on window 2: its entries act on 2.
    QTest::mouseClick(m_grid->win(3), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QCOMPARE(m_grid->factory().getSelectedWinId(), 3);
    QTest::mousePress(m_grid->win(2), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseRelease(m_grid->win(2), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    QCOMPARE(m_grid->factory().getSelectedWinId(), 2);
    QMenu *menu = live(2)->contextMenu();
    QVERIFY(menu);
    const auto entry = [menu](const char *key) -> QAction * {
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String(key))
                return action;
        return nullptr;
    };
    QVERIFY(entry("TK_Snapshoot") && entry("TK_Close"));
    entry("TK_Snapshoot")->trigger();
    const auto shots = m_grid->sink().commandsOf(COMMAND_TYPE_SNAPSHOT);
    QCOMPARE(shots.size(), 1);
    const QString path = QString::fromStdString(shots.first().m_strSnapshotPath);
    QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("DEV00002_002_")), qPrintable(path));
    QCOMPARE(shots.first().m_pReceiver, static_cast<QObject *>(m_grid->win(2)));

    // Even when the selection moved on meanwhile.
    m_grid->sink().clear();
    m_grid->factory().slot_selectWindow(3);
    entry("TK_Snapshoot")->trigger();
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_SNAPSHOT).value(0).m_pReceiver,
        static_cast<QObject *>(m_grid->win(2)));
    m_grid->sink().clear();
    entry("TK_Close")->trigger();
    const auto stops = m_grid->sink().commandsOf(COMMAND_TYPE_PLAY_STOP);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.first().m_pReceiver, static_cast<QObject *>(m_grid->win(2)));
    menu->close();
}

void TestLiveViewVideoSubWin::thermalTemperature()
{
    QVERIFY(m_grid->platform().control({ QStringLiteral("set-online"), QStringLiteral("--uid"),
        QStringLiteral("DEV00011"), QStringLiteral("--state"), QStringLiteral("1") }));
    m_grid->build(0, 1);
    QVERIFY(m_grid->waitForInit(1));
    bind(1, QStringLiteral("DEV00011_001"), 3);
    auto *win = live(1);
    QVERIFY(win->isThermalDevice());
    win->contextMenu(); // asks for the encode parameters: the stream resolutions
    QTRY_VERIFY_WITH_TIMEOUT(!win->streamResolutions().isEmpty(), 20000);
    win->slot_openMouseTemperature();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(win, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 80), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &move);
    QTRY_VERIFY_WITH_TIMEOUT(win->temperatureText().endsWith(QString::fromUtf8("°C")), 20000);
}

void TestLiveViewVideoSubWin::recordingAtQuit()
{
    const QString uid = QStringLiteral("DEV00002_006");
    m_grid->build(0, 1, 1, true);
    QVERIFY(m_grid->waitForInit(1));
    m_grid->factory().slot_changeStreamPlay(3, VideoWindowTestGrid::channelId(uid), false);
    auto *win = live(1);
    QTRY_COMPARE_WITH_TIMEOUT(win->getPlayState(), 3, 60000);
    win->slot_Record();
    QVERIFY(win->isRecording());
    const QString displayName = KptClient::getInstance()->getDisplayName(uid.toStdString());
    const QDir channelFolder(QDir(AppGlobalCache::getInstance()->getVideoSavePath()).filePath(displayName));
    auto mp4Files = [&channelFolder] {
        QStringList files;
        for (const QString &stamp : channelFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // <video folder>/<display name>/<yyyyMMddHHmmss>/
            if (!QRegularExpression(QStringLiteral("^\\d{14}$")).match(stamp).hasMatch())
                continue;
            for (const QFileInfo &file :
                QDir(channelFolder.filePath(stamp)).entryInfoList({ "*.mp4" }, QDir::Files))
                files.append(file.absoluteFilePath());
        }
        return files;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!mp4Files().isEmpty() && QFileInfo(mp4Files().first()).size() > 20000, 60000);
    // A quit stops the recording; the file is complete.
    runAppQuitTasks();
    QVERIFY(!win->isRecording());
    const QString file = mp4Files().first();
    QTRY_VERIFY_WITH_TIMEOUT(([&file] {
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"), { "-v", "error", "-show_entries", "format=duration", file });
        return ffprobe.waitForFinished(60000) && ffprobe.exitCode() == 0
            && ffprobe.readAllStandardOutput().contains("duration=");
    }()),
        60000);
}

void TestLiveViewVideoSubWin::swapKeepsPlayers()
{
    const QString uid = QStringLiteral("DEV00002_007");
    m_grid->build(1, 4, 1, true);
    QVERIFY(m_grid->waitForInit(4));
    m_grid->factory().slot_changeStreamPlay(3, VideoWindowTestGrid::channelId(uid), false);
    VideoSubWin *first = m_grid->win(1);
    QTRY_COMPARE_WITH_TIMEOUT(first->getPlayState(), 3, 60000);
    QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTRY_VERIFY(live(1)->isSwapDragging());
    QTest::mouseRelease(
        first, Qt::LeftButton, Qt::NoModifier, first->mapFromParent(m_grid->win(3)->geometry().center()));
    QCOMPARE(m_grid->win(3), first);
    QVERIFY(PlayerManager::getInstance()->playerOf(first));
    // The stream goes on reaching the window under its new id.
    const int bitRate = first->getBitRate();
    QTRY_VERIFY_WITH_TIMEOUT(first->getBitRate() != bitRate && first->getBitRate() > 0, 60000);
    QCOMPARE(first->getPlayState(), 3);
}

void TestLiveViewVideoSubWin::playUrlWithoutPrivilege()
{
    // The guest's role holds no channel: the platform refuses the play URL.
    KptClient *client = KptClient::getInstance();
    OstrelChannel held = *client->getChannelByUid("DEV00002_001");
    m_reloginNeeded = true;
    QVERIFY(m_grid->platform().login(QStringLiteral("guest"), QStringLiteral("guest123")));
    const int refusals = m_grid->platform().journalOf(QStringLiteral("AccessRefused")).size();
    QCOMPARE(client->getPlayUrl(&held, 3, QString(), QString(), QString(), 0), QString());
    const QJsonArray refused = m_grid->platform().journalOf(QStringLiteral("AccessRefused"));
    QCOMPARE(refused.size(), refusals + 1);
    QVERIFY(QJsonDocument(refused.last().toObject()).toJson().contains("OstrelGetMediaServerRequestMessage"));
}

CORVANE_TEST_MAIN(TestLiveViewVideoSubWin)
#include "tst_liveviewvideosubwin.moc"
