// bench_ruledrawing: the rule-drawing overlay's work per event on a
// 1920 x 1080 overlay in mode 104 with four finished 32-point polygons and
// an open 31-point polygon. Run it from a Release build on an X display
// (Xvfb will do): the shape is a real X window shape there.
//
//   mouseMove      one mouse move over the overlay: the cursor follows,
//                  the window's shape is rebuilt, a repaint is asked for
//   wouldBeVertex  the simplicity and crossing tests a click there would run
//   shapeRebuild   the shape alone (paint into coverage, region, mask)
//   paint          one paint of the whole overlay
//   moveAndPaint   a mouse move and the paint of the area it changed
//   drawingOnly    the paint event's drawing alone, into an image

#include "DrawGeometry.h"
#include "DrawPainter.h"
#include "DrawTransParentRect.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <QtTest>

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A ring of points around a centre, in percent; a starred one alternates
// between two radii (still simple).
QPolygonF ring(QPointF centre, double radiusX, double radiusY, int points, bool starred = true)
{
    QPolygonF polygon;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * M_PI * i / points;
        const double scale = starred && i % 2 ? 0.8 : 1.0;
        polygon.append(
            centre + QPointF(std::cos(angle) * radiusX * scale, std::sin(angle) * radiusY * scale));
    }
    return polygon;
}

void send(QWidget *to, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, to->mapToGlobal(at.toPoint()),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

// Converts a shape accessor into a protected-member call for the benchmark.
class Overlay : public DrawTransParentRect
{
public:
    using DrawTransParentRect::DrawTransParentRect;
    void rebuildShape() { refreshShape(); }
    QRect lastChange() const { return changedArea(); }
};
} // namespace

class BenchRuleDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mouseMove();
    void wouldBeVertex();
    void shapeRebuild();
    void paint();
    void moveAndPaint();
    void drawingOnly();
    void paintOfAnUpdate();
    void cleanupTestCase();

private:
    QWidget *m_host = nullptr;
    Overlay *m_overlay = nullptr;
    QPointF m_cursor;
};

void BenchRuleDrawing::initTestCase()
{
    m_host = new QWidget;
    m_host->resize(kWidth, kHeight);
    m_overlay = new Overlay(m_host);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    m_overlay->setGeometry(QRect(m_host->mapToGlobal(QPoint(0, 0)), QSize(kWidth, kHeight)));
    m_overlay->show();
    m_overlay->setDrawMode(DrawShapeManager::PolygonMode);
    m_overlay->setPolygons({ ring({ 20, 22 }, 15, 17, 32), ring({ 80, 22 }, 15, 17, 32),
        ring({ 20, 78 }, 15, 17, 32), ring({ 80, 78 }, 15, 17, 32) });
    QCOMPARE(m_overlay->manager().shapes().size(), 4);
    // The open polygon: 31 vertices clicked on an ellipse in the middle (a
    // convex outline, so its closing edge never crosses it).
    const QPolygonF open = ring({ 50, 50 }, 12, 20, 31, false);
    for (const QPointF &vertex : open) {
        const QPointF at(vertex.x() * kWidth / 100, vertex.y() * kHeight / 100);
        send(m_overlay, QEvent::MouseButtonPress, at);
        send(m_overlay, QEvent::MouseButtonRelease, at);
    }
    QCOMPARE(m_overlay->manager().current().pointCount(), 31);
    m_cursor = QPointF(kWidth * 0.5, kHeight * 0.5);
    QCoreApplication::processEvents();
}

void BenchRuleDrawing::mouseMove()
{
    int step = 0;
    QBENCHMARK
    {
        send(m_overlay, QEvent::MouseMove, m_cursor + QPointF(step % 40, step % 30));
        ++step;
    }
}

void BenchRuleDrawing::wouldBeVertex()
{
    DrawShapeManager &manager = m_overlay->manager();
    bool refused = false;
    QBENCHMARK
    {
        DrawShape candidate = manager.current();
        candidate.addPoint(DrawPoint(1000, float(m_cursor.x()), float(m_cursor.y())));
        const QVector<DrawShape> listed = manager.shapes();
        bool crossing = !DrawGeometry::isSimple(candidate);
        for (int i = 0; !crossing && i < listed.size(); ++i)
            crossing = DrawGeometry::crosses(candidate, listed.at(i));
        refused = crossing;
    }
    Q_UNUSED(refused);
}

void BenchRuleDrawing::shapeRebuild()
{
    QBENCHMARK
    {
        m_overlay->rebuildShape();
    }
}

void BenchRuleDrawing::paint()
{
    // What a move's update() leads to: the overlay's rectangle composed and
    // flushed to its window, which the X server clips to the shape.
    QBENCHMARK
    {
        m_overlay->repaint();
    }
}

void BenchRuleDrawing::moveAndPaint()
{
    // A move and the paint its update leads to (the working figure's area).
    int step = 0;
    QBENCHMARK
    {
        send(m_overlay, QEvent::MouseMove, m_cursor + QPointF(step % 40, step % 30));
        m_overlay->repaint(m_overlay->lastChange());
        ++step;
    }
}

void BenchRuleDrawing::drawingOnly()
{
    // The paint event's own drawing, into an image, without Qt's
    // composition and flush.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    DrawPainter drawPainter;
    DrawShapeManager &manager = m_overlay->manager();
    QBENCHMARK
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawPainter.setPainter(&painter);
        manager.setPainter(&drawPainter);
        manager.paint();
        manager.setPainter(nullptr);
    }
}

void BenchRuleDrawing::paintOfAnUpdate()
{
    // The region Qt hands to the paint event after a move's update().
    struct Probe : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted = static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } probe;
    m_overlay->installEventFilter(&probe);
    send(m_overlay, QEvent::MouseMove, m_cursor);
    QTRY_VERIFY(!probe.painted.isEmpty());
    m_overlay->removeEventFilter(&probe);
    qInfo("painted after an update: %d rectangles, bounds %dx%d, shape bounds %dx%d",
        probe.painted.rectCount(), probe.painted.boundingRect().width(),
        probe.painted.boundingRect().height(), m_overlay->windowShape().boundingRect().width(),
        m_overlay->windowShape().boundingRect().height());
}

void BenchRuleDrawing::cleanupTestCase()
{
    delete m_host;
}

QTEST_MAIN(BenchRuleDrawing)
#include "bench_ruledrawing.moc"
