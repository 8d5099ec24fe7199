/*
 * Works on a flat list of maps that are linked twice: by parent id, and by a code with three
 * characters for each level, so 001002 lies below 001. The path of names follows the codes, while
 * nesting and child tests follow the parent ids. A map that is its own parent counts as a root,
 * not as its own child.
 */
#include "MapRules.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>

namespace {

// The pointer leads into the caller's vector and holds only as long as that vector is unchanged;
// null when no map has the id.
const OstrelLocalMap *findMap(const std::vector<OstrelLocalMap> &maps, int id)
{
    const auto it = std::find_if(
        maps.begin(), maps.end(), [id](const OstrelLocalMap &map) { return map.get_id() == id; });
    return it == maps.end() ? nullptr : &*it;
}

} // namespace

QPoint MapRules::textToPoint(const std::string &text)
{
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char(','));
    if (parts.size() < 2)
        return QPoint(0, 0);
    // Further parts are ignored: "12,34,5" reads as (12, 34).
    return QPoint(parts.at(0).toInt(), parts.at(1).toInt());
}

std::string MapRules::pointToText(const QPoint &point)
{
    return (QString::number(point.x()) + QLatin1Char(',') + QString::number(point.y())).toStdString();
}

QString MapRules::newMapCode(const std::vector<OstrelLocalMap> &maps, int parentId)
{
    if (maps.empty())
        return QStringLiteral("001");
    const OstrelLocalMap *parent = findMap(maps, parentId);
    QVector<int> taken;
    for (const OstrelLocalMap &map : maps) {
        // The last three characters are the child's own number below this parent.
        if (map.get_parent_map_id() == parentId && map.get_id() != parentId)
            taken.append(QString::fromStdString(map.get_local_map_code()).right(3).toInt());
    }
    if (!parent) {
        qDebug("miss parent map!!");
        return QString();
    }
    int n = taken.isEmpty() ? 1 : 2;
    // Gaps are filled: parent 001 with children 001002 and 001004 gives 001003.
    while (taken.contains(n))
        ++n;
    // A fourth digit would break the three characters for each level that pathLabel cuts by.
    if (n > 999)
        return QString();
    return QStringLiteral("%1%2")
        .arg(QString::fromStdString(parent->get_local_map_code()))
        .arg(n, 3, 10, QLatin1Char('0'));
}

QString MapRules::pathLabel(const std::vector<OstrelLocalMap> &maps, const QString &code)
{
    QStringList names;
    QVector<int> prefixLengths;
    // Nine characters give the lengths 3, 6 and 9, so the names run from the root down.
    for (int n = code.size(); n > 0; n -= 3)
        prefixLengths.prepend(n);
    for (const int n : prefixLengths) {
        const std::string prefix = code.left(n).toStdString();
        const auto it = std::find_if(maps.begin(), maps.end(),
            [&prefix](const OstrelLocalMap &map) { return map.get_local_map_code() == prefix; });
        if (it == maps.end() || it->get_local_map_name().empty())
            break;
        names.append(QString::fromStdString(it->get_local_map_name()));
    }
    return names.join(QStringLiteral(">>"));
}

bool MapRules::isNestedTooDeep(const std::vector<OstrelLocalMap> &maps, int mapId)
{
    if (maps.size() <= 5)
        return false;
    int steps = 0;
    const OstrelLocalMap *map = findMap(maps, mapId);
    // Every map is visited once at most: a loop of parents ends the walk.
    while (map && map->get_parent_map_id() != map->get_id() && steps <= int(maps.size())) {
        // A step to a missing parent counts too. Four steps are still allowed, five are too many.
        ++steps;
        map = findMap(maps, map->get_parent_map_id());
    }
    return steps > 4;
}

bool MapRules::hasSubMap(const std::vector<OstrelLocalMap> &maps, int mapId)
{
    return std::any_of(maps.begin(), maps.end(), [mapId](const OstrelLocalMap &map) {
        return map.get_parent_map_id() == mapId && map.get_id() != mapId;
    });
}

QPoint MapRules::windowAnchor(int layoutMode, int winId, const QRect &rect)
{
    const int x = rect.x();
    const int y = rect.y();
    // For a window at (100, 50) of 200 by 80, mode 9 gives (100, 90), and mode 3 gives (200, 50)
    // for windows 4 and 5; cases not listed use the top left corner.
    if (layoutMode == 9)
        return QPoint(x, y + rect.height() / 2);
    if (layoutMode == 3) {
        if (winId == 2 || winId == 3)
            return QPoint(x, y + rect.height() / 2);
        if (winId == 4 || winId == 5)
            return QPoint(x + rect.width() / 2, y);
    }
    return QPoint(x, y);
}
