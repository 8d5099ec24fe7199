/*
 * Edits a week of recording times by translating between day-and-second segments and the numbered
 * cells of a TimeGrid. setScheduleTime marks the cells of the incoming segments, the user then
 * drags on the grid or presses a row button, and getScheduleTime joins the selected cells into
 * segments again. The grid alone holds the selection, so there is no second copy to keep in step.
 * buildForm must run before initForm, which fills the four area widgets that buildForm creates.
 */
#include "NVRScheduleTime.h"

#include "ScheduleTimeParam.h"
#include "TimeGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Cells are numbered through the week, 48 to a day, so cell 50 is day 1 at 2 * 1800 = 3600
// seconds, 01:00.
constexpr int kCellsPerDay = 48;
constexpr int kSecondsPerCell = 1800;

const char kButtonStyle[] = "QPushButton{image: url(:/images/default/devconfig/change_default.png); width: "
                            "12px; height: 12px}QPushButton:hover{image: "
                            "url(:/images/default/devconfig/change_hover.png);}QPushButton:pressed{image: "
                            "url(:/images/default/devconfig/change_pressed.png);}";

} // namespace

NVRScheduleTime::NVRScheduleTime(QWidget *parent)
    : BaseWidget(parent, Qt::WindowFlags())
{
    buildForm();
    initForm();
    resize(200, 180);
}

void NVRScheduleTime::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(QStringLiteral("border-color: rgb(50, 52, 60);"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(9, 9, 9, 9);
    auto *columns = new QHBoxLayout;
    auto *left = new QHBoxLayout;
    m_pWeekWidget = new QWidget(this);
    m_pWeekWidget->setObjectName(QStringLiteral("WeekWidget"));
    m_pIconWidget = new QWidget(this);
    m_pIconWidget->setObjectName(QStringLiteral("IconWidget"));
    left->addWidget(m_pWeekWidget);
    left->addWidget(m_pIconWidget);
    auto *right = new QVBoxLayout;
    m_pTimeWidget = new QWidget(this);
    m_pTimeWidget->setObjectName(QStringLiteral("TimeWidget"));
    m_pGridWidget = new QWidget(this);
    m_pGridWidget->setObjectName(QStringLiteral("GridWidget"));
    right->addWidget(m_pTimeWidget, 1);
    right->addWidget(m_pGridWidget, 7);
    columns->addLayout(left, 1);
    columns->addLayout(right, 12);
    outer->addLayout(columns);
}

void NVRScheduleTime::initForm()
{
    initTranslation();
    // No layout: the grid keeps its natural size at the area's corner.
    m_pTimeGrid = new TimeGrid(m_pGridWidget);
    m_pTimeGrid->move(0, 0);
    m_pGridWidget->setMinimumSize(m_pTimeGrid->sizeHint());

    m_pTimeWidget->setStyleSheet(QStringLiteral("border: none"));
    auto *hours = new QGridLayout(m_pTimeWidget);
    hours->setSpacing(0);
    hours->setContentsMargins(0, 0, 0, 0);
    // 25 labels for 24 hours, because the closing 24 is labelled too. The widths add up to 22 * 30
    // + 3 * 27 = 741 pixels; changing one shifts the hours after it against the cells.
    for (int hour = 0; hour <= 24; ++hour) {
        auto *label = new QLabel(QString::number(hour), m_pTimeWidget);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFixedSize(hour == 0 || hour == 9 || hour == 23 ? 27 : 30, 24);
        hours->addWidget(label, 0, hour, Qt::AlignVCenter);
    }
    // The labels keep their widths over the cells; what is left stays right.
    hours->setColumnStretch(25, 1);

    auto *icons = new QGridLayout(m_pIconWidget);
    icons->setSpacing(2);
    icons->setContentsMargins(0, 0, 0, 0);
    using Slot = void (NVRScheduleTime::*)();
    // The order is the row order: the week button first, then Sunday to Saturday like the day
    // labels. rowButton relies on it as well.
    const Slot rowSlots[] = { &NVRScheduleTime::pClearAllButtonClicked, &NVRScheduleTime::pSunButtonClicked,
        &NVRScheduleTime::PMonButtonClicked, &NVRScheduleTime::PTueButtonClicked,
        &NVRScheduleTime::pWedButtonClicked, &NVRScheduleTime::pThursButtonClicked,
        &NVRScheduleTime::pFriButtonClicked, &NVRScheduleTime::pSatButtonClicked };
    for (int row = 0; row < 8; ++row) {
        auto *button = new QPushButton(m_pIconWidget);
        button->setStyleSheet(QLatin1String(kButtonStyle));
        icons->addWidget(button, row, 1, Qt::AlignVCenter);
        connect(button, &QPushButton::clicked, this, rowSlots[row]);
        m_buttons << button;
    }

    auto *days = new QGridLayout(m_pWeekWidget);
    days->setSpacing(2);
    for (int row = 0; row < 8; ++row) {
        auto *label = new QLabel(m_pWeekWidget);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("QLabel{font:14px;}"));
        days->addWidget(label, row, 0);
        m_dayLabels << label;
    }
    initTranslation();
}

void NVRScheduleTime::initTranslation()
{
    // initForm calls this once before the day labels exist, and that call must return before at(0)
    // reaches into an empty list.
    if (m_dayLabels.size() != 8)
        return;
    static const char *const kDayKeys[] = { QT_TR_NOOP("TK_Sun"), QT_TR_NOOP("TK_Mon"), QT_TR_NOOP("TK_Tues"),
        QT_TR_NOOP("TK_Wed"), QT_TR_NOOP("TK_Thur"), QT_TR_NOOP("TK_Fri"), QT_TR_NOOP("TK_Sat") };
    // Row 0 belongs to the week button and stays blank, so day 0 goes to label 1.
    m_dayLabels.at(0)->clear();
    for (int day = 0; day < 7; ++day)
        m_dayLabels.at(day + 1)->setText(tr(kDayKeys[day]));
}

void NVRScheduleTime::paintEvent(QPaintEvent *event)
{
    BaseWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(50, 52, 60), 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void NVRScheduleTime::setScheduleTime(const ScheduleTimeParam &schedule)
{
    // Clearing first makes this a replacement; otherwise the segments would add to the schedule
    // shown before.
    m_pTimeGrid->clearSelection();
    for (const ScheduleTimeSegment &segment : schedule.getTimeSegments()) {
        if (segment.getDay() < 0 || segment.getDay() > 6)
            continue;
        m_pTimeGrid->setTimeSegment(segment.getDay(), segment.getStartTime(), segment.getEndTime());
    }
}

void NVRScheduleTime::getScheduleTime(ScheduleTimeParam &schedule) const
{
    std::vector<int> cells;
    m_pTimeGrid->getSelectedCells(cells);
    QVector<ScheduleTimeSegment> segments;
    int first = -1;
    int previous = -1;
    // Ends the run in progress. The + 1 counts the last cell in full, so a run up to cell 47 ends
    // at 86400. Before the first cell, first is -1 and nothing is added.
    auto close = [&]() {
        if (first < 0)
            return;
        segments.append(ScheduleTimeSegment(first / kCellsPerDay, (first % kCellsPerDay) * kSecondsPerCell,
            (previous % kCellsPerDay + 1) * kSecondsPerCell));
    };
    // Needs the cells in ascending order. A run grows while the next cell follows directly and
    // does not start a day: cells 2, 3, 4 become day 0 from 3600 to 9000, while 47 and 48 become
    // 84600 to 86400 on day 0 and 0 to 1800 on day 1.
    for (int cell : cells) {
        if (first >= 0 && cell == previous + 1 && cell % kCellsPerDay != 0) {
            previous = cell;
            continue;
        }
        close();
        first = cell;
        previous = cell;
    }
    // The last run has no following cell to end it. With an empty selection the schedule gets an
    // empty list.
    close();
    schedule.setTimeSegments(segments);
}

void NVRScheduleTime::pClearAllButtonClicked()
{
    m_pTimeGrid->toggleAll();
}

void NVRScheduleTime::pSunButtonClicked()
{
    // The day slots pass the day number times 24, so Monday gives 24 and Saturday 144. This is not
    // the cell numbering of getScheduleTime, where Monday starts at 48.
    m_pTimeGrid->selectDay(0 * 24);
}

void NVRScheduleTime::PMonButtonClicked()
{
    m_pTimeGrid->selectDay(1 * 24);
}

void NVRScheduleTime::PTueButtonClicked()
{
    m_pTimeGrid->selectDay(2 * 24);
}

void NVRScheduleTime::pWedButtonClicked()
{
    m_pTimeGrid->selectDay(3 * 24);
}

void NVRScheduleTime::pThursButtonClicked()
{
    m_pTimeGrid->selectDay(4 * 24);
}

void NVRScheduleTime::pFriButtonClicked()
{
    m_pTimeGrid->selectDay(5 * 24);
}

void NVRScheduleTime::pSatButtonClicked()
{
    m_pTimeGrid->selectDay(6 * 24);
}
