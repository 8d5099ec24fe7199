#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "DeviceWidget.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "LiveViewPages.h"
#include "LiveViewWidget.h"
#include "PlatformHarness.h"
#include "RegisterLayoutPages.h"
#include "RegisterVideoWindowKinds.h"
#include "SecondProgram.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTreeView.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

const char *const kCamera = "DEV00002_001"; // taken off the role
const char *const kKept = "DEV00002_002";
constexpr int kWatchers = 41;

// The fixture with the role Watchers (live view and playback of DEV00002's
// first two channels, and device management) and two users of it.
QByteArray seed()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray roles = fixture.value("roles").toArray();
    roles.append(QJsonObject { { "id", kWatchers }, { "name", "Watchers" }, { "menus", QJsonArray { 1, 2, 3 } },
        { "channels",
            QJsonObject { { "privileges", QJsonArray { 1, 2 } }, { "deviceIds", QJsonArray { 2 } },
                { "firstChannels", 2 } } } });
    fixture.insert("roles", roles);
    QJsonArray users = fixture.value("users").toArray();
    users.append(QJsonObject { { "id", kWatchers }, { "name", "watcher" }, { "password", "watcher123" },
        { "roleId", kWatchers }, { "locked", false } });
    users.append(QJsonObject { { "id", kWatchers + 1 }, { "name", "fitter" }, { "password", "fitter123" },
        { "roleId", kWatchers }, { "locked", false } });
    fixture.insert("users", users);
    return QJsonDocument(fixture).toJson();
}

// Gives the warning's key a place for its argument, as the language files
// do, so that the test sees the channel it names.
class ArgumentTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return qstrcmp(source, "TK_ChannelRightRevoked") == 0 ? QStringLiteral("TK_ChannelRightRevoked %1")
                                                              : QString();
    }
};

QString toastText()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    if (!toast || !toast->isVisible())
        return {};
    QStringList texts;
    for (QLabel *label : toast->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char('|'));
}

bool treeHolds(DeviceWidget *tree, const char *channelUid)
{
    QVector<Node> nodes;
    tree->getAllNodes(nodes);
    for (const Node &node : qAsConst(nodes)) {
        const auto *channel = static_cast<const OstrelChannel *>(node.object);
        if (KptClient::isChannelNode(node.key, node.type, node.count) && channel
            && channel->get_channel_uid() == channelUid)
            return true;
    }
    return false;
}

} // namespace

// A right taken away during play, on the real platform and players: the
// watcher plays a camera in the live view; the administrator takes the
// camera off the watcher's role from his own program; the window stops and
// lets go of the camera, the device tree loses it (its other channel stays),
// and a warning names it. Asked again, the platform refuses the camera. And
// a device another program adds joins the tree at once.
class TestLiveViewRevoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void deviceAddedByAnotherProgramJoinsTheTree();
    void cameraTakenOffTheRoleLeavesWindowAndTree();

private:
    QTemporaryDir m_dir;
    ArgumentTranslator m_translator;
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<LiveViewWidget> m_page;
};

void TestLiveViewRevoke::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    QCoreApplication::installTranslator(&m_translator);
    registerVideoWindowKinds();
    registerLayoutPages();
    registerLiveViewPages();
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.DefaultStream = 3;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    QFile seedFile(m_dir.filePath("seed.json"));
    QVERIFY(seedFile.open(QIODevice::WriteOnly));
    seedFile.write(seed());
    seedFile.close();
    m_platform = std::make_unique<PlatformHarness>(seedFile.fileName());
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login("watcher", "watcher123"));
}

void TestLiveViewRevoke::cleanupTestCase()
{
    if (m_page)
        m_page->doBeforeWidgetClose();
    QCoreApplication::processEvents();
    m_page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
}

void TestLiveViewRevoke::cameraTakenOffTheRoleLeavesWindowAndTree()
{
    KptClient *client = KptClient::getInstance();
    const int cameraId = client->getChannelByUid(kCamera)->get_id();
    const int keptId = client->getChannelByUid(kKept)->get_id();
    const QString cameraName = QString::fromStdString(client->getChannelByUid(kCamera)->get_channel_name());

    m_page.reset(static_cast<LiveViewWidget *>(FunctionPageRegistry::createPage(1)));
    m_page->setPreviewConfigParam(PreviewConfigParam());
    m_page->resize(1280, 720);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QVERIFY(PlatformHarness::waitFor([&] { return m_page->isInitialised(); }));
    DeviceWidget *tree = m_page->deviceTree();
    tree->treeView()->expandAllNodes();
    QVERIFY(PlatformHarness::waitFor([&] { return treeHolds(tree, kCamera); }));
    FormPlayer *grid = m_page->videoFrame()->player();
    VideoSubWin *win = grid->getSubWin(1);
    QVERIFY(win);
    grid->factory()->slot_doubleClickedPlay(cameraId, true);
    QVERIFY(PlatformHarness::waitFor([win] { return win->getPlayState() == MEDIAPLAY_STATUS_NORMAL; }));
    QCOMPARE(win->getChannelId(), cameraId);

    // The administrator, from his program, keeps the role's other channel
    // only.
    SecondProgram admin(m_platform->port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword);
    QVERIFY2(admin.start(), qPrintable(admin.loginError()));
    QSignalSpy warnings(grid->factory(), &VideoSubWinFactory::sendWarning);
    QStringList toasts;
    connect(grid->factory(), &VideoSubWinFactory::sendWarning, this, [&toasts] { toasts << toastText(); });
    QCOMPARE(admin.ask(QStringLiteral("store-role %1 Watchers 1,2,3 %2:1,2").arg(kWatchers).arg(keptId)),
        QString::number(kWatchers));

    QVERIFY(PlatformHarness::waitFor([&] { return !warnings.isEmpty(); }));
    QCOMPARE(warnings.size(), 1);
    const QString notice = warnings.first().first().toString();
    QVERIFY2(notice.contains(cameraName), qPrintable(notice));
    QVERIFY2(toasts.value(0).contains(cameraName), qPrintable(toasts.value(0)));
    QCOMPARE(win->getPlayState(), int(MEDIAPLAY_STATUS_STOP));
    QCOMPARE(win->getChannelId(), 0);
    QVERIFY(!treeHolds(tree, kCamera));
    QVERIFY(treeHolds(tree, kKept));
    QVERIFY(!client->hasChannelPrivilege(cameraId, 1));
    QVERIFY(client->getChannelByUid(kCamera) == nullptr);

    // The window plays nothing more: asked again, the platform refuses.
    QVERIFY(client->getPlayUrl(cameraId, 3, QString(), QString(), QString(), 0).isEmpty());
    const QJsonArray closes = m_platform->journalOf("KPT_LiveClose");
    QVERIFY(!closes.isEmpty());
    QCOMPARE(closes.last().toObject().value("fields").toObject().value("channel").toString(), QString(kCamera));
    QVERIFY(admin.quit());
}

// Another program of the watchers' role adds a recorder while the
// watcher's live view is open: its channels join his device tree without a
// new login. Both programs logged in as every program does, with the
// client library's first handle.
void TestLiveViewRevoke::deviceAddedByAnotherProgramJoinsTheTree()
{
    QCOMPARE(KptClient::getInstance()->getLoginHandle(), 1);
    LiveViewWidget *page = static_cast<LiveViewWidget *>(FunctionPageRegistry::createPage(1));
    m_page.reset(page);
    page->setPreviewConfigParam(PreviewConfigParam());
    page->resize(1280, 720);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QVERIFY(PlatformHarness::waitFor([&] { return page->isInitialised(); }));
    DeviceWidget *tree = page->deviceTree();
    QVERIFY(PlatformHarness::waitFor([&] { return treeHolds(tree, kKept); }));
    QVERIFY(!treeHolds(tree, "DEVLIVE01_001"));
    SecondProgram fitter(m_platform->port(), QStringLiteral("fitter"), QStringLiteral("fitter123"));
    QVERIFY2(fitter.start(), qPrintable(fitter.loginError()));
    QVERIFY(fitter.ask(QStringLiteral("add-device DEVLIVE01 10.78.0.1 4")).toInt() > 0);
    QVERIFY(PlatformHarness::waitFor([&] { return treeHolds(tree, "DEVLIVE01_001"); }));
    QVERIFY(fitter.quit());
    page->doBeforeWidgetClose();
    m_page.reset();
}

namespace {

// The administrator's program: changes the roles the test asks for.
int watchersAdminProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    return SecondProgram::serve({});
}

} // namespace

CORVANE_TEST_PEER_MAIN(watchersAdminProgram)
CORVANE_TEST_MAIN(TestLiveViewRevoke)
#include "tst_liveviewrevoke.moc"
