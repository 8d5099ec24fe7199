/*
 * Loads the plate libraries from KPTClientAIManager twice over: as nodes for the tree view, and as
 * group records kept sorted by code, from which parent, code and leaf questions are answered. Left
 * clicks, right clicks and restored selections meet in treeItemClicked, which stores the current
 * library and signals it. The menu slots work from that stored id alone, so a node has to be made
 * current before its menu opens. ClearNotes before initLibTree makes the reselected library count
 * as new.
 */
#include "LicensePlateLibTrreView.h"

#include "KPTClientAIManager.h"
#include "ZqTreeView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Upper bound of an acceptable mask. It has one bit more than the three rights below, and that bit
// offers no action here.
constexpr int kAllRights = 15;
constexpr int kRightAdd = 1;
constexpr int kRightDelete = 2;
constexpr int kRightEdit = 4;
} // namespace

LicensePlateLibTrreView::LicensePlateLibTrreView(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("LicensePlateLibTrreView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_treeView = new ZqTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    layout->addWidget(m_treeView);
    connect(m_treeView, &ZqTreeView::treeItemClicked, this, &LicensePlateLibTrreView::treeItemClicked);
    createMenuActions();
}

// Runs again on every language change, because an action keeps the text it was created with.
// Deleting the old actions also drops their connections, so one click can't reach a slot twice; on
// the first call the pointers are null and the deletes do nothing.
void LicensePlateLibTrreView::createMenuActions()
{
    delete m_addAction;
    delete m_deleteAction;
    delete m_editAction;
    m_addAction = new QAction(tr("TK_AddLicensePlateLib"), this);
    m_deleteAction = new QAction(tr("TK_DeleteLicensePlateLib"), this);
    m_editAction = new QAction(tr("TK_EditLicensePlateLib"), this);
    // Queued: the menu has closed (and given the focus window back, on
    // which the dialog centres) before the page opens a dialog.
    connect(m_addAction, &QAction::triggered, this, &LicensePlateLibTrreView::slotAddLib, Qt::QueuedConnection);
    connect(
        m_deleteAction, &QAction::triggered, this, &LicensePlateLibTrreView::slotDelteLib, Qt::QueuedConnection);
    connect(m_editAction, &QAction::triggered, this, &LicensePlateLibTrreView::slotEditLib, Qt::QueuedConnection);
}

void LicensePlateLibTrreView::initLibTree()
{
    m_treeView->setDragEnable(false);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const QVector<Node> nodes = manager->getLicensePlateGroupNodes();
    // Returning before any member is touched keeps the ids and records of the previous load
    // together.
    if (nodes.isEmpty())
        return;
    m_libraries = manager->getLicensePlateGroups();
    // A code that is a prefix of another sorts first, so a parent precedes its children: 001,
    // 001002, 002.
    std::stable_sort(m_libraries.begin(), m_libraries.end(),
        [](const OstrelArchiveGroup &a, const OstrelArchiveGroup &b) { return a.get_code() < b.get_code(); });
    m_nodeIds.clear();
    for (const Node &node : nodes)
        m_nodeIds.append(node.id);
    m_treeView->appendItemData(nodes, true);
    m_treeView->expandAllNodes();

    const QString key = m_curLibKey;
    auto hasKey = [&nodes](const QString &wanted) {
        return std::any_of(nodes.begin(), nodes.end(), [&wanted](const Node &n) { return n.key == wanted; });
    };
    // A vanished library falls back to its parent by dropping the last three characters of its
    // key: 001002 gives 001. A key shorter than four characters, including the empty one before
    // any selection, has no parent part and selects the root.
    if (hasKey(key))
        m_treeView->setCurrentItem(key);
    else if (key.size() < 4)
        m_treeView->setRootAsCurrentItem();
    else
        m_treeView->setCurrentItem(key.left(key.size() - 3));
}

// Resetting the id lets treeItemClicked accept the same library again after the reload.
// m_curLibKey is deliberately left alone, since initLibTree needs it to find the old selection.
void LicensePlateLibTrreView::ClearNotes()
{
    m_curLibId = -1;
    m_libraries.clear();
    m_treeView->clearItemData();
}

QList<int> LicensePlateLibTrreView::libraryIds() const
{
    return m_nodeIds;
}

void LicensePlateLibTrreView::treeItemClicked(Node node)
{
    // Also ends any re-entry caused by setCurrentIndexByKey below, as the id is stored before that
    // call.
    if (node.id == m_curLibId)
        return;
    m_curNode = node;
    m_curLibId = node.id;
    m_curLibKey = node.key;
    m_curLibName = node.name;
    m_curPrivilege = node.privilege;
    m_treeView->setCurrentIndexByKey(node.key);
    emit signalLibSelected(node.id);
}

QList<QAction *> LicensePlateLibTrreView::menuActionsFor(const Node &node) const
{
    QList<QAction *> actions;
    // A mask outside 1 to 15 gives no menu even if its low bits match: 17 contains the add bit but
    // is refused, while 5 offers add and edit.
    if (node.privilege < 1 || node.privilege > kAllRights)
        return actions;
    if (node.privilege & kRightAdd)
        actions << m_addAction;
    if (node.privilege & kRightDelete)
        actions << m_deleteAction;
    if (node.privilege & kRightEdit)
        actions << m_editAction;
    return actions;
}

void LicensePlateLibTrreView::contextMenuEvent(QContextMenuEvent *event)
{
    Node node;
    // The event position is relative to this widget, while the node lookup takes viewport
    // coordinates.
    const QPoint viewportPos = m_treeView->viewport()->mapFrom(this, event->pos());
    if (!m_treeView->getNodeAt(viewportPos, node))
        return;
    treeItemClicked(node);
    const QList<QAction *> actions = menuActionsFor(m_curNode);
    if (actions.isEmpty())
        return;
    // The actions belong to this widget and not to the menu, so they outlive it and can still
    // deliver their queued signal.
    QMenu menu(this);
    menu.addActions(actions);
    menu.exec(event->globalPos());
}

void LicensePlateLibTrreView::slotAddLib()
{
    // -1 marks a library that has no id yet; the current library becomes its parent.
    emit signalAddLib(-1, m_curLibId, organizeLibCode(m_curLibId));
}

void LicensePlateLibTrreView::slotDelteLib()
{
    const int parentId = getParentId(m_curLibId);
    const QString code = getLibCode(m_curLibId);
    if (m_curLibId > 0 && parentId > 0 && !code.isEmpty()) {
        // The root test must come first. A default root is its own parent, so isLeafLib finds it
        // as its own child and would send it to the branch for libraries with children.
        if (isDefaultRootLib(m_curLibId))
            emit signalDelDefaultRoot();
        else if (isLeafLib(m_curLibId))
            emit signalDelLib(m_curLibId, parentId, code);
        else
            emit signalDelRoot();
        return;
    }
    qDebug() << "emit signalDelLib  fail CurLibId" << m_curLibId << parentId << code;
}

void LicensePlateLibTrreView::slotEditLib()
{
    const int parentId = getParentId(m_curLibId);
    const QString code = getLibCode(m_curLibId);
    OstrelArchiveGroup *group = getCurrentArchiveGroup();
    if (m_curLibId > 0 && parentId > 0 && group && !code.isEmpty()) {
        emit signalEditLib(m_curLibId, parentId, code, group);
        return;
    }
    qDebug() << "emit signalEditLib  fail CurLibId" << m_curLibId << parentId << code;
}

OstrelArchiveGroup *LicensePlateLibTrreView::getCurrentArchiveGroup()
{
    // Iterates by reference so that the returned address points into m_libraries and not at a loop
    // copy.
    for (OstrelArchiveGroup &group : m_libraries) {
        if (group.get_id() == m_curLibId)
            return &group;
    }
    return nullptr;
}

QString LicensePlateLibTrreView::organizeLibCode(int parentId)
{
    return KPTClientAIManager::buildArchiveGroupCode(parentId, m_libraries);
}

int LicensePlateLibTrreView::getParentId(int libId) const
{
    for (const OstrelArchiveGroup &group : m_libraries) {
        if (group.get_id() == libId)
            return group.get_parent_id();
    }
    // An unknown id gives -1, which fails the parentId > 0 checks in the delete and edit slots.
    return -1;
}

QString LicensePlateLibTrreView::getLibCode(int libId) const
{
    for (const OstrelArchiveGroup &group : m_libraries) {
        if (group.get_id() == libId)
            return QString::fromStdString(group.get_code());
    }
    return QString();
}

QString LicensePlateLibTrreView::getLibName(int libId) const
{
    return KPTClientAIManager::getArchiveGroupName(m_libraries, libId);
}

// An id that isn't in the list also counts as a leaf, so slotDelteLib first makes sure that the
// library has a parent and a code.
bool LicensePlateLibTrreView::isLeafLib(int libId) const
{
    return std::none_of(m_libraries.begin(), m_libraries.end(),
        [libId](const OstrelArchiveGroup &g) { return g.get_parent_id() == libId; });
}

bool LicensePlateLibTrreView::isDefaultRootLib(int libId) const
{
    for (const OstrelArchiveGroup &group : m_libraries) {
        if (group.get_id() == libId)
            return group.get_parent_id() == libId;
    }
    return false;
}

void LicensePlateLibTrreView::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    if (!m_treeView)
        return;
    m_treeView->updateItemData(KPTClientAIManager::getInstance()->getLicensePlateGroupNodes());
    createMenuActions();
}

void LicensePlateLibTrreView::doAfterWidgetShow()
{
    // ClearNotes isn't called here, so a library that is still current when the widget is shown
    // again is not signalled a second time.
    initLibTree();
}
