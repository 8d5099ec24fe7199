#include "CorvaneTestMain.h"
#include "CuKPTClientDeviceManager.h"
#include "DeviceWidget.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "LiveViewPages.h"
#include "LiveViewVideoSubWin.h"
#include "LiveViewWidget.h"
#include "Layoutwidget.h"
#include "PlatformHarness.h"
#include "RecordingCommandSink.h"
#include "RegisterLayoutPages.h"
#include "RegisterVideoWindowKinds.h"
#include "VideoSubWinFactory.h"
#include "VideoWindowTimings.h"
#include "ZqLayoutManager.h"
#include "ZqListWidget.h"
#include "ZqToolBox.h"

#include <ZizariSdk.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWatchers = 41;

// The fixture with the role Watchers (live view with tours, playback, devices and layouts; the
// live view and playback of every channel of DVR 2 and DVS 3), its user and his touring layout "Tour":
// window 1 turns through channels 2, 3 and 4 of DVR 2, windows 2 and 3 show
// the two channels of DVS 3.
QByteArray seed()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray roles = fixture.value("roles").toArray();
    roles.append(QJsonObject { { "id", kWatchers }, { "name", "Watchers" }, { "menus", QJsonArray { 1, 2, 3, 4, 101 } },
        { "channels", QJsonObject { { "privileges", QJsonArray { 1, 2 } }, { "deviceIds", QJsonArray { 2, 3 } } } } });
    fixture.insert("roles", roles);
    QJsonArray users = fixture.value("users").toArray();
    users.append(QJsonObject { { "id", kWatchers }, { "name", "watcher" }, { "password", "watcher123" },
        { "roleId", kWatchers }, { "locked", false } });
    fixture.insert("users", users);
    const QJsonArray cells { QJsonArray { 2, 1 }, QJsonArray { 3, 1 }, QJsonArray { 4, 1 }, QJsonArray { 10, 2 },
        QJsonArray { 11, 3 } };
    fixture.insert("layouts",
        QJsonObject { { "layouts",
            QJsonArray { QJsonObject { { "user", "watcher" }, { "layout_name", "Tour" },
                { "layout_division_model", 1 }, { "polling_time", 1 }, { "layout_note", "" },
                { "cells", cells } } } } });
    return QJsonDocument(fixture).toJson();
}

QListWidgetItem *itemNamed(const ZqListWidget *list, const QString &name)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() == name)
            return list->item(row);
    }
    return nullptr;
}

} // namespace

// What the operator closed stays closed. The watcher plays his touring
// layout and closes every window with "Close all"; then his layout is
// changed, the administrator takes a right from him in a session of his
// own, and he deletes a device of the layout: the grid plays nothing again.
// The commands go to a recording sink, so no stream runs.
class TestLiveViewClosedGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void closedGridStaysClosed();

private:
    // Lets the changes' announcements and the pages' deferred work run.
    void settle();

    QTemporaryDir m_dir;
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<LiveViewWidget> m_page;
    RecordingCommandSink m_sink;
};

void TestLiveViewClosedGrid::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    VideoWindowTimings::setDivisorForTests(10);
    registerVideoWindowKinds();
    registerLayoutPages();
    registerLiveViewPages();
    QFile seedFile(m_dir.filePath("seed.json"));
    QVERIFY(seedFile.open(QIODevice::WriteOnly));
    seedFile.write(seed());
    seedFile.close();
    m_platform = std::make_unique<PlatformHarness>(seedFile.fileName());
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login("watcher", "watcher123"));
}

void TestLiveViewClosedGrid::cleanupTestCase()
{
    if (m_page)
        m_page->doBeforeWidgetClose();
    QCoreApplication::processEvents();
    m_page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
}

void TestLiveViewClosedGrid::settle()
{
    bool isTurned = false;
    QTimer::singleShot(0, this, [&] { isTurned = true; });
    QTRY_VERIFY(isTurned);
    // Longer than a tour's step, so a step still under way would show.
    QTest::qWait(6500);
}

void TestLiveViewClosedGrid::closedGridStaysClosed()
{
    m_page.reset(static_cast<LiveViewWidget *>(FunctionPageRegistry::createPage(1)));
    FormPlayer *grid = m_page->videoFrame()->player();
    grid->factory()->setCommandSink(&m_sink);
    m_page->setPreviewConfigParam(PreviewConfigParam());
    m_page->resize(1280, 720);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QVERIFY(PlatformHarness::waitFor([&] { return m_page->isInitialised(); }));

    Layoutwidget *list = m_page->layoutList();
    QVERIFY(list);
    m_page->toolBox()->setCurrentWidget(list);
    QVERIFY(PlatformHarness::waitFor([&] { return itemNamed(list->listWidget(), "Tour") != nullptr; }));
    emit list->listWidget()->itemDoubleClicked(itemNamed(list->listWidget(), "Tour"));
    QVERIFY(PlatformHarness::waitFor([&] {
        return grid->getSubWin(1)->getChannelId() > 0 && grid->getSubWin(2)->getChannelId() == 10
            && grid->getSubWin(3)->getChannelId() == 11;
    }));

    // Right-click on a window, "Close all".
    auto *window = qobject_cast<LiveViewVideoSubWin *>(grid->getSubWin(2));
    QVERIFY(window);
    window->slot_closeAll();
    for (int id = 1; id <= 3; ++id)
        QCOMPARE(grid->getSubWin(id)->getChannelId(), 0);
    QCOMPARE(list->getCurrentLayoutId(), -1);
    QVERIFY(list->listWidget()->selectedItems().isEmpty());
    const int played = m_sink.commandsOf(COMMAND_TYPE_PLAY).size();
    const auto isStillClosed = [&](const char *after) {
        for (int id = 1; id <= 3; ++id) {
            if (grid->getSubWin(id)->getChannelId() != 0)
                QTest::qFail(qPrintable(QStringLiteral("window %1 plays again after %2").arg(id).arg(after)),
                    __FILE__, __LINE__);
        }
        if (m_sink.commandsOf(COMMAND_TYPE_PLAY).size() != played)
            QTest::qFail(qPrintable(QStringLiteral("the grid played again after %1").arg(after)), __FILE__,
                __LINE__);
        return !QTest::currentTestFailed();
    };

    // The layout is changed: a window more.
    ZqLayoutManager *store = ZqLayoutManager::getInstance();
    ZqLayoutInfo tour = itemNamed(list->listWidget(), "Tour")->data(ZqListWidget::kLayoutRole).value<ZqLayoutInfo>();
    QVector<LayoutinfoStruct> cells = tour.getLayoutInfo();
    cells.append({ 5, 4, QString() });
    tour.setLayoutInfo(cells);
    QCOMPARE(store->requestUpdateLayout(tour), 0);
    settle();
    QVERIFY(isStillClosed("a layout change"));
    // Shown again, the list plays nothing either.
    m_page->toolBox()->setCurrentWidget(m_page->deviceTree());
    m_page->toolBox()->setCurrentWidget(list);
    list->doAfterWidgetShow();
    settle();
    QVERIFY(isStillClosed("the list was shown again"));

    int admin = 0;
    QCOMPARE(KPT_Login("127.0.0.1", m_platform->port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword,
                 &admin, nullptr, nullptr),
        0);
    KptClient *client = KptClient::getInstance();

    // A right is taken: DVS 3 leaves the role.
    OstrelModifyRoleRequestMessage change;
    OstrelRole role;
    role.set_id(kWatchers);
    role.set_role_name("Watchers");
    change.setRole(role);
    for (int menu : { 1, 2, 3, 4, 101 })
        change.addMenuPrivilegeID(menu);
    for (int channelId = 2; channelId <= 9; ++channelId)
        change.addChannelPrivilegeID(channelId, { 1, 2 });
    OstrelModifyRoleResponseMessage changed;
    QCOMPARE(KPT_ModifyRole(admin, change, changed), 0);
    QVERIFY(PlatformHarness::waitFor([&] { return client->getChannelByUid("DEV00003_001") == nullptr; }));
    settle();
    QVERIFY(isStillClosed("a right was taken"));

    KPT_Logout(PlatformHarness::kAdmin, admin);

    // The watcher deletes a device of the layout on the devices page.
    QVERIFY(CuKPTClientDeviceManager::getInstance()->deleteDevice({ 2 }));
    QVERIFY(client->getChannelByUid("DEV00002_001") == nullptr);
    settle();
    QVERIFY(isStillClosed("a device was deleted"));
}

CORVANE_TEST_MAIN(TestLiveViewClosedGrid)
#include "tst_liveviewclosedgrid.moc"
