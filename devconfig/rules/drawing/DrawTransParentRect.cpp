/*
 * Passes mouse events and loading calls on to a DrawShapeManager, reports line selection through
 * selectLine, and draws the result on a see-through widget. The same figures are painted for two
 * purposes: into an alpha image, from which paintedRegion derives the area they cover, and onto
 * the screen in paintEvent. Both paths keep the finished figures cached under a hash and redo them
 * when it changes, while the working figure is painted afresh. The manager must know the widget's
 * current size before figures are converted or painted, which is why syncSize comes first in so
 * many methods.
 */
#include "DrawTransParentRect.h"

#include "CoverageRegion.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kFormWidth = 400;
constexpr int kFormHeight = 300;
// Strokes and discs are widened by this much in the window's shape, so
// antialiased edges are never cut.
constexpr qreal kShapeGrowth = 2.0;
// The rubber band's frame in the shape: its outline, widened the same way.
constexpr int kBandFrame = 2;
// The layer of finished figures is reused in tiles of this size.
constexpr int kLayerTile = 32;

// Runs of neighbouring tiles on a row that hold at least one pixel that is
// not fully transparent.
QVector<QRect> paintedSpans(const QImage &layer)
{
    QVector<QRect> spans;
    // Rounds up, so a partly filled tile at the right edge counts too: a width of 400 gives 13
    // columns, the last one covering pixels 384 to 399.
    const int columns = (layer.width() + kLayerTile - 1) / kLayerTile;
    QVector<char> used(columns);
    for (int top = 0; top < layer.height(); top += kLayerTile) {
        const int bottom = qMin(top + kLayerTile, layer.height());
        std::fill(used.begin(), used.end(), 0);
        for (int y = top; y < bottom; ++y) {
            // Reads a pixel as one 32-bit word, so the layer must have a 32-bit format. With
            // premultiplied alpha a fully transparent pixel is 0 in all its channels, which makes
            // the test against 0 below sufficient.
            const auto *line = reinterpret_cast<const quint32 *>(layer.constScanLine(y));
            for (int column = 0; column < columns; ++column) {
                if (used[column])
                    continue;
                const int end = qMin((column + 1) * kLayerTile, layer.width());
                for (int x = column * kLayerTile; x < end; ++x) {
                    if (line[x] != 0) {
                        used[column] = 1;
                        break;
                    }
                }
            }
        }
        for (int column = 0; column < columns; ++column) {
            if (!used[column])
                continue;
            int last = column;
            while (last + 1 < columns && used[last + 1])
                ++last;
            const int right = qMin((last + 1) * kLayerTile, layer.width());
            // QRect takes both corners as inclusive, hence the -1 on each.
            spans.append(QRect(QPoint(column * kLayerTile, top), QPoint(right - 1, bottom - 1)));
            column = last;
        }
    }
    return spans;
}
} // namespace

DrawTransParentRect::DrawTransParentRect(QWidget *parent)
    : BaseTransParentRect(parent)
{
    setupForm();
    m_shapePainter.setStrokeGrowth(kShapeGrowth);
    // A hidden widget gets its resize event only when it is about to be shown, so the manager is
    // told the form's size here.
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

// The far edges count as inside: at a width of 400, x = 400 is accepted and 401 is not, so a drag
// may end right on the border.
bool DrawTransParentRect::isInside(const QPoint &pos) const
{
    return pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
}

// The mode is held twice: the manager's copy drives editing and painting, and m_nMode decides
// about the rubber band in mousePressEvent. Change both together.
void DrawTransParentRect::setDrawMode(int mode)
{
    m_manager.setDrawMode(mode);
    m_nMode = mode;
}

void DrawTransParentRect::clearArea(bool all)
{
    const int selected = m_manager.clearArea(all);
    repaintOverlay();
    // Reports the line that took over the selection. Nothing is emitted when no line is left or
    // when everything was cleared.
    if (!all && selected != 0)
        emit selectLine(selected);
}

// Unlike setLines, this neither emits selectLine nor asks for a repaint.
void DrawTransParentRect::setDoubleLines(const QVector<DrawDoubleLineInfo> &lines)
{
    syncSize();
    m_manager.setDoubleLines(lines, width(), height());
}

void DrawTransParentRect::setLines(const QVector<DrawLineInfo> &lines)
{
    syncSize();
    const int selected = m_manager.setLines(lines, width(), height());
    // Emitted for an empty list too, with -1.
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
    // The figures must be rescaled before the shape is worked out from them again.
    syncSize();
    refreshShape();
}

// Wipes the area in the alpha image, paints the given parts into it and turns the covered pixels
// into a region. Pixels outside the area keep what earlier calls left there and are not read.
QRegion DrawTransParentRect::coverageOf(int parts, const QRect &area)
{
    const QRect within = area.intersected(m_coverage.rect());
    if (within.isEmpty())
        return QRegion();
    for (int y = within.top(); y <= within.bottom(); ++y)
        std::memset(m_coverage.scanLine(y) + within.left(), 0, size_t(within.width()));
    {
        // The painter lives in its own block, so it has finished before the image is read. Both
        // holders are reset inside the block, as they would otherwise keep a pointer to a
        // destroyed painter.
        QPainter painter(&m_coverage);
        painter.setClipRect(within);
        m_shapePainter.setPainter(&painter);
        m_manager.setPainter(&m_shapePainter);
        m_manager.paint(parts);
        m_manager.setPainter(nullptr);
        m_shapePainter.setPainter(nullptr);
    }
    return CoverageRegion::fromImage(m_coverage, within);
}

quint64 DrawTransParentRect::finishedFiguresKey()
{
    // FNV-1a over everything the finished figures are painted from.
    quint64 key = 14695981039346656037ull;
    const auto mix = [&key](quint64 value) {
        key ^= value;
        key *= 1099511628211ull;
    };
    mix(quint64(m_manager.effectiveMode()));
    mix(quint64(width()) << 32 | quint64(height()));
    for (const DrawShape &figure : m_manager.shapes()) {
        // The cast to quint32 keeps a negative state from spreading its sign bits over the id in
        // the upper half.
        mix(quint64(figure.id()) << 32 | quint32(figure.state()));
        mix(quint64(figure.direction()) << 32 | (figure.isClosed() ? 1u : 0u));
        for (const DrawPoint &point : figure.points()) {
            quint32 x;
            quint32 y;
            // Copies the exact bits of the floats, so even the smallest move of a point changes
            // the input to the hash.
            std::memcpy(&x, &point.x, sizeof x);
            std::memcpy(&y, &point.y, sizeof y);
            mix(quint64(x) << 32 | y);
        }
        // Marks the end of a figure, so that points moving from one figure to the next do not
        // leave the same sequence.
        mix(0xfeedull);
    }
    return key;
}

// Returns the region covered by figures and rubber band, and leaves in m_changed the area that
// differs from the previous call. The finished figures' region is reused while their key stays the
// same, so dragging a working figure measures only its own bounds.
QRegion DrawTransParentRect::paintedRegion()
{
    if (width() <= 0 || height() <= 0)
        return QRegion();
    if (m_coverage.size() != size()) {
        m_coverage = QImage(size(), QImage::Format_Alpha8);
        m_nFinishedKey = 0;
    }
    const QRect oldWorking = m_workingArea;
    const QRect oldBand = m_bandArea;
    QRegion region;
    if (m_manager.effectiveMode() == DrawShapeManager::DoubleLineMode) {
        // The connectors tie the working figure to the finished ones.
        region = coverageOf(DrawShapeManager::AllParts, m_coverage.rect());
        // The alpha image was used for all parts and m_finishedRegion was not updated, so the key
        // 0 forces a rebuild once the mode changes.
        m_nFinishedKey = 0;
        m_workingArea = QRect();
        m_changed = rect();
    } else {
        const quint64 key = finishedFiguresKey();
        m_changed = QRect();
        if (key != m_nFinishedKey || key == 0) {
            m_finishedRegion = coverageOf(DrawShapeManager::FinishedFigures, m_coverage.rect());
            m_nFinishedKey = key;
            m_changed = rect();
        }
        m_workingArea = m_manager.workingBounds().toAlignedRect().intersected(m_coverage.rect());
        region = m_finishedRegion;
        if (!m_workingArea.isEmpty())
            region += coverageOf(DrawShapeManager::WorkingFigure, m_workingArea);
        // The old area belongs in as well, or the figure's previous position would stay on screen.
        m_changed |= oldWorking | m_workingArea;
    }
    m_bandArea = QRect();
    if (m_pRubberBand && m_pRubberBand->isVisible()) {
        const QRect band = m_pRubberBand->geometry();
        // One pixel outwards here and two inwards below leave a frame three pixels wide. A band at
        // (10, 10) of 100 by 50 gives an outer rectangle at (9, 9) of 102 by 52 and a hole at (12,
        // 12) of 96 by 46.
        m_bandArea = band.adjusted(-1, -1, 1, 1);
        region += QRegion(m_bandArea)
                      .subtracted(QRegion(band.adjusted(kBandFrame, kBandFrame, -kBandFrame, -kBandFrame)));
    }
    m_changed |= oldBand | m_bandArea;
    // Nothing outside the shape before and after shows: a full change
    // repaints only what the two shapes span.
    const QRect bounds = region.boundingRect();
    if (m_changed == rect())
        m_changed = (m_shapeBounds | bounds) & rect();
    m_shapeBounds = bounds;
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
        // Both 0 and kNone become -1, so every left press emits, even one that hits no line.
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
    // normalized() keeps the size positive when the drag goes up or left of the origin.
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

// Adds the point colours to the key: they do not matter to the covered region, but the layer
// stores finished pixels.
quint64 DrawTransParentRect::layerKey()
{
    quint64 key = finishedFiguresKey();
    for (const DrawShape &figure : m_manager.shapes()) {
        for (const DrawPoint &point : figure.points()) {
            key ^= point.colour;
            key *= 1099511628211ull;
        }
    }
    return key;
}

// Returns true when m_layer holds the current finished figures. For new figures the first paint
// only notes the key and returns false, the second builds the layer, and later ones reuse it. The
// starting pen and brush are compared too, because the figures are painted from that state.
bool DrawTransParentRect::prepareLayer(const QPen &startPen, const QBrush &startBrush)
{
    // The layer is made at one image pixel per widget pixel; a scaled
    // screen paints directly rather than scaling the layer up.
    if (m_manager.effectiveMode() == DrawShapeManager::DoubleLineMode || width() <= 0 || height() <= 0
        || devicePixelRatioF() != 1.0) {
        m_nLastPaintKey = 0;
        return false;
    }
    const quint64 key = layerKey();
    const bool isSame = key == m_nLayerKey && m_layer.size() == size() && startPen == m_layerStartPen
        && startBrush == m_layerStartBrush;
    if (isSame)
        return true;
    // Figures seen for the first time are painted directly: while a figure
    // is dragged they change at every paint, and a layer would only add
    // work. The second paint of the same figures makes the layer.
    const bool isStable = key == m_nLastPaintKey;
    m_nLastPaintKey = key;
    if (!isStable)
        return false;
    if (m_layer.size() != size())
        m_layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(Qt::transparent);
    {
        // No clip is set, so the manager paints every finished figure; the layer must be complete,
        // as later paints may show other parts of it.
        QPainter painter(&m_layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(startPen);
        painter.setBrush(startBrush);
        m_drawPainter.setPainter(&painter);
        m_manager.setPainter(&m_drawPainter);
        m_manager.paint(DrawShapeManager::FinishedFigures);
        m_manager.setPainter(nullptr);
        m_drawPainter.setPainter(nullptr);
        // Painting changes pen and brush. paintEvent restores these end values, so the working
        // figure starts from the same state as after direct painting.
        m_layerEndPen = painter.pen();
        m_layerEndBrush = painter.brush();
    }
    m_layerSpans = paintedSpans(m_layer);
    m_nLayerKey = key;
    m_layerStartPen = startPen;
    m_layerStartBrush = startBrush;
    return true;
}

void DrawTransParentRect::paintEvent(QPaintEvent *event)
{
    if (!isVisible())
        return;
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Made explicit, so the editor can leave out figures outside it.
        painter.setClipRect(event->rect());
        int parts = DrawShapeManager::AllParts;
        if (prepareLayer(painter.pen(), painter.brush())) {
            for (const QRect &span : qAsConst(m_layerSpans)) {
                // Layer and widget share coordinates, so one rectangle serves as both source and
                // target.
                const QRect shown = span & event->rect();
                if (!shown.isEmpty())
                    painter.drawImage(shown.topLeft(), m_layer, shown);
            }
            painter.setPen(m_layerEndPen);
            painter.setBrush(m_layerEndBrush);
            // Painting the finished figures again over the layer would make their antialiased
            // edges heavier.
            parts &= ~DrawShapeManager::FinishedFigures;
        }
        m_drawPainter.setPainter(&painter);
        m_manager.setPainter(&m_drawPainter);
        m_manager.paint(parts);
        m_manager.setPainter(nullptr);
        m_drawPainter.setPainter(nullptr);
    }
    QWidget::paintEvent(event);
}
