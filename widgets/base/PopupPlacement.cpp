#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace PopupPlacement {

QRect nextTo(const QSize &size, const QRect &anchor, const QRect &available, int gap, Qt::Alignment side)
{
    const QSize shown = available.isEmpty() ? size : size.boundedTo(available.size());
    const int left = side & Qt::AlignRight ? anchor.right() + 1 - shown.width() : anchor.left();
    QRect result(QPoint(left, anchor.bottom() + 1 + gap), shown);
    if (available.isEmpty())
        return result;
    if (result.bottom() > available.bottom()) {
        // No room below: over the anchor when it fits there, else as low as
        // the screen allows.
        const int above = anchor.top() - gap - shown.height();
        result.moveTop(above >= available.top() ? above : available.bottom() + 1 - shown.height());
    }
    result.moveLeft(qMax(available.left(), qMin(result.left(), available.right() + 1 - shown.width())));
    return result;
}

void showNextTo(QWidget *panel, const QWidget *anchor, int gap, Qt::Alignment side)
{
    if (!panel || !anchor)
        return;
    // The size the panel was made at, or the one its layout asks for: a
    // panel that was never shown must not take the size of its parent.
    QSize size = panel->testAttribute(Qt::WA_Resized) ? panel->size() : panel->sizeHint();
    size = size.expandedTo(panel->minimumSizeHint()).expandedTo(panel->minimumSize()).boundedTo(panel->maximumSize());
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen *screen = QGuiApplication::screenAt(anchorRect.center());
    if (!screen)
        screen = anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect place = nextTo(size, anchorRect, available, gap, side);
    panel->resize(place.size());
    panel->move(place.topLeft());
    panel->show();
    panel->raise();
}

} // namespace PopupPlacement
