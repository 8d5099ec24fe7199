#include "DrawTransParentRect.h"

#include "CoverageRegion.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

namespace {
constexpr int kFormWidth = 400;
constexpr int kFormHeight = 300;
// Strokes and discs are widened by this much in the window's shape, so
// antialiased edges are never cut.
constexpr qreal kShapeGrowth = 2.0;
// The rubber band's frame in the shape: its outline, widened the same way.
constexpr int kBandFrame = 2;
} // namespace

DrawTransParentRect::DrawTransParentRect(QWidget *parent)
    : BaseTransParentRect(parent)
{
    setupForm();
    m_shapePainter.setStrokeGrowth(kShapeGrowth);
    syncSize();
}

DrawTransParentRect::~DrawTransParentRect() = default;

void DrawTransParentRect::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DrawTransParentRect"));
    resize(kFormWidth, kFormHeight);
    setWindowTitle(tr("Form"));
    QMetaObject::connectSlotsByName(this);
}

void DrawTransParentRect::syncSize()
{
    m_manager.resize(width(), height());
}

bool DrawTransParentRect::isInside(const QPoint &pos) const
{
    return pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
}

void DrawTransParentRect::setDrawMode(int mode)
{
    m_manager.setDrawMode(mode);
    m_nMode = mode;
}

void DrawTransParentRect::clearArea(bool all)
{
    const int selected = m_manager.clearArea(all);
    repaintOverlay();
    if (!all && selected != 0)
        emit selectLine(selected);
}

void DrawTransParentRect::setDoubleLines(const QVector<DrawDoubleLineInfo> &lines)
{
    syncSize();
    m_manager.setDoubleLines(lines, width(), height());
}

void DrawTransParentRect::setLines(const QVector<DrawLineInfo> &lines)
{
    syncSize();
    const int selected = m_manager.setLines(lines, width(), height());
    emit selectLine(selected);
    repaintOverlay();
}

void DrawTransParentRect::setPolygons(const QVector<QPolygonF> &polygons)
{
    syncSize();
    m_manager.setPolygons(polygons, width(), height());
}

void DrawTransParentRect::getDoubleLines(QVector<DrawDoubleLineInfo> &lines)
{
    syncSize();
    m_manager.getDoubleLines(lines, width(), height());
}

void DrawTransParentRect::getLines(QVector<DrawLineInfo> &lines)
{
    syncSize();
    m_manager.getLines(lines, width(), height());
}

void DrawTransParentRect::getPolygons(QVector<QPolygonF> &polygons)
{
    syncSize();
    m_manager.getPolygons(polygons, width(), height());
}

bool DrawTransParentRect::setDirection(int direction)
{
    return m_manager.setDirection(direction);
}

void DrawTransParentRect::setLineDirection(int shapeId, int direction)
{
    m_manager.setLineDirection(shapeId, direction);
    repaintOverlay();
}

void DrawTransParentRect::setMaxShapeCount(int count)
{
    m_manager.setMaxShapeCount(count);
}

void DrawTransParentRect::setMaxPointCount(int count)
{
    m_manager.setMaxPointCount(count);
}

void DrawTransParentRect::setGeometry(QRect screenRect)
{
    BaseTransParentRect::setGeometry(screenRect);
    syncSize();
    repaintOverlay();
}

void DrawTransParentRect::resizeEvent(QResizeEvent *event)
{
    BaseTransParentRect::resizeEvent(event);
    syncSize();
    refreshShape();
}

QRegion DrawTransParentRect::paintedRegion()
{
    if (width() <= 0 || height() <= 0)
        return QRegion();
    if (m_coverage.size() != size())
        m_coverage = QImage(size(), QImage::Format_Alpha8);
    m_coverage.fill(0);
    {
        QPainter painter(&m_coverage);
        m_shapePainter.setPainter(&painter);
        m_manager.setPainter(&m_shapePainter);
        m_manager.paint();
        m_manager.setPainter(nullptr);
        m_shapePainter.setPainter(nullptr);
    }
    QRegion region = CoverageRegion::fromImage(m_coverage, m_coverage.rect());
    if (m_pRubberBand && m_pRubberBand->isVisible()) {
        const QRect band = m_pRubberBand->geometry();
        const QRegion outer(band.adjusted(-1, -1, 1, 1));
        region += outer.subtracted(QRegion(band.adjusted(kBandFrame, kBandFrame, -kBandFrame, -kBandFrame)));
    }
    return region;
}

void DrawTransParentRect::mousePressEvent(QMouseEvent *event)
{
    if (!isInside(event->pos()))
        return;
    const float x = float(event->localPos().x());
    const float y = float(event->localPos().y());
    if (event->button() == Qt::LeftButton) {
        if (m_nMode == DrawShapeManager::RectangleMode) {
            m_bandOrigin = event->pos();
            if (!m_pRubberBand)
                m_pRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
            m_pRubberBand->setGeometry(QRect(m_bandOrigin, QSize()));
            m_pRubberBand->show();
        }
        const int result = m_manager.mousePress(x, y);
        emit selectLine(result != 0 && result != DrawShape::kNone ? result : -1);
    } else if (event->button() == Qt::RightButton) {
        m_manager.rightPress(x, y);
    } else {
        return;
    }
    repaintOverlay();
}

void DrawTransParentRect::mouseMoveEvent(QMouseEvent *event)
{
    if (!isInside(event->pos()))
        return;
    if (m_pRubberBand)
        m_pRubberBand->setGeometry(QRect(m_bandOrigin, event->pos()).normalized());
    m_manager.mouseMove(float(event->localPos().x()), float(event->localPos().y()), width());
    repaintOverlay();
}

void DrawTransParentRect::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isInside(event->pos())) {
        m_manager.mouseReleaseOutside();
        return;
    }
    const float x = float(event->localPos().x());
    const float y = float(event->localPos().y());
    if (event->button() == Qt::LeftButton) {
        if (m_pRubberBand)
            m_pRubberBand->hide();
        const int result = m_manager.mouseRelease(x, y);
        if (result != 0)
            emit selectLine(result);
    } else if (event->button() == Qt::RightButton) {
        m_manager.rightRelease(x, y);
    }
    repaintOverlay();
}

void DrawTransParentRect::paintEvent(QPaintEvent *event)
{
    if (!isVisible())
        return;
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_drawPainter.setPainter(&painter);
        m_manager.setPainter(&m_drawPainter);
        m_manager.paint();
        m_manager.setPainter(nullptr);
        m_drawPainter.setPainter(nullptr);
    }
    QWidget::paintEvent(event);
}
