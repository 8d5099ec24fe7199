/*
 * Checks ZqStandardItemModel by itself and then ZqTreeView on top of it, feeding both with flat
 * vectors of Node whose keys spell out the hierarchy. An organization adds three digits to its
 * parent's key, and device and channel follow after '#', so 001002#5#7 is channel 7 of device 5 in
 * organization 001002. initTestCase supplies the device states behind the online counts and the
 * meta types that signal spies need. An expected log line is announced with ignoreMessage before
 * the call that causes it, and the test fails if the line does not come.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KitServices.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QApplication>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

namespace {

// The defaults describe an organization. Fields not set here, such as checked and enabled, keep
// the defaults of Node, and tests that need other values set them afterwards.
Node node(const QString &key, const QString &name, int type = NodeOrganization, int id = 0, int count = 1)
{
    Node n;
    n.key = key;
    n.name = name;
    n.type = type;
    n.id = id;
    n.count = count;
    return n;
}

constexpr int kRecorderType = 2; // no camera kind
constexpr int kCameraType = 1;
// This is the same number as kCameraType; a channel is told from a device by the second '#' in its
// key, not by its type.
constexpr int kChannelType = 1;

// Organization 001 with sub-organization 001002: device 5 (online) with
// channel 7, device 6 (offline).
QVector<Node> smallTree()
{
    // Parents stand before their children, but a channel need not follow its device directly:
    // device 6 comes between device 5 and channel 7.
    return { node("001", "root"), node("001002", "branch", NodeOrganization, 2),
        node("001002#5", "dev5", kRecorderType, 5, 2), node("001002#6", "dev6", kRecorderType, 6, 2),
        node("001002#5#7", "ch7", kChannelType, 7) };
}

// A recorder with the given number of channels under 001.
QVector<Node> recorder(int deviceId, int channels)
{
    // The device is at index 0 and channel c at index c: recorder(1, 3) gives 001#1, 001#1#1,
    // 001#1#2 and 001#1#3.
    QVector<Node> nodes { node(
        QString("001#%1").arg(deviceId), QString("rec%1").arg(deviceId), kRecorderType, deviceId, channels) };
    for (int c = 1; c <= channels; ++c)
        nodes << node(QString("001#%1#%2").arg(deviceId).arg(c), QString("rec%1-%2").arg(deviceId).arg(c),
            kChannelType, c);
    return nodes;
}

// Counts from the nodes the model hands back, as an independent check of the number that
// checkedLeafCount reports. Organizations and recorders are left out even when they are marked.
int recountCheckedLeaves(ZqStandardItemModel *model)
{
    QVector<Node> all;
    model->getAllItemData(all);
    return int(std::count_if(
        all.cbegin(), all.cend(), [](const Node &n) { return isCheckableLeaf(n) && n.checked; }));
}

// Keeps the order of the nodes, so comparing the result also checks their order.
QStringList keysOf(const QVector<Node> &nodes)
{
    QStringList keys;
    for (const Node &n : nodes)
        keys << n.key;
    return keys;
}

// Replaces the drag itself with a record of what would have been dragged, because a real drag runs
// its own event loop and would hold up the test until the drop.
class RecordingTree : public ZqTreeView
{
public:
    using ZqTreeView::ZqTreeView;
    QVariantList dragged;
    Qt::DropActions draggedActions;
    int dragCount = 0;

protected:
    Qt::DropAction execDrag(QMimeData *mimeData, Qt::DropActions actions) override
    {
        ++dragCount;
        // The dragged nodes travel as a variant list in the color data; they have to be copied out
        // before the mime data is deleted.
        dragged = mimeData->colorData().toList();
        draggedActions = actions;
        // No QDrag takes ownership of the data here, so this override must free it.
        delete mimeData;
        return Qt::IgnoreAction;
    }
};

// A move event has no button of its own, so the held left button is passed as the button state,
// which is what tells a drag from plain hovering. The event is handled before the function
// returns.
void sendMove(QWidget *viewport, QPoint pos)
{
    QMouseEvent move(
        QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

} // namespace

class TestTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        // Needed before a QSignalSpy can record arguments such as QVector<Node> and before they
        // can be read back from a QVariant.
        registerNodeMetaTypes();
        // Device 5 is online and device 6 offline; other ids have no known state. This is where
        // the 1 in the 1/2 tool tip of smallTree comes from.
        KitServices::setDeviceStateLookup([](int id) -> std::optional<int> {
            if (id == 5)
                return 1;
            if (id == 6)
                return 0;
            return std::nullopt;
        });
    }

    void nodeKindsAreFunctionsOfTheKit();
    void emptyVectorAddsNothing();
    void nodesNestByKeyWithOnlineCounts();
    void duplicateKeyKeepsTheFirstItem();
    void orphanOrganizationLandsAtTheTop();
    void cameraIsALeafAndRecorderTristate();
    void checkedLimitStopsInsideADevice();
    void fullLimitOnlySignals();
    void checkedCountMatchesTheItems();
    void greyedDeviceFollowsItsChannels();
    void builtDeviceShowsItsChannelsMarks_data();
    void builtDeviceShowsItsChannelsMarks();
    void renamingFollowsTheNameChecks_data();
    void renamingFollowsTheNameChecks();
    void removingDropsDescendantsFromTheIndexes();
    void nodesStayWithTheirItems();
    void changesDuringABuildWaitForIt();

    void clickOnOrganizationReportsLeavesThenNode();
    void filterShowsMatchesAndAncestors();
    void multiSelectionStopsClicks();
    void dragCarriesTheSelectedNodes();
    void jitteryClickIsStillAClick();
    void currentItemWithoutCurrentIndexFails();
};

void TestTree::nodeKindsAreFunctionsOfTheKit()
{
    QVERIFY(isCameraDeviceType(999));
    QVERIFY(!isCameraDeviceType(2));
    // A key with two '#' is a channel and thus a leaf, even with a recorder's type.
    QVERIFY(isCheckableLeaf(node("001#1#2", "ch", kRecorderType)));
    // A camera device with one channel stands for that channel and can be ticked itself; with four
    // channels, as on the next line, it is a container.
    QVERIFY(isCheckableLeaf(node("001#1", "cam", kCameraType, 1, 1)));
    QVERIFY(!isCheckableLeaf(node("001#1", "cam4", kCameraType, 1, 4)));
    QVERIFY(isCheckableLeaf(node("m1", "map", NodeEMap)));
    QVERIFY(!isCheckableLeaf(node("001", "org")));
}

void TestTree::emptyVectorAddsNothing()
{
    ZqStandardItemModel model;
    // An empty batch is reported as false, unlike a batch that adds items.
    QVERIFY(!model.appendItemData({}, true));
    QVERIFY(model.isEmpty());
}

void TestTree::nodesNestByKeyWithOnlineCounts()
{
    ZqStandardItemModel model;
    QVERIFY(model.appendItemData(smallTree(), true));
    QStandardItem *branch = model.findItemByKey("001002");
    QCOMPARE(branch->parent(), model.findItemByKey("001"));
    QCOMPARE(model.findItemByKey("001002#5")->parent(), branch);
    QCOMPARE(model.findItemByKey("001002#6")->parent(), branch);
    QCOMPARE(model.findItemByKey("001002#5#7")->parent(), model.findItemByKey("001002#5"));
    // Two devices sit directly under the branch and only device 5 is online, hence 1/2. The
    // channel is not counted.
    QCOMPARE(branch->toolTip(), QString("TK_Online/TK_PageTotalSize:1/2"));

    // Devices of the organization in a second call keep the first count.
    model.appendItemData({ node("001002#8", "dev8", kRecorderType, 8) }, true);
    QCOMPARE(branch->toolTip(), QString("TK_Online/TK_PageTotalSize:1/2"));
    // The entry is matched by the organization's id, 2, not by its key, and its text replaces the
    // counts as given.
    model.updateOrgToolTips({ { 2, "3/9" } });
    QCOMPARE(branch->toolTip(), QString("TK_Online/TK_PageTotalSize:3/9"));

    ZqStandardItemModel noChannels;
    // With false as the second argument the devices are still added but their channels are left
    // out.
    noChannels.appendItemData(smallTree(), false);
    QVERIFY(noChannels.findItemByKey("001002#5"));
    QVERIFY(!noChannels.findItemByKey("001002#5#7"));
}

void TestTree::duplicateKeyKeepsTheFirstItem()
{
    ZqStandardItemModel model;
    QTest::ignoreMessage(QtDebugMsg, "ZqStandardItemModel::appendItemData node 001 exist!!");
    // The second node with the same key is skipped with a log line; it neither renames the first
    // item nor adds a row.
    model.appendItemData({ node("001", "first"), node("001", "second") }, true);
    QCOMPARE(model.findItemByKey("001")->text(), QString("first"));
    QCOMPARE(model.rowCount(), 1);
}

void TestTree::orphanOrganizationLandsAtTheTop()
{
    ZqStandardItemModel model;
    QTest::ignoreMessage(QtWarningMsg, "ZqStandardItemModel::appendItemData parent node not found 001003");
    // The child comes before its parent in the batch, so it is placed at the top level and is not
    // moved once the parent arrives. Callers that want nesting must list parents first.
    model.appendItemData({ node("001003004", "late"), node("001003", "parent") }, true);
    QVERIFY(!model.findItemByKey("001003004")->parent());
    QCOMPARE(model.rowCount(), 2);
}

void TestTree::cameraIsALeafAndRecorderTristate()
{
    ZqStandardItemModel model;
    model.setCheckable(true);
    // Well above the 17 leaves of this tree, so the limit plays no part here.
    model.setMaxCheckedCount(100);
    QVector<Node> nodes { node("001", "root"), node("001#1", "cam", kCameraType, 1, 1) };
    nodes << recorder(2, 16);
    model.appendItemData(nodes, true);
    QStandardItem *camera = model.findItemByKey("001#1");
    // A camera with one channel has only two states, while a recorder can also be partly checked
    // through its channels.
    QVERIFY(camera->isCheckable() && !camera->isUserTristate());
    QVERIFY(model.findItemByKey("001#2")->isUserTristate());
    model.handleItemClicked(camera);
    QCOMPARE(model.checkedLeafCount(), 1);
    model.handleItemClicked(model.findItemByKey("001#2"));
    // One camera and 16 channels make 17.
    QCOMPARE(model.checkedLeafCount(), 17); // the recorder itself is no leaf
}

void TestTree::checkedLimitStopsInsideADevice()
{
    ZqStandardItemModel model;
    model.setCheckable(true);
    // With three channels in each recorder, the first fits whole and leaves room for one channel
    // of the second.
    model.setMaxCheckedCount(4);
    QVector<Node> nodes { node("001", "root") };
    nodes << recorder(1, 3) << recorder(2, 3);
    model.appendItemData(nodes, true);
    QStandardItem *first = model.findItemByKey("001#1");
    model.handleItemClicked(first);
    QCOMPARE(model.checkedLeafCount(), 3);

    // Created after the first click, so only the signals of the second device's clicks are
    // recorded.
    QSignalSpy changed(&model, &ZqStandardItemModel::stateChangedItems);
    QStandardItem *second = model.findItemByKey("001#2");
    model.handleItemClicked(second);
    QCOMPARE(second->checkState(), Qt::PartiallyChecked);
    QCOMPARE(changed.count(), 1);
    const QVector<Node> nodesChanged = changed.first().first().value<QVector<Node>>();
    // Only the leaf whose mark changed is reported: the single channel that still fitted. The
    // device and the root, though now partly checked, are not in the list.
    QCOMPARE(keysOf(nodesChanged), QStringList { "001#2#1" });
    QVERIFY(nodesChanged.first().checked);
    // Four of the six channels below the root are ticked.
    QCOMPARE(model.findItemByKey("001")->checkState(), Qt::PartiallyChecked);

    // A partial device at the limit is unchecked by the next click.
    model.handleItemClicked(second);
    QCOMPARE(second->checkState(), Qt::Unchecked);
    // Only the one channel of the second recorder is released; the three of the first stay ticked.
    QCOMPARE(model.checkedLeafCount(), 3);
}

void TestTree::fullLimitOnlySignals()
{
    ZqStandardItemModel model;
    model.setCheckable(true);
    model.setMaxCheckedCount(1);
    model.appendItemData(
        { node("001", "root"), node("001#1", "a", kCameraType, 1), node("001#2", "b", kCameraType, 2) },
        true);
    model.handleItemClicked(model.findItemByKey("001#1"));
    // Both spies start after the click that uses up the limit of one, so the counts below belong
    // to the refused click alone.
    QSignalSpy full(&model, &ZqStandardItemModel::checkedCountIsFull);
    QSignalSpy changed(&model, &ZqStandardItemModel::stateChangedItems);
    model.handleItemClicked(model.findItemByKey("001#2"));
    QCOMPARE(full.count(), 1);
    // A refused click changes no item, so there is no state change to report.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.findItemByKey("001#2")->checkState(), Qt::Unchecked);
}

void TestTree::checkedCountMatchesTheItems()
{
    ZqStandardItemModel model;
    model.setCheckable(true);
    model.setMaxCheckedCount(50);
    QVector<Node> nodes { node("001", "root"), node("001002", "sub") };
    nodes << recorder(1, 4) << recorder(2, 4);
    Node checkedCamera = node("001002#3", "cam", kCameraType, 3);
    // The camera arrives already ticked, so the model has to count it while building and not only
    // on clicks.
    checkedCamera.checked = true;
    nodes << checkedCamera;
    model.appendItemData(nodes, true);
    QCOMPARE(model.checkedLeafCount(), recountCheckedLeaves(&model));
    // The root is partly checked because of the camera. With room left under the limit, the click
    // fills the rest instead of clearing: 4 + 4 channels and the camera make 9.
    model.handleItemClicked(model.findItemByKey("001"));
    QCOMPARE(model.checkedLeafCount(), 9);
    QCOMPARE(model.checkedLeafCount(), recountCheckedLeaves(&model));
    model.removeItemData({ node("001#1", "rec1") });
    // Removing a device also takes its ticked channels out of the count: 9 - 4 = 5.
    QCOMPARE(model.checkedLeafCount(), 5);
    // Only the key has to match: the name x differs from the item's name rec2-1. The node's
    // checked field is left at its default, which unticks the channel.
    Node off = node("001#2#1", "x");
    model.updateItemCheckState({ off });
    QCOMPARE(model.checkedLeafCount(), recountCheckedLeaves(&model));
    // Three of the four channels are still ticked, and the device above follows the change.
    QCOMPARE(model.findItemByKey("001#2")->checkState(), Qt::PartiallyChecked);
    model.clearItemData();
    QCOMPARE(model.checkedLeafCount(), 0);
}

// The privilege editor shows another privilege's marks on the same tree:
// a device whose channels all become greyed and unticked no longer shows
// the tick of the list before, nor do the folders above it.
void TestTree::greyedDeviceFollowsItsChannels()
{
    ZqStandardItemModel model;
    model.setCheckable(true);
    QVector<Node> nodes { node("001", "root") };
    nodes << recorder(1, 2);
    // The marks include the device and the root, not only the channels, as in a stored list where
    // everything is ticked.
    for (Node &n : nodes)
        n.checked = true;
    model.appendItemData(nodes, true);
    QCOMPARE(model.findItemByKey("001")->checkState(), Qt::Checked);
    for (Node &n : nodes) {
        n.checked = false;
        // Only the root stays enabled; the device and both its channels are greyed.
        n.enabled = n.key == QLatin1String("001");
    }
    // The greying is applied before the marks, so the marks below have to reach items that are
    // already disabled.
    model.updateItemEnabled(nodes);
    model.updateItemCheckState(nodes);
    QCOMPARE(model.findItemByKey("001#1#1")->checkState(), Qt::Unchecked);
    QCOMPARE(model.findItemByKey("001#1")->checkState(), Qt::Unchecked);
    QCOMPARE(model.findItemByKey("001")->checkState(), Qt::Unchecked);
}

// The expected states are held as int, the same type the test casts the actual state to. The rows
// tick channels at the start, only at the end, everywhere and nowhere, so a state taken from a
// single channel would fail at least one of them.
void TestTree::builtDeviceShowsItsChannelsMarks_data()
{
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("root");
    QTest::newRow("two of three") << QList<bool> { true, true, false } << int(Qt::PartiallyChecked)
                                  << int(Qt::PartiallyChecked);
    QTest::newRow("the last alone") << QList<bool> { false, false, true } << int(Qt::PartiallyChecked)
                                    << int(Qt::PartiallyChecked);
    QTest::newRow("all") << QList<bool> { true, true, true } << int(Qt::Checked) << int(Qt::Checked);
    QTest::newRow("none") << QList<bool> { false, false, false } << int(Qt::Unchecked) << int(Qt::Unchecked);
}

// A tree built with some channels of a device checked (an editor showing
// what is stored) shows the device, and what holds it, partly checked, as
// the same marks made by hand do.
void TestTree::builtDeviceShowsItsChannelsMarks()
{
    QFETCH(QList<bool>, checked);
    ZqStandardItemModel model;
    model.setCheckable(true);
    model.setMaxCheckedCount(100);
    QVector<Node> nodes { node("001", "root") };
    // The device lands at index 1 after the root, so channel c, counted from 0, is at index 2 + c.
    nodes << recorder(1, checked.size());
    for (int c = 0; c < checked.size(); ++c)
        nodes[2 + c].checked = checked.at(c);
    // The device's own mark is set only when all channels are ticked. In the mixed rows it comes
    // in unticked, so the partly checked state must be worked out from the channels.
    nodes[1].checked = !checked.contains(false);
    model.appendItemData(nodes, true);
    QTEST(int(model.findItemByKey("001#1")->checkState()), "device");
    QTEST(int(model.findItemByKey("001")->checkState()), "root");
    // Only channels count: the row with two of three ticked gives 2, and the full row gives 3, not
    // 4 or 5.
    QCOMPARE(model.checkedLeafCount(), int(checked.count(true)));
}

// The rows sit on both sides of the length limit, 20 characters accepted and 21 refused, and cover
// refused characters: a blank, '#', which separates the parts of a key, and full-width brackets.
// An empty name is refused too.
void TestTree::renamingFollowsTheNameChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isAccepted");
    QTest::newRow("plain") << "Gate_2" << true;
    QTest::newRow("twenty") << QString(20, 'a') << true;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("hash") << "a#b" << false;
    QTest::newRow("full-width mark") << QString::fromUtf8("门（东）") << false;
    QTest::newRow("twenty-one") << QString(21, 'a') << false;
    QTest::newRow("empty") << "" << false;
}

void TestTree::renamingFollowsTheNameChecks()
{
    QFETCH(QString, name);
    QFETCH(bool, isAccepted);
    ZqStandardItemModel model;
    model.appendItemData({ node("001", "old") }, true);
    QSignalSpy renamed(&model, &ZqStandardItemModel::nameChanged);
    const QModelIndex index = model.indexFromKey("001");
    // setData returns true for a refused name as well. The refusal shows only in the item's text,
    // which stays as it was.
    QVERIFY(model.setData(index, name, Qt::EditRole));
    QCOMPARE(model.findItemByKey("001")->text(), isAccepted ? name : QString("old"));
    QCOMPARE(renamed.count(), 1);
    // The signal carries the name as typed, even when the item did not take it, so a receiver
    // cannot read it as proof of a rename.
    QCOMPARE(renamed.first().at(1).toString(), name);
    // With setCheckable not called, a check mark cannot be set through setData.
    QVERIFY(!model.setData(index, Qt::Checked, Qt::CheckStateRole));
}

void TestTree::removingDropsDescendantsFromTheIndexes()
{
    ZqStandardItemModel model;
    model.appendItemData(smallTree(), true);
    QTest::ignoreMessage(QtDebugMsg, "ZqStandardItemModel::removeItemData item not find!");
    // An unknown key in the batch is only logged and does not stop the removal of the others.
    model.removeItemData({ node("001002", "branch"), node("009", "none") });
    // The channel is two levels below the removed organization, so its key must be dropped along
    // with the whole branch and not only with the direct children.
    QVERIFY(!model.findItemByKey("001002#5#7"));
    QVERIFY(!model.findItemByKey("001002#6"));
    QVERIFY(model.findItemByKey("001"));
    model.removeItemData({ node("001", "root") });
    QVERIFY(model.isEmpty());
    QCOMPARE(model.rowCount(), 0);
}

// Items keep their nodes apart from the item data: through removals, reused
// places, updates, duplicates inside one batch and channels of a missing
// device, each index answers its own node.
void TestTree::nodesStayWithTheirItems()
{
    ZqStandardItemModel model;
    // Reads the node through the role that the model answers it under, by way of the key's index,
    // so both the lookup and the stored node are checked.
    auto nodeAt = [&model](const QString &key) {
        return model.data(model.indexFromKey(key), Qt::UserRole + 1).value<Node>();
    };
    model.appendItemData(smallTree(), true);
    // Frees a place before new nodes come in, so that a mix-up between old and new places would
    // show.
    model.removeItemData({ node("001002#6", "dev6") });
    QTest::ignoreMessage(QtDebugMsg, "ZqStandardItemModel::appendItemData node 001002#8 exist!!");
    QTest::ignoreMessage(QtWarningMsg, "ZqStandardItemModel::appendItemData parent devices not found 001002#99");
    // The second 001002#8 is skipped, and the channel after it goes to the first one. The channel
    // of the absent device 99 is dropped, unlike an organization without a parent, which is kept
    // at the top level.
    model.appendItemData({ node("001002#8", "dev8", kRecorderType, 8, 2), node("001002#8", "again", kRecorderType, 8, 2),
                             node("001002#8#1", "ch81", kChannelType, 1), node("001002#99#1", "lost", kChannelType, 1) },
        true);
    QCOMPARE(nodeAt("001002#8").name, QString("dev8"));
    QCOMPARE(nodeAt("001002#8#1").name, QString("ch81"));
    QCOMPARE(nodeAt("001002#5#7").name, QString("ch7"));
    QVERIFY(!model.findItemByKey("001002#99#1"));
    // Devices 5 and 8 are left: 6 was removed and the duplicate was not added.
    QCOMPARE(model.findItemByKey("001002")->rowCount(), 2);

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    Node renamed = node("001002#5#7", "gate", kChannelType, 7);
    // This value is not visible in the item's text, so it shows whether the stored node itself is
    // replaced.
    renamed.privilege = 3;
    model.updateItemData({ renamed });
    QCOMPARE(nodeAt("001002#5#7").privilege, 3);
    QCOMPARE(model.findItemByKey("001002#5#7")->text(), QString("gate"));
    QVERIFY(!changes.isEmpty());

    QVector<Node> all;
    model.getAllItemData(all);
    QStringList keys;
    for (const Node &each : qAsConst(all))
        keys << each.key;
    // Nodes come back depth first, each parent before its children, so the channel of device 5
    // stands before device 8.
    QCOMPARE(keys, (QStringList { "001", "001002", "001002#5", "001002#5#7", "001002#8", "001002#8#1" }));
}

void TestTree::changesDuringABuildWaitForIt()
{
    // A notification handled while a pass serves the event loop clears the
    // tree and rebuilds it; the pass must not go on over deleted items.
    ZqStandardItemModel model;
    model.setCheckable(true);
    model.setMaxCheckedCount(1000);
    QVector<Node> nodes { node("001", "root") };
    // 60 recorders with 4 channels each and the root make 301 nodes, enough work for a pass to
    // serve the event loop on the way.
    for (int d = 1; d <= 60; ++d)
        nodes << recorder(d, 4);
    model.appendItemData(nodes, true);
    int notifications = 0;
    // The new root has the same key but another name, so the text tells which tree survived.
    auto notify = [&] {
        model.clearItemData();
        model.appendItemData({ node("001", "fresh") }, true);
        ++notifications;
    };
    // A timer of zero runs as soon as events are processed. Nothing in this test does that
    // directly, so the count of 1 below means it fired inside handleItemClicked.
    QTimer::singleShot(0, &model, notify);
    model.handleItemClicked(model.findItemByKey("001"));
    QCOMPARE(notifications, 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.findItemByKey("001")->text(), QString("fresh"));
    QVERIFY(!model.findItemByKey("001#1"));
    // Marks made by the interrupted pass must not linger in the count once their items are gone.
    QCOMPARE(model.checkedLeafCount(), 0);

    // The same again, with the notification arriving while appendItemData builds the tree instead
    // of during a click.
    QTimer::singleShot(0, &model, notify);
    nodes.first().name = "rebuilt";
    model.clearItemData();
    model.appendItemData(nodes, true);
    QCOMPARE(notifications, 2);
    // The tree from the notification wins: the name is not rebuilt, and none of the recorders end
    // up beside it.
    QCOMPARE(model.findItemByKey("001")->text(), QString("fresh"));
    QCOMPARE(model.rowCount(), 1);
}

void TestTree::clickOnOrganizationReportsLeavesThenNode()
{
    ZqTreeView tree;
    tree.setItemCheckable(true);
    tree.appendItemData(smallTree(), true);
    // Both handlers write to the same list, because separate spies would not show which signal
    // came first.
    QStringList order;
    QVector<Node> changed;
    connect(&tree, &ZqTreeView::stateChangedItems, [&](QVector<Node> nodes) {
        order << "changed";
        changed = nodes;
    });
    connect(&tree, &ZqTreeView::treeItemClicked, [&](Node n) { order << "clicked " + n.key; });
    tree.slotTreeItemClicked(tree.itemModel()->indexFromKey("001002"));
    QCOMPARE(order, (QStringList { "changed", "clicked 001002" }));
    // Devices 5 and 6 are recorders and not leaves, so channel 7 is the only node reported as
    // changed.
    QCOMPARE(keysOf(changed), (QStringList { "001002#5#7" }));
}

void TestTree::filterShowsMatchesAndAncestors()
{
    ZqTreeView tree;
    tree.appendItemData(smallTree(), true);
    // A view hides a row under its parent, so the answer covers this row's own flag only and not a
    // hidden ancestor.
    auto isHidden = [&](const QString &key) {
        const QModelIndex index = tree.itemModel()->indexFromKey(key);
        return tree.isRowHidden(index.row(), index.parent());
    };
    const QStringList keys { "001", "001002", "001002#5", "001002#6", "001002#5#7" };
    auto hiddenCount = [&] { return int(std::count_if(keys.cbegin(), keys.cend(), isHidden)); };

    QTest::ignoreMessage(QtDebugMsg, "ZqTreeView::filterNodes error xyz");
    tree.filterNodes(true, { "xyz" });
    // A key that matches nothing hides every row instead of leaving the tree as it was.
    QCOMPARE(hiddenCount(), 5);
    // With false the keys do not matter and all rows are shown again.
    tree.filterNodes(false, { "xyz" });
    QCOMPARE(hiddenCount(), 0);
    // The key of the root organization hides all five rows, the root itself included.
    tree.filterNodes(true, { "001" });
    QCOMPARE(hiddenCount(), 5);
    // Rows hidden by the filter before must reappear where they lead to the match: the device and
    // both organizations above it show, while its sibling and that one's channel stay hidden.
    tree.filterNodes(true, { "001002#6" });
    QVERIFY(!isHidden("001") && !isHidden("001002") && !isHidden("001002#6"));
    QVERIFY(isHidden("001002#5") && isHidden("001002#5#7"));
}

void TestTree::multiSelectionStopsClicks()
{
    ZqTreeView tree;
    tree.setItemCheckable(true);
    tree.appendItemData(smallTree(), true);
    tree.setMultiSelection(true);
    QSignalSpy clicked(&tree, &ZqTreeView::treeItemClicked);
    const QModelIndex channel = tree.itemModel()->indexFromKey("001002#5#7");
    // Emits the view's own signal, so the handler runs without any mouse event.
    emit tree.clicked(channel);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(tree.itemModel()->findItemByKey("001002#5#7")->checkState(), Qt::Unchecked);
    tree.setMultiSelection(false);
    emit tree.clicked(channel);
    // Leaving multi selection does not make an emitted click count either; the report seen in
    // jitteryClickIsStillAClick follows a real press and release.
    QCOMPARE(clicked.count(), 0);
}

void TestTree::dragCarriesTheSelectedNodes()
{
    RecordingTree tree;
    QVector<Node> nodes { node("001", "root") };
    nodes << recorder(1, 2);
    tree.appendItemData(nodes, true);
    tree.setMultiSelection(true);
    tree.resize(300, 300);
    tree.show();
    // The channel rows have a rectangle to press on only when the view is shown and the rows above
    // them are expanded.
    tree.expandAllNodes();
    // Selected through the selection model, so the press below is the only mouse action before the
    // drag.
    for (const char *key : { "001#1#1", "001#1#2" })
        tree.selectionModel()->select(tree.itemModel()->indexFromKey(key), QItemSelectionModel::Select);
    const QPoint start = tree.visualRect(tree.itemModel()->indexFromKey("001#1#1")).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // 30 pixels is beyond Qt's default drag distance of 10, so this single move has to start the
    // drag.
    sendMove(tree.viewport(), start + QPoint(30, 0));
    QCOMPARE(tree.dragCount, 1);
    QCOMPARE(tree.draggedActions, Qt::DropActions(Qt::MoveAction));
    QCOMPARE(tree.dragged.size(), 2);
    QStringList keys;
    for (const QVariant &v : qAsConst(tree.dragged))
        keys << v.value<Node>().key;
    // The order of the selected nodes is not part of the check.
    keys.sort();
    QCOMPARE(keys, (QStringList { "001#1#1", "001#1#2" }));
}

void TestTree::jitteryClickIsStillAClick()
{
    RecordingTree tree;
    tree.setItemCheckable(true);
    tree.appendItemData(smallTree(), true);
    tree.resize(300, 300);
    tree.show();
    tree.expandAllNodes();
    QSignalSpy clicked(&tree, &ZqTreeView::treeItemClicked);
    const QModelIndex channel = tree.itemModel()->indexFromKey("001002#5#7");
    const QPoint at = tree.visualRect(channel).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // One pixel is below the drag distance, so press, move and release together still make a
    // click.
    sendMove(tree.viewport(), at + QPoint(1, 0));
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(1, 0));
    QCOMPARE(tree.dragCount, 0);
    QCOMPARE(clicked.count(), 1);
    // The click also ticks the channel, as the tree is checkable.
    QCOMPARE(tree.itemModel()->findItemByKey("001002#5#7")->checkState(), Qt::Checked);
}

void TestTree::currentItemWithoutCurrentIndexFails()
{
    ZqTreeView tree;
    Node out;
    QTest::ignoreMessage(
        QtCriticalMsg, "ZqTreeView::getCurrentItemData failed! current index is invalidate!");
    // A new tree has no current index, so the call fails and logs; out must not be used after
    // that.
    QVERIFY(!tree.getCurrentItemData(out));
    tree.appendItemData(smallTree(), true);
    // The key is looked up in the model, so the nodes must be added before one can be made
    // current.
    QVERIFY(tree.setCurrentItem("001002"));
    QVERIFY(tree.getCurrentItemData(out));
    QCOMPARE(out.key, QString("001002"));
}

CORVANE_TEST_MAIN(TestTree)
#include "tst_tree.moc"
