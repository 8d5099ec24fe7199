/*
 * Shows a camera as a picture that depends on its channel type. The constructor looks the type up
 * once and stores three resource paths; blinkAlarm and resetAlarm then only switch m_strCurrent
 * and ask for a repaint, and paint draws whatever that path names.
 */
#include "MapGraphIpcButton.h"

#include "KptClient.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct TypePictures {
    int channelType;
    const char *stem;
};

// The picture stem of each channel type with its own pictures; other types
// get the generic camera.
const TypePictures kTypePictures[] = {
    { 4, "map_deviceIPdome" },
    { 14, "map_deviceThermoDetector" },
    { 15, "map_deviceFaceDetect" },
    { 999, "map_deviceOtherDevice" },
};

} // namespace

// The order of the result matters, as the constructor reads it by index. Type 4 gives
// map_deviceIPdome.png, map_deviceIPdome_alarm.png and map_deviceIPdome_alarm2.png; a type outside
// the table keeps the stem map_device.
QStringList MapGraphIpcButton::picturesOfType(int channelType)
{
    QString stem = QStringLiteral("map_device");
    for (const TypePictures &entry : kTypePictures) {
        if (entry.channelType == channelType)
            stem = QLatin1String(entry.stem);
    }
    const QString base = QStringLiteral(":/images/default/map/") + stem;
    return { base + QStringLiteral(".png"), base + QStringLiteral("_alarm.png"),
        base + QStringLiteral("_alarm2.png") };
}

MapGraphIpcButton::MapGraphIpcButton(QGraphicsView *view, int x, int y, int channelId, const QString &name)
    : MapGraphButton(view, x, y, channelId, name)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(channelId);
    // A channel the client does not know counts as type 0, which is not in the table, so it gets
    // the generic camera.
    const QStringList pictures = picturesOfType(channel ? channel->get_channel_type_id() : 0);
    m_strNormal = pictures.at(0);
    m_strAlarm = pictures.at(1);
    m_strAlarm2 = pictures.at(2);
    m_strCurrent = m_strNormal;
}

void MapGraphIpcButton::blinkAlarm()
{
    // The first call leaves the normal picture for the first alarm picture, later calls alternate
    // between the two alarm pictures, and only resetAlarm brings the normal one back.
    m_strCurrent = m_strCurrent == m_strAlarm ? m_strAlarm2 : m_strAlarm;
    update();
}

void MapGraphIpcButton::resetAlarm()
{
    m_strCurrent = m_strNormal;
    update();
}

QRectF MapGraphIpcButton::boundingRect() const
{
    return QRectF(-42, -42, 74, 74);
}

void MapGraphIpcButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::black, 1));
    // Only the top left 64 by 64 pixels of the picture are used, drawn centred on the item's
    // position.
    painter->drawPixmap(QRectF(-32, -32, 64, 64), QPixmap(m_strCurrent), QRectF(0, 0, 64, 64));
}
