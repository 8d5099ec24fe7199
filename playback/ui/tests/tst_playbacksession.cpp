#include "CorvaneTestMain.h"
#include "FormDeviceWidget.h"
#include "FormGridWidget.h"
#include "FormPlaybackVideoWidget.h"
#include "FormPlayer.h"
#include "FormRecordResultList.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlayBackVideoSubWin.h"
#include "PlaybackTime.h"
#include "PlaybackWidget.h"
#include "RegisterPlaybackPages.h"
#include "VideoSubWinFactory.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"
#include "widgetCtrlPlay.h"

#include <QStackedWidget>
#include <QtTest>

namespace {
const char kUid[] = "DEV00002_001";

QJsonArray controls(PlatformHarness &platform)
{
    return platform.journalOf(QStringLiteral("OstrelPlayBackRequestMessage"));
}

// The notes of the user-operation logs of one option, in sending order.
QStringList userLogsOf(PlatformHarness &platform, int option)
{
    QStringList notes;
    for (const QJsonValue &entry : platform.journalOf(QStringLiteral("OstrelAddUserLogRequestMessage"))) {
        const QJsonObject log = entry.toObject().value("fields").toObject().value("user_log").toObject();
        if (log.value("log_type_option_id").toInt() == option)
            notes.append(log.value("log_note").toString());
    }
    return notes;
}
} // namespace

// One channel of the 7-day recording played on the page with the real
// player manager: the open, the user log, the controls and the tab's end.
class TestPlaybackSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void playSteerAndClose();

private:
    bool waitForControl(int before, int code, int speed = -1);
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestPlaybackSession::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    registerPlaybackPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestPlaybackSession::cleanupTestCase()
{
    // The user logs of the opens are answered before the platform goes.
    QVERIFY(PlatformHarness::settleRequests());
}

bool TestPlaybackSession::waitForControl(int before, int code, int speed)
{
    return PlatformHarness::waitFor([&] {
        const QJsonArray all = controls(*m_platform);
        for (int i = before; i < all.size(); ++i) {
            const QJsonObject fields = all.at(i).toObject().value("fields").toObject();
            if (fields.value("ctrl_code").toInt() == code && (speed < 0 || fields.value("speed").toInt() == speed))
                return true;
        }
        return false;
    });
}

void TestPlaybackSession::playSteerAndClose()
{
    PlaybackWidget page;
    page.resize(1400, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    FormDeviceWidget *tree = page.deviceWidget();
    QTRY_VERIFY_WITH_TIMEOUT(!tree->treeView()->isEmpty(), 10000);
    FormPlayer *player = page.videoWidget()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->factory()->getSubWin(1) != nullptr, 10000);
    const quint32 shown = page.videoWidget()->getShownTime();

    // Check the channel in the tree.
    QString key;
    QVector<Node> nodes;
    tree->treeView()->getAllItemData(nodes);
    for (const Node &node : qAsConst(nodes)) {
        if (FormDeviceWidget::isChannelNode(node) && node.object
            && static_cast<const OstrelChannel *>(node.object)->get_channel_uid() == kUid)
            key = node.key;
    }
    QVERIFY(!key.isEmpty());
    ZqStandardItemModel *model = tree->treeView()->itemModel();
    model->handleItemClicked(model->findItemByKey(key));

    QTRY_VERIFY_WITH_TIMEOUT(!m_platform->journalOf("KPT_PlayBackOpen").isEmpty(), 30000);
    const QJsonObject open = m_platform->journalOf("KPT_PlayBackOpen").first().toObject().value("fields").toObject();
    QCOMPARE(open.value("channel").toString(), QString(kUid));
    QCOMPARE(open.value("playRecTime").toString(), playbacktime::toText(shown));
    auto *win = qobject_cast<PlayBackVideoSubWin *>(player->factory()->getSubWin(1));
    QVERIFY(win);
    QTRY_COMPARE_WITH_TIMEOUT(win->getPlayState(), int(MEDIAPLAY_STATUS_NORMAL), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(userLogsOf(*m_platform, 20).size(), 1, 20000);
    // The log names the channel as the operator sees it, not by its uid.
    const QString shownName = KptClient::getInstance()->getDisplayName(kUid);
    QVERIFY(!shownName.isEmpty() && shownName != QLatin1String(kUid));
    QVERIFY2(userLogsOf(*m_platform, 20).first().endsWith(QLatin1Char('[') + shownName + QLatin1Char(']')),
        qPrintable(userLogsOf(*m_platform, 20).first()));

    // +30 s inside the window: a locate, no new open and no new log.
    widgetCtrlPlay *bar = page.videoWidget()->controlBar();
    int before = controls(*m_platform).size();
    bar->slot_forward30s();
    QVERIFY(waitForControl(before, 14));
    QVERIFY(PlatformHarness::settleRequests()); // a log would be journaled now
    QCOMPARE(m_platform->journalOf("KPT_PlayBackOpen").size(), 1);
    QCOMPARE(userLogsOf(*m_platform, 20).size(), 1);

    before = controls(*m_platform).size();
    bar->slot_speedUp();
    bar->slot_speedUp();
    QVERIFY(waitForControl(before, 16, 5));
    before = controls(*m_platform).size();
    bar->slot_backPlay();
    QVERIFY(waitForControl(before, 17, 9));
    // Play returns to forward 1x; then pause and a forward frame step.
    before = controls(*m_platform).size();
    bar->slot_play();
    QVERIFY(waitForControl(before, 13));
    before = controls(*m_platform).size();
    bar->slot_pause();
    QVERIFY(waitForControl(before, 12));
    before = controls(*m_platform).size();
    bar->slot_nextFrame();
    QVERIFY(waitForControl(before, 18));

    // Into the grid (which pauses) and back by cell 1's locate button (its
    // slice starts in the played hour): the stream resumes, then plays from
    // the cell's start, so the last time sent is the cell's.
    page.slot_gridHandle();
    QCOMPARE(page.stackedWidget()->currentIndex(), 1);
    before = controls(*m_platform).size();
    const int opensBefore = m_platform->journalOf("KPT_PlayBackOpen").size();
    const QString cellStart = playbacktime::toText(page.gridWidget()->getUnitBeginTime(1));
    page.slot_backToPlayback(1);
    auto lastTimeSent = [&] {
        QString time;
        const QJsonArray all = controls(*m_platform);
        for (int i = before; i < all.size(); ++i) {
            const QString sent = all.at(i).toObject().value("fields").toObject().value("play_rec_time").toString();
            if (!sent.isEmpty())
                time = sent;
        }
        const QJsonArray opens = m_platform->journalOf("KPT_PlayBackOpen");
        for (int i = opensBefore; i < opens.size(); ++i) {
            if (opens.at(i).toObject().value("fields").toObject().value("playRecTime").toString() == cellStart)
                time = cellStart; // moved by a new open
        }
        return time;
    };
    QVERIFY(PlatformHarness::waitFor([&] { return lastTimeSent() == cellStart; }));

    // Closing the tab closes the record stream; nothing sent before the
    // close moved the time afterwards.
    page.doBeforeWidgetClose();
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->journalOf("KPT_PlayBackClose").size(),
        m_platform->journalOf("KPT_PlayBackOpen").size(), 20000);
    QCOMPARE(lastTimeSent(), cellStart);
}

CORVANE_TEST_MAIN(TestPlaybackSession)
#include "tst_playbacksession.moc"
