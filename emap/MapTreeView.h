#pragma once

#include "Node.h"

#include <OstrelMessages.h>

#include <QWidget>

#include <vector>

class QAction;
class QModelIndex;
class ZqMessageDialog;
class ZqTreeView;

// The tree of maps in the e-map page's tool box: every map of the platform,
// nested by map code. It reports the chosen map and, while its context menu
// is on (edit mode), asks to add, delete or rename the map under the mouse,
// which it selects first. It follows the map manager's adds and deletes.
// GUI thread only.
class MapTreeView : public QWidget
{
    Q_OBJECT

public:
    explicit MapTreeView(QWidget *parent = nullptr);

    bool selectMapByCode(const QString &code);
    bool selectRootMap();
    void setContextMenuEnabled(int enabled);
    void fillNodes(const std::vector<OstrelLocalMap> &maps);
    void removeNodes(const std::vector<OstrelLocalMap> &maps);
    // Shows the map's name again, after the page refused a rename.
    void restoreName(const OstrelLocalMap &map);

    ZqTreeView *treeView() const { return m_pTree; }
    int currentMapId() const { return m_nCurrentMapId; }
    // The menu's work without the menu: the map under the viewport point
    // becomes current and shown; false when there is none.
    bool prepareContextMenu(const QPoint &viewportPos);

signals:
    void signalMapSelected(int mapId);
    void signalAddMap(QPoint pos);
    void signalDelMap(int mapId);
    void signalRenameMap(int mapId, QString name);

public slots:
    void treeItemClicked(Node node);
    void slotMapInfoChanged(OstrelLocalMap map, OstrelOperatorType type);
    void slotAddMap();
    void slotDelteMap();
    void slotRenameMap();
    void slotNameChanged(const QModelIndex &index, const QString &name);
    void slotConfirmDeleteMap();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void expandOrganizations();

    ZqTreeView *m_pTree;
    int m_nCurrentMapId = -1;
    QAction *m_pAddAction;
    QAction *m_pDelAction;
    QAction *m_pRenameAction;
    ZqMessageDialog *m_pDeleteBox;
};
