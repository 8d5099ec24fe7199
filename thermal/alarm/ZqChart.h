#pragma once

#include <QtCharts/QChart>

// The cartesian chart of the temperature charts.
class ZqChart : public QtCharts::QChart
{
    Q_OBJECT

public:
    explicit ZqChart(QGraphicsItem *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
