/*
 * Builds the panel and keeps two views of time in step: the user's choice goes out as signals, and
 * the play time comes in through slot_handleTime. Calendar signals are passed straight on, while
 * the locate button joins the calendar's date with the edited time of day. The start of the shown
 * day is cached with a validity flag, which both a day change in the calendar and play moving to
 * another day clear. The marked days are kept here as well as in the calendar, so they can be set
 * again after it is initialised or moved.
 */
#include "FormRecordSearchWidget.h"

#include "PlaybackTime.h"
#include "StyleType.h"
#include "TimeConvert.h"
#include "ZqCalendarCtrl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

FormRecordSearchWidget::FormRecordSearchWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormRecordSearchWidget"));
    resize(400, 520);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(11, 11, 11, 11);
    // The calendar, the check boxes and the clock with its locate button live in this container,
    // so slot_calendarShow hides them all at once. The line and the two buttons below stay outside
    // it, which keeps the show button within reach.
    m_pContainer = new QWidget(this);
    m_pContainer->setObjectName(QStringLiteral("widget"));
    auto *inner = new QVBoxLayout(m_pContainer);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setContentsMargins(0, 0, 0, 0);
    m_pCalendar = new ZqCalendarCtrl(m_pContainer);
    m_pCalendar->setObjectName(QStringLiteral("FrameCalendarCtrl"));
    m_pCalendar->setFrameShape(QFrame::StyledPanel);
    m_pCalendar->setFrameShadow(QFrame::Raised);
    inner->addWidget(m_pCalendar);
    auto *checks = new QGridLayout;
    checks->setHorizontalSpacing(0);
    checks->setVerticalSpacing(5);
    m_pGeneralAlarm = new QCheckBox(m_pContainer);
    m_pGeneralAlarm->setObjectName(QStringLiteral("checkBoxGeneralAlarm"));
    m_pMotionAlarm = new QCheckBox(m_pContainer);
    m_pMotionAlarm->setObjectName(QStringLiteral("checkBoxMotionAlarm"));
    m_pGeneralRecord = new QCheckBox(m_pContainer);
    m_pGeneralRecord->setObjectName(QStringLiteral("checkBoxGeneralRecord"));
    checks->addWidget(m_pGeneralAlarm, 0, 0);
    checks->addWidget(m_pMotionAlarm, 0, 1);
    checks->addWidget(m_pGeneralRecord, 1, 0);
    inner->addLayout(checks);
    auto *clock = new QFrame(m_pContainer);
    clock->setObjectName(QStringLiteral("frameClock"));
    clock->setFrameShape(QFrame::StyledPanel);
    clock->setFrameShadow(QFrame::Raised);
    auto *clockLayout = new QHBoxLayout(clock);
    clockLayout->setSpacing(5);
    clockLayout->setContentsMargins(5, 2, 5, 2);
    clockLayout->addStretch();
    m_pTimeEdit = new QTimeEdit(clock);
    m_pTimeEdit->setObjectName(QStringLiteral("timeEdit"));
    m_pTimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_pTimeEdit->setMinimumHeight(20);
    m_pTimeEdit->setAlignment(Qt::AlignCenter);
    m_pTimeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pTimeEdit->setCurrentSection(QDateTimeEdit::HourSection);
    m_pTimeEdit->setCalendarPopup(false);
    clockLayout->addWidget(m_pTimeEdit);
    clockLayout->addStretch();
    m_pLocate = new QPushButton(clock);
    m_pLocate->setObjectName(QStringLiteral("pushButtonTimeLocation"));
    m_pLocate->setFixedSize(32, 32);
    clockLayout->addWidget(m_pLocate);
    inner->addWidget(clock);
    outer->addWidget(m_pContainer);
    m_pLine = new QFrame(this);
    m_pLine->setObjectName(QStringLiteral("line"));
    m_pLine->setFixedHeight(1);
    outer->addWidget(m_pLine);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pCalendarShow = new QPushButton(this);
    m_pCalendarShow->setObjectName(QStringLiteral("pushButtonCalendarShow"));
    m_pCalendarShow->setFixedSize(36, 36);
    buttons->addWidget(m_pCalendarShow);
    m_pLine2 = new QFrame(this);
    m_pLine2->setObjectName(QStringLiteral("line_2"));
    m_pLine2->setFixedWidth(1);
    buttons->addWidget(m_pLine2);
    m_pGrid = new QPushButton(this);
    m_pGrid->setObjectName(QStringLiteral("pushButtonGrid"));
    m_pGrid->setFixedSize(36, 36);
    buttons->addWidget(m_pGrid);
    buttons->addStretch();
    outer->addLayout(buttons);

    // Runs before the connections below, so signals the calendar sends while it is set up here are
    // not passed on by this panel. A later initForm call runs with the connections in place.
    initUi();
    connect(m_pCalendar, &ZqCalendarCtrl::yearChanged, this, &FormRecordSearchWidget::yearChanged);
    connect(m_pCalendar, &ZqCalendarCtrl::monthChanged, this, &FormRecordSearchWidget::monthChanged);
    connect(m_pCalendar, &ZqCalendarCtrl::dayChanged, this, &FormRecordSearchWidget::dateChanged);
    // The same signal also drops the cached day start, so the next play time is compared with the
    // day just picked.
    connect(m_pCalendar, &ZqCalendarCtrl::dayChanged, this, &FormRecordSearchWidget::slot_setConvertDateFlag);
    connect(m_pCalendar, &ZqCalendarCtrl::selectDayChanged, this, &FormRecordSearchWidget::selectDayChanged);
    connect(m_pLocate, &QPushButton::clicked, this, &FormRecordSearchWidget::slot_locate);
    connect(m_pCalendarShow, &QPushButton::clicked, this, &FormRecordSearchWidget::slot_calendarShow);
    connect(m_pGrid, &QPushButton::clicked, this, &FormRecordSearchWidget::slot_gridHandle);
    initTranslation();
    QCoreApplication::processEvents();
}

void FormRecordSearchWidget::initUi()
{
    m_pCalendar->initForm();
    m_pCalendar->setStyleSheet(QStringLiteral(".QFrame{border:1px solid black; margin:1px 2px 0px 2px;}"));
    // Puts back the marks held by this panel when initForm runs the setup again; in the
    // constructor the list is still empty.
    if (!m_vecMarkedDays.isEmpty())
        m_pCalendar->setStatedDays(m_vecMarkedDays);
    // The record kinds are not offered.
    for (QCheckBox *box : { m_pGeneralAlarm, m_pMotionAlarm, m_pGeneralRecord }) {
        box->setCheckable(false);
        box->setChecked(true);
        box->hide();
    }
    setWidgetStyle(m_pLine, FrameCutLine);
    setWidgetStyle(m_pLine2, FrameCutLine);
}

void FormRecordSearchWidget::initForm()
{
    initUi();
}

void FormRecordSearchWidget::initTranslation()
{
    m_pGeneralAlarm->setText(tr("TK_GeneralAlarm"));
    m_pMotionAlarm->setText(tr("TK_MotionAlarm"));
    m_pGeneralRecord->setText(tr("TK_GeneralRecord"));
    m_pLocate->setToolTip(tr("TK_Location"));
    // The two toggle tooltips follow the current state, so a language change does not reset them
    // to their first text.
    m_pCalendarShow->setToolTip(m_bCalendarShown ? tr("TK_HideCalendar") : tr("TK_ShowCalendar"));
    m_pGrid->setToolTip(m_bInGrid ? tr("TK_QuitGrid") : tr("TK_InGrid"));
}

void FormRecordSearchWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        initTranslation();
    QWidget::changeEvent(event);
}

QDate FormRecordSearchWidget::getCurrentDate() const
{
    return m_pCalendar ? m_pCalendar->getCurrentDate() : QDate::currentDate();
}

quint32 FormRecordSearchWidget::getLocateTime() const
{
    // Starts at 0, the value returned if the conversion writes nothing.
    unsigned long seconds = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(seconds, QDateTime(getCurrentDate(), m_pTimeEdit->time()));
    return quint32(seconds);
}

void FormRecordSearchWidget::setMarkedDays(const QVector<QDate> &days)
{
    // This copy is what initUi and slot_handleTime hand to the calendar later.
    m_vecMarkedDays = days;
    if (m_pCalendar)
        m_pCalendar->setStatedDays(days);
}

void FormRecordSearchWidget::clearMarkedDays()
{
    m_vecMarkedDays.clear();
    if (m_pCalendar)
        m_pCalendar->clearStatedDays();
}

bool FormRecordSearchWidget::isMonthTurned() const
{
    return m_pCalendar && m_pCalendar->isMonthChanged();
}

quint32 FormRecordSearchWidget::dayStartSeconds(const QDate &date)
{
    return playbacktime::dayStart(date);
}

void FormRecordSearchWidget::slot_locate()
{
    emit locateTime(getLocateTime());
}

void FormRecordSearchWidget::slot_calendarShow()
{
    m_bCalendarShown = !m_bCalendarShown;
    m_pContainer->setVisible(m_bCalendarShown);
    m_pCalendarShow->setToolTip(m_bCalendarShown ? tr("TK_HideCalendar") : tr("TK_ShowCalendar"));
}

void FormRecordSearchWidget::slot_gridHandle()
{
    // The signal carries no state, so a receiver must keep its own. The flag is flipped before the
    // signal goes out, and the tooltip follows once directly connected slots have run.
    m_bInGrid = !m_bInGrid;
    emit gridHandle();
    m_pGrid->setToolTip(m_bInGrid ? tr("TK_QuitGrid") : tr("TK_InGrid"));
}

void FormRecordSearchWidget::slot_setConvertDateFlag()
{
    m_bDayStartValid = false;
}

void FormRecordSearchWidget::slot_handleTime(const unsigned long &time)
{
    // Day start and month are read from the calendar once and reused until the flag is cleared.
    if (!m_bDayStartValid) {
        const QDate date = getCurrentDate();
        m_nDayStart = dayStartSeconds(date);
        m_nDayMonth = date.month();
        m_bDayStartValid = true;
    }
    // The unsigned subtraction catches both directions with one test. With a day start of 1000000,
    // time 1086399 gives 86399 and stays, 1086400 gives 86400 and moves on, and 999999 wraps to
    // 4294967295 and moves back.
    if (quint32(time) - m_nDayStart <= 86399 || !m_pCalendar)
        return;
    QDateTime played;
    TimeConvert::getInstance()->secondsToDateTime(quint32(time), played);
    const QDate date = played.date();
    // For a day with another month number the page is turned before the day is selected on it.
    if (date.month() != m_nDayMonth)
        m_pCalendar->setCurrentDate(date);
    m_pCalendar->setSelectDay(date);
    m_pCalendar->setStatedDays(m_vecMarkedDays);
    // The cached start still belongs to the day just left. Clearing the flag makes the next call
    // take it from the calendar, whether or not selecting the day sent dayChanged.
    m_bDayStartValid = false;
}
