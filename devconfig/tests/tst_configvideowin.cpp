/*
 * Tests a video preview and the overlay laid over its video window, either a grid of selectable
 * cells or a drawing surface. A fresh page with a preview inside is built before a test and
 * deleted after it. A test picks the overlay with initTransparentRect, sets values through the
 * preview or the grid, and reads them back with the getters. Mouse tests send events to the grid,
 * to one of its cells or to the play widget, then compare the selected cell numbers.
 */
#include "ConfigVideoWin.h"
#include "CorvaneTestMain.h"
#include "DevConfigVideoSubWin.h"
#include "DrawShapeManager.h"
#include "DrawTransParentRect.h"
#include "FormPlayRect.h"
#include "RecordingCommandSink.h"
#include "RegisterDevConfig.h"
#include "TransparentRect.h"
#include "VideoCellWidget.h"
#include "VideoSubWinFactory.h"
#include "moveDetectionWin.h"

#include <QGridLayout>
#include <QRubberBand>
#include <QtTest>

using Area = QVector<int>;

namespace {

// The cell's geometry is relative to its parent, so the point suits events sent to the grid
// itself; for other widgets it must be mapped through global coordinates, as handOverFromPlayRect
// does. The number must be an existing cell, because the result of cell() is dereferenced.
QPoint centreOf(TransparentRect *grid, int number)
{
    return grid->cell(number)->geometry().center();
}

void drag(QWidget *target, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(target, button, Qt::NoModifier, from);
    // The move is built by hand so that it carries the held button in its button state. sendEvent
    // delivers it at once, so the target has handled it before the release follows.
    QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, button, Qt::NoModifier, to);
}

Area areaOf(TransparentRect *grid)
{
    Area area;
    grid->getMotionArea(area);
    return area;
}

} // namespace

class TestConfigVideoWin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowFillsPreview();
    void gettersBeforeOverlay();
    void overlayKindIsFixed();
    void overlayFollowsPageVisibility();
    void drawingOverlayLimits();
    void gridNumbering();
    void loadArea_data();
    void loadArea();
    void dragsOverGrid();
    void handOverFromPlayRect();
    void dragFromStrokeToPicture();
    void playWithoutChannel();

private:
    TransparentRect *grid() const
    {
        // Gives null when the overlay is of the drawing kind or does not exist yet, which
        // overlayKindIsFixed uses to tell the two kinds apart.
        return qobject_cast<TransparentRect *>(m_preview->videoWindow()->transparentRect());
    }

    // Its address is handed to the factory of each preview, so it has to outlive them; as a member
    // it lasts for the whole run and is emptied in init.
    RecordingCommandSink m_sink;
    QWidget *m_page = nullptr;
    ConfigVideoWin *m_preview = nullptr;
};

void TestConfigVideoWin::initTestCase()
{
    registerDevConfigPages();
}

void TestConfigVideoWin::init()
{
    m_sink.clear();
    m_page = new QWidget;
    m_page->resize(900, 600);
    m_preview = new moveDetectionWin(m_page);
    m_preview->factory()->setCommandSink(&m_sink);
    // The preview sits off the page's origin, so an overlay placed by page coordinates instead of
    // the window's would be noticed.
    m_preview->move(30, 40);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    m_preview->resize(640, 360);
}

void TestConfigVideoWin::cleanup()
{
    delete m_page;
    m_page = nullptr;
    m_preview = nullptr;
}

void TestConfigVideoWin::windowFillsPreview()
{
    DevConfigVideoSubWin *window = m_preview->videoWindow();
    QVERIFY(window);
    QCOMPARE(window->geometry(), QRect(0, 0, 640, 360));
    m_preview->initTransparentRect(false);
    BaseTransParentRect *overlay = window->transparentRect();
    QVERIFY(overlay);
    QTRY_VERIFY(overlay->isVisible());
    const QRect windowOnScreen(window->mapToGlobal(QPoint(0, 0)), window->size());
    QCOMPARE(QRect(overlay->mapToGlobal(QPoint(0, 0)), overlay->size()), windowOnScreen);
    m_preview->resize(500, 300);
    QCOMPARE(window->geometry(), QRect(0, 0, 500, 300));
    QCOMPARE(overlay->size(), QSize(500, 300));
}

void TestConfigVideoWin::gettersBeforeOverlay()
{
    std::vector<int> area;
    QVector<DrawLineInfo> lines;
    QVector<DrawDoubleLineInfo> doubleLines;
    QVector<QPolygonF> polygons;
    m_preview->setMotionArea({ 1, 2 });
    m_preview->getMotionArea(area);
    m_preview->getLines(lines);
    m_preview->getDoubleLines(doubleLines);
    m_preview->getPolygons(polygons);
    QVERIFY(area.empty() && lines.isEmpty() && doubleLines.isEmpty() && polygons.isEmpty());
}

void TestConfigVideoWin::overlayKindIsFixed()
{
    m_preview->initTransparentRect(false);
    m_preview->setMotionArea({ 5, 7 });
    // The second call asks for the other kind and must change nothing: the grid stays and still
    // holds cells 5 and 7, so it was neither replaced nor emptied.
    m_preview->initTransparentRect(true);
    QVERIFY(grid());
    std::vector<int> area;
    m_preview->getMotionArea(area);
    QCOMPARE(area, (std::vector<int> { 5, 7 }));
    QVector<DrawLineInfo> lines;
    m_preview->getLines(lines);
    QVERIFY(lines.isEmpty());
}

void TestConfigVideoWin::overlayFollowsPageVisibility()
{
    m_preview->initTransparentRect(false);
    BaseTransParentRect *overlay = m_preview->videoWindow()->transparentRect();
    QTRY_VERIFY(overlay->isVisible());
    m_preview->hide();
    QVERIFY(!overlay->isVisible());
    m_page->move(m_page->pos() + QPoint(37, 21));
    m_preview->show();
    QTRY_VERIFY(overlay->isVisible());
    DevConfigVideoSubWin *window = m_preview->videoWindow();
    QTRY_COMPARE(overlay->mapToGlobal(QPoint(0, 0)), window->mapToGlobal(QPoint(0, 0)));
}

void TestConfigVideoWin::drawingOverlayLimits()
{
    m_preview->initTransparentRect(true);
    auto *overlay = qobject_cast<DrawTransParentRect *>(m_preview->videoWindow()->transparentRect());
    QVERIFY(overlay);
    m_preview->setMaxLineCount(5);
    QCOMPARE(overlay->manager().current().pointLimit(), 5u);
    const QPolygonF triangle({ { 10, 10 }, { 50, 10 }, { 30, 40 } });
    m_preview->setMaxRegionCount(2);
    // Three polygons against a limit of 2 may leave at most 2. The second round clears the
    // overlay, raises the limit to 4 and expects three back; the local vector is cleared too, so
    // that its size counts that read alone.
    m_preview->setPolygons({ triangle, triangle.translated(5, 5), triangle.translated(10, 10) });
    QVector<QPolygonF> polygons;
    m_preview->getPolygons(polygons);
    QVERIFY2(polygons.size() <= 2, qPrintable(QString::number(polygons.size())));
    polygons.clear();
    m_preview->clearArea(true);
    m_preview->setMaxRegionCount(4);
    m_preview->setPolygons({ triangle, triangle.translated(5, 5), triangle.translated(10, 10) });
    m_preview->getPolygons(polygons);
    QCOMPARE(polygons.size(), 3);
}

void TestConfigVideoWin::gridNumbering()
{
    m_preview->initTransparentRect(false);
    TransparentRect *overlay = grid();
    QCOMPARE(overlay->findChildren<VideoCellWidget *>().size(), 396);
    auto *layout = qobject_cast<QGridLayout *>(overlay->layout());
    // Numbers run row by row with 22 cells to a row, so row 2, column 5 is 2 * 22 + 5 = 49, and
    // 396 cells make 18 rows.
    QCOMPARE(layout->itemAtPosition(2, 5)->widget(), overlay->cell(49));
    QVERIFY(areaOf(overlay).isEmpty());
    // A new cell carries no style until an area is loaded.
    QVERIFY(overlay->cell(0)->styleSheet().isEmpty());
}

void TestConfigVideoWin::loadArea_data()
{
    QTest::addColumn<Area>("given");
    QTest::addColumn<Area>("selected");
    QTest::newRow("ascending") << Area { 3, 25, 395 } << Area { 3, 25, 395 };
    // Cell numbers end at 395, so 400 is dropped; the repeated 3 counts once, and the result comes
    // back in ascending order.
    QTest::newRow("unordered, repeated, outside") << Area { 25, 3, 3, 400 } << Area { 3, 25 };
    QTest::newRow("negative") << Area { -1, 0 } << Area { 0 };
    QTest::newRow("empty") << Area {} << Area {};
}

void TestConfigVideoWin::loadArea()
{
    QFETCH(Area, given);
    QFETCH(Area, selected);
    m_preview->initTransparentRect(false);
    TransparentRect *overlay = grid();
    // A first load leaves 100 and 101 selected, so a load that added to the old area instead of
    // replacing it would fail, even in the row with nothing to select.
    overlay->setMotionArea({ 100, 101 });
    overlay->setMotionArea(given);
    QCOMPARE(areaOf(overlay), selected);
    for (int number = 0; number < TransparentRect::kCellCount; ++number) {
        const bool isSelected = selected.contains(number);
        QCOMPARE(overlay->cell(number)->styleSheet(),
            QLatin1String(isSelected ? VideoCellWidget::kSelectedStyle : VideoCellWidget::kUnselectedStyle));
    }
}

void TestConfigVideoWin::dragsOverGrid()
{
    m_preview->initTransparentRect(false);
    TransparentRect *overlay = grid();
    overlay->setMotionArea({ 23 });
    // Cells 0, 1, 22, 23: a mixed drag selects all, the same drag clears them.
    drag(overlay, centreOf(overlay, 0), centreOf(overlay, 23));
    QCOMPARE(areaOf(overlay), (Area { 0, 1, 22, 23 }));
    // The window is shaped to the selected cells' strokes: the video shows
    // through the rest, even between a selected cell's hatch lines.
    const QRegion shape = overlay->windowShape();
    QVERIFY(shape.contains(overlay->cell(0)->geometry().topLeft()));
    QVERIFY(!shape.contains(centreOf(overlay, 100)));
    // Cell 2 starts the first column to the right of the selected ones and cell 44 = 2 * 22 the
    // first row below them, so the shape may not reach beyond the block of four cells.
    QVERIFY(shape.boundingRect().right() < overlay->cell(2)->geometry().left());
    QVERIFY(shape.boundingRect().bottom() < overlay->cell(44)->geometry().top());
    drag(overlay, centreOf(overlay, 23), centreOf(overlay, 0));
    QVERIFY(areaOf(overlay).isEmpty());
    // A drag straight down one column.
    drag(overlay, centreOf(overlay, 5), centreOf(overlay, 49));
    QCOMPARE(areaOf(overlay), (Area { 5, 27, 49 }));
    // The right button shows no band and changes nothing.
    drag(overlay, centreOf(overlay, 100), centreOf(overlay, 200), Qt::RightButton);
    QCOMPARE(areaOf(overlay), (Area { 5, 27, 49 }));
    QVERIFY(!overlay->rubberBand() || !overlay->rubberBand()->isVisible());
}

void TestConfigVideoWin::handOverFromPlayRect()
{
    m_preview->initTransparentRect(false);
    TransparentRect *overlay = grid();
    QWidget *playRect = m_preview->videoWindow()->getPlayRectWidget();
    QVERIFY(playRect);
    for (int number : { 3, 25 }) {
        // The two widgets have their own origins, so the cell's centre goes through global
        // coordinates. A press and release on one spot selects that single cell, and the second
        // click adds 25 to 3 rather than replacing it.
        const QPoint at = playRect->mapFromGlobal(overlay->mapToGlobal(centreOf(overlay, number)));
        QTest::mousePress(playRect, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(playRect, Qt::LeftButton, Qt::NoModifier, at);
    }
    QCOMPARE(areaOf(overlay), (Area { 3, 25 }));
}

void TestConfigVideoWin::dragFromStrokeToPicture()
{
    m_preview->initTransparentRect(false);
    TransparentRect *overlay = grid();
    overlay->setMotionArea({ 0, 1 });
    QWidget *playRect = m_preview->videoWindow()->getPlayRectWidget();
    // The press lands on the stroke of selected cell 0, the release over
    // the picture above cell 1: one drag over two selected cells clears them.
    VideoCellWidget *cell = overlay->cell(0);
    QTest::mousePress(cell, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(playRect, Qt::LeftButton, Qt::NoModifier, playRect->mapFromGlobal(overlay->mapToGlobal(centreOf(overlay, 1))));
    QVERIFY(areaOf(overlay).isEmpty());
}

void TestConfigVideoWin::playWithoutChannel()
{
    m_sink.clear();
    // The message must be announced before the call. QtTest also fails the test if it does not
    // appear, so this line checks the debug text as well as silencing it.
    QTest::ignoreMessage(QtDebugMsg, "ChannelId is NULL!");
    m_preview->playStream(1);
    QVERIFY(m_sink.commands().isEmpty());
}

CORVANE_TEST_MAIN(TestConfigVideoWin)
#include "tst_configvideowin.moc"
