#include "KPTClientServerManager.h"

#include "KptClient.h"

#include <QDebug>

KPTClientServerManager *KPTClientServerManager::getInstance()
{
    static KPTClientServerManager *instance = new KPTClientServerManager; // never freed
    return instance;
}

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
        const std::vector<OstrelServer> list = response.getServerList(domain.get_id());
        servers.insert(domain.get_id(), QList<OstrelServer>(list.begin(), list.end()));
    }
    return true;
}

bool KPTClientServerManager::getServerParam(
    OstrelGetServerParamRequestMessage &request, OstrelGetServerParamResponseMessage &response)
{
    return sendsyncMessage(request, response);
}

bool KPTClientServerManager::modifyServParam(
    OstrelModifyServerParamRequestMessage &request, OstrelModifyServerParamResponseMessage &response)
{
    return sendsyncMessage(request, response);
}

bool KPTClientServerManager::getServPayload(
    OstrelGetServerPayloadRequestMessage &request, OstrelGetServerPayloadResponseMessage &response)
{
    return sendsyncMessage(request, response);
}

bool KPTClientServerManager::deleteServer(
    OstrelDeleteServerRequestMessage &request, OstrelDeleteServerResponseMessage &response)
{
    return sendsyncMessage(request, response);
}

bool KPTClientServerManager::backupDataBase(
    OstrelBackupDatabaseRequestMessage &request, OstrelBackupDatabaseResponseMessage &response)
{
    return sendsyncMessage(request, response);
}

bool KPTClientServerManager::restoreBackup(
    OstrelRestoreBackupDatabaseRequestMessage &request, OstrelRestoreBackupDatabaseResponseMessage &response)
{
    return sendsyncMessage(request, response);
}

template <typename Response, typename Item>
bool KPTClientServerManager::getPagedList(
    OstrelRequestMessage &request, QList<Item> &items, std::vector<Item> Response::*list)
{
    Response response;
    if (!sendsyncMessage(request, response))
        return false;
    const std::vector<Item> &received = response.*list;
    items = QList<Item>(received.begin(), received.end());
    copyPaging(response.paging);
    return true;
}

bool KPTClientServerManager::getMDURelayInfo(
    OstrelGetMDURelayInfoRequestMessage &request, QList<OstrelRelay> &relays)
{
    return getPagedList(request, relays, &OstrelGetMDURelayInfoResponseMessage::relays);
}

bool KPTClientServerManager::getCMUOnlineDevices(
    OstrelGetCMUOnlineDevicesRequestMessage &request, QList<OstrelOnlineDevice> &devices)
{
    return getPagedList(request, devices, &OstrelGetCMUOnlineDevicesResponseMessage::devices);
}

bool KPTClientServerManager::getCMUOnlineUsers(
    OstrelGetCMUOnlineUsersRequestMessage &request, QList<OstrelOnlineUser> &users)
{
    return getPagedList(request, users, &OstrelGetCMUOnlineUsersResponseMessage::users);
}

bool KPTClientServerManager::getYXASnapInfo(
    OstrelGetYXASnapInfoRequestMessage &request, OstrelGetYXASnapInfoResponseMessage &response)
{
    if (!sendsyncMessage(request, response))
        return false;
    copyPaging(response.paging);
    return true;
}

void KPTClientServerManager::slotBackupDatabaseNotifyReceived(int progress)
{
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
