#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "DeviceWidget.h"
#include "FormPlayRect.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "LiveViewPages.h"
#include "LiveViewWidget.h"
#include "PlatformHarness.h"
#include "RegisterLayoutPages.h"
#include "RegisterVideoWindowKinds.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QScreen>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

const char *const kCamera = "DEV00002_001";

// A picture, not a plain surface: many colours on a coarse sample.
bool showsAPicture(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += qMax(1, image.height() / 24)) {
        for (int x = 0; x < image.width(); x += qMax(1, image.width() / 24))
            colours.insert(image.pixel(x, y));
    }
    return colours.size() > 8;
}

QImage grabPlayRect(VideoSubWin *win)
{
    return QGuiApplication::primaryScreen()->grabWindow(win->getPlayRectWidget()->winId()).toImage();
}

} // namespace

// The operator's road on a real X display with the real players: log in,
// open the live-preview page, double-click a camera in the device tree; the
// picture of window 1 moves, and keeps moving through the grid modes and
// full screen. The cameras play their third stream.
class TestLiveViewRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void doubleClickedChannelPlaysAndKeepsMoving();

private:
    // Window 1 plays and its picture changes, and is not the idle picture.
    bool windowOneMoves(const QImage &idle, QString *why);

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<LiveViewWidget> m_page;
};

void TestLiveViewRoad::initTestCase()
{
    qunsetenv("PEMQPLAYER_HEADLESS");
    registerVideoWindowKinds();
    registerLayoutPages();
    registerLiveViewPages();
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.DefaultStream = 3;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
}

void TestLiveViewRoad::cleanupTestCase()
{
    if (m_page)
        m_page->doBeforeWidgetClose();
    QCoreApplication::processEvents();
    m_page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
}

bool TestLiveViewRoad::windowOneMoves(const QImage &idle, QString *why)
{
    VideoSubWin *win = m_page->videoFrame()->player()->getSubWin(1);
    if (!PlatformHarness::waitFor([win] { return win->getPlayState() == MEDIAPLAY_STATUS_NORMAL; })) {
        *why = QStringLiteral("status %1").arg(win->getPlayState());
        return false;
    }
    QImage first;
    // The first grab that shows a picture (the player repaints after a
    // resize with its next frame).
    if (!PlatformHarness::waitFor([&] {
            first = grabPlayRect(win);
            return !first.isNull() && first != idle && showsAPicture(first);
        })) {
        *why = QStringLiteral("only the idle picture");
        return false;
    }
    if (!PlatformHarness::waitFor([&] { return grabPlayRect(win) != first; })) {
        *why = QStringLiteral("the picture stands still");
        return false;
    }
    return true;
}

void TestLiveViewRoad::doubleClickedChannelPlaysAndKeepsMoving()
{
    m_page.reset(static_cast<LiveViewWidget *>(FunctionPageRegistry::createPage(1)));
    m_page->setPreviewConfigParam(PreviewConfigParam());
    m_page->resize(1280, 720);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    FormPlayer *grid = m_page->videoFrame()->player();
    QVERIFY(PlatformHarness::waitFor([&] { return m_page->isInitialised(); }));
    VideoSubWin *win = grid->getSubWin(1);
    QVERIFY(win);
    const QImage idle = grabPlayRect(win);
    QVERIFY(!showsAPicture(idle));

    // A real double click on the camera's row.
    DeviceWidget *tree = m_page->deviceTree();
    QVERIFY(PlatformHarness::waitFor([&] {
        QVector<Node> nodes;
        tree->getAllNodes(nodes);
        return !nodes.isEmpty();
    }));
    tree->treeView()->expandAllNodes();
    QString key;
    QVector<Node> nodes;
    tree->getAllNodes(nodes);
    for (const Node &node : qAsConst(nodes)) {
        const auto *channel = static_cast<const OstrelChannel *>(node.object);
        if (KptClient::isChannelNode(node.key, node.type, node.count) && channel
            && channel->get_channel_uid() == kCamera)
            key = node.key;
    }
    const QModelIndex index = tree->treeView()->itemModel()->indexFromKey(key);
    QVERIFY2(index.isValid(), qPrintable(key));
    tree->treeView()->scrollTo(index);
    const QRect rect = tree->treeView()->visualRect(index);
    QSignalSpy asked(tree, &DeviceWidget::doubleClickedPlay);
    // The row's text, inside the narrow tool box.
    const QPoint at(qMin(rect.left() + 20, tree->treeView()->viewport()->width() - 5), rect.center().y());
    // As the X server delivers it: a click, then the second press as a
    // double click, then its release.
    QWidget *viewport = tree->treeView()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY2(asked.count() == 1,
        qPrintable(QStringLiteral("row %1,%2 %3x%4 in %5x%6")
                       .arg(rect.x())
                       .arg(rect.y())
                       .arg(rect.width())
                       .arg(rect.height())
                       .arg(tree->treeView()->viewport()->width())
                       .arg(tree->treeView()->viewport()->height())));
    QString why;
    QVERIFY2(windowOneMoves(idle, &why), qPrintable(why));
    QVERIFY(win->getTitleText().contains(
        QString::fromStdString(KptClient::getInstance()->getChannelByUid(kCamera)->get_channel_name())));

    for (int mode : { 0, 1, 5, 6, 10, 11, 8 }) {
        grid->slot_setLayout(mode);
        QVERIFY2(windowOneMoves(idle, &why), qPrintable(QStringLiteral("mode %1: %2").arg(mode).arg(why)));
    }
    m_page->videoFrame()->slot_fullScreen();
    QVERIFY(grid->isFullScreen());
    QVERIFY2(windowOneMoves(idle, &why), qPrintable(QStringLiteral("full screen: ") + why));
    m_page->videoFrame()->slot_fullScreen();
    QVERIFY(!grid->isFullScreen());
    QVERIFY2(windowOneMoves(idle, &why), qPrintable(QStringLiteral("back from full screen: ") + why));
}

CORVANE_TEST_MAIN(TestLiveViewRoad)
#include "tst_liveviewroad.moc"
