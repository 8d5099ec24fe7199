/*
 * Drives the channel tree and the calendar panel of the playback page on their own, without the
 * page or a player around them. One login, made before the first test, is shared by all of them
 * through the harness. Each test builds a fresh widget, so checks and dates don't carry over from
 * one to the next. Tree tests look up a node's key and pass it to the model's click handler, then
 * judge the signals and the list of checked ids. Panel tests set a date or feed in a played time
 * and read back what the calendar shows.
 */
#include "CorvaneTestMain.h"
#include "FormDeviceWidget.h"
#include "FormRecordSearchWidget.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlaybackTime.h"
#include "TimeConvert.h"
#include "ZqCalendarCtrl.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QTimeEdit>
#include <QtTest>

namespace {
// Returns the tree key of the channel with this uid, or an empty string when the tree doesn't hold
// it. The node type is tested before the cast, because other nodes may carry a different object.
QString channelKey(FormDeviceWidget &tree, const char *uid)
{
    QVector<Node> all;
    tree.treeView()->getAllItemData(all);
    for (const Node &node : qAsConst(all)) {
        if (FormDeviceWidget::isChannelNode(node) && node.object
            && static_cast<const OstrelChannel *>(node.object)->get_channel_uid() == uid)
            return node.key;
    }
    return QString();
}

// A device is recognised by a key of exactly two parts around '#', the last being its id: for id
// 3, "1#3" matches but "1#2#3" doesn't.
QString deviceKey(FormDeviceWidget &tree, int deviceId)
{
    QVector<Node> all;
    tree.treeView()->getAllItemData(all);
    for (const Node &node : qAsConst(all)) {
        if (!FormDeviceWidget::isChannelNode(node) && node.key.split('#').size() == 2
            && node.key.split('#').last().toInt() == deviceId)
            return node.key;
    }
    return QString();
}

// Calls the model's handler directly instead of sending a mouse event, so the tree need not be
// shown, and a view that a check has disabled doesn't block the next click.
void click(FormDeviceWidget &tree, const QString &key)
{
    ZqStandardItemModel *model = tree.treeView()->itemModel();
    model->handleItemClicked(model->findItemByKey(key));
}
} // namespace

// The channel tree and the calendar panel of the playback page.
class TestPlaybackPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fifthCheckIsRefused();
    void newChecksAscend();
    void closingAWindowUnchecksItsChannel();
    void uncheckingTheLastClearsAll();
    void locateSendsTheDayAndTime();
    void followsThePlayedDay_data();
    void followsThePlayedDay();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestPlaybackPanels::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestPlaybackPanels::fifthCheckIsRefused()
{
    FormDeviceWidget tree;
    tree.setTreeCheckable(true);
    tree.slot_selectedLayoutMode(1);
    QSignalSpy full(&tree, &FormDeviceWidget::checkedCountIsFull);
    for (const char *uid : { "DEV00002_001", "DEV00002_002", "DEV00002_003", "DEV00002_004" }) {
        const QString key = channelKey(tree, uid);
        QVERIFY2(!key.isEmpty(), uid);
        click(tree, key);
    }
    QCOMPARE(tree.checkedChannelIds().size(), 4);
    // Filling the fourth place is still silent; the signal belongs to the check that is turned
    // away.
    QCOMPARE(full.size(), 0);
    click(tree, channelKey(tree, "DEV00002_005"));
    QCOMPARE(full.size(), 1);
    QCOMPARE(tree.checkedChannelIds().size(), 4);
    // A new layout unchecks everything.
    QSignalSpy cleared(&tree, &FormDeviceWidget::clearAllChannel);
    tree.slot_selectedLayoutMode(5);
    QCOMPARE(cleared.size(), 1);
    QVERIFY(tree.checkedChannelIds().isEmpty());
}

void TestPlaybackPanels::newChecksAscend()
{
    FormDeviceWidget tree;
    tree.setTreeCheckable(true);
    tree.slot_selectedLayoutMode(6);
    QSignalSpy added(&tree, &FormDeviceWidget::addChannel);
    // The second device's channels, checked in one click.
    const QString key = deviceKey(tree, 3);
    QVERIFY(!key.isEmpty());
    click(tree, key);
    // Both channels must arrive in one signal, not one signal each.
    QCOMPARE(added.size(), 1);
    const QVector<int> ids = added.first().first().value<QVector<int>>();
    QCOMPARE(ids.size(), 2);
    QVERIFY(ids.at(0) < ids.at(1));
    // Nothing in this test answers the new checks, so the tree is still locked here.
    QVERIFY(!tree.treeView()->isEnabled());
}

void TestPlaybackPanels::closingAWindowUnchecksItsChannel()
{
    FormDeviceWidget tree;
    tree.setTreeCheckable(true);
    tree.slot_selectedLayoutMode(6);
    click(tree, channelKey(tree, "DEV00002_001"));
    click(tree, channelKey(tree, "DEV00002_002"));
    const int first = KptClient::getInstance()->getChannelByUid("DEV00002_001")->get_id();
    const int second = KptClient::getInstance()->getChannelByUid("DEV00002_002")->get_id();
    // Created after the two clicks, so it counts only what the cancel emits.
    QSignalSpy deleted(&tree, &FormDeviceWidget::deleteChannel);
    tree.slot_cancelCheckedByChannelId(first);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().first().value<QVector<int>>(), QVector<int> { first });
    QCOMPARE(tree.checkedChannelIds(), QVector<int> { second });
}

void TestPlaybackPanels::uncheckingTheLastClearsAll()
{
    FormDeviceWidget tree;
    tree.setTreeCheckable(true);
    tree.slot_selectedLayoutMode(6);
    const QString key = channelKey(tree, "DEV00002_003");
    click(tree, key);
    // The layout change emits this signal too, so the spy has to start after it.
    QSignalSpy cleared(&tree, &FormDeviceWidget::clearAllChannel);
    QSignalSpy deleted(&tree, &FormDeviceWidget::deleteChannel);
    click(tree, key);
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(deleted.size(), 0);
    QVERIFY(tree.treeView()->isEnabled());
}

void TestPlaybackPanels::locateSendsTheDayAndTime()
{
    FormRecordSearchWidget panel;
    panel.calendar()->setCurrentDate(QDate(2018, 6, 14));
    panel.timeEdit()->setTime(QTime(8, 30, 0));
    QSignalSpy located(&panel, &FormRecordSearchWidget::locateTime);
    panel.slot_locate();
    QCOMPARE(located.size(), 1);
    // 1528934400 is midnight UTC of 2018-06-14, and 8:30 adds 30600 seconds, so the picked time is
    // expected to count as UTC.
    QCOMPARE(located.first().first().value<unsigned long>(), 1528965000ul);
}

void TestPlaybackPanels::followsThePlayedDay_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QDateTime>("played");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<int>("monthTurns");
    QTest::newRow("last second of the day")
        << QDate(2018, 6, 14) << QDateTime(QDate(2018, 6, 14), QTime(23, 59, 59)) << QDate(2018, 6, 14) << 0;
    QTest::newRow("next midnight") << QDate(2018, 6, 14) << QDateTime(QDate(2018, 6, 15), QTime(0, 0, 0))
                                   << QDate(2018, 6, 15) << 0;
    // The only row that leaves the shown month, hence one turn; the others stay within June.
    QTest::newRow("first of the next month") << QDate(2018, 6, 30) << QDateTime(QDate(2018, 7, 1), QTime(0, 0, 0))
                                             << QDate(2018, 7, 1) << 1;
    QTest::newRow("back across midnight") << QDate(2018, 6, 14) << QDateTime(QDate(2018, 6, 13), QTime(23, 59, 59))
                                          << QDate(2018, 6, 13) << 0;
}

void TestPlaybackPanels::followsThePlayedDay()
{
    QFETCH(QDate, shown);
    QFETCH(QDateTime, played);
    QFETCH(QDate, selected);
    QFETCH(int, monthTurns);
    FormRecordSearchWidget panel;
    panel.calendar()->setCurrentDate(shown);
    panel.calendar()->setSelectDay(shown);
    // Watches from here on, so that setting up the shown day can't add to the month turns.
    QSignalSpy months(&panel, &FormRecordSearchWidget::monthChanged);
    unsigned long seconds = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(seconds, played);
    panel.slot_handleTime(seconds);
    QCOMPARE(panel.calendar()->getSelectDate(), selected);
    QCOMPARE(panel.getCurrentDate(), selected);
    QCOMPARE(months.size(), monthTurns);
}

CORVANE_TEST_MAIN(TestPlaybackPanels)
#include "tst_playbackpanels.moc"
