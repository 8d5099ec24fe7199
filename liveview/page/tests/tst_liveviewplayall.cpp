/*
 * Drives a live view page against a platform harness, from the layout buttons through the device
 * tree's context menu to the windows of the grid. Setup registers the window kinds and pages, puts
 * its own tree class in the page registry, and adds the devices before it logs in. The test then
 * creates the page, switches the layout and sends a context menu event to the tree. The tree's
 * static choice string links the two: it has to be set before the event is sent.
 */
#include "CorvaneTestMain.h"
#include "DeviceWidget.h"
#include "FormCtrlPlay.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "FunctionPageRegistry.h"
#include "LiveViewPages.h"
#include "LiveViewWidget.h"
#include "PlatformHarness.h"
#include "RecordingCommandSink.h"
#include "RegisterLayoutPages.h"
#include "RegisterVideoWindowKinds.h"
#include "ToolBoxPageRegistry.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "VideoWindowTimings.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// The page's device tree, which triggers a chosen action of its context
// menu instead of opening it.
class ChoosingDeviceWidget : public DeviceWidget
{
public:
    using DeviceWidget::DeviceWidget;
    // Static because the registry's factory creates the tree, so the test has no instance to
    // configure at that point.
    static QString choice;

protected:
    void execMenu(QMenu &menu, const QPoint &) override
    {
        // Compares the exact text of the menu's own actions, without descending into submenus. If
        // none matches, nothing is triggered and the test fails later on an empty window title.
        for (QAction *action : menu.actions()) {
            if (action->text() == choice)
                action->trigger();
        }
    }
};
QString ChoosingDeviceWidget::choice;

} // namespace

// The 64 grid with 64 more cameras: "Play all" on the root organization
// fills every window with a different channel. The commands go to a
// recording sink, so no stream runs.
class TestLiveViewPlayAll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void playAllFillsTheSixtyFourGrid();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestLiveViewPlayAll::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    VideoWindowTimings::setDivisorForTests(10);
    registerVideoWindowKinds();
    registerLayoutPages();
    registerLiveViewPages();
    // Has to run before the page is created: the test's static_cast of the page's tree relies on
    // this factory having made it.
    ToolBoxPageRegistry::registerPage(
        ToolBoxPageRegistry::DevicePage, [](QWidget *parent) { return new ChoosingDeviceWidget(parent); });
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->control({ "add-devices", "--count", "64", "--channels", "1" }));
    QVERIFY(m_platform->login());
}

void TestLiveViewPlayAll::cleanupTestCase()
{
    m_platform.reset();
}

void TestLiveViewPlayAll::playAllFillsTheSixtyFourGrid()
{
    // Declared before the page and so destroyed after it, because the page's factory is handed its
    // address.
    RecordingCommandSink sink;
    std::unique_ptr<LiveViewWidget> page(static_cast<LiveViewWidget *>(FunctionPageRegistry::createPage(1)));
    FormPlayer *grid = page->videoFrame()->player();
    grid->factory()->setCommandSink(&sink);
    page->setPreviewConfigParam(PreviewConfigParam());
    page->resize(1600, 900);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(PlatformHarness::waitFor([&] { return page->isInitialised(); }));
    FormCtrlPlay *bar = page->videoFrame()->controlBar();
    // A click on a disabled button would be lost, so the layout is switched only once the buttons
    // are enabled.
    QVERIFY(PlatformHarness::waitFor([&] { return bar->button("pushButton_oneLayout")->isEnabled(); }));
    QTest::mouseClick(bar->button("pushButton_expand"), Qt::LeftButton);
    QTest::mouseClick(bar->button("pushButton_sixtyfourLayout"), Qt::LeftButton);
    QCOMPARE(grid->getLayoutMode(), 8);
    // Its windows report ready in their own time; then the buttons return.
    QVERIFY(PlatformHarness::waitFor([&] { return bar->button("pushButton_oneLayout")->isEnabled(); }));

    auto *tree = static_cast<ChoosingDeviceWidget *>(page->deviceTree());
    QVector<Node> nodes;
    QVERIFY(PlatformHarness::waitFor([&] {
        nodes.clear();
        tree->getAllNodes(nodes);
        return nodes.size() > 64;
    }));
    QString rootKey;
    for (const Node &node : qAsConst(nodes)) {
        if (node.type == 0) {
            rootKey = node.key;
            break;
        }
    }
    const QModelIndex root = tree->treeView()->itemModel()->indexFromKey(rootKey);
    QVERIFY(root.isValid());
    const QRect rect = tree->treeView()->visualRect(root);
    // The row's rectangle is in viewport coordinates, but the event goes to the surrounding tree
    // widget, so the point is converted by way of global coordinates.
    const QPoint global
        = tree->treeView()->viewport()->mapToGlobal(QPoint(rect.left() + 10, rect.center().y()));
    ChoosingDeviceWidget::choice = "TK_PlayAll";
    QContextMenuEvent event(QContextMenuEvent::Mouse, tree->mapFromGlobal(global), global);
    // sendEvent returns only after the event is handled, so the checks below follow without a
    // wait.
    QCoreApplication::sendEvent(tree, &event);

    // The set drops duplicates: two windows with the same title would leave 63 entries.
    QSet<QString> titles;
    int shown = 0;
    for (int id = 1; id <= 64; ++id) {
        VideoSubWin *win = grid->getSubWin(id);
        QVERIFY(win);
        shown += win->isVisible() ? 1 : 0;
        QVERIFY2(!win->getTitleText().isEmpty(), qPrintable(QString::number(id)));
        titles.insert(win->getTitleText());
    }
    QCOMPARE(shown, 64);
    QCOMPARE(titles.size(), 64);
    QCOMPARE(sink.commandsOf(COMMAND_TYPE_PLAY).size(), 64);
    page->doBeforeWidgetClose();
    QCoreApplication::processEvents();
}

CORVANE_TEST_MAIN(TestLiveViewPlayAll)
#include "tst_liveviewplayall.moc"
