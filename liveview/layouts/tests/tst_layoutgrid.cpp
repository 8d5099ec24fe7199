/*
 * Drives LayoutWindow through drop events, stored cells and mouse input, and reads the result back
 * from its numbered sub-windows. The platform login and the sorting of tree nodes into channels
 * and others happen once for all tests. Each test then starts with a newly shown page whose grid
 * is in mode 1, with four windows numbered from 1. Cells sent to slot_sendSelectedLayout become
 * rows, and a row's data is the pair of channel id and window number. Tests that aim the mouse at
 * a row first call layOut, so that the row rectangles match the rows.
 */
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "LayoutSubWin.h"
#include "LayoutWindow.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <QtTest>

#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace {

QStringList rowTexts(const LayoutSubWin *window)
{
    QStringList texts;
    for (int row = 0; row < window->rowCount(); ++row)
        texts.append(window->rowText(row));
    return texts;
}

// Changed rows leave the window dirty until layoutRows runs. Calling it here lets a test read
// rectangles at once instead of waiting for the window to do it.
void layOut(LayoutSubWin *window)
{
    if (window->isDirty())
        window->layoutRows();
}

} // namespace

// The layout grid editor: drops from the device tree, stored layouts shown,
// rows moved, removed and scrolled. Drops carry real tree nodes of the
// demo platform's devices.
class TestLayoutGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void dropPlacesChannels_data();
    void dropPlacesChannels();
    void sixthChannelRefused();
    void storedLayoutShown_data();
    void storedLayoutShown();
    void sameModeEmptiesWithoutRecreating();
    void cellsComeBackInOrder();
    void emptyGridGivesNoCells();
    void moveRow_data();
    void moveRow();
    void closeButtonRemovesRow();
    void verticalBarGrowsPerRow();

private:
    // A node of the tree as the device tree builds it.
    Node channelNode(int index) const { return m_channelNodes.value(index); }
    void drop(const QVariantList &items, int windowNumber);

    std::unique_ptr<PlatformHarness> m_platform;
    QVector<Node> m_channelNodes;
    QVector<Node> m_otherNodes; // organizations and multi-channel devices
    std::unique_ptr<QWidget> m_page; // the toast needs a shown top-level
    LayoutWindow *m_grid = nullptr;
};

// Logs in and builds the node lists that the drop tests index by number. The organizations are
// appended first, and organizeDevicesNodes then works on that same list.
void TestLayoutGrid::initTestCase()
{
    registerNodeMetaTypes();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KptClient *client = KptClient::getInstance();
    QVector<Node> nodes;
    client->appendOrgaNodes(nodes);
    client->organizeDevicesNodes(nodes, client->getCurUserDevices(), client->getCurUserChannels(), 0);
    for (const Node &node : nodes) {
        // A channel node without an object goes to the other list, because dropPlacesChannels
        // casts the object of its channel nodes to OstrelChannel.
        const bool isChannel = KptClient::isChannelNode(node.key, node.type, node.count) && node.object;
        (isChannel ? m_channelNodes : m_otherNodes).append(node);
    }
    // sixthChannelRefused uses indexes 0 to 5. With fewer nodes, value() would quietly return a
    // default node and the drop would test something else.
    QVERIFY(m_channelNodes.size() >= 6);
    QVERIFY(!m_otherNodes.isEmpty());
}

void TestLayoutGrid::cleanupTestCase()
{
    m_platform.reset();
}

void TestLayoutGrid::init()
{
    m_page = std::make_unique<QWidget>();
    m_page->resize(820, 620);
    m_grid = new LayoutWindow(m_page.get());
    m_grid->setGeometry(10, 10, 800, 600);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // The return value is true when the mode changes and the windows are created;
    // sameModeEmptiesWithoutRecreating covers the false case.
    QVERIFY(m_grid->setLayoutMode(1));
    QCOMPARE(m_grid->windowCount(), 4);
}

void TestLayoutGrid::cleanup()
{
    forgetToasts();
    // The page is the grid's parent and deletes it too, so m_grid must not be used again until
    // init sets it.
    m_page.reset();
}

void TestLayoutGrid::drop(const QVariantList &items, int windowNumber)
{
    LayoutSubWin *window = m_grid->window(windowNumber);
    // A failing check returns from this helper only; the calling test goes on to its own checks.
    QVERIFY(window);
    auto *mimeData = new QMimeData;
    mimeData->setColorData(items);
    // The application hands a drop to the widget that accepted the drag's
    // entry.
    const QPoint at = window->geometry().center();
    // Both events go to the grid itself, with the centre of the target window as the position, so
    // the grid has to find the window from the point.
    QDragEnterEvent enter(at, Qt::MoveAction, mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_grid, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event(at, Qt::MoveAction, mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_grid, &event);
    // The hand-made events do not own the MIME data, so it is freed here once both have been
    // delivered.
    delete mimeData;
}

// The first dropped node decides the outcome: "c1 c2 c3" places channel node 1 alone, and "o0 c1"
// places nothing although a channel follows the organization.
void TestLayoutGrid::dropPlacesChannels_data()
{
    QTest::addColumn<QString>("dropped"); // c<n>: channel node n, o<n>: other node n
    QTest::addColumn<int>("rows");
    QTest::newRow("one channel") << "c0" << 1;
    QTest::newRow("organization") << "o0" << 0;
    QTest::newRow("several: only the first") << "c1 c2 c3" << 1;
    QTest::newRow("organization first") << "o0 c1" << 0;
    QTest::newRow("nothing") << "" << 0;
}

void TestLayoutGrid::dropPlacesChannels()
{
    QFETCH(QString, dropped);
    QFETCH(int, rows);
    QVariantList items;
    QString firstName;
    int firstChannel = -1;
    for (const QString &word : dropped.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int index = word.mid(1).toInt();
        const Node node
            = word.startsWith(QLatin1Char('c')) ? m_channelNodes.value(index) : m_otherNodes.value(index);
        // The list is empty only at the first word, so the expected channel is noted from that
        // word or, for "o0 c1", not at all.
        if (items.isEmpty() && word.startsWith(QLatin1Char('c'))) {
            firstChannel = node.id;
            firstName = QString::fromStdString(static_cast<OstrelChannel *>(node.object)->get_channel_name());
        }
        items.append(QVariant::fromValue(node));
    }
    drop(items, 2);
    LayoutSubWin *window = m_grid->window(2);
    QCOMPARE(window->rowCount(), rows);
    if (rows == 1) {
        // Row texts count from 1 while row indexes count from 0, so row 0 of a window reads "1:"
        // and the channel's name.
        QCOMPARE(window->rowText(0), QStringLiteral("1:%1").arg(firstName));
        QCOMPARE(window->rowData(0), qMakePair(firstChannel, 2));
    }
    for (int other : { 1, 3, 4 })
        QCOMPARE(m_grid->window(other)->rowCount(), 0);
}

// Fills window 1 with five drops, one channel each, and then tries one more. The missing toast
// after the fifth drop shows that five is still allowed and that the message belongs to the sixth.
void TestLayoutGrid::sixthChannelRefused()
{
    for (int i = 0; i < 5; ++i)
        drop({ QVariant::fromValue(channelNode(i)) }, 1);
    LayoutSubWin *window = m_grid->window(1);
    QCOMPARE(window->rowCount(), 5);
    QVERIFY(toastText().isEmpty());
    drop({ QVariant::fromValue(channelNode(5)) }, 1);
    QCOMPARE(window->rowCount(), 5);
    QCOMPARE(toastText(), QStringLiteral("TK_MaxDeviceCount"));
    // The last row is still number 5, so the refused drop neither replaced nor renumbered it.
    QCOMPARE(window->rowText(4).left(2), QStringLiteral("5:"));
}

void TestLayoutGrid::storedLayoutShown_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<int>>("windows"); // a cell per entry, named by window
    QTest::addColumn<QVector<int>>("expectedRows"); // rows of windows 1..4 afterwards
    // The limit of five rows applies to drops; a stored layout shows all six of its cells in one
    // window.
    QTest::newRow("six in one window")
        << 1 << QVector<int> { 1, 1, 1, 1, 1, 1 } << QVector<int> { 6, 0, 0, 0 };
    // Mode 1 has windows 1 to 4, so the cell for window 7 is left out and the cells after it still
    // reach windows 2 and 4.
    QTest::newRow("window 7 skipped") << 1 << QVector<int> { 1, 7, 2, 4 } << QVector<int> { 1, 1, 0, 1 };
    // Windows above 4 are not counted by the test, so the cell for window 9 appears in none of the
    // expected numbers.
    QTest::newRow("other mode") << 5 << QVector<int> { 1, 9 } << QVector<int> { 1, 0, 0, 0 };
}

void TestLayoutGrid::storedLayoutShown()
{
    QFETCH(int, mode);
    QFETCH(QVector<int>, windows);
    QFETCH(QVector<int>, expectedRows);
    QVector<LayoutinfoStruct> cells;
    // Channel ids follow the cell's position: the fourth cell of "window 7 skipped" is channel
    // 103, the one expected in window 4.
    for (int i = 0; i < windows.size(); ++i)
        cells.append({ 100 + i, windows[i], QStringLiteral("Cam %1").arg(i) });
    // The last argument is the edit flag; false shows the layout for viewing, which the isEditable
    // check below relies on.
    m_grid->slot_sendSelectedLayout(cells, mode, false);
    QCOMPARE(m_grid->getLayoutMode(), mode);
    for (int number = 1; number <= 4; ++number)
        QCOMPARE(m_grid->window(number)->rowCount(), expectedRows[number - 1]);
    QVERIFY(!m_grid->window(1)->isEditable());
    QCOMPARE(m_grid->window(1)->rowText(0), QStringLiteral("1:Cam 0"));
    if (QTest::currentDataTag() == QLatin1String("window 7 skipped"))
        QCOMPARE(m_grid->window(4)->rowData(0), qMakePair(103, 4));
}

void TestLayoutGrid::sameModeEmptiesWithoutRecreating()
{
    m_grid->slot_sendSelectedLayout({ { 5, 1, "A" }, { 6, 3, "B" } }, 1, false);
    const LayoutSubWin *first = m_grid->window(1);
    // Setting the mode already in use returns false and keeps the window objects, as the pointer
    // comparison shows. Their rows are gone all the same, and the windows can be edited again
    // after the view-only layout.
    QVERIFY(!m_grid->setLayoutMode(1));
    QCOMPARE(m_grid->window(1), first);
    QCOMPARE(m_grid->window(1)->rowCount(), 0);
    QCOMPARE(m_grid->window(3)->rowCount(), 0);
    QVERIFY(m_grid->window(1)->isEditable());
    QVERIFY(m_grid->setLayoutMode(6));
    QCOMPARE(m_grid->windowCount(), 16);
}

// Cells are collected by window number and then by row, not in the order they were sent. Channels
// 7, 5 and 6 go in and 5, 6, 7 come out, because 5 and 6 are in window 1 and 7 is in window 3. The
// names are not returned.
void TestLayoutGrid::cellsComeBackInOrder()
{
    m_grid->slot_sendSelectedLayout({ { 7, 3, "C" }, { 5, 1, "A" }, { 6, 1, "B" } }, 1, true);
    QVector<LayoutinfoStruct> cells;
    QVERIFY(m_grid->getLayoutCells(cells));
    const QVector<LayoutinfoStruct> expected { { 5, 1, QString() }, { 6, 1, QString() },
        { 7, 3, QString() } };
    QCOMPARE(cells, expected);
    QVERIFY(toastText().isEmpty());
}

// A grid without rows is reported by the false return and a toast, and the output vector stays
// empty.
void TestLayoutGrid::emptyGridGivesNoCells()
{
    QVector<LayoutinfoStruct> cells;
    QVERIFY(!m_grid->getLayoutCells(cells));
    QVERIFY(cells.isEmpty());
    QCOMPARE(toastText(), QStringLiteral("TK_LayoutWithoutChannel"));
}

// A drop on a row is not a swap: the last row dropped on the first becomes the second, giving
// Door, Yard, Gate. Reaching the top takes a drop above the rows. The number before the colon is
// the row's new position and does not travel with it.
void TestLayoutGrid::moveRow_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<QString>("target"); // "above", "below" or a row number to drop on
    QTest::addColumn<QStringList>("after");
    QTest::newRow("second to the top") << 1 << "above" << QStringList { "1:Gate", "2:Door", "3:Yard" };
    QTest::newRow("onto the next row") << 0 << "1" << QStringList { "1:Door", "2:Gate", "3:Yard" };
    QTest::newRow("onto itself") << 1 << "1" << QStringList { "1:Door", "2:Gate", "3:Yard" };
    QTest::newRow("first below the last") << 0 << "below" << QStringList { "1:Gate", "2:Yard", "3:Door" };
    QTest::newRow("first onto the last") << 0 << "2" << QStringList { "1:Gate", "2:Yard", "3:Door" };
    QTest::newRow("last onto the first") << 2 << "0" << QStringList { "1:Door", "2:Yard", "3:Gate" };
}

void TestLayoutGrid::moveRow()
{
    QFETCH(int, dragged);
    QFETCH(QString, target);
    QFETCH(QStringList, after);
    m_grid->slot_sendSelectedLayout({ { 1, 1, "Door" }, { 2, 1, "Gate" }, { 3, 1, "Yard" } }, 1, true);
    LayoutSubWin *window = m_grid->window(1);
    layOut(window);
    // Taken before the move, because the same index may hold another channel afterwards.
    const QPair<int, int> pair = window->rowData(dragged);
    QPoint to;
    if (target == QLatin1String("above"))
        to = QPoint(window->width() / 2, window->rowsBlock().top() - 5);
    else if (target == QLatin1String("below"))
        to = QPoint(window->width() / 2, window->rowsBlock().bottom() + 5);
    else
        to = window->shownTextRect(target.toInt()).center();
    // No move event is sent between press and release, so the release point alone gives the
    // target.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->shownTextRect(dragged).center());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(rowTexts(window), after);
    // A moved row keeps its channel: channel n is named by the n-th name.
    for (int row = 0; row < window->rowCount(); ++row) {
        // Channel ids start at 1 and list indexes at 0: channel 2 looks up index 1, "Gate".
        const QString name = QStringList { "Door", "Gate", "Yard" }.value(window->rowData(row).first - 1);
        QCOMPARE(window->rowText(row), QStringLiteral("%1:%2").arg(row + 1).arg(name));
    }
    QVERIFY(window->rowDataList().contains(pair));
}

void TestLayoutGrid::closeButtonRemovesRow()
{
    m_grid->slot_sendSelectedLayout({ { 1, 2, "Door" }, { 2, 2, "Gate" } }, 1, true);
    LayoutSubWin *window = m_grid->window(2);
    layOut(window);
    QSignalSpy removed(window, &LayoutSubWin::removeChannel);
    QTest::mouseMove(window, window->rowRect(0).center());
    // The button may appear only after the hover has been processed, so this check keeps retrying
    // until it does.
    QTRY_VERIFY(window->closeButton()->isVisible());
    QCOMPARE(window->hoveredRow(), 0);
    // The button starts to the right of the text and so does not cover the name.
    QVERIFY(window->closeButton()->geometry().left() > window->shownTextRect(0).right());
    window->closeButton()->click();
    // The remaining row moves up and is renumbered from 2 to 1.
    QCOMPARE(rowTexts(window), QStringList { "1:Gate" });
    QCOMPARE(removed.count(), 1);
    using Pair = QPair<int, int>;
    QCOMPARE(removed.first().first().value<Pair>(), qMakePair(1, 2));
    QVERIFY(!window->closeButton()->isVisible());

    // A window shown for viewing offers no close button.
    m_grid->setEditable(false);
    layOut(window);
    // The pointer already rests on the row's centre from the first move; one pixel aside makes
    // this a real move.
    QTest::mouseMove(window, window->rowRect(0).center() + QPoint(1, 0));
    QVERIFY(!window->closeButton()->isVisible());
}

// Adds one row per round to a small window. While the rows fit, the scroll bar must stay hidden;
// from then on each further row must add one row height to its range.
void TestLayoutGrid::verticalBarGrowsPerRow()
{
    QVERIFY(m_grid->setLayoutMode(8)); // 64 small windows
    LayoutSubWin *window = m_grid->window(1);
    QVector<LayoutinfoStruct> cells;
    int lastRange = -1;
    for (int rows = 1; rows <= 5; ++rows) {
        cells.append({ rows, 1, QStringLiteral("C%1").arg(rows) });
        m_grid->slot_sendSelectedLayout(cells, 8, true);
        layOut(window);
        // The rows have one pixel less than the window's height. With rows of 20 in a window of
        // 60, two rows (40) fit, while three (60) exceed 59 and need the bar.
        if (rows * LayoutSubWin::kRowHeight <= window->height() - 1) {
            QVERIFY(window->verticalBar()->isHidden());
            continue;
        }
        QVERIFY(!window->verticalBar()->isHidden());
        // The first round with a bar has nothing to compare with, which the starting value -1
        // marks.
        if (lastRange >= 0)
            QCOMPARE(window->verticalBar()->maximum() - lastRange, LayoutSubWin::kRowHeight);
        lastRange = window->verticalBar()->maximum();
    }
    // Proves that the bar did appear; otherwise every round could have stopped at the hidden
    // check.
    QVERIFY(lastRange > 0);
}

// The test class uses Q_OBJECT inside a source file, so its moc file is included after it.
CORVANE_TEST_MAIN(TestLayoutGrid)
#include "tst_layoutgrid.moc"
