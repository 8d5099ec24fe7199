#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// One camera on a map, in map scene coordinates (one unit is one pixel of
// the map picture, the origin its centre, y downwards): the channel, its
// name, its centre and the two points that bound its view sector. The face
// search hands the points of a track in this form too.
struct MapIpcInfo {
    int channelId = 0;
    QString name;
    int centerX = 0;
    int centerY = 0;
    int firstX = 0;
    int firstY = 0;
    int secondX = 0;
    int secondY = 0;
};

Q_DECLARE_METATYPE(MapIpcInfo)
Q_DECLARE_METATYPE(QVector<MapIpcInfo>)
