/*
 * Lays out the user button, gauge and clock label in one row and passes the enter and leave
 * signals of the first two on as its own, so a listener needs to connect to this widget alone. A
 * timer started in the constructor rewrites the label once a second. Both use the one time format,
 * so the label is measured for the kind of text it will show.
 */
#include "TimeWidget.h"

#include "CustomSystemWidget.h"
#include "CustomUserWidget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

TimeWidget::TimeWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TimeWidget"));
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("systemTimeLabel"));
    m_gauge = new CustomSystemWidget(this);
    m_gauge->setFixedSize(38, 28);
    m_userWidget = new CustomUserWidget(this);
    // 88 wide, or what a longer user name needs.
    m_userWidget->setFixedSize(qMax(88, m_userWidget->sizeHint().width()), 28);
    connect(
        m_gauge, &CustomSystemWidget::signalEnterSystemWidget, this, &TimeWidget::signalEnterSystemWidget);
    connect(
        m_gauge, &CustomSystemWidget::signalLeaveSystemWidget, this, &TimeWidget::signalLeaveSystemWidget);
    connect(m_userWidget, &CustomUserWidget::signalEnterUserWidget, this, &TimeWidget::signalEnterUserWidget);
    connect(m_userWidget, &CustomUserWidget::signalLeaveUserWidget, this, &TimeWidget::signalLeaveUserWidget);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 10, 0);
    // The stretch comes first and takes the spare width, which pushes the three widgets to the
    // right edge.
    layout->addStretch();
    layout->addWidget(m_userWidget);
    layout->addWidget(m_gauge);
    layout->addWidget(m_timeLabel);
    layout->addSpacing(0);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TimeWidget::slot_updateSystemTime);
    m_timer->start();
    const QFontMetrics metrics(m_timeLabel->font());
    // The size is fixed once, from the font in use at this point, with 120 by 18 as the floor. A
    // longer time format widens the label by itself, but a font set later does not.
    m_timeLabel->setFixedSize(
        qMax(metrics.horizontalAdvance(QDateTime::currentDateTime().toString(kTimeFormat)), 120),
        qMax(metrics.height(), 18));
}

TimeWidget::~TimeWidget()
{
    m_timer->stop();
}

void TimeWidget::slot_updateSystemTime()
{
    m_timeLabel->setText(QDateTime::currentDateTime().toString(kTimeFormat));
}
