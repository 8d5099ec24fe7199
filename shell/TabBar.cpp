/*
 * Starts a tab's drag out of the bar on top of QTabBar's own moving of tabs: a left press arms it,
 * and a later move far enough out reports the current tab once.
 */
#include "TabBar.h"

#include <QMouseEvent>

TabBar::TabBar(QWidget *parent)
    : QTabBar(parent)
{
    setObjectName(QStringLiteral("TabBar"));
    setMovable(true);
    setExpanding(false);
    setUsesScrollButtons(true);
}

void TabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_isPressed = true;
        m_pressPos = event->pos();
    }
    QTabBar::mousePressEvent(event);
}

void TabBar::mouseMoveEvent(QMouseEvent *event)
{
    QTabBar::mouseMoveEvent(event);
    if (!m_isPressed || currentIndex() < 0)
        return;
    const QPoint pos = event->pos();
    // Above the bar counts at once, below only by more than its height: pressed at y 15 in a
    // 30-pixel bar, y 0 or y 46 starts a drag.
    const bool isOutOfBar = pos.y() <= 0 || (pos.x() >= 0 && qAbs(pos.y() - m_pressPos.y()) > height());
    if (isOutOfBar && count() > 0 && tabText(currentIndex()) != QObject::tr("TK_NewPage")) {
        m_isPressed = false; // one drag per press
        emit starDragTab(currentIndex());
    }
}

void TabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_isPressed = false;
    QTabBar::mouseReleaseEvent(event);
}

void TabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    emit tabsLaidOut();
}
