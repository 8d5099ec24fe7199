#include "CorvaneTestMain.h"
#include "FormDeviceWidget.h"
#include "KPTClientPlaybackManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RecordInfoBySegment.h"
#include "ZqTreeView.h"

#include <QtTest>

// What a restricted operator may play back: his tree and the platform's
// answer to a query for a channel he may only watch live.
class TestPlaybackPrivileges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void treeHoldsThePlaybackChannels();
    void forgedQueryIsRefused();

private:
    std::unique_ptr<PlatformHarness> m_platform;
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

CORVANE_TEST_MAIN(TestPlaybackPrivileges)
#include "tst_playbackprivileges.moc"
