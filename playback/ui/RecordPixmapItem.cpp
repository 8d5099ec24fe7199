/*
 * Holds a check state and keeps the picture in step with it: setChecked swaps the scaled image
 * silently, while toggle also reports the change.
 */
#include "RecordPixmapItem.h"

#include <QPainter>
#include <QPixmap>

namespace {
QPixmap boxPicture(bool checked)
{
    const QPixmap picture(checked ? QStringLiteral(":/images/default/playback/check_normal_on.png")
                                  : QStringLiteral(":/images/default/playback/check_normal_off.png"));
    return picture.scaled(13, 13, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

RecordPixmapItem::RecordPixmapItem(QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
{
    setPixmap(boxPicture(false));
}

void RecordPixmapItem::setChecked(bool checked)
{
    m_bChecked = checked;
    setPixmap(boxPicture(checked));
}

void RecordPixmapItem::reset()
{
    setChecked(false);
    m_nEnabled = 0;
    m_strUid.clear();
}

void RecordPixmapItem::toggle()
{
    if (m_nEnabled != 1)
        return;
    // The state changes before the signal goes out, so a receiver that asks isChecked already gets
    // the new value.
    setChecked(!m_bChecked);
    emit selectRecordUid(m_strUid, m_bChecked);
}

void RecordPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Filled first, so that this colour shows through wherever the picture is transparent.
    painter->fillRect(QRectF(0, 0, 13, 13), QColor(QStringLiteral("#f6f9fd")));
    QGraphicsPixmapItem::paint(painter, option, widget);
}
