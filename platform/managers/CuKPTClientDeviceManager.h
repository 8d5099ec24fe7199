#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVector>

#include <vector>

// The request manager of devices: lists them page by page, adds, changes
// and deletes them with the client object's device cache in step, tests a
// device connection and places a channel on a map. It also runs the LAN
// discovery: the SDK reports found devices in batches on its search thread,
// the manager collects them, and the discovery dialog takes them by polling
// on the GUI thread.
//
// Threads: every request blocks the calling (GUI) thread and the cache
// updates emit the client object's signals synchronously. Only the found
// list is shared with another thread (the SDK's search thread), under
// m_searchMutex, held for a whole batch or a whole hand-over.
class CuKPTClientDeviceManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static constexpr int kUserChannelTimeoutSeconds = 90;

    static CuKPTClientDeviceManager *getInstance();

    // --- Lists ------------------------------------------------------------
    // Filters below 0 and an empty name are not sent. The devices are
    // appended; negative paging figures of the answer become 0.
    bool listDevices(int pageNum, int pageSize, int typeId, int state, const QString &name,
        std::vector<OstrelDevice> &devices);
    // The devices of an organization for the logged-in user; the paging is
    // kept as sent (a negative total stays negative).
    bool listUserDevices(int pageNum, int pageSize, int orgaId, std::vector<OstrelDevice> &devices);
    // The devices of the given user; negative paging figures become 0.
    bool listAllDevices(int pageNum, int pageSize, int userId, std::vector<OstrelDevice> &devices);

    // The channels and privileges of a user, one page as the request names
    // it; the answer's paging (number, count, size, total) becomes the
    // manager's.
    bool getUserChannel(
        OstrelGetUserChannelRequestMessage request, OstrelGetUserChannelResponseMessage *response);
    // Returns at once; the SDK calls callback with the answer (which the
    // callee then owns) on its own thread, or with a null answer after
    // kUserChannelTimeoutSeconds. A refused send returns false with the
    // SDK's code as the last result; the callback is then never called.
    bool getUserChannelAsync(
        OstrelGetUserChannelRequestMessage request, KPT_AsyncMessageCallBack callback, void *context);

    // --- Servers of the current user's domain -----------------------------
    // The domain whose management server (type 2) is the one this login
    // went through: its id and node name. False when no server matches.
    static bool getCurUserDomain(const QList<OstrelDomain> &domains,
        const QMap<int, QList<OstrelServer>> &servers, int &domainId, QString &domainName);
    // Appends the analysis servers (type 5) of the current user's domain.
    bool getCurYXAList(std::vector<OstrelServer> &servers);
    // Server id -> name over the servers of every domain (cleared first).
    bool getServNameMap(QMap<int, QString> &names);

    // --- Changes ----------------------------------------------------------
    // On success the platform's id is written into the record and the
    // device joins the cache with its channels. A refused device comes back
    // as a negative id, which becomes the last result; for -6024 (another
    // type than the real one) the record takes the real type.
    bool addDevice(OstrelDevice &device);
    bool deleteDevice(const QVector<int> &deviceIds);
    bool updateDevice(OstrelDevice &device);
    // A channel id that is not cached succeeds without a cache change.
    bool updateChannel(OstrelModifyChannelRequestMessage &request);
    // True only when the device answered a connect result of 0; that result
    // becomes the last result.
    bool testDeviceConnect(OstrelDevice &device);

    // Gives the current user's role the channels of a newly added device,
    // with every channel privilege the user holds, keeping what the role
    // already has. Role 1 holds every device already: nothing is sent.
    bool addDevForRole(int deviceId);

    // Organization id -> "online/all" over the cached devices of the user.
    void getOrgaOnlineText(QMap<int, QString> &texts) const;

    // The default stranger and comparison strategies of a new comparison
    // camera: over the user's person groups (face cameras) or over every
    // licence-plate library (plate cameras). A device without a channel is
    // refused with a warning before anything is sent; failures are logged
    // only.
    void newAddFaceCompArchives(int deviceId);
    void newAddFaceCompParam(int deviceId);

    void changeChannelInfo(OstrelChannel *channel);
    void updateDeviceInfo(OstrelDevice &device);

    // --- LAN discovery ----------------------------------------------------
    // The range is passed to the SDK as given. Devices found by an earlier
    // search and not taken yet stay in the found list.
    bool startSearch(
        const QString &user, const QString &password, const QString &firstIp, const QString &lastIp);
    bool stopSearch();
    // Appends everything found since the previous call, in reporting order.
    void takeSearchResult(std::vector<OstrelSearchDeviceInfo> &devices);
    // The SDK's batch callback (search thread); context is the manager.
    static int searchCallback(long handle, std::vector<OstrelSearchDeviceInfo> *devices, void *context);
    // Appends a batch to the found list; a null or empty batch is only logged.
    void doRecvDevice(const std::vector<OstrelSearchDeviceInfo> *devices);

private:
    CuKPTClientDeviceManager() = default;

    // Sends strategies 0 and 1 of a kind (1 face, 3 plate) for one channel.
    void sendDefaultStrategies(
        int strategyType, const std::string &channelUid, const std::vector<int32_t> &groupIds);
    bool exchangeDeviceList(
        OstrelGetDeviceRequestMessage &request, std::vector<OstrelDevice> &devices, bool clampPaging);

    std::vector<OstrelSearchDeviceInfo> m_foundDevices;
    QMutex m_searchMutex;
};
