/*
 * Changes organizations on the platform first and mirrors each accepted change in the client's
 * cache, which all lookups here read. Paths are built by climbing parent ids to the root and
 * resolved by descending from it name by name. Where a name is missing, paraseOrgPathStr calls
 * addOrgaAuto, which takes a code from makeSubOrgaCode and sends it through addOrga. Since addOrga
 * updates the cache before it returns, the next level finds its new parent there.
 */
#include "KptClientOrgaManager.h"

#include "KptClient.h"

#include <PlatformValueTexts.h>
#include <ZizariSdk.h>

#include <QDebug>
#include <QSet>

namespace {

// Used both to cut the last segment off existing codes and to pad new ones; kMaxChildren is the
// largest number that fits this width, so the two must change together.
constexpr int kSegmentLength = 3;
constexpr int kRequestRefused = -7009;

QString displayName(const OstrelGroup &orga)
{
    return PlatformValueTexts::translate(QString::fromStdString(orga.get_group_name()));
}

int loginHandle()
{
    return KptClient::getInstance()->m_nLoginHandle;
}

} // namespace

KptClientOrgaManager *KptClientOrgaManager::getInstance()
{
    static KptClientOrgaManager *instance = new KptClientOrgaManager; // never freed
    return instance;
}

bool KptClientOrgaManager::addOrga(OstrelGroup &orga)
{
    OstrelAddOrgaRequestMessage request;
    request.setOrga(orga);
    OstrelAddOrgaResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_AddOrga(loginHandle(), request, response); });
    if (m_nLastResult != 0) {
        qDebug() << "addOrga error " << getLastResult();
        return false;
    }
    // The call itself can succeed while the answer still carries a failure as a negative id.
    // Copying it into m_nLastResult lets callers find both kinds of failure in the same place.
    if (response.id < 0) {
        m_nLastResult = response.id;
        qDebug() << "addOrga failed " << response.id;
        return false;
    }
    qDebug() << "addOrga ok " << response.id;
    // The id and code must be in the record before it is cached, because later lookups go by them;
    // addOrgaAuto also reads the new id from this record.
    orga.set_id(response.id);
    orga.set_group_code(response.group_code);
    KptClient::getInstance()->addOrga(orga);
    return true;
}

bool KptClientOrgaManager::deleteOrga(int orgaId)
{
    OstrelDelOrgaRequestMessage request;
    request.setListID({ orgaId });
    OstrelDelOrgaResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_DeleteOrgas(loginHandle(), request, response); });
    if (m_nLastResult != 0) {
        qDebug() << "deleteOrga error " << getLastResult();
        return false;
    }
    qDebug() << "deleteOrga ok " << getLastResult();
    // The cache changes only after the platform accepted the deletion, so a refused one leaves the
    // organization visible.
    KptClient::getInstance()->deleteOrga(orgaId);
    return true;
}

bool KptClientOrgaManager::updateOrga(const OstrelGroup &orga)
{
    OstrelModifyOrgaRequestMessage request;
    request.setOrga(orga);
    OstrelModifyOrgaResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_ModifyOrga(loginHandle(), request, response); });
    if (m_nLastResult != 0) {
        qDebug() << "updateOrga error " << getLastResult();
        return false;
    }
    qDebug() << "updateOrga ok " << getLastResult();
    // The cache receives the caller's record, not anything from the answer, so it should be a
    // complete organization and not just the changed fields.
    KptClient::getInstance()->updateOrga(orga);
    return true;
}

void KptClientOrgaManager::getRootOrga(QString &name, int &id) const
{
    for (const OstrelGroup &orga : KptClient::getInstance()->getOrgas()) {
        // The first match ends the search. Callers preset the id to -1 to recognize that no root
        // was found.
        if (orga.get_id() == orga.get_parent_id()) {
            name = displayName(orga);
            id = orga.get_id();
            return;
        }
    }
}

QString KptClientOrgaManager::getOrgaFullName(int orgaId) const
{
    QString rootName;
    int rootId = -1;
    getRootOrga(rootName, rootId);
    // The root needs its own answer: its parent is itself, so the code below would skip the loop
    // and still append the root name, giving it twice.
    if (orgaId == rootId)
        return rootName;
    KptClient *client = KptClient::getInstance();
    const OstrelGroup *orga = client->getOrgaInfoById(orgaId);
    if (!orga)
        return QString();
    QStringList names { displayName(*orga) };
    QSet<int> visited { orgaId };
    // Climbs until the parent is the root, which is appended after the loop. For organization 5
    // under 3 under root 1, names collects 5, then 3, then the root, and is reversed into
    // root/3/5.
    while (orga->get_parent_id() != rootId) {
        const int parentId = orga->get_parent_id();
        orga = client->getOrgaInfoById(parentId);
        // A missing ancestor, or a chain that comes back to itself without
        // reaching the root, has no path.
        if (!orga || visited.contains(parentId))
            return QString();
        visited.insert(parentId);
        names.append(displayName(*orga));
    }
    names.append(rootName);
    std::reverse(names.begin(), names.end());
    return names.join(QLatin1Char('/'));
}

void KptClientOrgaManager::getSubOrgaNames(const OstrelGroup &orga, QMap<int, QString> &names) const
{
    names.clear();
    std::vector<OstrelGroup> below;
    KptClient::getInstance()->getSubOrgas(QString::fromStdString(orga.get_group_code()), below);
    // getSubOrgas also returns deeper levels, so the parent id picks out the direct children.
    for (const OstrelGroup &child : below) {
        if (child.get_parent_id() == orga.get_id())
            names.insert(child.get_id(), QString::fromStdString(child.get_group_name()));
    }
}

QString KptClientOrgaManager::makeSubOrgaCode(int parentId) const
{
    KptClient *client = KptClient::getInstance();
    const OstrelGroup *parent = client->getOrgaInfoById(parentId);
    if (!parent)
        return QString();
    const QString parentCode = QString::fromStdString(parent->get_group_code());
    std::vector<OstrelGroup> below;
    client->getSubOrgas(parentCode, below);
    // With nothing below, the first code is 001. Otherwise the search starts at 2, so 001 isn't
    // given out while any organization is left below.
    int number = 1;
    if (!below.empty()) {
        // Every organization below counts, grandchildren too: a number that
        // ends any code below is not handed out again.
        QSet<int> taken;
        for (const OstrelGroup &orga : below) {
            const std::string &code = orga.get_group_code();
            // The length check keeps the unsigned subtraction from wrapping, which would make
            // substr throw. A last segment that isn't a number reads as 0 and blocks nothing.
            if (code.size() >= kSegmentLength)
                taken.insert(QString::fromStdString(code.substr(code.size() - kSegmentLength)).toInt());
        }
        number = 2;
        // With codes 001001, 001002 and 001002003 below parent 001, the numbers 1, 2 and 3 are
        // taken and the result is 001004. If 2 to 999 are all taken, the loop stops at 1000 and
        // the check below refuses.
        while (number <= kMaxChildren && taken.contains(number))
            ++number;
        if (number > kMaxChildren) {
            qWarning() << "makeSubOrgaCode: no free code below" << parentCode;
            return QString();
        }
    }
    // Zero padding keeps the segment width fixed: 7 becomes 007.
    return QStringLiteral("%1%2").arg(parentCode).arg(number, kSegmentLength, 10, QLatin1Char('0'));
}

bool KptClientOrgaManager::addOrgaAuto(const QString &name, int parentId, int &newId)
{
    OstrelGroup orga;
    orga.set_parent_id(parentId);
    orga.set_group_name(name.toStdString());
    orga.set_note("import auto add");
    // Worked out from the cache just before the request, so several additions in a row under one
    // parent each see the codes of those before.
    const QString code = makeSubOrgaCode(parentId);
    if (code.isEmpty()) {
        m_nLastResult = kRequestRefused;
        return false;
    }
    orga.set_group_code(code.toStdString());
    if (!addOrga(orga))
        return false;
    newId = orga.get_id();
    return true;
}

int KptClientOrgaManager::paraseOrgPathStr(const QString &path, int &orgaId)
{
    // Empty parts are kept so that a leading, trailing or doubled slash, or an empty path, is
    // rejected with -1 instead of being silently ignored.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        if (part.isEmpty())
            return -1;
    }
    KptClient *client = KptClient::getInstance();
    if (client->getOrgas().empty())
        return -2;
    QString rootName;
    int currentId = -1;
    getRootOrga(rootName, currentId);
    // If organizations are cached but none is a root, rootName is still empty and no part can
    // equal it, so that case ends here too.
    if (parts.first() != rootName)
        return -3;
    bool isCreating = false;
    for (int i = 1; i < parts.size(); ++i) {
        if (!isCreating) {
            const OstrelGroup *current = client->getOrgaInfoById(currentId);
            QMap<int, QString> children; // ascending ids: the lowest of equal names wins
            if (current)
                getSubOrgaNames(*current, children);
            const int found = children.key(parts.at(i), -1);
            if (found >= 0) {
                currentId = found;
                continue;
            }
            // A newly created organization has no children, so from here on the remaining parts
            // are created without a lookup. For root/A/B/C with only A present, B is created under
            // A and C under B.
            isCreating = true;
        }
        int newId = 0;
        if (!addOrgaAuto(parts.at(i), currentId, newId))
            return -4;
        currentId = newId;
    }
    // Written only when the whole path is resolved, so on an error the caller's id is unchanged. A
    // path of just the root name skips the loop and yields the root's id.
    orgaId = currentId;
    return 0;
}
