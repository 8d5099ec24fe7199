#pragma once

#include <QWidget>

// The transparent layer over the map view on which the e-map page draws the
// dotted line from a camera to the window that plays it. Every mouse event
// goes through it. GUI thread only.
class MapLineOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit MapLineOverlay(QWidget *parent = nullptr);

    void showLine(const QPoint &cameraPoint, const QPoint &windowPoint);
    void hideLine();
    bool isLineShown() const { return m_isShown; }
    QPoint cameraPoint() const { return m_cameraPoint; }
    QPoint windowPoint() const { return m_windowPoint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isShown = false;
    QPoint m_cameraPoint;
    QPoint m_windowPoint;
};
