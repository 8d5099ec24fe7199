/*
 * Draws a round pad and turns mouse presses and releases on it into action codes. Painting also
 * records the disc's diameter and the place of the centre picture, and sectorAt tests the mouse
 * against these, so hits follow the last paint. A press stores its code in m_nCode; the release
 * derives the stop code from it unless the latch holds it back.
 */
#include "FormPTZBallWidget.h"

#include "PtzPadGeometry.h"

#include <PtzActionCodes.h>

#include <QMouseEvent>
#include <QPainter>

namespace {

const char *const kPictureDir = ":/images/default/liveview/";

// The picture stem of an item: the centre, a straight or a diagonal arrow.
QString stemOf(int index)
{
    if (index == 0)
        return QStringLiteral("scan");
    // Two arrow pictures are enough for eight directions, because paintEvent rotates them into
    // place.
    return index % 2 == 1 ? QStringLiteral("bottom") : QStringLiteral("bottomLeft");
}

} // namespace

FormPTZBallWidget::FormPTZBallWidget(QWidget *parent, const bool &enabled)
    : QWidget(parent)
    , m_isEnabled(enabled)
{
    // Without tracking, move events would come only while a button is held, and hover would not
    // show.
    setMouseTracking(true);
    for (int i = 0; i < 9; ++i) {
        PadItem item;
        item.index = i;
        m_items.append(item);
    }
    setAllNormal();
}

void FormPTZBallWidget::setControlEnabled(const bool &enabled)
{
    m_isEnabled = enabled;
    setAllNormal();
    update();
}

// Emits nothing itself and leaves m_nCode as it is.
void FormPTZBallWidget::slot_stopHorizontalRotation()
{
    m_isLatched = false;
}

void FormPTZBallWidget::setAllNormal()
{
    for (int i = 0; i < m_items.size(); ++i)
        setItemPicture(i, Normal);
}

// Example: index 2 with Hover loads bottomLeft_hover.png; a normal picture has a suffix only while
// the pad is disabled.
void FormPTZBallWidget::setItemPicture(int index, PictureState state)
{
    QString suffix;
    if (state == Hover)
        suffix = QStringLiteral("_hover");
    else if (state == Pressed)
        suffix = QStringLiteral("_pressed");
    else if (!m_isEnabled)
        suffix = QStringLiteral("_disabled");
    m_items[index].picture
        = QPixmap(QLatin1String(kPictureDir) + stemOf(index) + suffix + QStringLiteral(".png"));
}

void FormPTZBallWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_nDiameter = qMin(width() - 3, height() - 3);
    if (m_nDiameter <= 0)
        return;
    const QPixmap background(QLatin1String(kPictureDir) + QStringLiteral("bg_ptz.png"));
    painter.drawPixmap(
        (width() - m_nDiameter) / 2, (height() - m_nDiameter) / 2, m_nDiameter, m_nDiameter, background);
    // The member keeps its value between paints, so it must be reset before moving the origin to
    // the widget's centre.
    m_transform.reset();
    m_transform.translate(width() / 2, height() / 2);
    painter.setTransform(m_transform);
    PadItem &centre = m_items[0];
    const QRect centreRect(-centre.picture.width() / 2, -centre.picture.height() / 2, centre.picture.width(),
        centre.picture.height());
    painter.drawPixmap(centreRect.topLeft(), centre.picture);
    centre.rect = m_transform.mapRect(centreRect);
    for (int i = 1; i < 9; ++i) {
        PadItem &item = m_items[i];
        const int w = item.picture.width();
        const int h = item.picture.height();
        // With diameter 147 and a picture 20 high, y is 73 - 20 - 10 = 43, which leaves 10 pixels
        // to the rim.
        const QRect rect(-w / 2, m_nDiameter / 2 - h - 10, w, h);
        painter.drawPixmap(rect.topLeft(), item.picture);
        item.rect = m_transform.mapRect(rect);
        // Turns after drawing, so item 1 is at the bottom, item 2 at the bottom left and item 5 at
        // the top.
        m_transform.rotate(45);
        painter.setTransform(m_transform);
    }
}

int FormPTZBallWidget::sectorAt(const QPoint &pos) const
{
    const int cx = width() / 2;
    const int cy = height() / 2;
    // The stored rectangle is in widget coordinates and is shifted back to be relative to the
    // centre, like the point.
    return PtzPadGeometry::sectorOf(
        pos.x() - cx, pos.y() - cy, m_nDiameter, m_items[0].rect.translated(-cx, -cy));
}

// Changes pictures only: dragging onto another sector keeps the pressed code.
void FormPTZBallWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_isEnabled) {
        setAllNormal();
        const int sector = sectorAt(event->pos());
        if (sector >= 0)
            setItemPicture(sector, Hover);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void FormPTZBallWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_isEnabled) {
        setAllNormal();
        const int sector = sectorAt(event->pos());
        if (sector >= 0) {
            setItemPicture(sector, Pressed);
            update();
            // The centre toggles the latch; an arrow clears it.
            m_isLatched = sector == 0 ? !m_isLatched : false;
            m_nCode = PtzPadGeometry::codeOfSector(sector);
            emit controlDirection(m_nCode);
        }
    }
    QWidget::mousePressEvent(event);
}

void FormPTZBallWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_isEnabled) {
        setAllNormal();
        update();
        if (m_nCode >= 0 && !m_isLatched) {
            const int stop = PtzAction::stopOf(m_nCode);
            // Cleared before the emit, so a further release without a new press sends nothing.
            m_nCode = -1;
            emit controlDirection(stop);
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void FormPTZBallWidget::leaveEvent(QEvent *event)
{
    if (m_isEnabled) {
        setAllNormal();
        update();
    }
    QWidget::leaveEvent(event);
}
