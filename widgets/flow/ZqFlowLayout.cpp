/*
 * Arranges widgets in wrapping rows. One pass, doLayout, serves both heightForWidth, which only
 * measures, and setGeometry, which also moves the widgets, so the measured height and the real
 * rows follow the same rules. The layout reports no height-for-width to its container, so
 * ZqFlowView asks for the height itself and sizes the content widget to it. A drag reorders the
 * items through indexAt and switchItemAt.
 */
#include "ZqFlowLayout.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QStyle>
#include <QTimer>
#include <QWidget>

ZqFlowLayout::ZqFlowLayout(
    QWidget *parent, const QMargins &margins, int horizontalSpacing, int verticalSpacing, int minimumSpacing)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
    , m_minimumSpacing(minimumSpacing)
{
    setContentsMargins(margins);
}

ZqFlowLayout::~ZqFlowLayout()
{
    // QLayout does not delete items that a subclass stores, so they are freed here; takeAt(0)
    // returns null once the list is empty.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ZqFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *ZqFlowLayout::itemAt(int index) const
{
    return m_items.value(index, nullptr);
}

QLayoutItem *ZqFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int ZqFlowLayout::heightForWidth(int width) const
{
    const QWidget *first
        = m_items.isEmpty() || !m_items.first()->widget() ? nullptr : m_items.first()->widget();
    return doLayout(QRect(0, 0, width, first ? first->height() : 0), true);
}

void ZqFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize ZqFlowLayout::minimumSize() const
{
    QSize size;
    // Covers the largest single item, not a whole row: 100 x 40 and 80 x 60 give 100 x 60 before
    // the margins.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size + QSize(2 * margin(), 2 * margin());
}

int ZqFlowLayout::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        const QWidget *widget = m_items.at(i) ? m_items.at(i)->widget() : nullptr;
        if (widget && QRect(widget->mapToParent(QPoint(0, 0)), widget->size()).contains(pos))
            return i;
    }
    return -1;
}

bool ZqFlowLayout::switchItemAt(int from, int to)
{
    if (from < 0 || from >= m_items.size() || to < 0 || to > m_items.size() || from == to) {
        qDebug().noquote() << QStringLiteral("ZqFlowLayout::switchItemAt %1 %2 failed").arg(from).arg(to);
        return false;
    }
    m_fromIndex = from;
    m_toIndex = to;
    QLayoutItem *moved = m_items.takeAt(from);
    // The list is one shorter after takeAt, hence the limit: with 4 items, moving 1 to 4 inserts
    // at 3, the new end.
    m_items.insert(qMin(to, m_items.size()), moved);
    // Runs later from the event loop with the two indexes saved above; if the layout is destroyed
    // first, the call is dropped.
    QTimer::singleShot(20, this, &ZqFlowLayout::doClearFocus);
    invalidate();
    return true;
}

void ZqFlowLayout::doClearFocus()
{
    const auto leave = [this](int index) {
        if (QLayoutItem *item = itemAt(index); item && item->widget()) {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(item->widget(), &event);
        }
    };
    leave(m_fromIndex);
    if (m_toIndex + 1 < m_items.size())
        leave(m_toIndex + 1);
}

int ZqFlowLayout::horizontalGap(const QWidget *widget, int rowWidth) const
{
    int gap = m_horizontalSpacing;
    if (gap < 0) {
        const int w = widget->width();
        const int s = m_minimumSpacing;
        // n widgets with n - 1 minimum gaps fit when n * (w + s) <= rowWidth + s. For a row of
        // 500, w = 100 and s = 10 this gives 510 / 110 = 4, and the gap becomes (500 - 404) / 3 =
        // 32.
        const int perRow = (rowWidth + s) / (w + s);
        // Every widget counts one pixel wider, so that the last of a spread
        // row ends inside the right edge.
        gap = perRow > 1 ? (rowWidth - perRow * (w + 1)) / (perRow - 1) : s;
    }
    if (gap == -1)
        gap = widget->style()->layoutSpacing(
            QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    return gap;
}

int ZqFlowLayout::verticalGap(const QWidget *widget) const
{
    int gap = m_verticalSpacing;
    // A negative spacing is taken from the owner: the parent widget's style, or the spacing of the
    // layout this one is nested in. If that yields -1 too, the style's distance between two push
    // buttons is used.
    if (gap < 0) {
        QObject *owner = parent();
        if (!owner)
            gap = -1;
        else if (owner->isWidgetType())
            gap = static_cast<QWidget *>(owner)->style()->pixelMetric(
                QStyle::PM_LayoutVerticalSpacing, nullptr, static_cast<QWidget *>(owner));
        else
            gap = static_cast<QLayout *>(owner)->spacing();
    }
    if (gap == -1)
        gap = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
    return gap;
}

int ZqFlowLayout::doLayout(const QRect &rect, bool isMeasureOnly) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(left, top, -right, -bottom);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QWidget *widget = item->widget();
        if (!widget)
            continue;
        // Visibility is not checked, so a hidden widget still takes up its place in the row.
        const QSize size = widget->size();
        const int gap = horizontalGap(widget, area.width());
        int nextX = x + gap + size.width();
        // lineHeight is 0 until the row holds a widget, so one wider than the whole area stays on
        // its row instead of leaving an empty one above it.
        if (x + size.width() > area.right() && lineHeight > 0) {
            x = area.x();
            y = y + lineHeight + verticalGap(widget);
            nextX = x + gap + size.width();
            lineHeight = 0;
        }
        if (!isMeasureOnly)
            item->setGeometry(QRect(QPoint(x, y), size));
        x = nextX;
        lineHeight = qMax(lineHeight, size.height());
    }
    // The height from the top of rect, both margins included: margins of 5 and two rows of 40 with
    // a gap of 10 give 55 + 40 + 5 = 100.
    return y + lineHeight + bottom - rect.y();
}
