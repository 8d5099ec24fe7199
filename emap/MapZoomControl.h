#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The e-map's small zoom control: a zoom-in button, the zoom percent and a
// zoom-out button, standing over the map's lower right corner.
class MapZoomControl : public QWidget
{
    Q_OBJECT

public:
    explicit MapZoomControl(QWidget *parent = nullptr);

    void setPercent(double percent);
    QLabel *percentLabel() const { return m_pPercent; }

signals:
    void zoomIn();
    void zoomOut();

private:
    QLabel *m_pPercent;
};
