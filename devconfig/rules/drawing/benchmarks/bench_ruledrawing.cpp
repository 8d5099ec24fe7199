// bench_ruledrawing: the rule-drawing overlay's work per event on a
// 1920 x 1080 overlay in mode 104 with four finished 32-point polygons and
// an open 31-point polygon, on the offscreen platform (run it with
// QT_QPA_PLATFORM=offscreen, from a Release build).
//
//   mouseMove      one mouse move over the overlay: the cursor follows,
//                  the window's shape is rebuilt, a repaint is asked for
//   wouldBeVertex  the simplicity and crossing tests a click there would run
//   shapeRebuild   the shape alone (paint into coverage, region, mask)
//   paint          one paint of the overlay with its shape

#include "DrawGeometry.h"
#include "DrawTransParentRect.h"

#include <QMouseEvent>
#include <QtMath>
#include <QtTest>

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 32-point star-shaped (simple) ring around a centre, in percent.
QPolygonF ring(QPointF centre, double radiusX, double radiusY, int points)
{
    QPolygonF polygon;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * M_PI * i / points;
        const double scale = i % 2 ? 0.8 : 1.0;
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
    // The open polygon: 31 vertices clicked on a ring in the middle.
    const QPolygonF open = ring({ 50, 50 }, 12, 20, 31);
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
    QBENCHMARK
    {
        m_overlay->repaint();
    }
}

void BenchRuleDrawing::cleanupTestCase()
{
    delete m_host;
}

QTEST_MAIN(BenchRuleDrawing)
#include "bench_ruledrawing.moc"
