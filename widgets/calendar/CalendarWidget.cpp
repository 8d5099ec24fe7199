/*
 * Lets the operator choose a start and a stop date-time on two month tables side by side, each
 * with its year, month and time pages in one stack. Opening goes through showCalendar, which
 * stores the range, and showEvent, which marks it on the tables. Both sides' signals arrive at the
 * same slots, so a slot asks sideOf(sender()) which end it concerns. Day clicks meet in m_first
 * and m_second, and collectRangeButtons turns that pair into m_start and m_stop; month, year and
 * time choices change one of the two through setDateTimePart. Slots that change the range then
 * emit signalDataTimeChanged.
 */
#include "CalendarWidget.h"

#include "MonthSelectWidget.h"
#include "PopupPlacement.h"
#include "StyleType.h"
#include "TimeSelectWidget.h"
#include "YearSelectWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

enum Page { DayPage = 0, YearPage = 1, MonthPage = 2, TimePage = 3 };

void setLook(QPushButton *button, const char *look)
{
    if (button)
        button->setStyleSheet(QLatin1String(look));
}

} // namespace

const char *CalendarWidget::inRangeLook()
{
    return "background-color:rgb(99, 99, 99);border:0px;padding:0px;color:rgb(255,255,255);";
}

const char *CalendarWidget::selectedLook()
{
    return "background-color:rgb(100, 149, 237);border:0px;padding:0px;color:rgb(255,255,255);";
}

CalendarWidget::CalendarWidget(QWidget *parent)
    : BaseWidget(parent)
{
    // Comes first: the lines below style and connect widgets that buildForm creates.
    buildForm();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setWidgetStyle(m_ok, ButtonDefault);
    setWidgetStyle(m_timeSelect, ButtonDefault);
    setWidgetStyle(m_line, FrameCutLine);
    m_sides[StartSide].table->setStyleSheet(QStringLiteral("border:0px;"));
    m_sides[EndSide].table->setStyleSheet(QStringLiteral("border:0px;"));
    for (const Side &side : m_sides)
        connectSide(side);
    hide();
    // Both stay disabled until a whole range is marked, by showEvent or by a second day click.
    m_ok->setEnabled(false);
    m_timeSelect->setEnabled(false);
}

void CalendarWidget::buildForm()
{
    setObjectName(QStringLiteral("CalendarWidget"));
    resize(534, 403);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 6);
    auto *layout = new QVBoxLayout;
    layout->setSpacing(6);
    layout->setContentsMargins(2, 2, 2, 0);
    outer->addLayout(layout);
    auto *stacks = new QHBoxLayout;
    stacks->setSpacing(0);
    const char *const names[2][5] = {
        { "stackedWidgetStart", "widgetStartTime", "widgetStartYearSelect", "widgetStartMonthSelect",
            "widgetStartTimeSelect" },
        { "stackedWidgetEnd", "widgetEndTime", "widgetEndYearSelect", "widgetEndMonthSelect",
            "widgetEndTimeSelect" },
    };
    for (int i = 0; i < 2; ++i) {
        Side &side = m_sides[i];
        side.stack = new QStackedWidget(this);
        // The pages get no parent here; addWidget on the stack below gives them one, and with it
        // their owner.
        side.table = new TimeBaseWidget;
        side.years = new YearSelectWidget;
        side.months = new MonthSelectWidget;
        side.times = new TimeSelectWidget;
        QWidget *pages[] = { side.stack, side.table, side.years, side.months, side.times };
        for (int k = 0; k < 5; ++k)
            pages[k]->setObjectName(QLatin1String(names[i][k]));
        // Starts at 1 because pages[0] is the stack itself. The table goes in first, so it is page
        // 0 and the one a new stack shows.
        for (int k = 1; k < 5; ++k)
            side.stack->addWidget(pages[k]);
        stacks->addWidget(side.stack);
    }
    layout->addLayout(stacks, 1);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    layout->addWidget(m_line);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 12, 0);
    buttons->addStretch(1);
    m_timeSelect = new QPushButton(this);
    m_timeSelect->setObjectName(QStringLiteral("pushButtonTimeSelect"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("pushButtonOk"));
    for (QPushButton *button : { m_timeSelect, m_ok }) {
        button->setMinimumSize(80, 28);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    initTranslation();
    // Connects on_pushButtonTimeSelect_clicked and on_pushButtonOk_clicked through the object
    // names set above; a renamed button would lose its slot without a build error.
    QMetaObject::connectSlotsByName(this);
}

void CalendarWidget::connectSide(const Side &side)
{
    connect(side.table, &TimeBaseWidget::clearSelect, this, &CalendarWidget::clearSelect);
    connect(side.table, &TimeBaseWidget::daySelect, this, &CalendarWidget::daySelect);
    connect(side.table, &TimeBaseWidget::yearClicked, this, &CalendarWidget::yearClicked);
    connect(side.table, &TimeBaseWidget::monthClicked, this, &CalendarWidget::monthClicked);
    connect(side.table, &TimeBaseWidget::yearOrMonthChanged, this, &CalendarWidget::yearOrMonthChanged);
    connect(side.months, &YearSelectBaseWidget::selectFinished, this, &CalendarWidget::monthSelectFinished);
    connect(side.years, &YearSelectBaseWidget::selectFinished, this, &CalendarWidget::yearSelectFinished);
    connect(side.times, &TimeSelectWidget::hourChanged, this, &CalendarWidget::hourChanged);
    connect(side.times, &TimeSelectWidget::minuteChanged, this, &CalendarWidget::minuteChanged);
    connect(side.times, &TimeSelectWidget::secondChanged, this, &CalendarWidget::secondChanged);
}

void CalendarWidget::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    m_timeSelect->setText(tr("TK_TimeSelect"));
    m_ok->setText(tr("TK_OK"));
}

// Null gives the end side, so a time or grid slot called directly, with no sender, works on
// m_stop.
int CalendarWidget::sideOf(QObject *from) const
{
    const Side &start = m_sides[StartSide];
    const bool isStart
        = from && (from == start.table || from == start.years || from == start.months || from == start.times);
    return isStart ? StartSide : EndSide;
}

void CalendarWidget::showCalendar(QDateTime start, QDateTime stop, const QWidget *anchor)
{
    // Equal ends count as no range too: 5 May 10:00 for both makes the stop 5 June 10:00. Opening
    // emits no signalDataTimeChanged, so a stop replaced here shows only through stopDateTime().
    if (!(start < stop))
        stop = start.addMonths(1);
    m_start = start;
    m_stop = stop;
    m_timeSelect->setText(tr("TK_SelectTime"));
    // Wide enough for the month and year words of the language shown (the
    // least size of its pages). Not its size hint: the hour, minute and
    // second lists of the hidden time pages ask for 800 pixels a side, which
    // opened the popup 1600 pixels wide. The words are those of the months
    // about to show, and the pages' least sizes are taken anew: words set
    // while the popup is hidden reach its layout only after it showed, and
    // it opened too narrow for them ("2026 year" cut).
    showRangeMonths();
    for (const Side &side : m_sides) {
        side.table->updateGeometry();
        side.stack->updateGeometry();
    }
    // Only grows: a popup that is already larger keeps its size.
    resize(size().expandedTo(minimumSizeHint()));
    if (anchor)
        PopupPlacement::showNextTo(this, anchor, PopupPlacement::kFieldGap);
    else
        show();
}

void CalendarWidget::showEvent(QShowEvent *event)
{
    // A selection left unfinished by an earlier use points at buttons that
    // now show other days; every show starts from a clean selection.
    clearRange();
    TimeBaseWidget *startTable = m_sides[StartSide].table;
    TimeBaseWidget *endTable = m_sides[EndSide].table;
    const QDate startDate = m_start.date();
    const QDate stopDate = m_stop.date();
    const bool isOneMonth = startDate.year() == stopDate.year() && startDate.month() == stopDate.month();
    showRangeMonths();
    // The range shows as a finished selection: the operator's next click
    // starts a new one (a pre-selected start day would have made that click
    // the new range's end).
    m_first = startTable->findDayButton(startDate);
    m_isFirstOnEnd = false;
    m_isSecondOnEnd = !isOneMonth;
    // With both ends in one month the end table shows the month after, so the stop day is looked
    // up on the start table: for 3 to 20 May both buttons are there.
    m_second = (isOneMonth ? startTable : endTable)->findDayButton(stopDate);
    if (m_first && m_second) {
        // This also writes m_start and m_stop, but with the dates just looked up and the times
        // they had, so the range stays as given.
        collectRangeButtons();
        for (QPushButton *inRange : inRangeButtons())
            setLook(inRange, inRangeLook());
        setLook(m_first, selectedLook());
        setLook(m_second, selectedLook());
        m_ok->setEnabled(true);
        m_timeSelect->setEnabled(true);
    } else {
        clearRange();
    }
    QWidget::showEvent(event);
}

void CalendarWidget::showRangeMonths()
{
    const QDate startDate = m_start.date();
    const QDate stopDate = m_stop.date();
    const bool isOneMonth = startDate.year() == stopDate.year() && startDate.month() == stopDate.month();
    TimeBaseWidget *startTable = m_sides[StartSide].table;
    TimeBaseWidget *endTable = m_sides[EndSide].table;
    // Showing the range is no change of it: the tables' month changes would
    // move the range's ends and report a range nobody chose.
    const QSignalBlocker quietStart(startTable);
    const QSignalBlocker quietEnd(endTable);
    startTable->showDate(startDate, false);
    endTable->showDate(isOneMonth ? stopDate.addMonths(1) : stopDate, false);
}

// The first click only marks its day; the range changes and is announced at the second. A third
// click finds both ends set, clears the old marks and starts anew. The same day clicked twice
// gives a one-day range with no cells between.
void CalendarWidget::daySelect(QPushButton *button)
{
    if (!qobject_cast<TimeBaseWidget *>(sender()))
        return;
    const bool isOnEnd = sideOf(sender()) == EndSide;
    if (m_first && m_second)
        forgetSelection();
    if (!m_first) {
        m_first = button;
        m_isFirstOnEnd = isOnEnd;
        setLook(button, selectedLook());
        return;
    }
    m_second = button;
    m_isSecondOnEnd = isOnEnd;
    collectRangeButtons();
    for (QPushButton *inRange : inRangeButtons())
        setLook(inRange, inRangeLook());
    m_ok->setEnabled(true);
    m_timeSelect->setEnabled(true);
    emit signalDataTimeChanged(m_start, m_stop);
    setLook(button, selectedLook());
}

void CalendarWidget::forgetSelection()
{
    setLook(m_first, TimeBaseWidget::normalDayLook());
    setLook(m_second, TimeBaseWidget::normalDayLook());
    m_first = nullptr;
    m_second = nullptr;
    // inRangeButtons joins the two lists, so they can be emptied only after this repaint.
    for (QPushButton *inRange : inRangeButtons())
        setLook(inRange, TimeBaseWidget::normalDayLook());
    m_inRangeStart.clear();
    m_inRangeEnd.clear();
}

// Turns the two chosen buttons into the range and lists the cells strictly between them. Needs
// m_first and m_second set, with their side flags, and both buttons still carrying a date in their
// tables.
void CalendarWidget::collectRangeButtons()
{
    TimeBaseWidget *firstTable = m_sides[m_isFirstOnEnd ? EndSide : StartSide].table;
    TimeBaseWidget *secondTable = m_sides[m_isSecondOnEnd ? EndSide : StartSide].table;
    const QDate d1 = firstTable->getButtonDate(m_first);
    const QDate d2 = secondTable->getButtonDate(m_second);
    // The earlier day becomes the start whatever the click order: 20 May and then 5 May give 5 to
    // 20 May. The times stay with the start and the stop and do not move with the days.
    m_start = QDateTime(qMin(d1, d2), m_start.time());
    m_stop = QDateTime(qMax(d1, d2), m_stop.time());
    m_inRangeStart.clear();
    m_inRangeEnd.clear();
    // Both days on one table: the walk goes from the first click towards the second, so 10 and 13
    // May give 11 and 12, while one day clicked twice gives a count of -1 and no step. The cells
    // go to m_inRangeStart even when the table is the end one, so the two lists must be read
    // together.
    if (firstTable == secondTable) {
        const int step = d1 <= d2 ? 1 : -1;
        const qint64 between = qAbs(d1.daysTo(d2)) - 1;
        QDate day = d1;
        for (qint64 i = 0; i < between; ++i) {
            day = day.addDays(step);
            if (QPushButton *button = firstTable->findDayButton(day))
                m_inRangeStart.append(button);
        }
        return;
    }
    TimeBaseWidget *startTable = m_sides[StartSide].table;
    TimeBaseWidget *endTable = m_sides[EndSide].table;
    // Sorted by side here, not by click order.
    const QDate startSelected = m_isFirstOnEnd ? d2 : d1;
    const QDate endSelected = m_isFirstOnEnd ? d1 : d2;
    // The rest of the start table's month: 28 May and 3 June list 29 to 31 May here and 1 and 2
    // June below. Months between the two shown ones belong to the range but have no cells to mark.
    for (QDate day = startSelected.addDays(1); day <= startTable->getMonthLastDay(); day = day.addDays(1)) {
        if (QPushButton *button = startTable->findDayButton(day))
            m_inRangeStart.append(button);
    }
    // The isValid test keeps the loop from running forever when the table has no month: an invalid
    // date sorts before a valid one and stays invalid under addDays.
    for (QDate day = endTable->getMonthDate(); day.isValid() && day < endSelected; day = day.addDays(1)) {
        if (QPushButton *button = endTable->findDayButton(day))
            m_inRangeEnd.append(button);
    }
}

// Builds the new date and time whole and checks both before writing, so target never takes half a
// change. 31 January with month 2 would be 31 February: target stays 31 January and the result is
// false. Zero is a value here, not "keep".
bool CalendarWidget::setDateTimePart(
    QDateTime &target, int year, int month, int day, int hour, int minute, int second)
{
    if (!target.isValid())
        return false;
    const QDate date = target.date();
    const QTime time = target.time();
    const QDate newDate(
        year < 0 ? date.year() : year, month < 0 ? date.month() : month, day < 0 ? date.day() : day);
    const QTime newTime(hour < 0 ? time.hour() : hour, minute < 0 ? time.minute() : minute,
        second < 0 ? time.second() : second);
    if (!newDate.isValid() || !newTime.isValid())
        return false;
    target = QDateTime(newDate, newTime);
    return true;
}

// Keeps the start table's month before the end table's and carries the new month over to that
// side's end of the range. The table emits this before it stores the month, so the new one is
// taken from the arguments.
void CalendarWidget::yearOrMonthChanged(int year, int month, TimeBaseWidget::DateChangeFlg flag)
{
    const QDate newFirst(year, month, 1);
    const int side = sideOf(sender());
    TimeBaseWidget *startTable = m_sides[StartSide].table;
    TimeBaseWidget *endTable = m_sides[EndSide].table;
    if (side == StartSide) {
        // With May and June shown, a start table moving to June pushes the end table to July. That
        // showDate emits in turn, so this slot runs again for the end side and carries the change
        // to m_stop; July lies after the start's month, so nothing is pushed back.
        if (newFirst >= endTable->getMonthDate())
            endTable->showDate(newFirst.addMonths(1), false);
    } else if (startTable->getMonthDate() >= newFirst) {
        startTable->showDate(newFirst.addMonths(-1), false);
    }
    QDateTime &target = valueOf(side);
    // A step within the year leaves the year part alone, and a step of whole years leaves the
    // month part alone.
    const bool isYearChanged = flag != TimeBaseWidget::ChangeMonth;
    const bool isMonthChanged = flag != TimeBaseWidget::ChangeYear;
    setDateTimePart(target, isYearChanged ? year : -1, isMonthChanged ? month : -1, -1);
    emit signalDataTimeChanged(m_start, m_stop);
    // The marks have to go, because the table gives its cells new dates once this slot returns.
    clearRange();
}

void CalendarWidget::clearRange()
{
    for (QPushButton *inRange : inRangeButtons())
        setLook(inRange, TimeBaseWidget::normalDayLook());
    m_inRangeStart.clear();
    m_inRangeEnd.clear();
    m_first = nullptr;
    m_second = nullptr;
}

// Sent when a grey day is clicked, just before its table turns to that day's month. The day then
// comes back through daySelect as the first of a new selection.
void CalendarWidget::clearSelect()
{
    if (!qobject_cast<TimeBaseWidget *>(sender()))
        return;
    m_first = nullptr;
    m_isFirstOnEnd = sideOf(sender()) == EndSide;
}

void CalendarWidget::yearClicked()
{
    if (!qobject_cast<TimeBaseWidget *>(sender()))
        return;
    const Side &side = m_sides[sideOf(sender())];
    // The grid starts from the year on the table, not from the stored range: with 2024 shown it is
    // given 2014 and 2024.
    const int year = side.table->getMonthDate().year();
    side.years->initSelectItems(year - 10, year);
    side.stack->setCurrentWidget(side.years);
    clearRange();
}

void CalendarWidget::monthClicked()
{
    if (!qobject_cast<TimeBaseWidget *>(sender()))
        return;
    const Side &side = m_sides[sideOf(sender())];
    const QDate shown = side.table->getMonthDate();
    side.months->initSelectItems(shown.year(), shown.month());
    side.stack->setCurrentWidget(side.months);
    clearRange();
}

// Takes over a choice from the year or month grid and goes back to the day table. A negative year
// or month keeps the shown one.
void CalendarWidget::selectFromGrid(int sideIndex, int year, int month)
{
    const Side &side = m_sides[sideIndex];
    const QDate shown = side.table->getMonthDate();
    side.table->showDate(QDate(year < 0 ? shown.year() : year, month < 0 ? shown.month() : month, 1), false);
    side.stack->setCurrentWidget(side.table);
    // If the choice differs from the month shown, showDate has already led to the same change
    // through yearOrMonthChanged, and repeating it alters nothing. If it is the month shown, the
    // table emits nothing and this line alone stores it.
    setDateTimePart(valueOf(sideIndex), year, month, -1);
    emit signalDataTimeChanged(m_start, m_stop);
}

void CalendarWidget::yearSelectFinished(int year)
{
    selectFromGrid(sideOf(sender()), year, -1);
}

void CalendarWidget::monthSelectFinished(int month)
{
    selectFromGrid(sideOf(sender()), -1, month);
}

void CalendarWidget::showDayTables()
{
    for (const Side &side : m_sides)
        side.stack->setCurrentWidget(side.table);
}

void CalendarWidget::on_pushButtonTimeSelect_clicked()
{
    // The button's text serves as the state: it names the view that the next click opens, so text
    // and pages must change together. showCalendar sets it to TK_SelectTime.
    if (m_timeSelect->text() == tr("TK_SelectTime")) {
        m_timeSelect->setText(tr("TK_SelectDate"));
        for (const Side &side : m_sides)
            side.stack->setCurrentWidget(side.times);
        m_sides[StartSide].times->setDateTime(m_start);
        m_sides[EndSide].times->setDateTime(m_stop);
        return;
    }
    m_timeSelect->setText(tr("TK_SelectTime"));
    showDayTables();
}

void CalendarWidget::setTimePart(int hour, int minute, int second)
{
    // sender() is still the time selector here, because this runs inside the slot that its signal
    // called.
    setDateTimePart(valueOf(sideOf(sender())), -1, -1, -1, hour, minute, second);
    emit signalDataTimeChanged(m_start, m_stop);
}

void CalendarWidget::hourChanged(const QString &hour)
{
    // toInt gives 0 for text that is no number, which sets hour 0 instead of keeping the old hour.
    // Minutes and seconds work alike.
    setTimePart(hour.toInt(), -1, -1);
}

void CalendarWidget::minuteChanged(const QString &minute)
{
    setTimePart(-1, minute.toInt(), -1);
}

void CalendarWidget::secondChanged(const QString &second)
{
    setTimePart(-1, -1, second.toInt());
}

// Emits nothing, as each change was announced when it was made. resetTable drops the tables'
// dates, so their cells ignore clicks until showRangeMonths fills them at the next opening.
void CalendarWidget::on_pushButtonOk_clicked()
{
    showDayTables();
    m_sides[StartSide].table->resetTable();
    m_sides[EndSide].table->resetTable();
    m_ok->setEnabled(false);
    m_timeSelect->setEnabled(false);
    hide();
}
