/*
 * Keeps an overlay window cut down to the pixels it paints while it still receives mouse input
 * from the widgets it covers. Placement positions the window inside its parent and installs the
 * object as event filter on the widgets beneath; eventFilter() then hands their mouse events to
 * the overlay's own handlers. For painting, repaintOverlay() recomputes m_shape and schedules an
 * update, and applyShape() passes the stored shape to the native window once there is one.
 * m_bForwardedPress links a forwarded press to its release.
 */
#include "BaseTransParentRect.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QMouseEvent>
#include <QWindow>

namespace {
// A shape with no pixel inside the window. An empty region would clear
// the shape instead, and the whole window would cover the video.
const QRect kNothingShown(-1, -1, 1, 1);

// Both far edges count as inside: in a width of 100, x may run from 0 to 100.
bool isInside(const QPoint &pos, const QSize &size)
{
    return pos.x() >= 0 && pos.x() <= size.width() && pos.y() >= 0 && pos.y() <= size.height();
}
} // namespace

BaseTransParentRect::BaseTransParentRect(QWidget *parent)
    : BaseWidget(parent, Qt::WindowFlags())
{
    setAttribute(Qt::WA_NativeWindow);
    m_shape = QRegion(kNothingShown);
}

bool BaseTransParentRect::event(QEvent *event)
{
    const bool handled = BaseWidget::event(event);
    // The native window exists from the first show on, and is made anew
    // when the overlay changes its parent window.
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
        applyShape();
    return handled;
}

void BaseTransParentRect::applyShape()
{
    // Without a native window yet the shape just waits in m_shape, and event() applies it on show.
    if (QWindow *window = windowHandle())
        window->setMask(m_shape);
}

void BaseTransParentRect::setGeometry(QRect screenRect)
{
    QRect placed = screenRect;
    // Child geometry is relative to the parent, so only the corner is mapped and the size stays.
    // Without a parent, screen coordinates already fit.
    if (QWidget *host = parentWidget())
        placed.moveTopLeft(host->mapFromGlobal(screenRect.topLeft()));
    QWidget::setGeometry(placed);
    raise();
    watchWidgetsBelow();
}

void BaseTransParentRect::watchWidgetsBelow()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    QList<QWidget *> candidates = host->findChildren<QWidget *>();
    candidates.prepend(host);
    const QRect area = geometry();
    for (QWidget *widget : qAsConst(candidates)) {
        if (widget == this || isAncestorOf(widget) || widget->isWindow())
            continue;
        if (widget != host) {
            // findChildren() also returns nested widgets, whose own positions are relative to
            // their direct parent; mapping to the host makes them comparable with geometry().
            const QRect inHost(widget->mapTo(host, QPoint(0, 0)), widget->size());
            if (!inHost.intersects(area))
                continue;
        }
        // Repeated placements don't stack filters: Qt moves an already installed one to the front.
        widget->installEventFilter(this);
        widget->setMouseTracking(true);
    }
}

void BaseTransParentRect::refreshShape()
{
    QRegion shape = paintedRegion().intersected(rect());
    if (shape.isEmpty())
        shape = QRegion(kNothingShown);
    if (shape == m_shape)
        return;
    m_shape = shape;
    applyShape();
}

void BaseTransParentRect::repaintOverlay()
{
    refreshShape();
    if (!updatesEnabled() && !m_bWarnedNoUpdates) {
        // A live window switches its play rectangle's updates off while
        // video plays, and with them those of every child.
        qWarning() << "BaseTransParentRect::repaintOverlay: updates are off in" << parentWidget()
                   << "- the overlay cannot repaint; give it a parent that keeps them";
        m_bWarnedNoUpdates = true;
    }
    // Must follow refreshShape(), because changedArea() reports what the latest paintedRegion()
    // call found.
    update(changedArea());
}

bool BaseTransParentRect::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    if ((!isMouse && type != QEvent::ContextMenu) || !watched->isWidgetType() || !isVisible())
        return BaseWidget::eventFilter(watched, event);
    auto *source = static_cast<QWidget *>(watched);
    if (source == this || isAncestorOf(source))
        return BaseWidget::eventFilter(watched, event);
    if (type == QEvent::ContextMenu) {
        // The right button belongs to the overlay over the picture; the
        // window below must not open its menu as well.
        const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // True swallows the menu request; outside the overlay the widget below still gets it.
        return isInside(mapFromGlobal(source->mapToGlobal(menuEvent->pos())), size());
    }
    return forwardMouseEvent(source, static_cast<QMouseEvent *>(event));
}

bool BaseTransParentRect::forwardMouseEvent(QWidget *source, QMouseEvent *event)
{
    // The source's origin in overlay coordinates: with an offset of (30, 20), an event at (5, 5)
    // lands at (35, 25).
    const QPoint offset = mapFromGlobal(source->mapToGlobal(QPoint(0, 0)));
    const QPoint pos = event->pos() + offset;
    const bool inside = isInside(pos, size());
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        // A release whose press was not forwarded belongs to the widget below.
        if (!m_bForwardedPress)
            return false;
        // buttons() no longer includes the button just released, so with two held the flag
        // survives until the second goes up.
        if (event->buttons() == Qt::NoButton)
            m_bForwardedPress = false;
    } else if (!inside) {
        return false;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        m_bForwardedPress = true;
    // Only the local position is remapped; window and screen positions stay those of the original
    // event.
    QMouseEvent mapped(type, event->localPos() + QPointF(offset), event->windowPos(), event->screenPos(),
        event->button(), event->buttons(), event->modifiers(), event->source());
    mapped.setTimestamp(event->timestamp());
    // The handlers are called directly, so the copy does not pass through event() or the filters
    // again.
    switch (type) {
    case QEvent::MouseButtonPress:
        mousePressEvent(&mapped);
        break;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClickEvent(&mapped);
        break;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(&mapped);
        break;
    default:
        mouseMoveEvent(&mapped);
        break;
    }
    return true;
}
