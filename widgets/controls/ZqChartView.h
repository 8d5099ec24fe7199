#pragma once

#include <QtCharts/QChartView>

// A chart view that reports every mouse move with its global position, so
// that chart pages can show a tool tip for the point under the mouse.
class ZqChartView : public QtCharts::QChartView
{
    Q_OBJECT

public:
    explicit ZqChartView(QtCharts::QChart *chart, QWidget *parent = nullptr);

signals:
    void mouseMoved(QPoint globalPos);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
