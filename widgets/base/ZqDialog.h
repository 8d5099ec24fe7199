#pragma once

#include "BaseWidget.h"

#include <QPoint>

// The base of every dialog: a frameless tool window, modal to its parent
// window, dragged with the left button anywhere on its surface and shown
// centred over the focused window. Every dialog supplies initForm and
// initTranslation.
class ZqDialog : public BaseWidget
{
    Q_OBJECT

public:
    explicit ZqDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void initForm() override = 0;
    void initTranslation() override = 0;

    // Centres the dialog over the focused window of this program, else over
    // its parent widget, else over the primary screen's available area, and
    // shows it.
    void showInCenter();
    // Re-arms the after-show hook and closes (hides) the dialog, which stays
    // alive for its next show.
    void closeDialog();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_isDragging = false;
    QPoint m_dragOffset;
};
