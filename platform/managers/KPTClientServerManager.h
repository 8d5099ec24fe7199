#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>

// The platform's own servers: domains and their servers, a server's
// parameters and load, the devices, users and media relays it serves, the
// analysis servers' snapshot figures, database backup and restore, and
// server deletion. It relays the backup, restore and firmware-upgrade
// progress that the client object receives as notifications, so that
// dialogs can follow them without knowing the client object.
//
// Threads: GUI thread; every request blocks it for the exchange. Progress
// figures: 0-100 percent, 100 done, negative failed. Progress that arrives
// before the first getInstance() is lost.
class KPTClientServerManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientServerManager *getInstance();

    // On success replaces both outputs: the domains in the platform's order
    // and, per domain id, its servers (an empty list for a domain without
    // servers). On failure both stay as they were.
    bool getDomainServer(OstrelGetDomainServerRequestMessage &request, QList<OstrelDomain> &domains,
        QMap<int, QList<OstrelServer>> &servers);
    bool getServerParam(
        OstrelGetServerParamRequestMessage &request, OstrelGetServerParamResponseMessage &response);
    bool modifyServParam(
        OstrelModifyServerParamRequestMessage &request, OstrelModifyServerParamResponseMessage &response);
    bool getServPayload(
        OstrelGetServerPayloadRequestMessage &request, OstrelGetServerPayloadResponseMessage &response);
    bool deleteServer(OstrelDeleteServerRequestMessage &request, OstrelDeleteServerResponseMessage &response);
    // Progress follows as signalBackupProcessChanged.
    bool backupDataBase(
        OstrelBackupDatabaseRequestMessage &request, OstrelBackupDatabaseResponseMessage &response);
    // Progress follows as signalRestoreProcessChanged.
    bool restoreBackup(OstrelRestoreBackupDatabaseRequestMessage &request,
        OstrelRestoreBackupDatabaseResponseMessage &response);

    // The paged lists: on success the list is filled and the answer's paging
    // becomes the manager's; on failure both keep their previous values.
    bool getMDURelayInfo(OstrelGetMDURelayInfoRequestMessage &request, QList<OstrelRelay> &relays);
    bool getCMUOnlineDevices(
        OstrelGetCMUOnlineDevicesRequestMessage &request, QList<OstrelOnlineDevice> &devices);
    bool getCMUOnlineUsers(OstrelGetCMUOnlineUsersRequestMessage &request, QList<OstrelOnlineUser> &users);
    bool getYXASnapInfo(
        OstrelGetYXASnapInfoRequestMessage &request, OstrelGetYXASnapInfoResponseMessage &response);

signals:
    void signalBackupProcessChanged(int progress);
    void signalRestoreProcessChanged(int progress);
    void signalDeviceUpgradeProcessChanged(ST_MSGDevUpdateProgressList progressList);

public slots:
    void slotBackupDatabaseNotifyReceived(int progress);
    void slotRestoreDatabaseNotifyReceived(int progress);
    void slotDeviceUpgradeNotifyReceived(ST_MSGDevUpdateProgressList progressList);

private:
    KPTClientServerManager();

    template <typename Response, typename Item>
    bool getPagedList(OstrelRequestMessage &request, QList<Item> &items, std::vector<Item> Response::*list);
};
