/*
 * Lays out the weekly schedule dialog and converts between a list of time segments and the cells
 * selected in the TimeGrid. The constructor creates the widgets, then connects them and sets their
 * texts, and both later steps depend on that order. Loading a schedule stores it and marks its
 * cells; confirming reads the cells back, stores the result, emits it and hides the dialog. The
 * stored schedule is thus the last one loaded or confirmed, and clearSlot returns the grid to it.
 */
#include "ScheduleTimeWidget.h"

#include "StyleType.h"
#include "TimeGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

const char kDayButtonStyle[] =
    "QPushButton{image: url(:/images/default/devconfig/change_default.png); width: 12px; height: 12px}"
    "QPushButton:hover{image: url(:/images/default/devconfig/change_hover.png);}"
    "QPushButton:pressed{image: url(:/images/default/devconfig/change_pressed.png);}";

} // namespace

ScheduleTimeWidget::ScheduleTimeWidget(QWidget *parent)
    : ZqDialog(parent)
{
    // Registered by name so that the signal's ScheduleTimeParam argument can also pass through
    // queued connections, which look the type up at run time.
    qRegisterMetaType<ScheduleTimeParam>("ScheduleTimeParam");
    // Must come before initForm and initTranslation, which dereference the widgets created here.
    // Those two are virtual, but during construction the calls reach this class's versions.
    buildForm();
    setWindowModality(Qt::ApplicationModal);
    initForm();
    initTranslation();
    resize(200, 180);
}

void ScheduleTimeWidget::buildForm()
{
    setObjectName(QStringLiteral("ScheduleTimeWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(QStringLiteral("border-color: rgb(50, 52, 60);"));
    auto *verticalLayout2 = new QVBoxLayout(this);
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));

    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("labelIcon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/main/set.png")));
    m_titleText = new QLabel(this);
    m_titleText->setObjectName(QStringLiteral("TitleText"));
    setWidgetStyle(m_titleText, LabelTitleLevel2);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    titleRow->addWidget(icon);
    titleRow->addWidget(m_titleText);
    titleRow->addStretch();
    titleRow->addWidget(m_closeButton);
    verticalLayout2->addLayout(titleRow);

    auto *body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout_3"));
    auto *left = new QHBoxLayout;
    left->setObjectName(QStringLiteral("horizontalLayout"));
    auto *weekWidget = new QWidget(this);
    weekWidget->setObjectName(QStringLiteral("WeekWidget"));
    auto *weekLayout = new QGridLayout(weekWidget);
    weekLayout->setSpacing(2);
    // Row 0 stands beside the hour labels; rows 1 to 7 are the days, Sunday first like the grid's
    // rows.
    const QString dayKeys[8] = { QString(), tr("TK_Sun"), tr("TK_Mon"), tr("TK_Tues"), tr("TK_Wed"),
        tr("TK_Thur"), tr("TK_Fri"), tr("TK_Sat") };
    for (int row = 0; row < 8; ++row) {
        auto *label = new QLabel(dayKeys[row], weekWidget);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("QLabel{font:14px;}"));
        // 22 pixels plus the layout spacing of 2 repeat the 24 pixel pitch of the grid's rows; the
        // buttons below use the same sum.
        label->setFixedHeight(TimeGrid::kCellHeight - 2);
        weekLayout->addWidget(label, row, 0);
    }
    auto *iconWidget = new QWidget(this);
    iconWidget->setObjectName(QStringLiteral("IconWidget"));
    auto *iconLayout = new QGridLayout(iconWidget);
    iconLayout->setSpacing(2);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    for (int row = 0; row < 8; ++row) {
        auto *button = new QPushButton(iconWidget);
        button->setStyleSheet(QLatin1String(kDayButtonStyle));
        button->setFixedHeight(TimeGrid::kCellHeight - 2);
        iconLayout->addWidget(button, row, 1, Qt::AlignVCenter);
        if (row == 0) {
            button->setObjectName(QStringLiteral("AllCellsButton"));
            m_allButton = button;
        } else {
            // Row 0 holds the button for all cells, so day d sits in row d + 1.
            m_dayButtons[row - 1] = button;
        }
    }
    // Same order as m_dayButtons; findChild can look the buttons up by these names.
    static const char *const dayNames[7] = { "SunButton", "MonButton", "TueButton", "WedButton",
        "ThursButton", "FriButton", "SatButton" };
    for (int day = 0; day < 7; ++day)
        m_dayButtons[day]->setObjectName(QLatin1String(dayNames[day]));
    left->addWidget(weekWidget);
    left->addWidget(iconWidget);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout"));
    auto *timeWidget = new QWidget(this);
    timeWidget->setObjectName(QStringLiteral("TimeWidget"));
    timeWidget->setStyleSheet(QStringLiteral("border: none"));
    auto *timeLayout = new QGridLayout(timeWidget);
    timeLayout->setSpacing(0);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    // An hour covers two 15 pixel cells, hence the label width of 30; the labels run to 24 to name
    // the closing edge as well.
    for (int hour = 0; hour <= 24; ++hour) {
        auto *label = new QLabel(QString::number(hour), timeWidget);
        const bool isWide = hour == 0 || hour == 9 || hour == 23;
        label->setFixedSize(isWide ? 27 : 30, 24);
        timeLayout->addWidget(label, 0, hour, Qt::AlignVCenter);
    }
    auto *gridWidget = new QWidget(this);
    gridWidget->setObjectName(QStringLiteral("GridWidget"));
    // gridWidget has no layout, so the grid is placed and sized by hand, and the minimum size
    // keeps the surrounding layout from cutting it off.
    m_grid = new TimeGrid(gridWidget);
    m_grid->move(0, 0);
    m_grid->adjustSize();
    gridWidget->setMinimumSize(m_grid->sizeHint());
    // The stretch of 1 to 7 gives the hour labels one share and each day row one share.
    right->addWidget(timeWidget, 1);
    right->addWidget(gridWidget, 7);
    body->addLayout(left, 1);
    body->addLayout(right, 12);
    verticalLayout2->addLayout(body);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setContentsMargins(0, 0, 15, 0);
    buttons->addStretch();
    m_confirmButton = new QPushButton(this);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setMinimumSize(80, 28);
    setWidgetStyle(m_confirmButton, ButtonDefault);
    m_clearButton = new QPushButton(this);
    m_clearButton->setObjectName(QStringLiteral("ClearButton"));
    m_clearButton->setMinimumSize(80, 28);
    setWidgetStyle(m_clearButton, ButtonDefault);
    // An explicitly hidden child stays hidden when the dialog is shown; its slot remains connected
    // and callable.
    m_clearButton->hide();
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_clearButton);
    verticalLayout2->addLayout(buttons);
}

// Needs the widgets from buildForm and should run once: a second call would connect each button
// twice, and two toggles in a row leave an empty day empty.
void ScheduleTimeWidget::initForm()
{
    connect(m_allButton, SIGNAL(clicked()), this, SLOT(pClearAllButtonClicked()));
    // Indexed like m_dayButtons, Sunday first. The slots are matched as text at run time, so
    // renaming one still compiles but leaves its button without effect.
    const char *const daySlots[7] = { SLOT(pSunButtonClicked()), SLOT(PMonButtonClicked()),
        SLOT(PTueButtonClicked()), SLOT(pWedButtonClicked()), SLOT(pThursButtonClicked()),
        SLOT(pFriButtonClicked()), SLOT(pSatButtonClicked()) };
    for (int day = 0; day < 7; ++day)
        connect(m_dayButtons[day], SIGNAL(clicked()), this, daySlots[day]);
    connect(m_confirmButton, SIGNAL(clicked(bool)), this, SLOT(confirmSlot(bool)));
    connect(m_closeButton, SIGNAL(clicked(bool)), this, SLOT(close()));
    connect(m_clearButton, SIGNAL(clicked(bool)), this, SLOT(clearSlot(bool)));
}

// Looks the texts up at call time, so calling it again after a translator change renews these
// three.
void ScheduleTimeWidget::initTranslation()
{
    m_titleText->setText(tr("TK_BFTime"));
    m_clearButton->setText(tr("TK_Clear"));
    m_confirmButton->setText(tr("TK_OK"));
}

// The grid rounds both ends of a segment down to half-hours, so it can differ from m_schedule:
// 28800 to 30000 is stored but marks no cell.
void ScheduleTimeWidget::setScheduleTime(const ScheduleTimeParam &schedule)
{
    m_schedule = schedule;
    // setTimeSegment only ever selects, so cells of the previous schedule have to be cleared
    // first.
    m_grid->clearSelection();
    const QVector<ScheduleTimeSegment> segments = schedule.getTimeSegments();
    for (const ScheduleTimeSegment &segment : segments)
        m_grid->setTimeSegment(segment.getDay(), segment.getStartTime(), segment.getEndTime());
}

// Replaces the content of the passed schedule; a grid without selected cells gives an empty list.
void ScheduleTimeWidget::getScheduleTime(ScheduleTimeParam &schedule) const
{
    std::vector<int> cells;
    m_grid->getSelectedCells(cells);
    QVector<ScheduleTimeSegment> segments;
    constexpr int perDay = TimeGrid::kCellsPerDay;
    constexpr int step = TimeGrid::kSecondsPerCell;
    // Relies on the cell numbers being ascending. Each pass takes one run from i to j and
    // continues behind it.
    for (size_t i = 0; i < cells.size();) {
        size_t j = i;
        // A run also ends where the next cell is the first of a day: 47 and 48 are neighbours in
        // number, but become one segment for Sunday and one for Monday.
        while (j + 1 < cells.size() && cells[j + 1] == cells[j] + 1 && cells[j + 1] % perDay != 0)
            ++j;
        // The end is the last cell's start plus one step, so cell 47 gives 84600 + 1800 = 86400
        // and not 0. Cells 288 and 289 give day 6, 0 to 3600.
        segments.append(ScheduleTimeSegment(cells[i] / perDay, (cells[i] % perDay) * step,
            (cells[j] % perDay) * step + step));
        i = j + 1;
    }
    schedule.setTimeSegments(segments);
}

void ScheduleTimeWidget::pClearAllButtonClicked() { m_grid->toggleAll(); }
// The day slots pass the day's first hour counted from Sunday midnight, which selectDay divides by
// 24 to get the row.
void ScheduleTimeWidget::PMonButtonClicked() { m_grid->selectDay(24); }
void ScheduleTimeWidget::PTueButtonClicked() { m_grid->selectDay(48); }
void ScheduleTimeWidget::pWedButtonClicked() { m_grid->selectDay(72); }
void ScheduleTimeWidget::pThursButtonClicked() { m_grid->selectDay(96); }
void ScheduleTimeWidget::pFriButtonClicked() { m_grid->selectDay(120); }
void ScheduleTimeWidget::pSatButtonClicked() { m_grid->selectDay(144); }
void ScheduleTimeWidget::pSunButtonClicked() { m_grid->selectDay(0); }

void ScheduleTimeWidget::confirmSlot(bool)
{
    ScheduleTimeParam schedule;
    getScheduleTime(schedule);
    // Stored before the signal, so a later clearSlot returns to the confirmed schedule. Directly
    // connected receivers run before the dialog hides.
    m_schedule = schedule;
    emit signal_SaveTime(schedule);
    hide();
}

// Drops the edits made since the last load or confirmation.
void ScheduleTimeWidget::clearSlot(bool)
{
    setScheduleTime(m_schedule);
}

void ScheduleTimeWidget::paintEvent(QPaintEvent *event)
{
    // The base paints first so that the frame ends up on top.
    ZqDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(50, 52, 60));
    // A one pixel outline reaches one pixel past the rectangle's size, so the size is reduced by 1
    // to keep the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
