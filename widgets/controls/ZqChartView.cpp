/*
 * Emits the global mouse position first and then lets QChartView handle the move as usual.
 */
#include "ZqChartView.h"

#include <QMouseEvent>

ZqChartView::ZqChartView(QtCharts::QChart *chart, QWidget *parent)
    : QtCharts::QChartView(chart, parent)
{
}

void ZqChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (!event)
        return;
    emit mouseMoved(event->globalPos());
    QtCharts::QChartView::mouseMoveEvent(event);
}
