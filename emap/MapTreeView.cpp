/*
 * Builds the map tree and turns what the user does in it into signals for the page. Map records
 * never enter the tree directly: KptClient::organizeMapNodes first turns them into nodes, whether
 * they are added, removed or renamed back. A left click goes straight out as signalMapSelected. A
 * right click runs prepareContextMenu first, which stores the map id that the delete and rename
 * slots use later. The map manager's change signal keeps the tree in step with maps added or
 * deleted elsewhere.
 */
#include "MapTreeView.h"

#include "KPTClientMapManager.h"
#include "KptClient.h"
#include "ZqMessageDialog.h"
#include "ZqTreeView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QMenu>

// The tree is filled before expandOrganizations runs, since only nodes that exist can be opened.
// The three menu actions and the delete box belong to this widget, so one set serves every menu
// that contextMenuEvent builds.
MapTreeView::MapTreeView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MapTreeView"));
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTree = new ZqTreeView(this);
    m_pTree->setObjectName(QStringLiteral("treeView"));
    layout->addWidget(m_pTree);

    KPTClientMapManager *manager = KPTClientMapManager::getInstance();
    const std::vector<OstrelLocalMap> &maps = manager->getMapList();
    connect(manager, &KPTClientMapManager::signalMapInfoChanged, this, &MapTreeView::slotMapInfoChanged);
    fillNodes(maps);
    m_pTree->setDragEnable(true);
    m_pTree->setMultiSelection(false);
    expandOrganizations();

    connect(m_pTree, &ZqTreeView::treeItemClicked, this, &MapTreeView::treeItemClicked);
    m_pAddAction = new QAction(tr("TK_AddMap"), this);
    m_pDelAction = new QAction(tr("TK_DeleteMap"), this);
    m_pRenameAction = new QAction(tr("TK_RenameMap"), this);
    connect(m_pAddAction, &QAction::triggered, this, &MapTreeView::slotAddMap);
    connect(m_pDelAction, &QAction::triggered, this, &MapTreeView::slotDelteMap);
    connect(m_pRenameAction, &QAction::triggered, this, &MapTreeView::slotRenameMap);
    connect(m_pTree, &ZqTreeView::nameChanged, this, &MapTreeView::slotNameChanged);
    m_pDeleteBox = new ZqMessageDialog(this);
    connect(m_pDeleteBox, &ZqMessageDialog::signalConfirmed, this, &MapTreeView::slotConfirmDeleteMap);
    // With this policy Qt hands the event to the parent widget and contextMenuEvent does not run,
    // so the tree starts without a menu until setContextMenuEnabled(1).
    setContextMenuPolicy(Qt::NoContextMenu);
}

void MapTreeView::expandOrganizations()
{
    QStringList codes;
    KptClient::getInstance()->getOrgaCodeList(codes);
    m_pTree->expandNodes(codes);
}

bool MapTreeView::selectMapByCode(const QString &code)
{
    return m_pTree->setCurrentItem(code);
}

bool MapTreeView::selectRootMap()
{
    return m_pTree->setRootAsCurrentItem();
}

// Exactly 1 turns the menu on; another value, such as 0 or 2, turns it off.
void MapTreeView::setContextMenuEnabled(int enabled)
{
    setContextMenuPolicy(enabled == 1 ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

void MapTreeView::fillNodes(const std::vector<OstrelLocalMap> &maps)
{
    QVector<Node> nodes;
    KptClient::getInstance()->organizeMapNodes(nodes, maps);
    m_pTree->appendItemData(nodes, false);
}

void MapTreeView::removeNodes(const std::vector<OstrelLocalMap> &maps)
{
    QVector<Node> nodes;
    KptClient::getInstance()->organizeMapNodes(nodes, maps);
    m_pTree->removeItemData(nodes);
}

// Updates the existing node in place, so the typed text is replaced by the name in the given
// record.
void MapTreeView::restoreName(const OstrelLocalMap &map)
{
    QVector<Node> nodes;
    KptClient::getInstance()->organizeMapNodes(nodes, { map });
    m_pTree->updateItemData(nodes);
}

void MapTreeView::treeItemClicked(Node node)
{
    emit signalMapSelected(node.id);
}

// The one place that sets m_nCurrentMapId; a plain left click leaves it alone. When no node lies
// under the point, the id of the previous menu stays and no signal goes out.
bool MapTreeView::prepareContextMenu(const QPoint &viewportPos)
{
    Node node;
    if (!m_pTree->getNodeAt(viewportPos, node)) {
        qDebug() << "MapTreeView::contextMenuEvent getNodeAt " << viewportPos << "faile!";
        return false;
    }
    qDebug() << "MapTreeView::contextMenuEvent " << node.id;
    m_nCurrentMapId = node.id;
    emit signalMapSelected(node.id);
    return true;
}

void MapTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // The event's position is relative to this widget while getNodeAt expects viewport
    // coordinates, so it is converted first.
    const QPoint viewportPos = m_pTree->viewport()->mapFrom(this, event->pos());
    if (!prepareContextMenu(viewportPos))
        return;
    QMenu menu(this);
    menu.addAction(m_pAddAction);
    menu.addAction(m_pDelAction);
    menu.addAction(m_pRenameAction);
    // exec() returns once the menu is closed; the menu is a local object, but its actions outlive
    // it.
    menu.exec(event->globalPos());
}

void MapTreeView::slotAddMap()
{
    emit signalAddMap(QPoint(0, 0));
}

void MapTreeView::slotDelteMap()
{
    m_pDeleteBox->showMessage(tr("TK_Map"), tr("TK_MapDeleteConfim"), ZqMessageDialog::Question);
    // Over the program's window, not at the screen's corner.
    m_pDeleteBox->showInCenter();
}

// The id is still -1 when no context menu has been opened on a map, and then nothing is emitted.
void MapTreeView::slotConfirmDeleteMap()
{
    if (m_nCurrentMapId > 0)
        emit signalDelMap(m_nCurrentMapId);
}

// Only opens the editor on the current item. The new name comes back through nameChanged to
// slotNameChanged, which reports it.
void MapTreeView::slotRenameMap()
{
    if (m_nCurrentMapId > 0)
        m_pTree->edit(m_pTree->currentIndex());
}

// The id sent is the one the last context menu stored; the index only serves to check that the
// edited item is still the current one.
void MapTreeView::slotNameChanged(const QModelIndex &index, const QString &name)
{
    if (index == m_pTree->currentIndex())
        emit signalRenameMap(m_nCurrentMapId, name);
}

void MapTreeView::slotMapInfoChanged(OstrelLocalMap map, OstrelOperatorType type)
{
    if (type == OstrelOperatorAdd)
        fillNodes({ map });
    else if (type == OstrelOperatorDelete)
        removeNodes({ map });
    // Runs for every type of change; types other than add and delete leave the nodes as they are.
    expandOrganizations();
}
