#pragma once

#include <OstrelMessages.h>

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// The e-map's rules on plain values: point texts, map codes, the path of
// names to a map, the nesting limit and where the camera-to-window line
// meets a window. Any thread; no state.
class MapRules
{
public:
    // "x,y"; a text without a comma, or parts that are not numbers, read 0.
    static QPoint textToPoint(const std::string &text);
    static std::string pointToText(const QPoint &point);

    // The code of a new map below parentId: "001" for the first map; else
    // the parent's code and the lowest free three-digit number (from 001
    // without children, from 002 with). Empty when the parent is not in the
    // list or 999 children are taken.
    static QString newMapCode(const std::vector<OstrelLocalMap> &maps, int parentId);
    // The names of the maps whose codes are the prefixes of code (three
    // characters a level), joined by ">>"; the walk stops at a missing map
    // or an empty name.
    static QString pathLabel(const std::vector<OstrelLocalMap> &maps, const QString &code);
    // Whether a map may not get another level below it: with more than five
    // maps, more than four steps up the parents (to a map that is its own
    // parent or whose parent is missing).
    static bool isNestedTooDeep(const std::vector<OstrelLocalMap> &maps, int mapId);
    // Whether another map names mapId as its parent.
    static bool hasSubMap(const std::vector<OstrelLocalMap> &maps, int mapId);
    // Where the line meets window winId of layout mode at rect.
    static QPoint windowAnchor(int layoutMode, int winId, const QRect &rect);

private:
    MapRules() = delete;
};
