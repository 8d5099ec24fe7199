/*
 * Drives a month grid from two dates: the current date decides which month is drawn, the selected
 * date which cell is framed. Navigation by arrows, menu or year box computes a new current date,
 * redraws through showMonth and then announces it through markMonthChanged, while a click on a day
 * also moves the selected date. Each redraw rewrites all cells and drops their stated marks, so
 * the owner answers a change signal with setStatedDays, which also resets the month-changed flag.
 * The constructor builds the frame without cells; initForm adds the menu, the connections and the
 * cells.
 */
#include "ZqCalendarCtrl.h"

#include "ZqDayButton.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWeekdays = 7;
constexpr int kMouseReleaseDelayMs = 10;
const QColor kOtherMonthColour(0x68, 0x68, 0x68);
const char *const kWeekdayLabelKeys[kWeekdays] = { QT_TRANSLATE_NOOP("QObject", "TK_Sun"),
    QT_TRANSLATE_NOOP("QObject", "TK_Mon"), QT_TRANSLATE_NOOP("QObject", "TK_Tues"),
    QT_TRANSLATE_NOOP("QObject", "TK_Wed"), QT_TRANSLATE_NOOP("QObject", "TK_Thur"),
    QT_TRANSLATE_NOOP("QObject", "TK_Fri"), QT_TRANSLATE_NOOP("QObject", "TK_Sat") };
const char *const kWeekdayLabelNames[kWeekdays] = { "m_pSunLabel", "m_pMonLabel", "m_pTueLabel",
    "m_pWedLabel", "m_pThuLabel", "m_pFriLabel", "m_pSatLabel" };

// The date with the year, month and day, the day stepped down while the
// month is shorter (31 March to February gives its last day).
QDate clampedDate(int year, int month, int day)
{
    // The first of the month serves to test year and month and to get the month's length: day 31
    // in February 2023 becomes 28. An impossible year or month gives a null date.
    QDate date(year, month, 1);
    return date.isValid() ? QDate(year, month, qMin(day, date.daysInMonth())) : QDate();
}

bool isSameMonth(const QDate &a, const QDate &b)
{
    return a.year() == b.year() && a.month() == b.month();
}

QPushButton *arrowButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(30, 30);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    return button;
}

} // namespace

ZqCalendarCtrl::ZqCalendarCtrl(QWidget *parent)
    : QFrame(parent)
    , m_currentDate(QDate::currentDate())
    , m_selectDate(QDate::currentDate())
{
    buildForm();
    // Set last, because updateTexts writes to labels and buttons that buildForm creates.
    m_areTextsReady = true;
}

void ZqCalendarCtrl::buildForm()
{
    setObjectName(QStringLiteral("ZqCalendarCtrl"));
    resize(400, 304);
    setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    m_preMonthButton = arrowButton("m_pobjPreMonthButton", this);
    m_nextMonthButton = arrowButton("m_pobjNextMonthButton", this);
    m_dateLayout = new QHBoxLayout;
    m_dateLayout->setObjectName(QStringLiteral("horizontalLayoutDate"));
    m_dateLayout->setSpacing(0);
    m_monthButton = new QPushButton(this);
    m_monthButton->setObjectName(QStringLiteral("pushButtonMonth"));
    m_monthButton->setFlat(true);
    m_monthButton->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_separator = new QLabel(QStringLiteral("-"), this);
    m_separator->setObjectName(QStringLiteral("labelSeperator"));
    m_yearButton = new QPushButton(this);
    m_yearButton->setObjectName(QStringLiteral("pushButtonYear"));
    m_yearButton->setFlat(true);
    m_yearSpin = new QSpinBox(this);
    m_yearSpin->setObjectName(QStringLiteral("spinBoxYear"));
    m_yearSpin->setRange(kFirstYear, kLastYear);
    m_dateLayout->addStretch(1);
    m_dateLayout->addWidget(m_monthButton);
    m_dateLayout->addWidget(m_separator);
    m_dateLayout->addWidget(m_yearButton);
    m_dateLayout->addWidget(m_yearSpin);
    m_dateLayout->addStretch(1);
    header->addWidget(m_preMonthButton);
    header->addLayout(m_dateLayout);
    header->addWidget(m_nextMonthButton);
    layout->addLayout(header);

    auto *weekdays = new QHBoxLayout;
    weekdays->setSpacing(5);
    for (const char *name : kWeekdayLabelNames) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        weekdays->addWidget(label);
        m_weekdayLabels.append(label);
    }
    layout->addLayout(weekdays);
    m_grid = new QGridLayout;
    m_grid->setSpacing(5);
    layout->addLayout(m_grid, 1);
    // Connects on_pushButtonYear_clicked and on_spinBoxYear_editingFinished by object name. The
    // two widgets must already exist under exactly these names, otherwise the year can't be
    // edited.
    QMetaObject::connectSlotsByName(this);
}

// The cells must exist before updateDays, which does nothing without them. A second call would
// connect the arrow buttons again, and one click would then move two months.
bool ZqCalendarCtrl::initForm()
{
    m_yearSpin->setRange(kFirstYear, kLastYear);
    m_yearSpin->hide();
    connect(m_preMonthButton, &QPushButton::clicked, this, &ZqCalendarCtrl::minusMonthClicked);
    connect(m_nextMonthButton, &QPushButton::clicked, this, &ZqCalendarCtrl::addMonthClicked);
    createMonthMenu();
    updateTexts();
    createDayButtons();
    updateHeader();
    updateDays();
    return true;
}

void ZqCalendarCtrl::createMonthMenu()
{
    m_monthMenu = new QMenu(this);
    m_monthMenu->setObjectName(QStringLiteral("MonthMenu"));
    // The month number travels in the action's data, so onMonthActionTriggered doesn't depend on
    // the displayed text.
    for (int month = 1; month <= 12; ++month)
        m_monthMenu->addAction(QString::number(month))->setData(month);
    connect(m_monthMenu, &QMenu::triggered, this, &ZqCalendarCtrl::onMonthActionTriggered);
    m_monthButton->setMenu(m_monthMenu);
}

void ZqCalendarCtrl::createDayButtons()
{
    // Lets the slot be called again: deleting the old cells also takes them out of the grid
    // layout. The new cells get their dates only at the next updateDays.
    qDeleteAll(m_dayButtons);
    m_dayButtons.clear();
    for (int i = 1; i <= kCellCount; ++i) {
        auto *cell = new ZqDayButton(this);
        cell->setObjectName(QStringLiteral("DayButton%1").arg(i));
        cell->setTextColor(m_dayTextColor);
        cell->setFixedSize(30, 30);
        cell->setAlignment(Qt::AlignCenter);
        connect(cell, &ZqDayButton::clicked, this, &ZqCalendarCtrl::selectDayClicked);
        m_dayButtons.append(cell);
    }
    for (int k = 0; k < m_dayButtons.size(); ++k)
        m_grid->addWidget(m_dayButtons[k], k / kWeekdays, k % kWeekdays);
}

void ZqCalendarCtrl::updateDays()
{
    for (QLabel *label : qAsConst(m_weekdayLabels))
        label->setAlignment(Qt::AlignCenter);
    // Reached without cells when setCurrentDate is called before initForm; the date is kept and
    // drawn later.
    if (!m_currentDate.isValid() || m_dayButtons.isEmpty())
        return;
    const QDate firstOfMonth(m_currentDate.year(), m_currentDate.month(), 1);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, and the remainder turns Sunday into 0, the
    // first column. 1 March 2023 is a Wednesday, so the grid starts three days earlier, on Sunday
    // 26 February. At most 6 leading days plus 31 make 37, so 42 cells hold every month.
    const QDate firstShown = firstOfMonth.addDays(-(firstOfMonth.dayOfWeek() % kWeekdays));
    for (int k = 0; k < m_dayButtons.size(); ++k) {
        ZqDayButton *cell = m_dayButtons[k];
        const QDate date = firstShown.addDays(k);
        cell->setDate(date);
        cell->setSelected(date == m_selectDate);
        cell->setStated(false);
        // Comparing the month number alone is enough, since 42 days can't reach the same month of
        // another year.
        cell->setTextColor(date.month() == m_currentDate.month() ? m_dayTextColor : kOtherMonthColour);
    }
}

void ZqCalendarCtrl::updateHeader()
{
    m_separator->setText(QStringLiteral("-"));
    // The month was added to the layout first, so the reversed direction puts the year in front,
    // as in 2023-05, when the application itself runs left to right.
    m_dateLayout->setDirection(QBoxLayout::RightToLeft);
    m_monthButton->setText(QString::asprintf("%02d", m_currentDate.month()));
    m_yearButton->setText(QString::number(m_currentDate.year()));
}

void ZqCalendarCtrl::updateTexts()
{
    if (!m_areTextsReady)
        return;
    for (int i = 0; i < kWeekdays; ++i)
        m_weekdayLabels[i]->setText(QObject::tr(kWeekdayLabelKeys[i]));
    m_preMonthButton->setToolTip(QObject::tr("TK_LastMonth"));
    m_nextMonthButton->setToolTip(QObject::tr("TK_NextMonth"));
    updateHeader();
}

// Redraws without emitting anything; callers follow it with markMonthChanged. The selected date
// stays as it is, so its frame disappears when that day is outside the new grid.
void ZqCalendarCtrl::showMonth(const QDate &date)
{
    m_currentDate = date;
    m_monthButton->setText(QString::asprintf("%02d", date.month()));
    m_yearButton->setText(QString::number(date.year()));
    updateDays();
}

void ZqCalendarCtrl::markMonthChanged(const QDate &date)
{
    // Set before the signal, so that a receiver calling setStatedDays directly from its slot
    // leaves the flag false.
    m_isMonthChanged = true;
    emit monthChanged(date);
}

void ZqCalendarCtrl::setCurrentDate(const QDate &date)
{
    const QDate old = m_currentDate;
    // A request for 10 May 2040 shows 10 May 2035, while the signal below still carries 2040.
    const int year = qBound(kFirstYear, date.year(), kLastYear);
    m_currentDate = clampedDate(year, date.month(), date.day());
    updateHeader();
    updateDays();
    // A change of year emits yearChanged alone, even when the month differs too. The selected date
    // isn't touched.
    if (m_currentDate.year() != old.year()) {
        m_isMonthChanged = true;
        emit yearChanged(date);
    } else if (m_currentDate.month() != old.month()) {
        markMonthChanged(date);
    }
}

ZqDayButton *ZqCalendarCtrl::getDayButton(const QDate &date) const
{
    for (ZqDayButton *cell : m_dayButtons) {
        if (cell->getDate() == date)
            return cell;
    }
    return nullptr;
}

void ZqCalendarCtrl::setSelectDay(const QDate &date)
{
    // The previously selected day may lie outside the shown weeks, in which case there is no frame
    // to remove.
    if (ZqDayButton *old = getDayButton(m_selectDate))
        old->setSelected(false);
    ZqDayButton *cell = getDayButton(date);
    if (!cell)
        return;
    m_selectDate = date;
    cell->setSelected(true);
    // For a day of the shown month this is the date itself: 1 May plus 17 days for 18 May.
    m_currentDate = QDate(m_currentDate.year(), m_currentDate.month(), 1).addDays(date.day() - 1);
    emit selectDayChanged(m_currentDate);
}

void ZqCalendarCtrl::setStatedDays(const QVector<QDate> &dates)
{
    for (const QDate &date : dates) {
        if (ZqDayButton *cell = getDayButton(date))
            cell->setStated(true);
    }
    // Reset even for an empty list, so a month without marked days also counts as handled. Marks
    // set earlier remain; clearStatedDays removes them.
    m_isMonthChanged = false;
}

void ZqCalendarCtrl::clearStatedDays()
{
    for (ZqDayButton *cell : qAsConst(m_dayButtons))
        cell->setStated(false);
}

void ZqCalendarCtrl::selectDayClicked(QDate date)
{
    // The outer weeks can show days beyond the year limits: the grid of January 1999 starts on 27
    // December 1998, and clicks on those days are ignored.
    if (date == m_selectDate || date.year() < kFirstYear || date.year() > kLastYear)
        return;
    // Sends further mouse input to the separator label while the click is handled. Every path from
    // here on must reach the timer below, which gives the mouse back.
    m_separator->grabMouse(Qt::WaitCursor);
    ZqDayButton *old = getDayButton(m_selectDate);
    if (!old)
        old = getDayButton(m_currentDate);
    if (old)
        old->setSelected(false);
    // Must precede showMonth, because updateDays frames the cell that equals m_selectDate.
    m_selectDate = date;
    if (ZqDayButton *cell = getDayButton(date)) {
        if (isSameMonth(date, m_currentDate)) {
            cell->setSelected(true);
            m_currentDate = date;
        } else {
            // The redraw gives the cells new dates and frames the clicked day, so the cell found
            // above is not used again. Receivers get monthChanged before dayChanged.
            showMonth(date);
            markMonthChanged(date);
        }
        emit dayChanged(date);
    }
    QTimer::singleShot(kMouseReleaseDelayMs, this, &ZqCalendarCtrl::enableMouse);
}

void ZqCalendarCtrl::enableMouse()
{
    m_separator->releaseMouse();
}

void ZqCalendarCtrl::minusMonthClicked()
{
    // addMonths shortens the day where needed: 31 March 2023 goes to 28 February, and the next
    // step forward gives 28 March, not 31. From January 1999 the step would reach 1998 and is
    // dropped.
    const QDate date = m_currentDate.addMonths(-1);
    if (date.year() < kFirstYear)
        return;
    showMonth(date);
    markMonthChanged(m_currentDate);
}

void ZqCalendarCtrl::addMonthClicked()
{
    const QDate date = m_currentDate.addMonths(1);
    if (date.year() > kLastYear)
        return;
    showMonth(date);
    markMonthChanged(m_currentDate);
}

void ZqCalendarCtrl::onMonthActionTriggered(QAction *action)
{
    if (!action || action->data().toInt() == m_currentDate.month())
        return;
    showMonth(clampedDate(m_currentDate.year(), action->data().toInt(), m_currentDate.day()));
    markMonthChanged(m_currentDate);
}

void ZqCalendarCtrl::on_pushButtonYear_clicked()
{
    m_yearButton->hide();
    // The box starts from the shown year with its text selected, so typing replaces it. It needs
    // the focus because leaving it is one of the ways to finish the edit.
    m_yearSpin->setValue(m_yearButton->text().toInt());
    m_yearSpin->show();
    m_yearSpin->selectAll();
    m_yearSpin->setFocus(Qt::MouseFocusReason);
}

void ZqCalendarCtrl::on_spinBoxYear_editingFinished()
{
    m_yearSpin->hide();
    m_yearButton->show();
    const int year = m_yearSpin->value();
    // Hiding the focused box can raise editingFinished again; whichever call comes second finds
    // the year already applied and returns without another signal.
    if (year == m_currentDate.year())
        return;
    // 29 February 2024 moved to 2023 becomes 28 February. This path reports monthChanged, not
    // yearChanged, although the year is what changed.
    showMonth(clampedDate(year, m_currentDate.month(), m_currentDate.day()));
    markMonthChanged(m_currentDate);
}

void ZqCalendarCtrl::showEvent(QShowEvent *)
{
    updateHeader();
}

void ZqCalendarCtrl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        updateTexts();
}
