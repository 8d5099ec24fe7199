/*
 * Builds the week's cells and turns segments, day buttons and mouse drags into selected or cleared
 * cells. The selection lives in the cells themselves; the map from cell number to widget is the
 * way to reach them. A drag runs from press through move to release: the first two only place the
 * rubber band, and the release does the selecting.
 */
#include "TimeGrid.h"

#include "TimeCellWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>

TimeGrid::TimeGrid(QWidget *parent)
    : BaseWidget(parent)
{
    initForm();
}

void TimeGrid::initForm()
{
    m_outerLayout = new QGridLayout(this);
    m_outerLayout->setSpacing(0);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    m_innerLayout = new QGridLayout(m_container);
    m_innerLayout->setSpacing(0);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    for (int row = 0; row < kDays; ++row) {
        for (int column = 0; column < kCellsPerDay; ++column) {
            auto *cell = new TimeCellWidget(m_container);
            cell->setOddRow(row % 2 == 1);
            // Marks columns 4, 8 and so on, which are 02:00, 04:00; column 0 is the grid's edge
            // and gets none.
            cell->setTwoHourMark(column % 4 == 0 && column != 0);
            m_innerLayout->addWidget(cell, row, column);
            cell->setFixedSize(kCellWidth, kCellHeight);
            m_cells.insert(row * kCellsPerDay + column, cell);
        }
    }
    // Closes the right side across all rows, since a cell's own right line falls outside its
    // width.
    auto *line = new QFrame(m_container);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_innerLayout->addWidget(line, 0, kCellsPerDay, kDays, 1);
    m_outerLayout->addWidget(m_container, 0, 0);
}

void TimeGrid::setTimeSegment(int day, int startTime, int endTime)
{
    if (day < 0 || day >= kDays)
        return;
    // A range past midnight would otherwise run into the next day's row and
    // arm a day the device never asked for.
    const int first = std::max(0, startTime / kSecondsPerCell);
    // Both ends round down, so 28800 to 30000 gives first = last = 16 and selects nothing.
    const int last = std::min(kCellsPerDay, std::min(endTime, 86400) / kSecondsPerCell);
    for (int n = first; n < last; ++n) {
        if (TimeCellWidget *cell = m_cells.value(day * kCellsPerDay + n))
            cell->setSelected(true);
    }
}

void TimeGrid::getSelectedCells(std::vector<int> &cells) const
{
    // QMap iterates in key order, which gives the ascending numbers that the merging into runs
    // depends on.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value()->isSelected())
            cells.push_back(it.key());
    }
}

void TimeGrid::clearSelection()
{
    for (TimeCellWidget *cell : qAsConst(m_cells))
        cell->setSelected(false);
}

void TimeGrid::selectDay(int dayHour)
{
    const int day = dayHour / 24;
    if (day < 0 || day >= kDays)
        return;
    bool anySelected = false;
    for (int n = 0; n < kCellsPerDay; ++n)
        anySelected = anySelected || m_cells.value(day * kCellsPerDay + n)->isSelected();
    for (int n = 0; n < kCellsPerDay; ++n)
        m_cells.value(day * kCellsPerDay + n)->setSelected(!anySelected);
}

// Follows selectDay's rule for the whole week: one selected cell is enough to make the call clear
// everything.
void TimeGrid::toggleAll()
{
    bool anySelected = false;
    for (TimeCellWidget *cell : qAsConst(m_cells))
        anySelected = anySelected || cell->isSelected();
    for (TimeCellWidget *cell : qAsConst(m_cells))
        cell->setSelected(!anySelected);
}

void TimeGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->pos();
    m_isPressed = true;
    // Created on the first press and reused; the grid owns it as its parent.
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    m_rubberBand->setGeometry(QRect(m_pressPoint, QSize()));
    m_rubberBand->show();
}

void TimeGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_isPressed || !m_rubberBand || event->buttons() == Qt::NoButton)
        return;
    // Normalized because a drag up or left would give a negative size.
    m_rubberBand->setGeometry(QRect(m_pressPoint, event->pos()).normalized());
}

void TimeGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_rubberBand)
        m_rubberBand->hide();
    const bool wasPressed = m_isPressed;
    // Reset before the button check, so the release of another button ends the drag too.
    m_isPressed = false;
    if (!wasPressed || event->button() != Qt::LeftButton)
        return;
    // Mouse positions are relative to the grid, cell positions to the container.
    const QPoint origin = m_container->pos();
    const QPoint a = m_pressPoint - origin;
    const QPoint b = event->pos() - origin;
    const int left = std::min(a.x(), b.x());
    const int right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    const int bottom = std::max(a.y(), b.y());
    // A cell's area is [x, x + 15] x [y, y + 24]; it is covered when it meets
    // the rectangle, corners included.
    QVector<TimeCellWidget *> covered;
    for (int row = 0; row < kDays; ++row) {
        // Computed from the fixed cell size, which holds because initForm sets no spacing or
        // margins.
        const int y = row * kCellHeight;
        if (y > bottom || y + kCellHeight < top)
            continue;
        for (int column = 0; column < kCellsPerDay; ++column) {
            const int x = column * kCellWidth;
            // Edges count as touching: x = 30 meets columns 1 and 2.
            if (x > right || x + kCellWidth < left)
                continue;
            covered.append(m_cells.value(row * kCellsPerDay + column));
        }
    }
    if (covered.isEmpty())
        return;
    // Unlike the day buttons, a drag over a mixed area selects it.
    const bool allSelected = std::all_of(covered.cbegin(), covered.cend(),
        [](const TimeCellWidget *cell) { return cell->isSelected(); });
    for (TimeCellWidget *cell : qAsConst(covered))
        cell->setSelected(!allSelected);
}
