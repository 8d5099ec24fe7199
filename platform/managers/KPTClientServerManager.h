#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>

// Requests handed to the platform as they are, the answer kept for the
// caller: name, request, answer. Generates getServerParam, modifyServParam,
// getServPayload, deleteServer, backupDataBase (progress follows as
// signalBackupProcessChanged) and restoreBackup (progress follows as
// signalRestoreProcessChanged).
#define KPT_SERVER_EXCHANGES(X)                                                                              \
    X(getServerParam, OstrelGetServerParamRequestMessage, OstrelGetServerParamResponseMessage)               \
    X(modifyServParam, OstrelModifyServerParamRequestMessage, OstrelModifyServerParamResponseMessage)        \
    X(getServPayload, OstrelGetServerPayloadRequestMessage, OstrelGetServerPayloadResponseMessage)           \
    X(deleteServer, OstrelDeleteServerRequestMessage, OstrelDeleteServerResponseMessage)                     \
    X(backupDataBase, OstrelBackupDatabaseRequestMessage, OstrelBackupDatabaseResponseMessage)               \
    X(restoreBackup, OstrelRestoreBackupDatabaseRequestMessage, OstrelRestoreBackupDatabaseResponseMessage)

// Paged lists: name, request, answer, item, the answer's list. Generates
// getMDURelayInfo, getCMUOnlineDevices and getCMUOnlineUsers.
#define KPT_SERVER_LISTS(X)                                                                                  \
    X(getMDURelayInfo, OstrelGetMDURelayInfoRequestMessage, OstrelGetMDURelayInfoResponseMessage,            \
        OstrelRelay, relays)                                                                                 \
    X(getCMUOnlineDevices, OstrelGetCMUOnlineDevicesRequestMessage,                                          \
        OstrelGetCMUOnlineDevicesResponseMessage, OstrelOnlineDevice, devices)                               \
    X(getCMUOnlineUsers, OstrelGetCMUOnlineUsersRequestMessage, OstrelGetCMUOnlineUsersResponseMessage,      \
        OstrelOnlineUser, users)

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
#define KPT_DECLARE_SERVER_EXCHANGE(name, Request, Response) bool name(Request &request, Response &response);
    KPT_SERVER_EXCHANGES(KPT_DECLARE_SERVER_EXCHANGE)
#undef KPT_DECLARE_SERVER_EXCHANGE

    // The paged lists: on success the list is filled and the answer's paging
    // becomes the manager's; on failure both keep their previous values.
#define KPT_DECLARE_SERVER_LIST(name, Request, Response, Item, member)                                       \
    bool name(Request &request, QList<Item> &items);
    KPT_SERVER_LISTS(KPT_DECLARE_SERVER_LIST)
#undef KPT_DECLARE_SERVER_LIST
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
