#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>

#include <QtCharts/QChartGlobal>

QT_CHARTS_BEGIN_NAMESPACE
class QBarCategoryAxis;
class QChart;
QT_CHARTS_END_NAMESPACE

class QGraphicsSimpleTextItem;

// Whole labels for a bar chart's category axis, drawn beside the plot area
// in place of the axis's own. The chart cuts its own labels to "..." as
// soon as a category is hardly taller (or wider) than a line of text; these
// keep their text whole and leave out every second (third, ...) one where
// they would overlap, always keeping the last category's. A vertical axis
// belongs to a horizontal bar series: its first category is at the bottom.
class ChartCategoryLabels : public QObject
{
    Q_OBJECT

public:
    // Made as a child of the chart; side is Qt::AlignRight, Qt::AlignLeft
    // or Qt::AlignBottom, where the axis lies.
    ChartCategoryLabels(QtCharts::QChart *chart, QtCharts::QBarCategoryAxis *axis, Qt::Alignment side);

    // The labels shown, first category first.
    QStringList shownTexts() const;

private:
    void place();

    QtCharts::QChart *m_chart;
    Qt::Alignment m_side;
    QVector<QGraphicsSimpleTextItem *> m_items;
    int m_lineHeight = 0;
    int m_widest = 0;
};
