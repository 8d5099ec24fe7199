/*
 * Runs the health archive requests synchronously and works out the display path of a person group.
 * The generated operations and queryHealthRecords share send(), which keeps the code in
 * m_nLastResult; the query also copies the answer's paging into m_objPageInfo. getPersonGroupNames
 * is static and works purely on the list it is given.
 */
#include "KPTClientHealthRecords.h"

#include "AppTranslationHelper.h"
#include "RequestExchange.h"

namespace {

constexpr int kTopPersonGroupId = 1;

// The result points into the caller's list, so it holds only while that list is unchanged. With
// duplicate ids the first match wins.
const OstrelPersonGroup *findGroup(const QList<OstrelPersonGroup> &groups, int id)
{
    for (const OstrelPersonGroup &group : groups) {
        if (group.get_id() == id)
            return &group;
    }
    return nullptr;
}

QString storedName(const OstrelPersonGroup &group)
{
    const QString name = QString::fromStdString(group.get_group_name());
    // Only the top group's stored name is run through translation; other names are shown as
    // stored.
    return group.get_id() == kTopPersonGroupId ? AppTranslationHelper::translate(name) : name;
}

} // namespace

KPTClientHealthRecords *KPTClientHealthRecords::getInstance()
{
    static KPTClientHealthRecords *instance = new KPTClientHealthRecords; // never freed
    return instance;
}

bool KPTClientHealthRecords::send(OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    m_nLastResult = syncExchange(request, response);
    return m_nLastResult == 0;
}

#define KPT_DEFINE_HEALTH_EXCHANGE(name, Request, Response)                                                  \
    bool KPTClientHealthRecords::name(Request &request, Response &response)                                  \
    {                                                                                                        \
        return send(request, response);                                                                      \
    }
KPT_HEALTH_EXCHANGES(KPT_DEFINE_HEALTH_EXCHANGE)
#undef KPT_DEFINE_HEALTH_EXCHANGE

bool KPTClientHealthRecords::queryHealthRecords(
    OstrelGetHealthArchiveRequestMessage &request, OstrelGetHealthArchiveResponseMessage &response)
{
    if (!send(request, response))
        return false;
    // Reached only after success, so a failed search cannot overwrite the page figures.
    takePaging(response.paging, m_objPageInfo);
    return true;
}

QString KPTClientHealthRecords::getPersonGroupNames(
    int groupId, const QList<OstrelPersonGroup> &groups, QString &groupName, QString &parentName)
{
    const QString unknown = AppTranslationHelper::translate("TK_Unknown");
    groupName = unknown;
    parentName = unknown;
    const OstrelPersonGroup *group = findGroup(groups, groupId);
    if (!group)
        return QString();
    groupName = storedName(*group);
    // Checked before the parent lookup, so the top group gets an empty parent name and a path
    // without a slash.
    if (groupId == kTopPersonGroupId) {
        parentName.clear();
        return groupName;
    }
    // Looks one level up, not to the root: "Ward" under "Clinic" gives "Clinic/Ward" even if
    // "Clinic" has a parent too.
    if (const OstrelPersonGroup *parent = findGroup(groups, group->get_parent_id()))
        parentName = storedName(*parent);
    return parentName + QLatin1Char('/') + groupName;
}
