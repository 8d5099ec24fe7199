#pragma once

#include "ZqDialog.h"

#include <QPointer>

// The base of the live view's floating panorama and fisheye tools: a
// frameless, non-modal tool window that remembers the video window it is
// bound to and is dragged only within its parent (the player area).
class PtzToolDialog : public ZqDialog
{
    Q_OBJECT

public:
    explicit PtzToolDialog(QWidget *parent = nullptr);

    // The video window the tool is bound to (not owned), or null.
    Q_INVOKABLE void setVideoWindow(QWidget *window);
    Q_INVOKABLE QWidget *videoWindow() const { return m_window; }

public slots:
    // Closes the tool when it is bound to the window with this id, or for -1.
    void slot_closeTips(int windowId);
    void on_pushButtonClose_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_isDragging = false;
    QPoint m_dragOffset;
};
