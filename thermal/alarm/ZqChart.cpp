/*
 * Fixes the chart type to cartesian and passes the rest on.
 */
#include "ZqChart.h"

ZqChart::ZqChart(QGraphicsItem *parent, Qt::WindowFlags flags)
    : QtCharts::QChart(QtCharts::QChart::ChartTypeCartesian, parent, flags)
{
}
