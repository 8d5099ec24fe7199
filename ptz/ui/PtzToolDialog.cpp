/*
 * Drags a frameless tool by its own surface and closes it along with its video window. A left
 * press records the offset from corner to cursor, each move places the corner by that offset
 * within the parent, and the release ends the drag.
 */
#include "PtzToolDialog.h"

#include "PtzPadGeometry.h"

#include <VideoSubWin.h>

#include <QMouseEvent>

PtzToolDialog::PtzToolDialog(QWidget *parent)
    : ZqDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::NonModal);
    setWindowOpacity(0.95);
}

void PtzToolDialog::setVideoWindow(QWidget *window)
{
    m_window = window;
}

void PtzToolDialog::slot_closeTips(int windowId)
{
    if (windowId == -1) {
        close();
        return;
    }
    // The QPointer turns null once the video window is destroyed.
    if (!m_window)
        return;
    const auto *window = qobject_cast<const VideoSubWin *>(m_window.data());
    if (window && window->getWinId() == windowId)
        close();
}

void PtzToolDialog::on_pushButtonClose_clicked()
{
    close();
}

void PtzToolDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_isDragging = true;
    m_dragOffset = event->globalPos() - pos();
    event->accept();
}

void PtzToolDialog::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *host = parentWidget();
    if (!m_isDragging || event->buttons() == Qt::NoButton || isFullScreen() || !host)
        return;
    // Top-level windows move in screen coordinates, so the parent's corner is mapped to them.
    move(PtzPadGeometry::clampedDragPosition(
        event->globalPos() - m_dragOffset, host->mapToGlobal(QPoint(0, 0)), host->size(), size()));
    event->accept();
}

void PtzToolDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_isDragging = false;
    event->accept();
}
