/*
 * Lets the user choose a start and a stop on two calendars and reports them as one time range.
 * showCalendar loads both ends into the calendars and time edits and opens the window; confirming
 * reads them back, emits the range and closes, or warns and stays open if the range is empty or
 * reversed. The calendar type decides which of these inputs are visible, and for type 3 the stop
 * is computed instead of read. Construction runs buildForm before initForm, which styles and hides
 * widgets that must already exist.
 */
#include "ZqCalendarWidget.h"

#include "AppTranslationHelper.h"
#include "PopupPlacement.h"
#include "StyleType.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QColor kWeekendColour(0xCC, 0xCC, 0xCC);

// Returns the widget so that it can be created, named and assigned in one expression. The names
// matter: the click slots are connected through them.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

ZqCalendarWidget::ZqCalendarWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
    // The tool flag makes this a window of its own even when it has a parent; window modality then
    // blocks input to that parent while it is open.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
}

void ZqCalendarWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZqCalendarWidget"));
    resize(671, 454);
    auto *layout = new QVBoxLayout(this);

    auto *titleRow = new QHBoxLayout;
    m_title = named(new QLabel(this), "label");
    m_close = named(new QPushButton(this), "pushButtonClose");
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    titleRow->addWidget(m_close);
    layout->addLayout(titleRow);

    auto *editRow = new QHBoxLayout;
    m_startEdit = named(new QLineEdit(this), "lineEditStartTime");
    m_tilde = named(new QLabel(this), "label_2");
    m_stopEdit = named(new QLineEdit(this), "lineEditEndTime");
    m_startEdit->setMinimumHeight(30);
    m_stopEdit->setMinimumHeight(30);
    editRow->addWidget(m_startEdit);
    editRow->addWidget(m_tilde);
    editRow->addWidget(m_stopEdit);
    layout->addLayout(editRow);

    auto *calendars = new QHBoxLayout;
    calendars->setSpacing(10);
    // The last two parameters are references to member pointers, so each call fills the members of
    // one side.
    auto addColumn
        = [&](const char *calendarName, const char *timeName, QCalendarWidget *&calendar, QTimeEdit *&time) {
              auto *column = new QVBoxLayout;
              calendar = named(new QCalendarWidget(this), calendarName);
              time = named(new QTimeEdit(this), timeName);
              time->setCalendarPopup(false);
              column->addWidget(calendar);
              column->addWidget(time);
              calendars->addLayout(column);
          };
    addColumn("calendarWidgetStart", "timeEditStart", m_startCalendar, m_startTime);
    addColumn("calendarWidgetStop", "timeEditStop", m_stopCalendar, m_stopTime);
    layout->addLayout(calendars, 1);

    auto *buttons = new QHBoxLayout;
    m_today = named(new QPushButton(this), "pushButtonToday");
    m_week = named(new QPushButton(this), "pushButtonWeek");
    m_month = named(new QPushButton(this), "pushButtonMonth");
    for (QPushButton *button : { m_today, m_week, m_month }) {
        button->setMinimumHeight(28);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    m_confirm = named(new QPushButton(this), "pushButtonConfirm");
    m_confirm->setMinimumSize(80, 28);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);

    // Comes after the columns because it also sets the display format of the time edits and the
    // locale of the calendars.
    initTranslation();
    // Connects the close and confirm buttons to their slots by object name, so it has to follow
    // the naming of all children.
    QMetaObject::connectSlotsByName(this);
}

void ZqCalendarWidget::initForm()
{
    setWidgetStyle(m_title, LabelTitleLevel2);
    setWidgetStyle(m_confirm, ButtonDefault);
    for (QCalendarWidget *calendar : { m_startCalendar, m_stopCalendar }) {
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // No day after today can be picked; today is read once, when the widget is built.
        // setMaximumDate later moves the limit of the stop calendar only.
        calendar->setMaximumDate(QDate::currentDate());
    }
    updateCalendarStyle();
    updateCalendarLocale();
    hide();
    // These widgets are created and translated but kept off the screen. The casts give the list
    // one common element type, which the loop needs.
    for (QWidget *widget : { static_cast<QWidget *>(m_startEdit), static_cast<QWidget *>(m_tilde),
             static_cast<QWidget *>(m_stopEdit), static_cast<QWidget *>(m_today),
             static_cast<QWidget *>(m_week), static_cast<QWidget *>(m_month) })
        widget->hide();
}

void ZqCalendarWidget::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    m_title->setText(tr("TK_SelectTimeSegment"));
    m_tilde->setText(QStringLiteral("~"));
    m_startTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_stopTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_today->setText(tr("TK_Today"));
    m_week->setText(tr("TK_Week"));
    m_month->setText(tr("TK_Month"));
    m_confirm->setText(tr("TK_Confirm"));
    updateCalendarLocale();
}

void ZqCalendarWidget::updateCalendarLocale()
{
    // The language id is used as a QLocale language number. The separate id for Chinese outside
    // China is first mapped to plain Chinese, and an id of 0 or less selects the default locale.
    int language = AppTranslationHelper::getInstance()->getLanguageId();
    if (language == AppTranslationHelper::kChineseOutsideChina)
        language = QLocale::Chinese;
    const QLocale locale
        = language > 0 ? QLocale(QLocale::Language(language), QLocale::AnyCountry) : QLocale();
    m_startCalendar->setLocale(locale);
    m_stopCalendar->setLocale(locale);
}

void ZqCalendarWidget::updateCalendarStyle()
{
    // Starting from Monday's format, the weekend differs from a working day in its text colour
    // alone.
    QTextCharFormat weekend = m_startCalendar->weekdayTextFormat(Qt::Monday);
    weekend.setForeground(QBrush(kWeekendColour));
    for (QCalendarWidget *calendar : { m_startCalendar, m_stopCalendar }) {
        calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
        calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    }
    // Any other type keeps the present visibility of the stop calendar and the time edits.
    if (m_calendarType < 1 || m_calendarType > 3)
        return;
    // Type 3 picks a single day, so the start calendar stands alone. The hidden time edits keep
    // their values, and confirming still reads them.
    m_stopCalendar->setVisible(m_calendarType != 3);
    m_startTime->hide();
    m_stopTime->hide();
}

void ZqCalendarWidget::setCalendarType(int type)
{
    if (type == m_calendarType)
        return;
    m_calendarType = type;
    updateCalendarStyle();
}

void ZqCalendarWidget::showCalendar(
    const QDateTime &start, const QDateTime &stop, const QWidget *anchor, Qt::Alignment side)
{
    // All four inputs are loaded before the window appears. The start calendar's value is also the
    // start of the range that type 3 reports.
    m_startCalendar->setSelectedDate(start.date());
    m_startTime->setTime(start.time());
    m_stopCalendar->setSelectedDate(stop.date());
    m_stopTime->setTime(stop.time());
    if (anchor)
        PopupPlacement::showNextTo(this, anchor, PopupPlacement::kFieldGap, side);
    else
        show();
}

void ZqCalendarWidget::setMaximumDate(const QDate &date)
{
    m_stopCalendar->setMaximumDate(date);
}

void ZqCalendarWidget::on_pushButtonClose_clicked()
{
    close();
}

void ZqCalendarWidget::on_pushButtonConfirm_clicked()
{
    const QDateTime start(m_startCalendar->selectedDate(), m_startTime->time());
    QDateTime stop(m_stopCalendar->selectedDate(), m_stopTime->time());
    // The chosen day ends with the running hour: confirmed at 14:20, the stop is 14:59:59 on the
    // start date, whatever the hidden stop calendar holds.
    if (m_calendarType == 3)
        stop = QDateTime(start.date(), QTime(QTime::currentTime().hour(), 59, 59));
    // Equal times are refused as well, so a receiver gets a range with start before stop. The
    // signal goes out before the window closes.
    if (start < stop) {
        emit signalDataTimeChanged(start, stop);
        close();
        return;
    }
    // The window stays open with its inputs unchanged, so the user can correct the range and
    // confirm again.
    setTips(QObject::tr("TK_InvalidTime"), ZqMessageBoxFlowDownWidget::Warning);
}
