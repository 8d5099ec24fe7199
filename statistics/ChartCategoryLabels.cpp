/*
 * Draws one text item per axis category around the plot area. The constructor measures the texts,
 * hides the axis's own labels, widens the chart margin on the label side and places the items.
 * Each later change of the plot area repeats the placement, which also decides the visibility that
 * shownTexts() reads back.
 */
#include "ChartCategoryLabels.h"

#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>

#include <cmath>

using namespace QtCharts;

namespace {

constexpr int kGap = 4; // between the plot area and a label, and between labels

} // namespace

ChartCategoryLabels::ChartCategoryLabels(QChart *chart, QBarCategoryAxis *axis, Qt::Alignment side)
    : QObject(chart)
    , m_chart(chart)
    , m_side(side)
{
    const QFontMetrics metrics(axis->labelsFont());
    m_lineHeight = metrics.height();
    for (const QString &text : axis->categories()) {
        // The chart is the parent and so deletes the items; this class needs no destructor for
        // them.
        auto *item = new QGraphicsSimpleTextItem(text, chart);
        item->setFont(axis->labelsFont());
        item->setBrush(axis->labelsBrush());
        m_widest = qMax(m_widest, metrics.horizontalAdvance(text));
        m_items.append(item);
    }
    axis->setLabelsVisible(false);
    // Room beside the plot area for the widest label, or below it for a line.
    QMargins margins = chart->margins();
    if (side == Qt::AlignRight)
        margins.setRight(margins.right() + m_widest + kGap);
    else if (side == Qt::AlignLeft)
        margins.setLeft(margins.left() + m_widest + kGap);
    else
        margins.setBottom(margins.bottom() + m_lineHeight + kGap);
    chart->setMargins(margins);
    connect(chart, &QChart::plotAreaChanged, this, &ChartCategoryLabels::place);
    place();
}

QStringList ChartCategoryLabels::shownTexts() const
{
    QStringList texts;
    for (const QGraphicsSimpleTextItem *item : m_items) {
        if (item->isVisible())
            texts.append(item->text());
    }
    return texts;
}

void ChartCategoryLabels::place()
{
    const QRectF plot = m_chart->plotArea();
    const int count = m_items.size();
    if (count == 0 || plot.isEmpty()) {
        for (QGraphicsSimpleTextItem *item : qAsConst(m_items))
            item->hide();
        return;
    }
    const bool isVertical = m_side != Qt::AlignBottom;
    const qreal span = (isVertical ? plot.height() : plot.width()) / count;
    const int needed = (isVertical ? m_lineHeight : m_widest) + kGap;
    // With 12 categories on a height of 120 the span is 10. A line height of 16 plus the gap needs
    // 20, so every second label is shown. The early return rules out a division by zero.
    const int step = qMax(1, int(std::ceil(needed / span)));
    for (int i = 0; i < count; ++i) {
        QGraphicsSimpleTextItem *item = m_items.at(i);
        const QRectF box = item->boundingRect();
        QPointF at;
        if (isVertical) {
            const qreal centre = plot.bottom() - (i + 0.5) * span;
            at.setX(m_side == Qt::AlignRight ? plot.right() + kGap : plot.left() - kGap - box.width());
            at.setY(centre - box.height() / 2);
        } else {
            at.setX(plot.left() + (i + 0.5) * span - box.width() / 2);
            at.setY(plot.bottom() + kGap);
        }
        item->setPos(at);
        // Counting from the end keeps the last label: with 5 categories and a step of 2, indexes
        // 4, 2 and 0 show.
        item->setVisible((count - 1 - i) % step == 0);
    }
}
