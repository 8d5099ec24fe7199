#pragma once

#include <QString>

// One sub-map button on a map: the sub-map's id and name and where its
// button stands, in the parent map's scene coordinates.
struct MapSubMapInfo {
    int mapId = 0;
    QString name;
    int x = 0;
    int y = 0;
};
