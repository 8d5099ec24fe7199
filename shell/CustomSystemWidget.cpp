/*
 * Samples CPU and memory use on a timer and paints the larger percentage as a disc that fills from
 * the bottom, with the number on top. The timer slot stores the value and requests a repaint only
 * when it changed; painting works from that stored value alone. The constructor and destructor
 * pair init and unInit on the shared System instance.
 */
#include "CustomSystemWidget.h"

#include "System.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

CustomSystemWidget::CustomSystemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomSystemWidget"));
    resize(59, 27);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CustomSystemWidget::getSystemInfo);
    timer->start(kRefreshMs);
    // The timer can fire only from the event loop, so init has run before the first sample
    // although the timer is started first.
    System::getInstance()->init();
}

CustomSystemWidget::~CustomSystemWidget()
{
    System::getInstance()->unInit();
}

// The limit itself still counts as normal: 60 gives blue, 61 gives orange.
QColor CustomSystemWidget::fillColor(int percent)
{
    return percent <= kWarningPercent ? QColor(0, 145, 234) : QColor(255, 122, 67);
}

void CustomSystemWidget::getSystemInfo()
{
    int cpu = 0;
    int other = 0;
    unsigned long long total = 0;
    unsigned long long used = 0;
    unsigned long long otherMemory = 0;
    System *system = System::getInstance();
    system->getSystemCpuInfo(cpu, other, 0);
    system->getSystemMemoryInfo(total, used, otherMemory, 0);
    // Without a memory total there is nothing to divide by, so the gauge keeps its last value.
    if (total == 0)
        return;
    // Multiplying before the integer division keeps the percentage: 6 of 16 units gives 600 / 16 =
    // 37, and with the CPU at 20 the gauge shows 37.
    const int value = qMax(cpu, int(used * 100 / total));
    if (value != m_value) {
        m_value = value;
        update();
    }
}

void CustomSystemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    const int outer = int(0.8 * side);
    const int inner = int(0.9 * outer);
    const QRect outerRect(QPoint((width() - outer) / 2, (height() - outer) / 2), QSize(outer, outer));
    const QRect innerRect(QPoint((width() - inner) / 2, (height() - inner) / 2), QSize(inner, inner));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 145, 234));
    painter.drawEllipse(outerRect);
    painter.setBrush(Qt::gray);
    painter.drawEllipse(innerRect);
    QPainterPath disc;
    disc.addEllipse(innerRect);
    const int filled = inner * m_value / 100;
    QPainterPath level;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. At 59 x 27 the outer
    // disc is 21 and the inner 18 pixels wide, so a value of 50 fills the lowest 9 rows.
    level.addRect(QRect(innerRect.left(), innerRect.bottom() + 1 - filled, inner, filled));
    painter.setBrush(fillColor(m_value));
    painter.drawPath(disc.intersected(level));
    const QString text = QString::number(m_value);
    QFont font = painter.font();
    int pixels = qMax(1, height() / 2);
    font.setPixelSize(pixels);
    // "100" shrinks until it fits inside the inner disc.
    while (pixels > 1 && QFontMetrics(font).horizontalAdvance(text) > inner)
        font.setPixelSize(--pixels);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(outerRect, Qt::AlignCenter, text);
}

void CustomSystemWidget::enterEvent(QEvent *event)
{
    emit signalEnterSystemWidget();
    QWidget::enterEvent(event);
}

void CustomSystemWidget::leaveEvent(QEvent *event)
{
    emit signalLeaveSystemWidget();
    QWidget::leaveEvent(event);
}
