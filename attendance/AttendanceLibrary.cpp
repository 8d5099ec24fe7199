/*
 * Fills a checkable tree with the attendance groups and their persons and turns the ticks into two
 * id lists. Every trigger, whether show, language change, saved libraries or changed persons, ends
 * in doAfterWidgetShow, which empties the tree and loads it anew from the platform. Reading the
 * selection relies on the form of the node keys: splitSelection tells persons from groups by the
 * '#' and finds a person's ticked ancestors by comparing key prefixes.
 */
#include "AttendanceLibrary.h"

#include <KPTClientAIManager.h>
#include <KptClient.h>
#include <ReloadOnChange.h>
#include <ZqTreeView.h>

#include <OstrelMessages.h>

#include <QDebug>
#include <QMap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The code that marks a group for attendance in its list of capabilities.
constexpr int kAttendanceCapability = 1;

bool isAttendanceGroup(const OstrelPersonGroup &group)
{
    const std::vector<int32_t> &codes = group.get_group_have_capabality();
    return std::find(codes.begin(), codes.end(), kAttendanceCapability) != codes.end();
}

} // namespace

AttendanceLibrary::AttendanceLibrary(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("AttendanceLibrary"));
    resize(331, 224);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new ZqTreeView(this);
    m_tree->setObjectName(QStringLiteral("treeView"));
    layout->addWidget(m_tree);
    m_tree->setItemCheckable(true);
    initForm();
}

void AttendanceLibrary::initForm()
{
    // The unique connection keeps a repeated call from reloading the tree twice per signal.
    connect(KPTClientAIManager::getInstance(), &KPTClientAIManager::signalAttendanceLibraryChanged, this,
        &AttendanceLibrary::doAfterWidgetShow, Qt::UniqueConnection);
    // A person added, moved or deleted shows under his library.
    auto *follower = new ReloadOnChange(this, [this] { doAfterWidgetShow(); });
    connect(KPTClientAIManager::getInstance(), &KPTClientAIManager::personsChanged, follower,
        &ReloadOnChange::changed);
}

// Reloads the nodes instead of renaming them, at the cost of a round of requests to the platform.
void AttendanceLibrary::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    doAfterWidgetShow();
}

void AttendanceLibrary::doAfterWidgetShow()
{
    // The append calls below add to what is there, so without this a reload would show everything
    // twice.
    m_tree->clearItemData();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // The group list is refreshed first; getPersonGroups is then filtered down to the groups that
    // carry the capability.
    manager->initPersonGroup();
    QList<OstrelPersonGroup> groups = manager->getPersonGroups();
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                     [](const OstrelPersonGroup &group) { return !isAttendanceGroup(group); }),
        groups.end());
    std::vector<int> groupIds;
    for (const OstrelPersonGroup &group : qAsConst(groups))
        groupIds.push_back(group.get_id());
    qDebug() << "AttendanceLibrary::doAfterWidgetShow groupIdlist.size " << groupIds.size();
    QVector<Node> groupNodes;
    // Groups go in before persons, whose keys begin with the code of their group.
    KptClient::getInstance()->organizePersonGroupNodes(groupNodes, groups);
    m_tree->appendItemData(groupNodes);

    // A platform may cap its pages below the size asked: the later pages
    // are asked with the answer's size until every person has come.
    QList<OstrelPerson> persons;
    // Without an attendance group there is nobody to list, and no request is sent.
    if (!groupIds.empty()) {
        int page = 1;
        int pageSize = kPersonPageSize;
        for (;;) {
            OstrelGetPersonRequestMessage request;
            request.setPersonGroupIDList(groupIds);
            request.page_num = page;
            request.page_size = pageSize;
            OstrelGetPersonResponseMessage response;
            // A failed page ends the loop, but the persons received so far are still shown.
            if (!manager->getPerson(request, response))
                break;
            const std::vector<OstrelPerson> &list = response.getPersonList();
            for (const OstrelPerson &person : list)
                persons.append(person);
            const int total = response.paging.total_count;
            // The empty page is a second way out: if the total promises more than the platform
            // delivers, the loop would otherwise not end.
            if (list.empty() || persons.size() >= total)
                break;
            // With 250 persons and a cap of 100, the first answer brings 100, so the size becomes
            // 100 and the next page 100 / 100 + 1 = 2. After 200 persons page 3 is asked for; it
            // brings the last 50 and the total is reached.
            pageSize = int(list.size());
            page = persons.size() / pageSize + 1;
        }
        qDebug() << "personList size " << persons.size();
    }
    m_tree->appendItemData(manager->organizePersonNodes(persons));
    m_tree->expandAllNodes();
}

void AttendanceLibrary::getSelectedIds(std::vector<int> &personIds, std::vector<int> &groupIds) const
{
    QVector<Node> checked;
    m_tree->getCheckedItemData(checked, true);
    splitSelection(checked, personIds, groupIds);
}

void AttendanceLibrary::splitSelection(
    const QVector<Node> &checked, std::vector<int> &personIds, std::vector<int> &groupIds)
{
    // Keyed by node key, so a node listed twice counts once, and the ids come out in key order.
    QMap<QString, int> byKey;
    for (const Node &node : qAsConst(checked))
        byKey.insert(node.key, node.id);
    // All ticked group keys are collected before any person is judged, so the order of the input
    // does not matter.
    QStringList groupKeys;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (!it.key().contains(QLatin1Char('#')))
            groupKeys.append(it.key());
    }
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        const int hash = it.key().indexOf(QLatin1Char('#'));
        if (hash < 0) {
            // Each ticked group is passed on, including one that lies below another ticked group.
            groupIds.push_back(it.value());
            continue;
        }
        // A person is covered by a ticked group when its group's code is
        // that group's code or extends it (a sub-group).
        const QString groupCode = it.key().left(hash);
        // With group "001002" ticked, person "001002003#7" is covered because "001002003" starts
        // with "001002". Person "004#9" is not, so 9 goes into personIds.
        const bool isCovered = std::any_of(groupKeys.cbegin(), groupKeys.cend(),
            [&groupCode](const QString &key) { return groupCode.startsWith(key); });
        if (!isCovered)
            personIds.push_back(it.value());
    }
}

void AttendanceLibrary::clearSelection()
{
    m_tree->setRootCheckState(Qt::Unchecked);
}
