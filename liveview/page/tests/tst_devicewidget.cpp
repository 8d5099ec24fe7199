/*
 * Drives the device tree against the demo platform and checks what it shows, what it emits and
 * what its menus offer. One platform with added cameras serves the whole run, while init builds a
 * fresh host page and tree for each test and cleanup drops them. Tests find nodes by key through
 * the small lookup helpers and open menus with rightClick, whose event ends in a subclass that
 * records the actions. The login is shared state: a test that signs in as the operator signs in as
 * the administrator again before it ends.
 */
#include "CorvaneTestMain.h"
#include "DeviceWidget.h"

#include "CuKPTClientDeviceManager.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "LiveViewPages.h"
#include "PlatformHarness.h"
#include "PlayingChannels.h"
#include "ToolBoxPageRegistry.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The organization that gets the added cameras (South Campus).
const char *const kBusyOrgaCode = "001002";
// Above DeviceWidget::kMaxPlayAllChannels, so that play all has something to cut off.
constexpr int kAddedCameras = 70;

// Records the context menu's actions instead of opening it.
class RecordingDeviceWidget : public DeviceWidget
{
public:
    using DeviceWidget::DeviceWidget;
    QStringList menuTexts;
    int menusOpened = 0;
    // Borrowed from the menu. Tests trigger these after rightClick has returned, so the menu's
    // actions have to outlive execMenu.
    QList<QAction *> menuActions;

protected:
    // Returns at once, where a real menu would run its own event loop and hold up the test. The
    // counter lets a test tell no menu from an empty one.
    void execMenu(QMenu &menu, const QPoint &) override
    {
        ++menusOpened;
        menuActions = menu.actions();
        menuTexts.clear();
        for (QAction *action : menu.actions())
            menuTexts.append(action->text());
    }
};

} // namespace

// The live view's device tree on the demo platform: play all and its limit,
// the context menus, the search, the selected window's channel, the device
// configuration request and the organization tool tips.
class TestDeviceWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void playAllTakesTheFirst64InTreeOrder();
    void contextMenus_data();
    void contextMenus();
    void emptySpaceOpensNoMenu();
    void streamActionAndDoubleClickCarryTheChannel();
    void searchIgnoresLetterCase();
    void windowSelectionMarksItsChannel();
    void playingChannelShowsThePlayingIcon_data();
    void playingChannelShowsThePlayingIcon();
    void deviceConfigurationOpensPage16();
    void onlineBurstRefreshesTipsOnce();
    void filteredTreeIgnoresOtherDevices();
    void restrictedUserTreeKeepsTheHierarchy();
    void faceComparisonFilterKeepsComparedDevices();
    void toolBoxDevicePageTogglesItsSearch();
    void deviceConfigurationNeedsItsFunction();

private:
    // Right-clicks the node's row; false when it is not shown.
    bool rightClick(const QString &key);
    QModelIndex indexOf(const QString &key) const;
    QString firstKeyWhere(const std::function<bool(const Node &)> &pred) const;
    QString keyOfChannel(const QString &uid) const;
    QStringList shownKeys() const;

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QWidget> m_host;
    // A child of m_host, which deletes it.
    RecordingDeviceWidget *m_tree = nullptr;
};

// Adds the cameras before the login, which is the administrator's and the one each test expects to
// start from.
void TestDeviceWidget::initTestCase()
{
    registerNodeMetaTypes();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->control({ "add-devices", "--count", QString::number(kAddedCameras), "--channels", "1",
        "--org", kBusyOrgaCode }));
    QVERIFY(m_platform->login());
}

void TestDeviceWidget::init()
{
    // A BaseWidget as host, because the tree's configuration request comes out as this page's
    // gotoFunctionCard signal.
    auto *page = new BaseWidget;
    page->setFunctionWidget(Preview);
    // The great height leaves blank space under the collapsed tree, which emptySpaceOpensNoMenu
    // clicks.
    page->resize(500, 4000);
    m_host.reset(page);
    m_tree = new RecordingDeviceWidget(page);
    m_tree->setGeometry(0, 0, 500, 4000);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    // This call fills the tree, so expanding has to come after it: before, there would be no nodes
    // to expand.
    m_tree->doAfterWidgetShow();
    m_tree->treeView()->expandAllNodes();
}

void TestDeviceWidget::cleanup()
{
    // Deletes the tree along with its host, after which m_tree would dangle. The page registration
    // is undone as well, since the registry is shared by all tests and a page left in it would add
    // a configuration entry to later menus.
    m_host.reset();
    m_tree = nullptr;
    FunctionPageRegistry::registerPage(DeviceConfiguration, nullptr);
}

void TestDeviceWidget::cleanupTestCase()
{
    m_platform.reset();
}

QModelIndex TestDeviceWidget::indexOf(const QString &key) const
{
    // A key that is not in the tree gives an invalid index, which the tests use to prove a node's
    // absence.
    return m_tree->treeView()->itemModel()->indexFromKey(key);
}

bool TestDeviceWidget::rightClick(const QString &key)
{
    ZqTreeView *view = m_tree->treeView();
    const QModelIndex index = indexOf(key);
    if (!index.isValid())
        return false;
    // Scrolled into view first, so that the centre of the row's rectangle lies inside the
    // viewport.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    // A row that is hidden, or that sits under a collapsed parent, has no valid rectangle.
    if (!rect.isValid())
        return false;
    const QPoint global = view->viewport()->mapToGlobal(rect.center());
    // The event goes to the device widget, not to its view, so the point is mapped from the
    // viewport to the screen and back into the widget. sendEvent delivers it before returning, so
    // the recorded menu can be read straight after.
    QContextMenuEvent event(QContextMenuEvent::Mouse, m_tree->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(m_tree, &event);
    return true;
}

// The first match in the order of getAllNodes wins; without a match the key is empty, which
// callers have to check.
QString TestDeviceWidget::firstKeyWhere(const std::function<bool(const Node &)> &pred) const
{
    QVector<Node> nodes;
    m_tree->getAllNodes(nodes);
    for (const Node &node : qAsConst(nodes)) {
        if (pred(node))
            return node.key;
    }
    return QString();
}

QString TestDeviceWidget::keyOfChannel(const QString &uid) const
{
    // Matches only rows of their own below a device, whose keys have three parts: organization,
    // device and channel. The part count is tested before the cast, because the object of a
    // shorter key need not be a channel. A one-channel camera, which has a key of two parts, is
    // therefore not found here.
    return firstKeyWhere([&uid](const Node &n) {
        return keyPartCount(n.key) == 3 && n.object
            && static_cast<const OstrelChannel *>(n.object)->get_channel_uid() == uid.toStdString();
    });
}

QStringList TestDeviceWidget::shownKeys() const
{
    QVector<Node> nodes;
    m_tree->getAllNodes(nodes);
    QStringList keys;
    for (const Node &node : qAsConst(nodes)) {
        const QModelIndex index = indexOf(node.key);
        // Walks up to the root: a row counts as shown only when neither it nor an ancestor is
        // hidden. A collapsed parent does not matter, as only the hidden flag is read.
        bool isShown = true;
        for (QModelIndex at = index; at.isValid(); at = at.parent())
            isShown = isShown && !m_tree->treeView()->isRowHidden(at.row(), at.parent());
        if (isShown)
            keys.append(node.key);
    }
    // Sorted so that two lists can be compared whatever order the nodes came in.
    keys.sort();
    return keys;
}

// The collection runs depth first in row order over the camera leaves and
// stops at 64, whatever the organization holds.
void TestDeviceWidget::playAllTakesTheFirst64InTreeOrder()
{
    const QString orgaKey = QString::fromLatin1(kBusyOrgaCode);
    QVector<int> inTreeOrder;
    // Works out the expected ids from the model alone, without the code under test. Rows without
    // children are taken as leaves, and the type check drops those that are no camera, such as an
    // empty organization.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &at) {
        const QAbstractItemModel *model = at.model();
        if (model->rowCount(at) == 0) {
            const Node leaf = at.data(Qt::UserRole + 1).value<Node>();
            if (isCameraDeviceType(leaf.type) && leaf.object)
                inTreeOrder.append(static_cast<OstrelChannel *>(leaf.object)->get_id());
            return;
        }
        for (int row = 0; row < model->rowCount(at); ++row)
            walk(model->index(row, 0, at));
    };
    walk(indexOf(orgaKey));
    // With fewer cameras than the limit, the comparison below would pass without the cut ever
    // taking place.
    QVERIFY2(inTreeOrder.size() >= kAddedCameras, qPrintable(QString::number(inTreeOrder.size())));

    QSignalSpy started(m_tree, &DeviceWidget::startPlay);
    QSignalSpy stopped(m_tree, &DeviceWidget::stopPlay);
    // The two slots take no node: they act on the organization right-clicked here.
    QVERIFY(rightClick(orgaKey));
    QCOMPARE(m_tree->menusOpened, 1);
    m_tree->slot_playAll();
    m_tree->slot_closeAll();
    QCOMPARE(started.count(), 1);
    QCOMPARE(
        started.at(0).at(0).value<QVector<int>>(), inTreeOrder.mid(0, DeviceWidget::kMaxPlayAllChannels));
    QCOMPARE(stopped.count(), 1);
    // Closing is held to the same 64 channels as playing, not to all that the organization holds.
    QCOMPARE(stopped.at(0).at(0).value<QVector<int>>().size(), DeviceWidget::kMaxPlayAllChannels);
}

// A key is a tree key, a channel uid beginning with DEV, or a label such as "thermal camera" that
// contextMenus looks up, since those rows' ids are not fixed here.
void TestDeviceWidget::contextMenus_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hasConfigPage");
    QTest::addColumn<QStringList>("texts");
    const QString config = "TK_Device_Config";
    const QStringList streams { "TK_Mainstream", "TK_Secondarystream1", "TK_Secondarystream2" };
    const QStringList all { "TK_PlayAll", "TK_CloseAllDevice" };
    // A one-channel camera is a leaf that stands for its channel, so it offers the streams. A
    // device with several channels is a parent row and offers play all and close all instead, as
    // the recorder and the thermal camera below do.
    QTest::newRow("camera") << "001#1" << false << streams;
    QTest::newRow("camera, configuration page") << "001#1" << true << QStringList { config } + streams;
    QTest::newRow("recorder channel") << "recorder channel" << false << streams;
    QTest::newRow("recorder") << "001#5" << true << QStringList { config } + all;
    QTest::newRow("thermal camera's thermal channel") << "DEV00017_002" << false << streams;
    QTest::newRow("thermal camera of two channels") << "thermal camera" << true << QStringList { config } + all;
    // The page is registered in this row too, yet an organization offers no configuration entry.
    QTest::newRow("organization") << "001001" << true << all;
}

void TestDeviceWidget::contextMenus()
{
    QFETCH(QString, key);
    QFETCH(bool, hasConfigPage);
    QFETCH(QStringList, texts);
    // A key that fits none of the three branches, such as 001#1, is used as it stands.
    if (key == QLatin1String("recorder channel"))
        key = firstKeyWhere([](const Node &n) { return n.key.startsWith(QLatin1String("001#5#")); });
    else if (key == QLatin1String("thermal camera"))
        key = firstKeyWhere([](const Node &n) { return n.type == 13 && n.count == 2; });
    else if (key.startsWith(QLatin1String("DEV")))
        key = keyOfChannel(key);
    // Registered after init has built the tree, so the menu has to consult the registry when it
    // opens. cleanup takes the page out again.
    if (hasConfigPage)
        FunctionPageRegistry::registerPage(DeviceConfiguration, [] { return new BaseWidget; });
    QVERIFY2(rightClick(key), qPrintable(key));
    QCOMPARE(m_tree->menusOpened, 1);
    QCOMPARE(m_tree->menuTexts, texts);
}

void TestDeviceWidget::emptySpaceOpensNoMenu()
{
    ZqTreeView *view = m_tree->treeView();
    // init expanded every node; collapsing them leaves only the top rows, and the check below
    // confirms that the point lies under the last one.
    view->collapseAll();
    const QPoint below(10, view->viewport()->height() - 2);
    QVERIFY(!view->indexAt(below).isValid());
    const QPoint global = view->viewport()->mapToGlobal(below);
    QContextMenuEvent event(QContextMenuEvent::Mouse, m_tree->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(m_tree, &event);
    QCOMPARE(m_tree->menusOpened, 0);
}

void TestDeviceWidget::streamActionAndDoubleClickCarryTheChannel()
{
    const int cameraChannel = KptClient::getInstance()->getChannelByUid("DEV00001_001")->get_id();
    QSignalSpy streams(m_tree, &DeviceWidget::changeStream);
    QSignalSpy played(m_tree, &DeviceWidget::doubleClickedPlay);
    QVERIFY(rightClick("001#1"));
    // No configuration page is registered here, so the menu starts with the streams: entry 1 is
    // TK_Secondarystream1, which must emit stream 2, followed by the channel's id.
    m_tree->menuActions.at(1)->trigger();
    QCOMPARE(streams.count(), 1);
    QCOMPARE(streams.at(0).at(0).toInt(), 2);
    QCOMPARE(streams.at(0).at(1).toInt(), cameraChannel);

    QVector<Node> nodes;
    m_tree->getAllNodes(nodes);
    for (const Node &node : qAsConst(nodes)) {
        // Both the camera and the recorder are double-clicked, but only the camera may emit: a
        // recorder's row stands for no single channel. Hence the count of 1 below.
        if (node.key == QLatin1String("001#1") || node.key == QLatin1String("001#5"))
            m_tree->slot_treeItemDoubleClicked(node);
    }
    QCOMPARE(played.count(), 1);
    QCOMPARE(played.at(0).at(0).toInt(), cameraChannel);
}

void TestDeviceWidget::searchIgnoresLetterCase()
{
    const QStringList all = shownKeys();
    m_tree->showSearch(true);
    // Both spellings must leave the same rows. The size check proves that the search hid
    // something, and clearing the text must bring every row back.
    m_tree->slotSearchTextChanged("CAM");
    const QStringList upper = shownKeys();
    m_tree->slotSearchTextChanged("cam");
    QCOMPARE(shownKeys(), upper);
    QVERIFY(upper.contains("001#1")); // "IP camera 1"
    QVERIFY(!upper.contains("001#5")); // "NVR 5"
    QVERIFY(upper.size() < all.size());
    m_tree->slotSearchTextChanged(QString());
    QCOMPARE(shownKeys(), all);
}

void TestDeviceWidget::windowSelectionMarksItsChannel()
{
    ZqTreeView *view = m_tree->treeView();
    m_tree->slot_winSelected("DEV00001_001");
    // The camera's only channel is marked on the device row itself; the recorder's channel below
    // has its own row, whose key ends in the channel's id.
    QCOMPARE(view->currentIndex(), indexOf("001#1"));
    const OstrelChannel *recorderChannel = KptClient::getInstance()->getChannelByUid("DEV00005_002");
    QVERIFY(recorderChannel);
    m_tree->slot_winSelected("DEV00005_002");
    QCOMPARE(view->currentIndex(), indexOf(QString("001#5#%1").arg(recorderChannel->get_id())));
    // A camera of two channels: the tree holds both, each reachable.
    const QString thermalChannel = keyOfChannel("DEV00017_002");
    // section drops the last part of the key: 001#5#12 would become 001#5, the key of the device
    // row above the channel.
    QCOMPARE(m_tree->treeView()->itemModel()->rowCount(indexOf(thermalChannel.section('#', 0, -2))), 2);
    m_tree->slot_winSelected("DEV00017_002");
    QCOMPARE(view->currentIndex(), indexOf(thermalChannel));
    // A uid that no row has must clear the mark, not leave it on the channel selected before.
    m_tree->slot_winSelected("DEV99999_001");
    QVERIFY(!view->currentIndex().isValid());
}

void TestDeviceWidget::playingChannelShowsThePlayingIcon_data()
{
    QTest::addColumn<QString>("uid");
    QTest::newRow("a camera's leaf") << "DEV00004_001";
    QTest::newRow("a recorder's channel") << "DEV00005_002";
}

// A channel a live window plays shows the playing icon of its kind, while
// any window plays it, and its own icon again after.
void TestDeviceWidget::playingChannelShowsThePlayingIcon()
{
    QFETCH(QString, uid);
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelByUid(uid.toStdString());
    QVERIFY(channel);
    const int id = channel->get_id();
    // An organization or device may have the same id as the channel; isChannelNode keeps those
    // nodes out.
    const QString key = firstKeyWhere([id](const Node &n) {
        return n.id == id && n.object && KptClient::isChannelNode(n.key, n.type, n.count);
    });
    QVERIFY(!key.isEmpty());
    // Reads the node anew at each check, because getAllNodes fills a vector of copies and a Node
    // kept from before would not show a changed icon.
    const auto node = [&] {
        QVector<Node> nodes;
        m_tree->getAllNodes(nodes);
        for (const Node &n : qAsConst(nodes)) {
            if (n.key == key)
                return n;
        }
        return Node();
    };
    const QString idle = node().icon;
    // A node of type 13 gets its icon by its channel's type, other nodes by their own.
    const int iconType = node().type == 13 ? channel->get_channel_type_id() : node().type;
    const QString playing = client->getNodeIcon(iconType, DeviceWidget::kPlayingState);
    // If both icons were the same, the comparisons below would prove nothing.
    QVERIFY(!playing.isEmpty() && playing != idle);
    PlayingChannels *windows = PlayingChannels::instance();
    windows->started(id);
    QCOMPARE(node().icon, playing);
    // Two starts and one stop leave one window playing, so the icon has to stay; only the second
    // stop brings the idle icon back.
    windows->started(id); // a second window
    windows->stopped(id);
    QCOMPARE(node().icon, playing);
    windows->stopped(id);
    QCOMPARE(node().icon, idle);
    QVERIFY(!windows->isPlaying(id));
}

// The request goes to the tab page holding the tree, which the tab frame
// wires to its navigation window.
void TestDeviceWidget::deviceConfigurationOpensPage16()
{
    FunctionPageRegistry::registerPage(DeviceConfiguration, [] { return new BaseWidget; });
    const QString key
        = firstKeyWhere([](const Node &n) { return n.key.startsWith(QLatin1String("001#5#")); });
    QVERIFY(!key.isEmpty());
    QVector<QPair<int, ParamMap>> opened;
    connect(static_cast<BaseWidget *>(m_host.get()), &BaseWidget::gotoFunctionCard, this,
        [&](FunctionWidget id, ParamMap params) {
            opened.append({ int(id), params });
        });
    QVERIFY(rightClick(key));
    QCOMPARE(m_tree->menuTexts.value(0), QString("TK_Device_Config"));
    m_tree->menuActions.at(0)->trigger();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).first, int(DeviceConfiguration));
    // The key carries the request's ids: 001#5#12 would give devId 5 and channelId 12, with the
    // whole key as codeId.
    const QStringList parts = key.split('#');
    const ParamMap expected { { "devId", parts.at(1) }, { "channelId", parts.at(2) }, { "type", "channel" },
        { "codeId", key } };
    QCOMPARE(opened.at(0).second, expected);
}

void TestDeviceWidget::onlineBurstRefreshesTipsOnce()
{
    auto *timer = m_tree->findChild<QTimer *>("toolTipTimer");
    QVERIFY(timer);
    // Counts the timer's timeouts, each of which stands for one refresh of the tool tips.
    QSignalSpy refreshed(timer, &QTimer::timeout);
    for (int i = 0; i < 10; ++i) {
        // Alternates between two devices: even rounds set DEV00001 to 0, odd rounds set DEV00002
        // to 1.
        QVERIFY(m_platform->control({ "set-online", "--uid",
            QString("DEV%1").arg(1 + i % 2, 5, 10, QChar('0')), "--state", QString::number(i % 2) }));
    }
    // The last change of the burst, seen in the client's cache, comes after
    // every other one.
    const OstrelDevice *last = KptClient::getInstance()->getDevicesByUid("DEV00003");
    QVERIFY(last);
    // The opposite of the present state, so that there is a real change to wait for.
    const int lastState = last->get_device_state() == 0 ? 1 : 0;
    QVERIFY(m_platform->control({ "set-online", "--uid", "DEV00003", "--state", QString::number(lastState) }));
    QTRY_COMPARE_WITH_TIMEOUT(KptClient::getInstance()->getDevicesByUid("DEV00003")->get_device_state(), lastState, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(refreshed.count() >= 1, 20000);
    // Stopped after its one refresh: nothing of the burst is left to start it again.
    QCoreApplication::processEvents();
    QVERIFY(!timer->isActive());
    // One timeout has to serve all eleven requests; a refresh for each change would count higher.
    QCOMPARE(refreshed.count(), 1);
    QMap<int, QString> texts;
    CuKPTClientDeviceManager::getInstance()->getOrgaOnlineText(texts);
    // The root's tip has to end in the text that the device manager now gives for id 1, so a tip
    // from before the burst fails here.
    const QString tip = indexOf("001").data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.endsWith(texts.value(1)) && texts.value(1).contains('/'), qPrintable(tip));
    // Puts the device back as it was, because later tests use the same platform.
    QVERIFY(m_platform->control({ "set-online", "--uid", "DEV00003", "--state", QString::number(1 - lastState) }));
}

void TestDeviceWidget::filteredTreeIgnoresOtherDevices()
{
    // A second tree beside the one from init. It lives on the stack although it has a parent: its
    // destructor runs before cleanup deletes the host, so it is not deleted twice.
    RecordingDeviceWidget thermal(m_host.get());
    // The filter is set before doAfterWidgetShow fills the tree.
    thermal.setDeviceShowType(4); // thermal devices only
    thermal.doAfterWidgetShow();
    QVector<Node> before;
    thermal.getAllNodes(before);
    OstrelDevice *camera = KptClient::getInstance()->getDevicesById(1);
    QVERIFY(camera);
    // Reports device 1 as added, an ordinary camera that the full tree shows as 001#1. The filter
    // has to hold for such late additions as well as for the first fill.
    thermal.slot_deviceInfoChanged(*camera, OstrelOperatorAdd);
    QVector<Node> after;
    thermal.getAllNodes(after);
    QCOMPARE(after.size(), before.size());
    QVERIFY(!thermal.treeView()->itemModel()->indexFromKey("001#1").isValid());
}

// The operator holds devices of Headquarters, North Campus and South
// Campus: his tree is that hierarchy under one root, without the branches
// that lead to none of his devices (Building A, North Annex).
void TestDeviceWidget::restrictedUserTreeKeepsTheHierarchy()
{
    // The login changes what the shared client holds, so each half of this test signs in first and
    // then builds its own tree.
    QVERIFY(m_platform->login(QStringLiteral("operator"), QStringLiteral("operator123")));
    RecordingDeviceWidget tree(m_host.get());
    tree.doAfterWidgetShow();
    const ZqStandardItemModel *model = tree.treeView()->itemModel();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex root = model->indexFromKey("001");
    QVERIFY(root.isValid());
    QCOMPARE(model->indexFromKey("001001").parent(), root);
    QCOMPARE(model->indexFromKey("001002").parent(), root);
    // A device row below South Campus, which shows that the branch holds devices and not just the
    // organization.
    QVERIFY(model->indexFromKey("001002#4").isValid());
    QVERIFY(!model->indexFromKey("001001001").isValid());
    QVERIFY(!model->indexFromKey("001001002").isValid());
    // The administrator holds the annex's camera: its branch is there.
    QVERIFY(m_platform->login());
    RecordingDeviceWidget full(m_host.get());
    full.doAfterWidgetShow();
    QCOMPARE(full.treeView()->itemModel()->indexFromKey("001001002").parent(),
        full.treeView()->itemModel()->indexFromKey("001001"));
}

// Filter 5: the devices that a comparison parameter names (the fixture's
// names DEV00001_001).
void TestDeviceWidget::faceComparisonFilterKeepsComparedDevices()
{
    RecordingDeviceWidget compared(m_host.get());
    compared.setDeviceShowType(5);
    compared.doAfterWidgetShow();
    const QAbstractItemModel *model = compared.treeView()->itemModel();
    QVERIFY(compared.treeView()->itemModel()->indexFromKey("001#1").isValid());
    // Comes with the check above: a filter that let everything through would pass the first and
    // fail here.
    QVERIFY(!compared.treeView()->itemModel()->indexFromKey("001002#4").isValid());
    QVERIFY(model->rowCount() > 0);
}

// The tool box creates its device page through the registry and toggles the
// search by name.
void TestDeviceWidget::toolBoxDevicePageTogglesItsSearch()
{
    registerLiveViewPages();
    QWidget *page = ToolBoxPageRegistry::createPage(ToolBoxPageRegistry::DevicePage, m_host.get());
    QVERIFY(qobject_cast<DeviceWidget *>(page));
    // Shown first, because isVisible() is true only when the parents are visible too; otherwise
    // the checks after the toggle could not succeed.
    page->show();
    auto *search = page->findChild<QLineEdit *>("lineEditSearch");
    QVERIFY(search && !search->isVisible());
    // invokeMethod returns false when the page has no such invokable method, so a renamed
    // setSearchVisible fails here.
    QVERIFY(QMetaObject::invokeMethod(page, "setSearchVisible", Q_ARG(bool, true)));
    QVERIFY(search->isVisible());
    QVERIFY(QMetaObject::invokeMethod(page, "setSearchVisible", Q_ARG(bool, false)));
    QVERIFY(!search->isVisible());
    // Undone by hand, since cleanup only removes the configuration page.
    ToolBoxPageRegistry::registerPage(ToolBoxPageRegistry::DevicePage, nullptr);
}

void TestDeviceWidget::deviceConfigurationNeedsItsFunction()
{
    // The operator holds functions 1, 2 and 8 only: the tree offers no page
    // he may not open.
    FunctionPageRegistry::registerPage(DeviceConfiguration, [] { return new BaseWidget; });
    QVERIFY(m_platform->login("operator", "operator123"));
    // Rebuilds the host and the tree under the operator's login. cleanup also removes the page
    // registered above, hence the second registration.
    cleanup();
    init();
    FunctionPageRegistry::registerPage(DeviceConfiguration, [] { return new BaseWidget; });
    const QString key = firstKeyWhere([](const Node &n) { return n.type != 0; });
    QVERIFY(!key.isEmpty());
    QVERIFY(rightClick(key));
    // The menu must have other entries: an empty one would also lack the configuration entry and
    // prove nothing.
    QVERIFY(!m_tree->menuTexts.isEmpty());
    QVERIFY(!m_tree->menuTexts.contains("TK_Device_Config"));
    // Leaves the shared platform with the administrator signed in, as initTestCase did.
    QVERIFY(m_platform->login());
}

CORVANE_TEST_MAIN(TestDeviceWidget)
#include "tst_devicewidget.moc"
