#pragma once

#include <Node.h>
#include <ZqTableRecords.h>

#include <functional>

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;
class QWidget;
class ZqPageToolView;
class ZqTableView;

// What the face and the plate comparison strategy tables share: their Add /
// Delete row over a paged table, the texts of a camera's row, and the
// deletion of the strategy sets of ticked cameras. GUI thread only: the
// texts read the platform caches, the deletions are synchronous requests.
class StrategyTableParts
{
public:
    // The button row, the table ("PersonGroupTable") and its page bar
    // ("PersonGroupPage") added to layout, their widgets children of parent.
    struct Block {
        QPushButton *addButton = nullptr;
        QPushButton *deleteButton = nullptr;
        ZqTableView *table = nullptr;
        ZqPageToolView *pageTool = nullptr;
    };
    static Block build(QWidget *parent, QVBoxLayout *layout);
    // The table's columns: the first time with a tick column and the Edit and
    // Delete buttons; later in the current language, the rows listed kept
    // with their page and ticks and their words from rows (nothing is asked
    // again).
    static void setHeaders(ZqTableView *table, const QList<ZqTableColumn> &columns, bool isFirst,
        const std::function<QList<ZqTableDataList>()> &rows);

    // A camera channel's row texts; empty when its device is unknown. The
    // name is the device's for an IP camera, the channel's otherwise; the
    // type is the platform's name of it, else the program's, else
    // "Unknown".
    static QString cameraName(const std::string &channelUid);
    static QString deviceIp(const std::string &channelUid);
    static QString deviceType(const std::string &channelUid);
    // The names of the nodes with the given ids, in the ids' order, joined
    // by ", ".
    static QString nodeNames(const QVector<Node> &nodes, const std::vector<int> &ids);

    // Deletes the strategy set of each camera key (its ids in idsByCamera);
    // the number that failed.
    static int deleteSets(const QStringList &cameraKeys, const QMap<QString, QList<int>> &idsByCamera);
};
