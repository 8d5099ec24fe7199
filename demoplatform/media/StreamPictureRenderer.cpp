/*
 * Paints one stream picture from the channel name and a given moment. Text sizes and positions are
 * fractions of the picture's size, so one layout serves each profile. render changes no member,
 * and what it draws follows from its arguments and the values fixed at construction.
 */
#include "StreamPictureRenderer.h"

#include <QFont>
#include <QPainter>

namespace {
QColor channelColour(const QString &channelName)
{
    // The remainder is taken while the hash is unsigned, so the hue stays within 0 to 359. Low
    // brightness keeps white text readable on it.
    const uint hash = qHash(channelName);
    return QColor::fromHsv(int(hash % 360), 120, 90);
}
} // namespace

StreamPictureRenderer::StreamPictureRenderer(const QSize &size, const QString &channelName, int streamId)
    : m_size(size)
    , m_channelName(channelName)
    , m_streamId(streamId)
    , m_background(channelColour(channelName))
{
}

QImage StreamPictureRenderer::render(
    const QDateTime &shownTime, int frameInSecond, int framesPerSecond, const QString &caption) const
{
    // A new QImage holds undefined pixels, so the fill must come before any drawing.
    QImage picture(m_size, QImage::Format_RGB32);
    picture.fill(m_background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int height = m_size.height();
    const int width = m_size.width();

    QFont font = painter.font();
    // The lower limit keeps the size valid and visible for very small pictures; at 180 rows the
    // name is 20 pixels high.
    font.setPixelSize(qMax(8, height / 9));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, height / 12, width, height / 6), Qt::AlignCenter, m_channelName);

    font.setBold(false);
    font.setPixelSize(qMax(8, height / 12));
    painter.setFont(font);
    const QString time = shownTime.toString("yyyy-MM-dd HH:mm:ss");
    painter.drawText(QRect(0, height * 5 / 12, width, height / 6), Qt::AlignCenter, time);
    font.setPixelSize(qMax(6, height / 18));
    painter.setFont(font);
    painter.drawText(QRect(0, height * 8 / 12, width, height / 8), Qt::AlignCenter,
        QString("stream %1  frame %2").arg(m_streamId).arg(frameInSecond));
    if (!caption.isEmpty())
        painter.drawText(QRect(0, height * 19 / 24, width, height / 10), Qt::AlignCenter, caption);

    // The marker shows motion inside a second, so a running picture is seen
    // to run even between changes of the time text.
    const int step = framesPerSecond > 0 ? frameInSecond % framesPerSecond : 0;
    const int markerWidth = qMax(4, width / 16);
    // Dividing by one less than the rate brings the last frame's marker to the right edge: at
    // width 640 and 25 fps, step 12 gives 600 * 12 / 24 = 300 and step 24 gives 600. qMax avoids a
    // division by zero at 1 fps.
    const int x = framesPerSecond > 0 ? (width - markerWidth) * step / qMax(1, framesPerSecond - 1) : 0;
    painter.fillRect(QRect(x, height - height / 10, markerWidth, height / 20), QColor(255, 200, 0));
    return picture;
}
