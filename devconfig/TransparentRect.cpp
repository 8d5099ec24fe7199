/*
 * Lets the operator mark grid cells with the mouse and cuts the window to what is painted. The
 * cells' own selected flags are the only record of the area; getMotionArea and setMotionArea read
 * and write them directly. A drag runs through press, move and release, and the visible rubber
 * band is the mark that one is under way. Whenever the selection or the band changes,
 * repaintOverlay has to follow, because paintedRegion derives the shape from both.
 */
#include "TransparentRect.h"

#include "CoverageRegion.h"
#include "VideoCellWidget.h"

#include <QGridLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>

TransparentRect::TransparentRect(QWidget *parent)
    : BaseTransParentRect(parent)
{
    setObjectName(QStringLiteral("TransparentRect"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    initForm();
}

// The cells are keyed by number, row 2 and column 5 giving 2 * 22 + 5 = 49, and the layout
// stretches them with the window.
void TransparentRect::initForm()
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_cells.clear();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto *cell = new VideoCellWidget(this);
            layout->addWidget(cell, row, column, 1, 1);
            m_cells.insert(row * kColumns + column, cell);
        }
    }
}

// The map iterates by ascending key, which gives the order of the result.
void TransparentRect::getMotionArea(QVector<int> &area)
{
    area.clear();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value()->isSelected())
            area.append(it.key());
    }
}

void TransparentRect::setMotionArea(QVector<int> area)
{
    // Matched as a set: a device listing its cells in another order must not
    // lose the rest of its area at the next write.
    std::vector<bool> listed(kCellCount, false);
    for (int number : qAsConst(area)) {
        // The check comes before the indexing: -1 or 396 would address memory outside the vector.
        if (number >= 0 && number < kCellCount)
            listed[number] = true;
    }
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (listed[it.key()])
            it.value()->setSelected();
        else
            it.value()->setUnselected(false);
    }
    repaintOverlay();
}

QRegion TransparentRect::paintedRegion()
{
    // An image of no size can't be painted on.
    if (size().isEmpty())
        return QRegion();
    // Coverage, not a bitmap: a mono image's pixel values and a bitmap's
    // set bits are easily taken the wrong way round, and a shape covering
    // the whole window hides the video under it.
    QImage coverage(size(), QImage::Format_Alpha8);
    coverage.fill(Qt::transparent);
    {
        // The inner braces end the painter before the image is read below.
        QPainter painter(&coverage);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        for (VideoCellWidget *cell : qAsConst(m_cells)) {
            if (!cell->isSelected())
                continue;
            // Saving and restoring keeps one cell's shift and clip from adding to the next one's.
            painter.save();
            painter.translate(cell->geometry().topLeft());
            // The hatch lines run past the cell and have to be cut. In a cell of 20 by 15, the
            // line at offset 30 goes from (30, 0) to (16, 14), and only its lower end lies inside.
            painter.setClipRect(QRect(QPoint(0, 0), cell->size()));
            VideoCellWidget::drawSelectedStrokes(painter, cell->size());
            painter.restore();
        }
        if (m_rubberBand && m_rubberBand->isVisible()) {
            const QRect band = m_rubberBand->geometry();
            // A band has no area right after the press. The outline is drawn one pixel smaller
            // because the pen adds one: a band 10 wide is drawn as 9 and covers 10 columns.
            if (band.width() > 0 && band.height() > 0)
                painter.drawRect(band.adjusted(0, 0, -1, -1));
        }
    }
    return CoverageRegion::fromImage(coverage, coverage.rect());
}

void TransparentRect::resizeEvent(QResizeEvent *event)
{
    BaseTransParentRect::resizeEvent(event);
    // The cells move and grow with the window, so a shape made for the old size no longer fits
    // them.
    refreshShape();
}

bool TransparentRect::event(QEvent *event)
{
    // Presses forwarded from the widgets below call the handlers directly;
    // only the overlay's own pass through here.
    if (event->type() == QEvent::MouseButtonPress)
        m_bDirectPress = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        m_bDirectPress = false;
    return BaseTransParentRect::event(event);
}

// While a press that began on the overlay is held, takes over moves and releases that other
// widgets receive. The overlay and its descendants are left out, as their events take the normal
// way.
bool TransparentRect::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_bDirectPress && watched->isWidgetType() && watched != this && !isAncestorOf(static_cast<QWidget *>(watched))
        && (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        auto *source = static_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Shifts the position into overlay coordinates: with the source's corner 200 right of and
        // 100 below the overlay's, (5, 7) becomes (205, 107).
        const QPointF pos = mouse->localPos() + QPointF(mapFromGlobal(source->mapToGlobal(QPoint(0, 0))));
        QMouseEvent mapped(type, pos, mouse->windowPos(), mouse->screenPos(), mouse->button(), mouse->buttons(),
            mouse->modifiers(), mouse->source());
        if (type == QEvent::MouseMove) {
            mouseMoveEvent(&mapped);
        } else {
            // The handler is called directly here, bypassing event(), so the flag must be cleared
            // by hand.
            m_bDirectPress = false;
            mouseReleaseEvent(&mapped);
        }
        // Consumed, so that the other widget doesn't act on it too.
        return true;
    }
    return BaseTransParentRect::eventFilter(watched, event);
}

void TransparentRect::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint = event->pos();
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    // An empty band is shown at once, since a release without any move also needs a visible band
    // to count as a click.
    m_rubberBand->setGeometry(QRect(m_pressPoint, QSize()));
    m_rubberBand->show();
    repaintOverlay();
}

void TransparentRect::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_rubberBand || !m_rubberBand->isVisible())
        return;
    // Dragging up or left gives a negative size, which normalized() turns round.
    m_rubberBand->setGeometry(QRect(m_pressPoint, event->pos()).normalized());
    repaintOverlay();
}

void TransparentRect::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_rubberBand || !m_rubberBand->isVisible() || event->button() != Qt::LeftButton)
        return;
    // Hidden before the repaint, which would otherwise keep its outline in the shape, and so that
    // later moves are ignored.
    m_rubberBand->hide();
    const QPoint releasePoint = event->pos();
    const QRect spanned(QPoint(std::min(m_pressPoint.x(), releasePoint.x()), std::min(m_pressPoint.y(), releasePoint.y())),
        QPoint(std::max(m_pressPoint.x(), releasePoint.x()), std::max(m_pressPoint.y(), releasePoint.y())));
    QVector<VideoCellWidget *> covered;
    for (VideoCellWidget *cell : qAsConst(m_cells)) {
        // Right and bottom edges included on both sides.
        const QRect area = cell->geometry();
        // right() is the last pixel inside, hence the + 1: a cell covering x 0 to 19 is still
        // touched by a span starting at 20.
        if (area.left() <= spanned.right() && area.right() + 1 >= spanned.left()
            && area.top() <= spanned.bottom() && area.bottom() + 1 >= spanned.top())
            covered.append(cell);
    }
    // Decided before the loop, which changes the flags. With 3 of 5 cells selected the other 2 are
    // added; with no cell covered the result is true and the loop has nothing to do.
    const bool allSelected = std::all_of(covered.cbegin(), covered.cend(),
        [](const VideoCellWidget *cell) { return cell->isSelected(); });
    for (VideoCellWidget *cell : qAsConst(covered)) {
        if (!allSelected && !cell->isSelected())
            cell->setSelected();
        else if (allSelected)
            cell->setUnselected(false);
    }
    repaintOverlay();
}
