/*
 * Turns two stored end points and a shown flag into a dotted line. Showing and hiding only change
 * this state and ask for a repaint, so several calls before the next paint draw just the last
 * state.
 */
#include "MapLineOverlay.h"

#include <QLinearGradient>
#include <QPainter>

MapLineOverlay::MapLineOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("background-color:transparent"));
}

void MapLineOverlay::showLine(const QPoint &cameraPoint, const QPoint &windowPoint)
{
    m_cameraPoint = cameraPoint;
    m_windowPoint = windowPoint;
    m_isShown = true;
    update();
}

void MapLineOverlay::hideLine()
{
    m_isShown = false;
    update();
}

void MapLineOverlay::paintEvent(QPaintEvent *)
{
    if (!m_isShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Runs between the line's own ends, so whatever its length it is yellow at the camera and
    // orange at the window.
    QLinearGradient gradient(m_cameraPoint, m_windowPoint);
    gradient.setColorAt(0, QColor(255, 232, 80, 255));
    gradient.setColorAt(1, QColor(255, 128, 58, 255));
    painter.setPen(QPen(QBrush(gradient), 4, Qt::DotLine));
    painter.drawLine(m_cameraPoint, m_windowPoint);
}
