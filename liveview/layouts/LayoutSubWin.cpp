/*
 * Draws a list of channel rows itself while a hidden QListWidget stores their texts and id pairs.
 * Row and size changes set a dirty flag, and the next paint has layoutRows recompute rectangles
 * and scroll bars before drawing. The stored rectangles are unscrolled; shownTextRect applies the
 * scroll values for painting and text hit tests. Mouse moves pick the hovered row, which the close
 * button removes and a drag moves. createChildren has to run before the first paint or row change,
 * since both use the widgets it makes.
 */
#include "LayoutSubWin.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kBarSize = 18;
constexpr int kCloseWidth = 26;
const QColor kFrameColour(39, 42, 51);

// Integer division rounded down, also for negative numerators.
int floorDiv(int value, int divisor)
{
    // Plain division would turn -1 / 2 into 0; here it becomes -((1 + 1) / 2) = -1. layoutRows
    // needs this to notice a block of rows that is one pixel too tall.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

LayoutSubWin::LayoutSubWin(QWidget *parent)
    : BaseWidget(parent)
{
    setMouseTracking(true);
}

void LayoutSubWin::createChildren()
{
    if (m_listRows)
        return;
    m_listRows = new QListWidget(this);
    m_listRows->hide();
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closePushButton"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/images/default/common/close.png")));
    m_closeButton->setFlat(true);
    m_closeButton->setCursor(Qt::ArrowCursor);
    m_closeButton->hide();
    m_vScrollBar = new QScrollBar(Qt::Vertical, this);
    m_vScrollBar->hide();
    m_hScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_hScrollBar->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &LayoutSubWin::DeleteButtonClicked);
    connect(m_vScrollBar, &QScrollBar::valueChanged, this, &LayoutSubWin::VScrollValueChanged);
    connect(m_hScrollBar, &QScrollBar::valueChanged, this, &LayoutSubWin::HScrollValueChanged);
}

void LayoutSubWin::setEditable(bool isEditable)
{
    m_isEditable = isEditable;
    if (!isEditable && m_closeButton)
        m_closeButton->hide();
}

// Leaves the geometry to the next paint, so a series of row changes costs one layoutRows. Until
// then hovering and new drags are ignored, because the rectangles are stale.
void LayoutSubWin::markDirty()
{
    m_isDirty = true;
    update();
}

int LayoutSubWin::insertRow(int position, const QString &text)
{
    const int row = qBound(0, position, m_listRows->count());
    m_listRows->insertItem(row, text);
    markDirty();
    return row;
}

int LayoutSubWin::appendChannel(const QString &name, int channelId)
{
    // The number is filled in before the name, so a percent sign in the name is not taken for a
    // marker. Door as third channel becomes 3:Door.
    const int row = insertRow(rowCount(), QStringLiteral("%1:%2").arg(rowCount() + 1).arg(name));
    setRowData(row, { channelId, m_nWindowNumber });
    return row;
}

void LayoutSubWin::setRowData(int row, const QPair<int, int> &pair)
{
    if (QListWidgetItem *item = m_listRows->item(row))
        item->setData(kPairRole, QVariant::fromValue(pair));
}

QPair<int, int> LayoutSubWin::rowData(int row) const
{
    const QListWidgetItem *item = m_listRows->item(row);
    return item ? item->data(kPairRole).value<QPair<int, int>>() : QPair<int, int>(-1, -1);
}

QVector<QPair<int, int>> LayoutSubWin::rowDataList() const
{
    QVector<QPair<int, int>> pairs;
    for (int row = 0; row < rowCount(); ++row)
        pairs.append(rowData(row));
    return pairs;
}

QString LayoutSubWin::rowText(int row) const
{
    const QListWidgetItem *item = m_listRows->item(row);
    return item ? item->text() : QString();
}

void LayoutSubWin::takeRow(int row)
{
    // takeItem hands over ownership, so the item is deleted here; a missing row gives null, which
    // delete accepts. Later rows keep their old numbers until renumberRows runs.
    delete m_listRows->takeItem(row);
    markDirty();
}

int LayoutSubWin::rowCount() const
{
    return m_listRows ? m_listRows->count() : 0;
}

void LayoutSubWin::clearRows()
{
    m_listRows->clear();
    m_nHoveredRow = -1;
    m_closeButton->hide();
    markDirty();
}

void LayoutSubWin::renumberRows()
{
    for (int row = 0; row < rowCount(); ++row) {
        QListWidgetItem *item = m_listRows->item(row);
        const QString text = item->text();
        // Cutting at the first colon keeps colons inside the name: 3:Gate:B in row 0 becomes
        // 1:Gate:B.
        const int colon = text.indexOf(QLatin1Char(':'));
        item->setText(QString::number(row + 1) + (colon >= 0 ? text.mid(colon) : text));
    }
    markDirty();
}

void LayoutSubWin::layoutRows()
{
    m_isDirty = false;
    m_rowRects.clear();
    m_textRects.clear();
    const int rows = rowCount();
    if (rows == 0) {
        m_rowsBlock = QRect();
        m_vScrollBar->hide();
        m_hScrollBar->hide();
        m_nVValue = 0;
        m_nHValue = 0;
        m_nCentreOffset = 0;
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (int row = 0; row < rows; ++row)
        widest = qMax(widest, metrics.horizontalAdvance(rowText(row)));
    const int w = width();
    const int h = height();
    const int rowsHeight = rows * kRowHeight;
    bool needsH = widest + 30 >= w;
    bool needsV = false;
    int top = 0;
    // One bar takes room from the other. A vertical bar costs 17 pixels of width, so needsH is
    // tested again after it; a horizontal bar costs 17 of height, which the other branch subtracts
    // beforehand.
    if (!needsH) {
        // A negative top means the rows do not fit. With h = 100, three rows give (99 - 75) / 2 =
        // 12, while four give floorDiv(-1, 2) = -1 and a scroll bar.
        top = floorDiv(h - 1 - rowsHeight, 2);
        needsV = top < 0;
        if (needsV)
            needsH = w - 17 < widest + 30;
    } else {
        top = floorDiv(h - 1 - rowsHeight - 17, 2);
        needsV = top < 0;
    }

    if (needsV) {
        m_vScrollBar->setGeometry(w - kBarSize, 1, kBarSize, h - 1);
        // Fully scrolled, the last row ends just above the frame or the horizontal bar. With h =
        // 100 and five rows (125 pixels) the maximum is 27, so the rows stop before y = 1 + 125 -
        // 27 = 99; with a horizontal bar it is 44, and they stop before 82, where that bar starts.
        m_vScrollBar->setRange(0, rowsHeight - h + (needsH ? 19 : 2));
        m_vScrollBar->setPageStep(needsH ? h - 19 : h - 2);
        m_vScrollBar->setValue(0);
        m_nVValue = 0;
        m_vScrollBar->show();
        top = 1;
    } else {
        m_vScrollBar->hide();
        m_nVValue = 0;
    }

    if (needsH) {
        const int barWidth = needsV ? w - kBarSize : w;
        m_hScrollBar->setGeometry(0, h - kBarSize, barWidth, kBarSize);
        m_hScrollBar->setRange(0, widest + 30 - barWidth + (needsV ? 17 : 0));
        m_hScrollBar->setPageStep(barWidth);
        // The scroll position at which the centred text rectangles stay in place. With w = 200 and
        // widest = 260 it is 30: the longest text then starts at x = -30, and scrolling to 0 moves
        // it right by 30, to x = 0.
        m_nCentreOffset = floorDiv(widest + 1 - w, 2);
        m_hScrollBar->setValue(m_nCentreOffset);
        m_nHValue = m_nCentreOffset;
        m_hScrollBar->show();
    } else {
        m_hScrollBar->hide();
        m_nCentreOffset = 0;
        m_nHValue = 0;
    }

    m_rowsBlock = QRect(0, top, w, rowsHeight);
    for (int row = 0; row < rows; ++row) {
        const QRect rowRect(0, top + row * kRowHeight, w, kRowHeight);
        const int textWidth = metrics.horizontalAdvance(rowText(row));
        m_rowRects.insert(row, rowRect);
        m_textRects.insert(row, QRect(floorDiv(w - textWidth, 2), rowRect.y(), textWidth, kRowHeight));
    }
}

QRect LayoutSubWin::shownTextRect(int row) const
{
    return m_textRects.value(row).translated(m_nCentreOffset - m_nHValue, -m_nVValue);
}

void LayoutSubWin::paintEvent(QPaintEvent *event)
{
    BaseWidget::paintEvent(event);
    if (m_isDirty)
        layoutRows();
    QPainter painter(this);
    painter.setPen(Qt::white);
    for (int row = 0; row < rowCount(); ++row)
        painter.drawText(shownTextRect(row), Qt::AlignCenter | Qt::TextSingleLine, rowText(row));
    painter.setPen(kFrameColour);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    // Repeated at each paint because scrolling shifts the hovered row without a mouse move.
    placeCloseButton();
}

void LayoutSubWin::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    markDirty();
}

void LayoutSubWin::placeCloseButton()
{
    if (m_nHoveredRow < 0 || !m_rowRects.contains(m_nHoveredRow) || !m_isEditable)
        return;
    const QRect text = shownTextRect(m_nHoveredRow);
    const QRect row = m_rowRects.value(m_nHoveredRow).translated(0, -m_nVValue);
    // right() is the last pixel inside the text, so + 1 reaches its edge and + 2 adds a gap: a
    // text at x = 40, 50 wide, puts the button at 92.
    m_closeButton->setGeometry(text.right() + 1 + 2, row.y(), kCloseWidth, row.height());
}

void LayoutSubWin::mouseMoveEvent(QMouseEvent *event)
{
    BaseWidget::mouseMoveEvent(event);
    const QPoint pos = event->pos();
    // m_nHoveredRow has to stay the dragged row until the release reads it, so hovering is not
    // evaluated during a drag.
    if (m_isDragging) {
        setCursor(rect().contains(pos) ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
        return;
    }
    if (!m_isEditable || rowCount() == 0 || m_isDirty)
        return;
    if (!rect().contains(pos)) {
        m_nHoveredRow = -1;
        m_closeButton->hide();
        return;
    }
    if (!m_rowsBlock.contains(pos)) {
        m_nHoveredRow = -1;
        return;
    }
    m_closeButton->hide();
    for (auto it = m_rowRects.cbegin(); it != m_rowRects.cend(); ++it) {
        if (it.value().translated(0, -m_nVValue).contains(pos)) {
            m_nHoveredRow = it.key();
            placeCloseButton();
            m_closeButton->show();
            return;
        }
    }
}

// Tests the text alone, not the full row width, so a press beside a name starts no drag.
int LayoutSubWin::rowAtText(const QPoint &pos) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (shownTextRect(row).contains(pos))
            return row;
    }
    return -1;
}

void LayoutSubWin::mousePressEvent(QMouseEvent *event)
{
    BaseWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !m_isEditable || m_isDirty)
        return;
    const int row = rowAtText(event->pos());
    if (row < 0)
        return;
    m_nHoveredRow = row;
    m_isDragging = true;
    setCursor(Qt::PointingHandCursor);
}

void LayoutSubWin::mouseReleaseEvent(QMouseEvent *event)
{
    BaseWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_isDragging)
        return;
    m_isDragging = false;
    setCursor(Qt::ArrowCursor);
    const QPoint pos = event->pos();
    const int dragged = m_nHoveredRow;
    // A release outside the window cancels the drag; it still arrives here because Qt keeps
    // sending mouse events to the widget that was pressed.
    if (!rect().contains(pos) || dragged < 0 || dragged >= rowCount())
        return;
    const int last = rowCount() - 1;
    if (pos.y() < m_rowsBlock.top() - m_nVValue) {
        if (dragged != 0)
            moveRow(dragged, 0);
        return;
    }
    if (pos.y() > m_rowsBlock.bottom() - m_nVValue) {
        if (dragged != last)
            moveRow(dragged, last);
        return;
    }
    // The insert position counts with the dragged row taken out: row 0 dropped on row 2 goes to 2,
    // as the target has moved up to 1, while row 3 dropped on row 0 goes to 1.
    const int target = rowAtText(pos);
    if (target < 0 || target == dragged || target == dragged + 1)
        return;
    // Just after the target row, counted once the dragged row is out.
    moveRow(dragged, dragged < target ? target : target + 1);
}

void LayoutSubWin::moveRow(int from, int to)
{
    // The item itself is moved, so its pair goes with it; between the two calls the list does not
    // own it.
    QListWidgetItem *item = m_listRows->takeItem(from);
    m_listRows->insertItem(to, item);
    m_nHoveredRow = -1;
    m_closeButton->hide();
    renumberRows();
}

void LayoutSubWin::leaveEvent(QEvent *event)
{
    BaseWidget::leaveEvent(event);
    if (m_closeButton && !m_closeButton->underMouse())
        m_closeButton->hide();
}

void LayoutSubWin::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y() / 120; // towards zero
    const int value = m_vScrollBar->value();
    if (steps > 0)
        m_vScrollBar->setValue(value < 3 ? 0 : value - 3 * steps);
    else if (steps < 0)
        m_vScrollBar->setValue(value < 30 ? value - 3 * steps : 31);
    event->accept();
}

void LayoutSubWin::DeleteButtonClicked()
{
    if (m_nHoveredRow < 0 || m_nHoveredRow >= rowCount())
        return;
    // Read before takeRow deletes the item holding the pair. The signal goes out last, when the
    // remaining rows are already renumbered.
    const QPair<int, int> pair = rowData(m_nHoveredRow);
    takeRow(m_nHoveredRow);
    renumberRows();
    m_closeButton->hide();
    m_nHoveredRow = -1;
    emit removeChannel(QVariant::fromValue(pair));
}

// A repaint is enough. Marking the window dirty would run layoutRows, which sets the bar back to 0
// and undoes the scrolling.
void LayoutSubWin::VScrollValueChanged(int value)
{
    m_nVValue = value;
    update();
}

void LayoutSubWin::HScrollValueChanged(int value)
{
    m_nHValue = value;
    update();
}
