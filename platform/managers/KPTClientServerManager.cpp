/*
 * Sends the server administration requests through the base's blocking exchange and passes the
 * client object's progress notifications on as its own signals. Most request methods are generated
 * from the two macro lists in the header: the plain ones leave the answer to the caller, the paged
 * ones share a template that copies out the list and keeps the paging.
 */
#include "KPTClientServerManager.h"

#include "KptClient.h"

#include <QDebug>

KPTClientServerManager *KPTClientServerManager::getInstance()
{
    static KPTClientServerManager *instance = new KPTClientServerManager; // never freed
    return instance;
}

// Runs while getInstance initialises its static, so nothing called from here may ask for this
// manager again: re-entering that initialisation is undefined.
KPTClientServerManager::KPTClientServerManager()
{
    // Both objects live on the GUI thread: the relays are direct calls.
    KptClient *client = KptClient::getInstance();
    connect(client, &KptClient::signalBackupDatabaseNotifyReceived, this,
        &KPTClientServerManager::slotBackupDatabaseNotifyReceived);
    connect(client, &KptClient::signalRestoreDatabaseNotifyReceived, this,
        &KPTClientServerManager::slotRestoreDatabaseNotifyReceived);
    connect(client, &KptClient::signalDeviceUpgradeNotifyReceived, this,
        &KPTClientServerManager::slotDeviceUpgradeNotifyReceived);
}

bool KPTClientServerManager::getDomainServer(OstrelGetDomainServerRequestMessage &request,
    QList<OstrelDomain> &domains, QMap<int, QList<OstrelServer>> &servers)
{
    OstrelGetDomainServerResponseMessage response;
    if (!sendsyncMessage(request, response)) {
        qDebug() << "KPTClientServerManager::getDomainServer error " << getLastResult();
        return false;
    }
    servers.clear();
    domains.clear();
    for (const OstrelDomain &domain : response.getDomainList()) {
        domains.append(domain);
        // Held in a local so that begin and end belong to the same vector, even if getServerList
        // returns by value.
        const std::vector<OstrelServer> list = response.getServerList(domain.get_id());
        // If a domain id came twice, the domain list would hold both entries but the map only the
        // later server list.
        servers.insert(domain.get_id(), QList<OstrelServer>(list.begin(), list.end()));
    }
    return true;
}

#define KPT_DEFINE_SERVER_EXCHANGE(name, Request, Response)                                                  \
    bool KPTClientServerManager::name(Request &request, Response &response)                                  \
    {                                                                                                        \
        return sendsyncMessage(request, response);                                                           \
    }
// Expands to one definition per list entry; the header declares from the same list, so a new entry
// there gets both. For backupDataBase, true means that the exchange succeeded, not that the backup
// is finished.
KPT_SERVER_EXCHANGES(KPT_DEFINE_SERVER_EXCHANGE)
#undef KPT_DEFINE_SERVER_EXCHANGE

template <typename Response, typename Item>
bool KPTClientServerManager::getPagedList(
    OstrelRequestMessage &request, QList<Item> &items, std::vector<Item> Response::*list)
{
    Response response;
    if (!sendsyncMessage(request, response))
        return false;
    const std::vector<Item> &received = response.*list;
    // Replaces the caller's items, so a second page does not extend the first; a caller that wants
    // both must join them.
    items = QList<Item>(received.begin(), received.end());
    copyPaging(response.paging);
    return true;
}

// The member pointer picks the answer's list and lets the compiler deduce Response and Item, so
// the named member must be a std::vector of Item.
#define KPT_DEFINE_SERVER_LIST(name, Request, Response, Item, member)                                        \
    bool KPTClientServerManager::name(Request &request, QList<Item> &items)                                  \
    {                                                                                                        \
        return getPagedList(request, items, &Response::member);                                              \
    }
KPT_SERVER_LISTS(KPT_DEFINE_SERVER_LIST)
#undef KPT_DEFINE_SERVER_LIST

bool KPTClientServerManager::getYXASnapInfo(
    OstrelGetYXASnapInfoRequestMessage &request, OstrelGetYXASnapInfoResponseMessage &response)
{
    if (!sendsyncMessage(request, response))
        return false;
    // The manager holds one paging for all its paged requests: read it before the next one
    // overwrites it.
    copyPaging(response.paging);
    return true;
}

void KPTClientServerManager::slotBackupDatabaseNotifyReceived(int progress)
{
    // Passed on unfiltered: a negative figure reaches the dialogs too, and they must treat it as
    // the failure.
    emit signalBackupProcessChanged(progress);
}

void KPTClientServerManager::slotRestoreDatabaseNotifyReceived(int progress)
{
    emit signalRestoreProcessChanged(progress);
}

void KPTClientServerManager::slotDeviceUpgradeNotifyReceived(ST_MSGDevUpdateProgressList progressList)
{
    emit signalDeviceUpgradeProcessChanged(progressList);
}
