#include "CameraRecordInfoThread.h"
#include "CorvaneTestMain.h"
#include "FormDeviceWidget.h"
#include "FormPlaybackVideoWidget.h"
#include "FormRecordSearchWidget.h"
#include "FormRecordResultList.h"
#include "KPTClientPlaybackManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlaybackWidget.h"
#include "RecordBar.h"
#include "RecordInfoBySegment.h"
#include "SecondProgram.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QApplication>

#include <QtTest>

// What a restricted operator may play back: his tree, the platform's answer
// to a query for a channel he may only watch live, and what the page lets
// go of when the platform takes a channel's playback away.
class TestPlaybackPrivileges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void treeHoldsThePlaybackChannels();
    void forgedQueryIsRefused();
    void takenChannelLeavesTimeBarAndCalendar_data();
    void takenChannelLeavesTimeBarAndCalendar();

private:
    // The reviewers' role, stored by the administrator's program: menus 1
    // and 2, live view and playback of these channels; created with its
    // user "reviewer" on first use.
    bool setReviewers(const QStringList &channelUids);
    std::unique_ptr<PlatformHarness> m_platform;
    // The administrator's program, logged in as the program logs in.
    std::unique_ptr<SecondProgram> m_admin;
    int m_reviewersRole = 0;
};

void TestPlaybackPrivileges::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login(QStringLiteral("operator"), QStringLiteral("operator123")));
}

void TestPlaybackPrivileges::treeHoldsThePlaybackChannels()
{
    FormDeviceWidget tree;
    tree.setTreeCheckable(true);
    QVector<Node> nodes;
    tree.treeView()->getAllItemData(nodes);
    QStringList shown;
    for (const Node &node : qAsConst(nodes)) {
        if (FormDeviceWidget::isChannelNode(node) && node.object)
            shown.append(QString::fromStdString(static_cast<const OstrelChannel *>(node.object)->get_channel_uid()));
    }
    QStringList allowed;
    KptClient *client = KptClient::getInstance();
    for (const auto &entry : client->getCurUserChannels()) {
        for (const OstrelChannel &channel : entry.second) {
            if (client->hasChannelPrivilege(channel.get_id(), 2))
                allowed.append(QString::fromStdString(channel.get_channel_uid()));
        }
    }
    shown.sort();
    allowed.sort();
    QVERIFY(!allowed.isEmpty());
    QCOMPARE(shown, allowed);
    // Live view only: cached, but not offered for playback.
    QVERIFY(client->getChannelByUid("DEV00001_001"));
    QVERIFY(!shown.contains(QStringLiteral("DEV00001_001")));
}

void TestPlaybackPrivileges::forgedQueryIsRefused()
{
    RecordInfoBySegment query;
    query.queryOption = 1;
    query.granularity = 295;
    query.channelUid = QStringLiteral("DEV00001_001");
    const QDateTime now = QDateTime::currentDateTime();
    query.beginTime = now.addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    query.endTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    query.recordTypes = { 0 };
    query.alarmTypes = { 0 };
    query.pageSize = 500;
    QCOMPARE(KPTClientPlaybackManager::getInstance()->queryRecordBySegment(query), -6047);
}

namespace {

QStringList rowUids(FormRecordResultList *list)
{
    QStringList uids;
    for (RecordBar *row : list->shownRows()) {
        if (!row->recordInfo().channelUid.isEmpty())
            uids.append(row->recordInfo().channelUid);
    }
    return uids;
}

} // namespace

bool TestPlaybackPrivileges::setReviewers(const QStringList &channelUids)
{
    if (!m_admin) {
        m_admin = std::make_unique<SecondProgram>(
            m_platform->port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword);
        if (!m_admin->start())
            return false;
    }
    QStringList channels;
    for (const QString &uid : channelUids)
        channels << m_admin->ask(QStringLiteral("channel-id ") + uid) + QStringLiteral(":1,2");
    m_reviewersRole = m_admin
                          ->ask(QStringLiteral("store-role %1 Reviewers 1,2 %2 reviewer review#Pass1")
                                    .arg(m_reviewersRole)
                                    .arg(channels.join(QLatin1Char(';'))))
                          .toInt();
    return m_reviewersRole > 0;
}

// The reviewer plays back checked channels; the administrator takes one
// of them off the role: its row leaves the time bar, its days the
// calendar's marks, its query the record thread, its check the tree; a
// channel he keeps stays.
void TestPlaybackPrivileges::takenChannelLeavesTimeBarAndCalendar_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::newRow("the only channel checked") << QStringList { "DEV00002_001" };
    QTest::newRow("one of two channels checked") << QStringList { "DEV00002_001", "DEV00002_002" };
}

void TestPlaybackPrivileges::takenChannelLeavesTimeBarAndCalendar()
{
    QFETCH(QStringList, checked);
    const QString taken = QStringLiteral("DEV00002_001");
    const QStringList kept = QStringList(checked.mid(1));
    QVERIFY(setReviewers({ "DEV00002_001", "DEV00002_002" }));
    QVERIFY(m_platform->login(QStringLiteral("reviewer"), QStringLiteral("review#Pass1")));

    PlaybackWidget page;
    page.resize(1400, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    FormDeviceWidget *tree = page.deviceWidget();
    QVERIFY(PlatformHarness::waitFor([tree] { return !tree->treeView()->isEmpty(); }));
    tree->slot_selectedLayoutMode(1); // four windows: up to four checks
    ZqStandardItemModel *model = tree->treeView()->itemModel();
    for (const QString &uid : checked) {
        QVector<Node> nodes;
        tree->treeView()->getAllItemData(nodes);
        for (const Node &node : qAsConst(nodes)) {
            if (FormDeviceWidget::isChannelNode(node) && node.object
                && QString::fromStdString(static_cast<const OstrelChannel *>(node.object)->get_channel_uid()) == uid)
                model->handleItemClicked(model->findItemByKey(node.key));
        }
        // The tree is disabled until the channel's days are answered.
        QVERIFY(PlatformHarness::waitFor([&] { return page.channelUids().contains(uid) && page.pendingQueries() <= 0; }));
    }
    FormRecordResultList *bar = page.videoWidget()->resultList();
    QVERIFY(PlatformHarness::waitFor([&] { return rowUids(bar).size() == checked.size(); }));
    QVERIFY(PlatformHarness::waitFor([&] { return !page.searchWidget()->markedDays().isEmpty(); }));
    RecordInfoBySegment queried;
    QVERIFY(bar->queryThread()->getChannelInfo(taken, queried));

    QVERIFY(setReviewers({ "DEV00002_002" }));
    QVERIFY(PlatformHarness::waitFor([&] { return !page.channelUids().contains(taken); }));
    QCOMPARE(page.channelUids(), kept);
    QVERIFY(PlatformHarness::waitFor([&] { return rowUids(bar) == kept; }));
    QVERIFY(!bar->queryThread()->getChannelInfo(taken, queried));
    QCOMPARE(page.searchWidget()->markedDays().isEmpty(), kept.isEmpty());
    QCOMPARE(tree->checkedChannelIds().size(), kept.size());
    QVERIFY(tree->treeView()->isEnabled());
    page.doBeforeWidgetClose();
}

void TestPlaybackPrivileges::cleanupTestCase()
{
    if (m_admin)
        QVERIFY(m_admin->quit());
}

namespace {

// The administrator's program: stores the roles the test asks for.
int reviewersAdminProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    return SecondProgram::serve({});
}

} // namespace

CORVANE_TEST_PEER_MAIN(reviewersAdminProgram)
CORVANE_TEST_MAIN(TestPlaybackPrivileges)
#include "tst_playbackprivileges.moc"
