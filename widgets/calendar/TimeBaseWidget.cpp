/*
 * Shows one month as a table of day buttons under a header that steps by month or year. A new
 * month takes two steps in a fixed order: setYearMonth reports the change and stores it in
 * m_shownMonth, then fillDays gives the day cells their dates, looks and m_buttonDates entries.
 * Clicks and lookups work from m_buttonDates, so a cell without an entry does nothing. A click on
 * a day of the shown month goes out as daySelect; a grey day first turns the table to its own
 * month.
 */
#include "TimeBaseWidget.h"

#include "StyleType.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kGridSize = 7;
constexpr int kArrowButtonWidthPx = 32;
const char *const kWeekButtonKeys[kGridSize] = { QT_TRANSLATE_NOOP("TimeBaseWidget", "TK_WeekOne"),
    QT_TRANSLATE_NOOP("TimeBaseWidget", "TK_WeekTwo"), QT_TRANSLATE_NOOP("TimeBaseWidget", "TK_WeekThree"),
    QT_TRANSLATE_NOOP("TimeBaseWidget", "TK_WeekFour"), QT_TRANSLATE_NOOP("TimeBaseWidget", "TK_WeekFive"),
    QT_TRANSLATE_NOOP("TimeBaseWidget", "TK_WeekSix"), QT_TRANSLATE_NOOP("TimeBaseWidget", "TK_WeekSeven") };

// The header buttons: object name and icon (none for year and month).
struct HeaderButton {
    const char *name;
    const char *icon;
};
// Listed from left to right, the order in which buildForm adds them. The arrows' names must match
// the on_..._clicked slots, which are connected by name.
const HeaderButton kHeaderButtons[] = {
    { "pushButtonLastYear", ":/images/default/attendance/left_16.png" },
    { "pushButtonLastMonth", ":/images/default/liveview/back.png" },
    { "pushButtonYear", nullptr },
    { "pushButtonMonth", nullptr },
    { "pushButtonNextMonth", ":/images/default/liveview/preset_next.png" },
    { "pushButtonNextYear", ":/images/default/attendance/right_16_hover.png" },
};

} // namespace

const char *TimeBaseWidget::normalDayLook()
{
    return "background-color:rgb(20, 23, 28);border:0px;padding:0px;color:rgb(255,255,255);";
}

const char *TimeBaseWidget::greyDayLook()
{
    return "background-color:rgb(20, 23, 28);border:0px;padding:0px;color:rgb(133,133,133);";
}

TimeBaseWidget::TimeBaseWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initTable();
}

void TimeBaseWidget::buildForm()
{
    setObjectName(QStringLiteral("TimeBaseWidget"));
    resize(752, 316);
    setWindowTitle(QStringLiteral("Widget"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    for (const HeaderButton &entry : kHeaderButtons) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(entry.name));
        if (entry.icon) {
            button->setIcon(QIcon(QLatin1String(entry.icon)));
            button->setFixedWidth(kArrowButtonWidthPx);
        } else {
            button->setFixedHeight(40);
            button->setMinimumWidth(0);
        }
        setWidgetStyle(button, ButtonLight);
        if (qstrcmp(entry.name, "pushButtonYear") == 0) {
            // One stretch before the year and one after the month keep the pair in the middle
            // between the arrows.
            header->addStretch(1);
            m_year = button;
        } else if (qstrcmp(entry.name, "pushButtonMonth") == 0) {
            m_month = button;
        }
        header->addWidget(button);
        if (button == m_month)
            header->addStretch(1);
    }
    layout->addLayout(header);
    m_table = new QTableWidget(kGridSize, kGridSize, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    layout->addWidget(m_table);
    QMetaObject::connectSlotsByName(this);
}

void TimeBaseWidget::initTable()
{
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setAttribute(Qt::WA_MouseTracking);
    m_table->setStyleSheet(QStringLiteral("QTableWidget::item:hover{background-color:rgb(209, 238, 238)} "
                                          "QTableWidget{gridline-color:rgb(28, 28, 28);}"));
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    createCells();
}

void TimeBaseWidget::createCells()
{
    m_table->setColumnCount(kGridSize);
    m_table->setRowCount(kGridSize);
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            auto *button = new QPushButton(this);
            button->setStyleSheet(QLatin1String(normalDayLook()));
            // Row 0 holds the weekday names and takes no clicks; the day cells below are named
            // dayButton7 to dayButton48.
            if (row == 0) {
                m_weekdayButtons.append(button);
            } else {
                button->setObjectName(QStringLiteral("dayButton%1").arg(row * kGridSize + column));
                connect(button, &QPushButton::clicked, this, &TimeBaseWidget::slot_CellClicked);
            }
            m_table->setCellWidget(row, column, button);
        }
    }
    initTranslation();
}

void TimeBaseWidget::initTranslation()
{
    for (int i = 0; i < m_weekdayButtons.size(); ++i)
        m_weekdayButtons[i]->setText(tr(kWeekButtonKeys[i]));
    setWindowTitle(QStringLiteral("Widget"));
    // The shown month is stored, so the header follows the new language at
    // once and navigation never depends on the header texts.
    if (m_shownMonth.isValid())
        setHeaderTexts();
}

void TimeBaseWidget::setHeaderTexts()
{
    m_year->setText(QString::number(m_shownMonth.year()) + tr("TK_Year"));
    m_month->setText(QString::number(m_shownMonth.month()) + tr("TK_Month"));
}

// The month is stored last, since the comparison needs the old one; slots called from here run
// before the cells get their new dates. The silent flag set by resetTable is used up by one call.
// January 2024 to December 2023 differs in both parts and gives ChangeYearMonth.
void TimeBaseWidget::setYearMonth(int year, int month)
{
    if (m_isSilent) {
        m_isSilent = false;
    } else {
        const bool isOtherYear = year != m_shownMonth.year();
        const bool isOtherMonth = month != m_shownMonth.month();
        if (isOtherYear && isOtherMonth)
            emit yearOrMonthChanged(year, month, ChangeYearMonth);
        else if (isOtherYear)
            emit yearOrMonthChanged(year, month, ChangeYear);
        else if (isOtherMonth)
            emit yearOrMonthChanged(year, month, ChangeMonth);
    }
    m_shownMonth = QDate(year, month, 1);
    setHeaderTexts();
}

QDate TimeBaseWidget::getFirstShownDay(int year, int month)
{
    QDate day(year, month, 1);
    // Without this return the loop below would not end: an invalid date has no weekday and stays
    // invalid under addDays.
    if (!day.isValid())
        return day;
    // 1 May 2024 is a Wednesday, so its table starts at Monday 29 April.
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(-1);
    return day;
}

// Needs first to be the Monday from getFirstShownDay. Six rows then hold the whole month: at most
// 6 days before it and 31 in it make 37 of 42 cells.
void TimeBaseWidget::fillDays(const QDate &first, int month)
{
    m_buttonDates.clear();
    for (int row = 1; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            auto *button = static_cast<QPushButton *>(m_table->cellWidget(row, column));
            // With first at 29 April, row 2 and column 3 give 7 + 3 = 10 days later, 9 May.
            const QDate date = first.addDays(kGridSize * (row - 1) + column);
            button->setStyleSheet(QLatin1String(date.month() == month ? normalDayLook() : greyDayLook()));
            button->setText(QString::number(date.day()));
            m_buttonDates.insert(button, date);
        }
    }
}

void TimeBaseWidget::showDate(const QDate &date, bool selectDay)
{
    if (!date.isValid())
        return;
    setYearMonth(date.year(), date.month());
    fillDays(getFirstShownDay(date.year(), date.month()), date.month());
    if (!selectDay)
        return;
    // A real click, so the day takes the same way through slot_CellClicked as one the operator
    // chose.
    if (QPushButton *button = findDayButton(date))
        button->click();
}

void TimeBaseWidget::clickDay(const QDate &date)
{
    if (QPushButton *button = findDayButton(date))
        button->click();
}

// The cells keep their texts but lose their dates, so clicks have no effect until the next
// fillDays. The next setYearMonth stores its month without a signal.
void TimeBaseWidget::resetTable()
{
    m_buttonDates.clear();
    m_isSilent = true;
}

QDate TimeBaseWidget::getMonthLastDay() const
{
    // 1 February 2024 goes to 1 March and one day back to 29 February, so no month lengths are
    // needed.
    return m_shownMonth.isValid() ? m_shownMonth.addMonths(1).addDays(-1) : QDate();
}

QPushButton *TimeBaseWidget::findDayButton(const QDate &date) const
{
    for (auto it = m_buttonDates.cbegin(); it != m_buttonDates.cend(); ++it) {
        if (it.value() == date)
            return it.key();
    }
    return nullptr;
}

// Writes date for a grey day as well, though it returns false then; slot_CellClicked relies on
// this. For a button without an entry date stays untouched.
bool TimeBaseWidget::isShownMonthDay(QPushButton *button, QDate &date) const
{
    if (!m_buttonDates.contains(button))
        return false;
    date = m_buttonDates.value(button);
    return date.month() == m_shownMonth.month();
}

void TimeBaseWidget::moveMonths(int months)
{
    if (!m_shownMonth.isValid())
        return;
    // m_shownMonth is the first of its month, so addMonths never has to shorten the day.
    const QDate target = m_shownMonth.addMonths(months);
    setYearMonth(target.year(), target.month());
    fillDays(getFirstShownDay(target.year(), target.month()), target.month());
}

void TimeBaseWidget::on_pushButtonLastYear_clicked()
{
    moveMonths(-12);
}

void TimeBaseWidget::on_pushButtonLastMonth_clicked()
{
    moveMonths(-1);
}

void TimeBaseWidget::on_pushButtonNextMonth_clicked()
{
    moveMonths(1);
}

void TimeBaseWidget::on_pushButtonNextYear_clicked()
{
    moveMonths(12);
}

void TimeBaseWidget::slot_CellClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    QDate date;
    if (isShownMonthDay(button, date)) {
        emit daySelect(button);
        return;
    }
    if (!m_buttonDates.contains(button))
        return;
    emit clearSelect();
    // A grey day before the first of the shown month belongs to the month before, the others to
    // the month after.
    moveMonths(date <= m_shownMonth ? -1 : 1);
    // The date may now sit on another button, so it is looked up anew. Emitting clicked enters
    // this slot again, and this time the day lies in the shown month and goes out as daySelect.
    if (QPushButton *moved = findDayButton(date))
        emit moved->clicked();
}
