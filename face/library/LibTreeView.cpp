/*
 * Shows the library hierarchy in a ZqTreeView and turns clicks and menu choices into signals. The
 * constructor builds the view and the menu actions; initLibTree, run after the widget is shown,
 * fetches nodes and records and restores the selection by key. treeItemClicked moves the current
 * id, key, name, node and privilege together, and the menu slots work from that id and from
 * m_personGroups. Those records are empty until a load finds nodes and again after ClearNotes;
 * getParentId then gives -1 and getLibCode an empty text, so the delete and edit slots send no
 * signal.
 */
#include "LibTreeView.h"

#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "LibraryPrivilege.h"
#include "ZqTreeView.h"

#include <AppTranslationHelper.h>
#include <OstrelMessages.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace {
// Built-in libraries the platform names by a key; AppTranslationHelper
// finds their texts in the context QObject.
[[maybe_unused]] const char *const kBuiltInLibraryNames[] = { QT_TRANSLATE_NOOP("QObject", "TK_DefaultLib") };

constexpr int kTempLibKind = 3;
constexpr int kTempLibRight = 8;
// Bits 1, 2, 4 and 8 together: the highest privilege that hasTempLibRight and menuActionsFor
// accept.
constexpr int kAllRights = 15;
} // namespace

LibTreeView::LibTreeView(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("LibTreeView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    m_treeView = new ZqTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    layout->addWidget(m_treeView);
    initForm();
}

void LibTreeView::initForm()
{
    m_curLibId = -1;
    // Dropped first, so that calling initForm again leaves one connection and a click is handled
    // once.
    disconnect(m_treeView, &ZqTreeView::treeItemClicked, this, &LibTreeView::treeItemClicked);
    connect(m_treeView, &ZqTreeView::treeItemClicked, this, &LibTreeView::treeItemClicked);
    initMenuActions();
}

// Runs from initForm and again on a language change. The actions are made once; a later run renews
// only their texts and connections.
void LibTreeView::initMenuActions()
{
    if (!m_addAction) {
        m_addAction = new QAction(this);
        m_deleteAction = new QAction(this);
        m_editAction = new QAction(this);
    }
    m_addAction->setText(tr("TK_AddLib"));
    m_deleteAction->setText(tr("TK_DeleteLib"));
    m_editAction->setText(tr("TK_EditLib"));
    // Clears the connections of an earlier run; otherwise one menu choice would call its slot once
    // per run.
    m_addAction->disconnect();
    m_deleteAction->disconnect();
    m_editAction->disconnect();
    // Queued: the menu has closed (and given back the focus window the
    // editor centres on) before the owner opens a dialog.
    connect(m_addAction, &QAction::triggered, this, &LibTreeView::slotAddLib, Qt::QueuedConnection);
    connect(m_deleteAction, &QAction::triggered, this, &LibTreeView::slotDelteLib, Qt::QueuedConnection);
    connect(m_editAction, &QAction::triggered, this, &LibTreeView::slotEditLib, Qt::QueuedConnection);
}

// No key is set, so treeItemClicked skips the key lookup for this node and a reload cannot find it
// again by key. Its id and its privilege of 0 each keep the context menu away.
Node LibTreeView::tempLibNode() const
{
    Node node;
    node.id = kTempLibId;
    node.type = NodeLibrary;
    node.name = tr("TK_TempLib");
    node.icon = QStringLiteral(":images/default/liveview/tree_organization.png");
    node.topLevel = true;
    node.privilege = 0;
    return node;
}

// A failed request, no group or more than one group counts as no right. Within four bits, 8 to 15
// are exactly the values holding bit 8: 12 (8 + 4) passes, 7 does not.
bool LibTreeView::hasTempLibRight()
{
    OstrelGetArchiveGroupRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.group_kind = kTempLibKind;
    OstrelGetArchiveGroupResponseMessage response;
    if (!KPTClientAIManager::getInstance()->getPersonGroupNew(request, response))
        return false;
    const auto &groups = response.getArchiveGroupList();
    if (groups.size() != 1)
        return false;
    const int privilege = groups.front().get_archive_group_privilege();
    return privilege >= kTempLibRight && privilege <= kAllRights;
}

void LibTreeView::initLibTree()
{
    const bool isTempLibShown = hasTempLibRight();
    m_treeView->setDragEnable(false);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const QVector<Node> nodes = manager->getPersonGroupNodes();
    // Without nodes the person records are not loaded, and signalNoGroup goes out even when the
    // temporary library stands in the tree alone.
    if (nodes.isEmpty()) {
        if (isTempLibShown) {
            m_treeView->appendItemData({ tempLibNode() });
            m_treeView->expandFirstLevel();
            m_treeView->setRootAsCurrentItem();
        }
        emit signalNoGroup();
        return;
    }
    // In code order, as the tree shows them (the cache has no order).
    m_personGroups = manager->getPersonGroups();
    std::stable_sort(m_personGroups.begin(), m_personGroups.end(),
        [](const OstrelPersonGroup &a, const OstrelPersonGroup &b) { return a.get_code() < b.get_code(); });
    QVector<Node> shown = nodes;
    if (isTempLibShown)
        shown.append(tempLibNode());
    m_treeView->appendItemData(shown);
    m_treeView->expandFirstLevel();

    // The same library again, else the parent of one that has gone, else
    // the first top-level library.
    const QString key = m_curLibKey;
    auto hasKey = [&nodes](const QString &wanted) {
        return std::any_of(nodes.begin(), nodes.end(), [&wanted](const Node &n) { return n.key == wanted; });
    };
    // The parent's key is the key without its last three characters: if "001002" has gone, "001"
    // is tried. A key of three characters or fewer has no parent to try.
    if (!key.isEmpty() && hasKey(key))
        m_treeView->setCurrentItem(key);
    else if (key.size() > 3 && hasKey(key.left(key.size() - 3)))
        m_treeView->setCurrentItem(key.left(key.size() - 3));
    else
        m_treeView->setRootAsCurrentItem();
}

// The id goes back to -1 so that choosing the same library after a reload passes the repeat check
// in treeItemClicked. m_curLibKey is kept on purpose for initLibTree. Pointers from
// getCurPersonGroup are invalid afterwards.
void LibTreeView::ClearNotes()
{
    m_curLibId = -1;
    m_personGroups.clear();
    m_treeView->clearItemData();
}

void LibTreeView::treeItemClicked(Node node)
{
    // Choosing the current library again changes nothing and sends no signal.
    if (node.id == m_curLibId)
        return;
    m_curNode = node;
    m_curLibId = node.id;
    m_curLibKey = node.key;
    m_curLibName = node.name;
    if (!node.key.isEmpty())
        m_treeView->setCurrentIndexByKey(node.key);
    m_curPrivilege = node.privilege;
    // Sent last, so a receiver that asks for the current library already gets the new one.
    emit signalLibSelected(node.id);
}

// Each bit adds its own action: 5 (4 + 1) offers add and edit, while 8 alone offers nothing.
QList<QAction *> LibTreeView::menuActionsFor(const Node &node) const
{
    QList<QAction *> actions;
    if (node.id == kTempLibId || node.privilege < 1 || node.privilege > kAllRights)
        return actions;
    if (node.privilege & 1)
        actions << m_addAction;
    if (node.privilege & 2)
        actions << m_deleteAction;
    if (node.privilege & 4)
        actions << m_editAction;
    return actions;
}

void LibTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    Node node;
    // The event's position is relative to this widget, but the node is looked up by viewport
    // position.
    const QPoint viewportPos = m_treeView->viewport()->mapFrom(this, event->pos());
    if (!m_treeView->getNodeAt(viewportPos, node))
        return;
    // Selects before the menu opens, because the action slots carry no node and act on m_curLibId.
    treeItemClicked(node);
    const QList<QAction *> actions = menuActionsFor(m_curNode);
    if (actions.isEmpty())
        return;
    QMenu menu(this);
    // The menu does not own the actions, so they outlive it and serve the next one.
    menu.addActions(actions);
    menu.exec(event->globalPos());
}

// The current library is passed as the parent and -1 as the id; the code is worked out from the
// loaded records.
void LibTreeView::slotAddLib()
{
    const QString code = organizeLibCode(m_curLibId);
    emit signalAddLib(-1, m_curLibId, code);
    qDebug() << " LibTreeView slotAddLib   curlibId" << m_curLibId;
}

void LibTreeView::slotDelteLib()
{
    const int parentId = getParentId(m_curLibId);
    const QString code = getLibCode(m_curLibId);
    // Stops the temporary library, whose id is negative, and a library that is not in the records.
    if (m_curLibId > 0 && parentId > 0 && !code.isEmpty()) {
        qDebug() << "emit signalDelLib CurLibId" << m_curLibId << "parentID" << parentId << "libcode" << code;
        // Must come before the leaf test: a self-parented root without other children is a leaf
        // too, since isLeafLib does not count a library as its own child.
        if (isDefaultRootLib(m_curLibId))
            emit signalDelDefaultRoot();
        else if (isLeafLib(m_curLibId))
            emit signalDelLib(m_curLibId, parentId, code);
        else
            emit signalDelRoot();
        return;
    }
    qDebug() << "emit signalDelLib  fail CurLibId" << m_curLibId << "parentID" << parentId << "libcode" << code;
}

// Needs the same conditions as a delete and the record itself, which goes out as a pointer into
// m_personGroups.
void LibTreeView::slotEditLib()
{
    const int parentId = getParentId(m_curLibId);
    const QString code = getLibCode(m_curLibId);
    OstrelPersonGroup *group = getCurPersonGroup();
    if (m_curLibId > 0 && parentId > 0 && group && !code.isEmpty()) {
        emit signalEditLib(m_curLibId, parentId, code, group);
        return;
    }
    qDebug() << "emit signalEditLib  fail CurLibId" << m_curLibId << "parentID" << parentId << "libcode"
             << code;
}

OstrelPersonGroup *LibTreeView::getCurPersonGroup()
{
    for (OstrelPersonGroup &group : m_personGroups) {
        if (group.get_id() == m_curLibId)
            return &group;
    }
    return nullptr;
}

QString LibTreeView::organizeLibCode(int parentId)
{
    return KPTClientAIManager::buildPersonGroupCode(parentId, m_personGroups);
}

int LibTreeView::getParentId(int libId) const
{
    for (const OstrelPersonGroup &group : m_personGroups) {
        if (group.get_id() == libId)
            return group.get_parent_id();
    }
    return -1;
}

QString LibTreeView::getLibCode(int libId) const
{
    for (const OstrelPersonGroup &group : m_personGroups) {
        if (group.get_id() == libId)
            return QString::fromStdString(group.get_code());
    }
    return QString();
}

QString LibTreeView::getLibName(int libId) const
{
    return KPTClientAIManager::getPersonGroupNameInList(m_personGroups, libId);
}

bool LibTreeView::isLeafLib(int libId) const
{
    bool isLeaf = true;
    for (const OstrelPersonGroup &group : m_personGroups) {
        if (group.get_parent_id() == libId && group.get_id() != libId) {
            isLeaf = false;
            break;
        }
    }
    qDebug() << "leaf  libID" << libId << " is leaf" << isLeaf;
    return isLeaf;
}

// A default root is recorded as its own parent; an unknown id is not a root.
bool LibTreeView::isDefaultRootLib(int libId) const
{
    for (const OstrelPersonGroup &group : m_personGroups) {
        if (group.get_id() == libId)
            return group.get_parent_id() == libId;
    }
    return false;
}

bool LibTreeView::mayView(int libId) const
{
    for (const OstrelPersonGroup &group : m_personGroups) {
        if (group.get_id() == libId)
            return hasOperationFlag8(group.get_person_group_privilege());
    }
    return false;
}

QList<int> LibTreeView::getChildLibIds(int libId) const
{
    // The start counts as seen, so a cycle leading back to it does not list it among its own
    // descendants.
    QSet<int> seen { libId };
    return childLibIds(libId, seen);
}

// With 2 and 3 under 1, and 4 under 2, asking for 1 gives 2, 3, 4.
QList<int> LibTreeView::childLibIds(int libId, QSet<int> &seen) const
{
    // The direct children first, then each child's own; an id met before
    // (a cycle) is not followed again.
    QList<int> children;
    for (const OstrelPersonGroup &group : m_personGroups) {
        const int id = group.get_id();
        if (group.get_parent_id() == libId && id != libId && !seen.contains(id)) {
            seen.insert(id);
            children.append(id);
        }
    }
    QList<int> all = children;
    for (int child : children)
        all += childLibIds(child, seen);
    return all;
}

// Climbs from the library and puts each parent's name in front: for C under B under A, with A as
// topId, the path grows from C to B/C to A/B/C. A start without a name gives an empty path.
QString LibTreeView::getLibPath(int libId, int topId) const
{
    QString path = getLibName(libId);
    if (path.isEmpty())
        return path;
    int current = libId;
    // At most one step per library: a cycle cannot run on.
    for (int steps = 0; current != topId && steps < m_personGroups.size(); ++steps) {
        const int parent = getParentId(current);
        if (parent < 0 || parent == current)
            break;
        const QString name = getLibName(parent);
        if (name.isEmpty())
            break;
        path = name + QLatin1Char('/') + path;
        current = parent;
    }
    return path;
}

void LibTreeView::initTranslation()
{
    if (!m_treeView)
        return;
    m_treeView->updateItemData(KPTClientAIManager::getInstance()->getPersonGroupNodes());
    m_treeView->updateItemData({ tempLibNode() });
    initMenuActions();
}

// The first load waits for this call, so constructing the widget sends no request.
void LibTreeView::doAfterWidgetShow()
{
    initLibTree();
}
