/*
 * Drives the live plate page on a real display against a running test platform and judges playback
 * by the pixels on the screen. A blank grab of window one is taken first; then the camera's tree
 * row is double clicked, and one helper checks for a moving picture in the page, in full screen
 * and back in the page. Page and platform live in members, since cleanup has to take them down in
 * a fixed order.
 */
#include "AppConfigHelper.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DeviceWidget.h"
#include "FormPlayRect.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "KptClient.h"
#include "LicensePlateRecognition.h"
#include "PlatformHarness.h"
#include "RegisterVideoWindowKinds.h"
#include "VideoSubWin.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

const char *const kCamera = "DEV00014_001";

// A picture, not a plain surface: many colours on a coarse sample.
bool showsAPicture(const QImage &image)
{
    QSet<QRgb> colours;
    // The step is a 24th of the side but at least 1: a height of 480 gives steps of 20, while a
    // height of 10 would give 0 and a loop without end.
    for (int y = 0; y < image.height(); y += qMax(1, image.height() / 24)) {
        for (int x = 0; x < image.width(); x += qMax(1, image.width() / 24))
            colours.insert(image.pixel(x, y));
    }
    // A null image has no pixels, so its set stays empty and the answer is false.
    return colours.size() > 8;
}

QImage grabPlayRect(VideoSubWin *win)
{
    // Reads the pixels back from the window system, so what a player draws into the native window
    // is in the grab too.
    return QGuiApplication::primaryScreen()->grabWindow(win->getPlayRectWidget()->winId()).toImage();
}

} // namespace

// The plate camera on the live plate page, on a real X display with the
// real players: a double click on DEV00014 in the page's tree plays it, and
// its picture keeps moving in and after the page's full screen.
class TestPlatePlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void doubleClickPlaysAndFullScreenKeepsMoving();

private:
    bool windowOneMoves(const QImage &idle, QString *why);

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<LicensePlateRecognition> m_page;
};

void TestPlatePlay::initTestCase()
{
    qunsetenv("PEMQPLAYER_HEADLESS");
    initCorvaneResources();
    registerVideoWindowKinds();
    // Read, changed and written back, so that the other login settings keep their values; done
    // before the login below.
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.DefaultStream = 3;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
}

void TestPlatePlay::cleanupTestCase()
{
    // The page goes while its platform still runs. Its deleteLater() objects are flushed by hand,
    // as no event loop runs here to do it.
    m_page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
}

// Waits in three steps: playing status, a real picture, then a change in it. The reason is written
// only on failure, for the caller's message.
bool TestPlatePlay::windowOneMoves(const QImage &idle, QString *why)
{
    VideoSubWin *win = m_page->videoPlayer()->player()->getSubWin(1);
    if (!PlatformHarness::waitFor([win] { return win->getPlayState() == MEDIAPLAY_STATUS_NORMAL; })) {
        *why = QStringLiteral("status %1").arg(win->getPlayState());
        return false;
    }
    QImage first;
    if (!PlatformHarness::waitFor([&] {
            // Assigned on each poll, so after the wait it holds the very grab that passed, and the
            // next wait compares against that one.
            first = grabPlayRect(win);
            return !first.isNull() && first != idle && showsAPicture(first);
        })) {
        *why = QStringLiteral("only the idle picture");
        return false;
    }
    // A later grab differs.
    if (!PlatformHarness::waitFor([&] { return grabPlayRect(win) != first; })) {
        *why = QStringLiteral("the picture stands still");
        return false;
    }
    return true;
}

void TestPlatePlay::doubleClickPlaysAndFullScreenKeepsMoving()
{
    m_page = std::make_unique<LicensePlateRecognition>();
    m_page->resize(1400, 900);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    VideoSubWin *win = m_page->videoPlayer()->player()->getSubWin(1);
    QVERIFY(win);
    // Must be taken before the double click, as it is the reference for all three checks of
    // movement.
    const QImage idle = grabPlayRect(win);
    QVERIFY(!showsAPicture(idle));

    // A real double click on the camera's row of the page's tree.
    DeviceWidget *tree = m_page->deviceTree();
    QVERIFY(PlatformHarness::waitFor([&] {
        QVector<Node> nodes;
        tree->getAllNodes(nodes);
        return !nodes.isEmpty();
    }));
    // A row under a collapsed parent has no visible rectangle to click on.
    tree->treeView()->expandAllNodes();
    QString key;
    QVector<Node> nodes;
    tree->getAllNodes(nodes);
    for (const Node &node : qAsConst(nodes)) {
        // The channel found under the node's id must be the same object the node holds, so a node
        // that merely shares the number is passed over.
        const OstrelChannel *channel = node.object ? KptClient::getInstance()->getChannelById(node.id) : nullptr;
        if (channel && channel == node.object && channel->get_channel_uid() == kCamera)
            key = node.key;
    }
    const QModelIndex index = tree->treeView()->itemModel()->indexFromKey(key);
    QVERIFY2(index.isValid(), qPrintable(key));
    tree->treeView()->scrollTo(index);
    const QRect rect = tree->treeView()->visualRect(index);
    QSignalSpy asked(tree, &DeviceWidget::doubleClickedPlay);
    QWidget *viewport = tree->treeView()->viewport();
    // Aims 20 pixels into the row but stays inside the viewport: with a left edge of 300 and a
    // viewport 250 wide, x is min(320, 245) = 245.
    const QPoint at(qMin(rect.left() + 20, viewport->width() - 5), rect.center().y());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    // The single click, the double click and the release together must ask for play just once.
    QCOMPARE(asked.count(), 1);
    QString why;
    QVERIFY2(windowOneMoves(idle, &why), qPrintable(why));

    // Full screen: the main area takes the screen, the picture moves on,
    // and again once the page has it back.
    QWidget *main = m_page->mainArea();
    emit m_page->videoPlayer()->fullScreen(true);
    QVERIFY(main->isWindow());
    // The change to a window is seen at once, but the window system may apply the size later,
    // hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(main->geometry(), QGuiApplication::primaryScreen()->geometry(), 5000);
    QVERIFY2(windowOneMoves(idle, &why), qPrintable(QStringLiteral("full screen: ") + why));
    emit m_page->videoPlayer()->fullScreen(false);
    QVERIFY(!main->isWindow());
    QCOMPARE(main->parentWidget(), m_page.get());
    QVERIFY2(windowOneMoves(idle, &why), qPrintable(QStringLiteral("back from full screen: ") + why));
}

CORVANE_TEST_MAIN(TestPlatePlay)
#include "tst_plateplay.moc"
