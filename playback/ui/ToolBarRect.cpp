/*
 * Manages a column of check boxes through two lists: m_pool holds the boxes that createBoxes made,
 * and m_shown holds those in use, in row order. addRow needs a free box from the pool, so
 * createBoxes has to run first. Removing a row resets and hides its box, which makes it available
 * again. Clicks are matched to a box by position, and the box's own signal is passed on as this
 * item's signal.
 */
#include "ToolBarRect.h"

#include "RecordPixmapItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

ToolBarRect::ToolBarRect(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setPen(Qt::NoPen);
}

void ToolBarRect::createBoxes(int count)
{
    for (int i = 0; i < count; ++i) {
        auto *box = new RecordPixmapItem(this);
        box->hide();
        m_pool.append(box);
        connect(box, &RecordPixmapItem::selectRecordUid, this, &ToolBarRect::selectRecordUid);
    }
}

void ToolBarRect::addRow(const QString &uid, bool enabled, int maxRows, int rowHeight)
{
    // A full column adds nothing and reports nothing, and neither does an exhausted pool below.
    if (m_shown.size() >= maxRows)
        return;
    RecordPixmapItem *free = nullptr;
    for (RecordPixmapItem *box : qAsConst(m_pool)) {
        // Both tests are needed: a child of a hidden column also counts as invisible, and then
        // only its uid shows that it is in use.
        if (!box->isVisible() && box->uid().trimmed().isEmpty()) {
            free = box;
            break;
        }
    }
    if (!free)
        return;
    m_nRowHeight = rowHeight;
    free->setEnabledValue(enabled ? 1 : 0);
    // One pixel separates the rows, so height 20 puts the boxes at 0, 21 and 42.
    free->setPos(0, m_shown.size() * (m_nRowHeight + 1));
    free->setUid(uid);
    free->show();
    m_shown.append(free);
}

void ToolBarRect::placeShown()
{
    for (int i = 0; i < m_shown.size(); ++i)
        m_shown.at(i)->setPos(0, i * (m_nRowHeight + 1));
}

void ToolBarRect::removeRow(const QString &uid)
{
    for (int i = 0; i < m_shown.size(); ++i) {
        RecordPixmapItem *box = m_shown.at(i);
        if (box->uid() != uid)
            continue;
        // Clearing the uid is what lets addRow pick this box again.
        box->reset();
        box->hide();
        m_shown.removeAt(i);
        // Closes the gap by moving the rows below up one place.
        placeShown();
        return;
    }
}

void ToolBarRect::clearAll()
{
    for (RecordPixmapItem *box : qAsConst(m_shown)) {
        box->reset();
        box->hide();
    }
    m_shown.clear();
}

// Also disables the boxes, so clicks have no effect until setAllEnabled(true). No signal is
// emitted for the cleared checks.
void ToolBarRect::uncheckAll()
{
    for (RecordPixmapItem *box : qAsConst(m_shown)) {
        box->setChecked(false);
        box->setEnabledValue(0);
    }
}

void ToolBarRect::setChecked(const QString &uid)
{
    for (RecordPixmapItem *box : qAsConst(m_shown)) {
        if (box->uid() == uid) {
            box->setChecked(true);
            return;
        }
    }
}

void ToolBarRect::setAllEnabled(bool enabled)
{
    for (RecordPixmapItem *box : qAsConst(m_shown))
        box->setEnabledValue(enabled ? 1 : 0);
}

QVector<QString> ToolBarRect::checkedUids() const
{
    QVector<QString> uids;
    for (RecordPixmapItem *box : m_shown) {
        if (box->isChecked())
            uids.append(box->uid());
    }
    return uids;
}

void ToolBarRect::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}

void ToolBarRect::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        for (RecordPixmapItem *box : qAsConst(m_shown)) {
            // The boxes do not handle presses themselves, so the column looks for the one under
            // the pointer. A disabled box ignores the toggle.
            if (box->sceneBoundingRect().contains(event->scenePos())) {
                box->toggle();
                break;
            }
        }
    }
    QGraphicsRectItem::mousePressEvent(event);
}
