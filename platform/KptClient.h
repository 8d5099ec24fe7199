#pragma once

#include "ClientCache.h"
#include "NotifyQueue.h"
#include "PlatformTypeLists.h"
#include "UserPrivileges.h"

#include <Node.h>
#include <OstrelAlarmInfo.h>
#include <OstrelAlarmMessage.h>
#include <OstrelDeviceShowType.h>
#include <OstrelMessages.h>
#include <OstrelOperatorType.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class ZqTreeView;

// The one client object of the platform in the process: SDK start-up, the
// login session, the caches every page reads (user and privileges,
// organizations, devices, channels, type lists), server notifications turned
// into signals, the device trees and play URLs.
//
// Threads: everything runs on the GUI thread unless a method says otherwise.
// The SDK delivers notifications and connection reports on its own threads;
// they reach the caches and the signals only through the GUI thread.
// Pointers returned into the caches stay valid until the next login (records
// that are removed are only detached, see ClientCache).
class KptClient : public QObject
{
    Q_OBJECT

public:
    static KptClient *getInstance();

    // --- Session -------------------------------------------------------
    // Logs in and loads every cache. False on failure; getLastErrorString()
    // then tells why. Processes events while it runs.
    bool login(const QString &serverIp, int port, const QString &userName, const QString &password);
    // Ends the SDK session; the caches stay. Always true.
    bool logout();
    QString getLastErrorString() const;
    int lastResult() const { return m_nLastResult; }
    bool isLoggingIn() const { return m_isLoggingIn; }
    // Milliseconds the last login spent waiting in SDK calls (the rest of
    // its time is the client's own), for the benchmarks.
    qint64 lastLoginSdkMs() const { return m_nLoginSdkMs; }
    // Notifications: handled since start, dropped by the queue's caps (the
    // alarms among them), batches cut by the time bound of one event-loop
    // turn, and that bound (tests set it).
    qint64 notifyHandledCount() const { return m_nNotifyHandled; }
    qint64 notifyDroppedCount() const { return m_objMessageQueue.droppedCount(); }
    qint64 alarmsDroppedCount() const { return m_objMessageQueue.droppedAlarmCount(); }
    qint64 notifyBatchesCut() const { return m_nDrainBatchesCut; }
    int notifyQueueLength() const { return m_objMessageQueue.size(); }
    void setNotifyBudgetMs(int budgetMs) { m_nDrainBudgetMs = budgetMs; }
    void getLoginInfo(QString &serverIp, int &port, QString &userName, QString &password) const;
    QString getLoginPassword() const { return m_objPassword; }
    // After the platform accepted a password change: the session's password
    // from now on (the lock screen and the next change compare with it).
    void setLoginPassword(const QString &password) { m_objPassword = password; }
    // The platform session's SDK handle (0 before a login).
    int getLoginHandle() const { return m_nLoginHandle; }
    // Notifications received and not handled yet (those waiting for a
    // retry not counted); they are handled on a timer of the GUI thread.
    int queuedNotifyCount() const { return m_objMessageQueue.size(); }
    QString getLoginCMUID() const { return QString::fromStdString(m_objCMUID); }
    QString getClientId() const { return m_objClientId; }

    // The analysis-server manager installs this at its creation: it is told
    // on the GUI thread when an analysis-server session (any handle but the
    // login handle) is lost. Without a handler a loss is only logged.
    static void setAnalysisSessionLostHandler(std::function<void(int handle)> handler);

    // --- Read accessors ------------------------------------------------
    bool getCurUserInfo(OstrelUser &user) const;
    // A copy of the user's devices, in cache order.
    std::vector<OstrelDevice> getCurUserDevices() const;
    // The cached device records themselves, in cache order.
    const std::vector<OstrelDevice *> &curUserDeviceRecords() const { return m_cache.devices(); }
    const ClientCache::ChannelVectors &getCurUserChannels() const { return m_cache.deviceChannels(); }
    const ClientCache::PrivilegeVectors &getCurUserChannelPrivilege() const
    {
        return m_cache.channelPrivileges();
    }
    void getChannelsOfDevice(int deviceId, std::vector<OstrelChannel> &channels) const;
    std::vector<OstrelGroup> getOrgas() const;
    const std::vector<OstrelGroup *> &orgaRecords() const { return m_cache.orgas(); }
    OstrelGroup *getOrgaInfoById(int id) const { return m_cache.orgaById(id); }
    OstrelDevice *getDevicesById(int id) const { return m_cache.deviceById(id); }
    OstrelDevice *getDevicesByUid(const std::string &uid) const { return m_cache.deviceByUid(uid); }
    OstrelChannel *getChannelById(int id) const { return m_cache.channelById(id); }
    OstrelChannel *getChannelByUid(const std::string &uid) const { return m_cache.channelByUid(uid); }
    // Any thread: copies taken under the caches' read lock.
    bool copyDeviceById(int id, OstrelDevice &device) const { return m_cache.copyDeviceById(id, device); }
    bool copyChannelByUid(const std::string &uid, OstrelChannel &channel) const
    {
        return m_cache.copyChannelByUid(uid, channel);
    }
    std::string getChannelNameByUid(const std::string &uid) const;
    void getChannelsByMapId(int mapId, QMap<int, OstrelChannel> &channels) const;
    // The name an operator sees for a channel: a camera that stands for its
    // one channel goes by the device's name (a body-temperature device too),
    // a channel of a camera with several channels and of a recorder by its
    // own name, as the device trees show them; the uid when it is unknown.
    QString getDisplayName(const std::string &channelUid) const;
    // The same without the body-temperature devices, empty when unknown.
    QString cameraName(const std::string &channelUid) const;
    // Whether a device's channel is shown by the device's name: a camera
    // kind with fewer than two channels in the user's cache.
    bool isNamedByDevice(const OstrelDevice &device) const;
    // 1 when the channel or its device is unknown.
    int getDeviceTypeByChannelUid(const std::string &channelUid) const;
    bool alarmBelongsToCurUser(const OstrelAlarmMessage &alarm) const;
    std::vector<OstrelAlarmRank> getAlarmRankList() const;
    void getAlarmStateList(QVector<Node> &nodes) const;

    // --- Type lists ----------------------------------------------------
    const PlatformTypeLists &typeLists() const { return m_objTypeLists; }
    OstrelAlarmRank *getAlarmRankById(int id) const { return m_objTypeLists.alarmRankById(id); }
    OstrelAlarmType *getAlarmTypeByCode(int code) const { return m_objTypeLists.alarmTypeByCode(code); }
    QString getAlarmNameByCode(int code) const { return m_objTypeLists.alarmNameByCode(code); }
    OstrelDeviceType *getDeviceTypeByCode(int code) const { return m_objTypeLists.deviceTypeByCode(code); }
    OstrelDeviceType *getDeviceTypeById(int id) const { return m_objTypeLists.deviceTypeById(id); }
    OstrelLogTypeOption *getLogTypeOptionById(int id) const { return m_objTypeLists.logTypeOptionById(id); }
    OstrelOverTemperatureReason *getOverTmpReasonById(int id) const
    {
        return m_objTypeLists.overTmpReasonById(id);
    }
    OstrelPersonType *getPersonTypeById(int id) const { return m_objTypeLists.personTypeById(id); }
    OstrelDeviceProvider *getProviderByProtocol(int protocol) const
    {
        return m_objTypeLists.providerByProtocol(protocol);
    }
    void getDeviceTypeList(QVector<Node> &items) const { m_objTypeLists.deviceTypeItems(items); }
    void getLogTypeList(QVector<Node> &items) const { m_objTypeLists.logTypeItems(items); }
    void getLogTypeOptionList(QVector<Node> &items) const { m_objTypeLists.logTypeOptionItems(items); }
    // The log types and their options as nodes named by their translated
    // names, the cached record as each node's object, in cache order.
    void getLogTypeNodes(QVector<Node> &items) const { m_objTypeLists.logTypeItems(items); }
    void getLogTypeOptionNodes(QVector<Node> &items) const { m_objTypeLists.logTypeOptionItems(items); }
    void getOverTmpReasonList(QVector<Node> &items) const { m_objTypeLists.overTmpReasonItems(items); }
    void getPersonTypeList(QVector<Node> &items) const { m_objTypeLists.personTypeItems(items); }
    void getProtocolList(QVector<Node> &items) const { m_objTypeLists.protocolItems(items); }
    void addOverTmpReason(int id, const QString &reasonTypeName);
    void deleteOverTmpReason(int id);
    void deletePersonType(int id);
    void addPersonType(const OstrelPersonType &type);

    // Type-code predicates (one code space for devices, channels and nodes).
    static bool isIPCDevice(int type);
    static bool isNVRDevice(int type);
    static bool isCompareDeviceType(int type);
    static bool isDeviceType16(int type) { return type == 16; }
    static bool isDeviceType18(int type) { return type == 18; }
    static bool isChannelNode(const QString &key, int nodeType, int channelCount);
    bool isProtocol3Channel(int channelId) const;

    // --- Privileges ----------------------------------------------------
    bool getCurUserMenuPrivilege(std::vector<OstrelMenuPrivilege> &privileges) const;
    bool getMenuPrivilegeById(int id, OstrelMenuPrivilege &privilege) const;
    bool hasMenuPrivilege(int id) const;
    bool getSubMenuPrivileges(const QString &parentCode, std::vector<OstrelMenuPrivilege> &privileges) const;
    bool getCurUserChannelPrivilegeById(
        int menuPrivilegeId, std::vector<OstrelChannelPrivilege> &privileges) const;
    bool getCurUserAllChannelPrivileges(std::vector<OstrelChannelPrivilege> &privileges) const;
    bool hasChannelPrivilege(int channelId, int channelPrivilegeId) const;

    // --- Cache operations (after the server accepted a change) ----------
    // A device the user now holds. Without announced privileges (the user's
    // own add) each channel gets every channel privilege the user holds;
    // with them (the platform's word of a device added elsewhere) each gets
    // those announced for it.
    void addDeviceToCurUser(const OstrelDevice &device, std::vector<OstrelChannel> &channels,
        const ClientCache::PrivilegeVectors *announced = nullptr);
    void deleteDevices(const std::vector<int> &deviceIds);
    void updateDevice(const OstrelDevice &device);
    void updateDeviceInfo(const OstrelDevice &device);
    void changeChannelInfo(OstrelChannel *channel);
    void changeChannelState(OstrelChannel *channel, int state);
    void changeChannelState(int channelId, int state);
    void changeChannelState(const QString &channelUid, int state);
    void changeDeviceState(OstrelDevice *device, int state);
    void changeDeviceState(int deviceId, int state);
    void changeDeviceState(const QString &deviceUid, int state);
    bool changeDeviceChannelState(int deviceId, int state);
    void updateIPCChannelUid(int deviceId, const QString &deviceUid);
    void setChannelsOfDevice(int deviceId, const std::vector<OstrelChannel> &channels);
    void addOrga(const OstrelGroup &orga);
    void updateOrga(const OstrelGroup &orga);
    void deleteOrga(int orgaId);
    void updateDeviceTree(OstrelDeviceShowType showType);
    // Channels the platform announced for a cached device: map entries take
    // their names, states and types, new ones are added with the privileges
    // new channels get, and the device's channel vector is replaced.
    void mergeAnnouncedChannels(int deviceId, const std::vector<OstrelChannel> &channels);
    // The platform took privileges away (a change of the user's role or
    // grants): each channel keeps only those it still holds, a channel left
    // with none leaves its device's channels (a device left with none leaves
    // the user's devices), the menus go; the trees hear of each device as a
    // removal and, when it stays, an addition. Then
    // signalPrivilegesRevoked tells the windows and pages.
    void withdrawPrivileges(const OstrelRevokedChannelList &channels, const std::vector<int32_t> &menuIds);
    void setDeviceUid(OstrelDevice *device, const std::string &uid);
    void setChannelType(OstrelChannel *channel, int channelTypeId);
    // A name the platform accepted: the cached record takes it under the
    // caches' write lock (a channel in the channel map and in its device's
    // channel vector). Announcing the change is the caller's.
    void setDeviceName(OstrelDevice *device, const std::string &name);
    void setChannelName(OstrelChannel *channel, const std::string &name);
    // Keeps the devices of a filter kind (0 keeps all).
    static void filterDevices(std::vector<OstrelDevice> &devices, int kind);
    ClientCache::ChannelVectors filterDeviceChannels(
        const ClientCache::ChannelVectors &channels, OstrelDeviceShowType showType) const;
    // Splits "<prefix>_NNN"; false for 000, a length outside 5..64 or no "_".
    static bool parseChannelUid(const std::string &uid, std::string &prefix, unsigned &number);

    // --- Trees ---------------------------------------------------------
    QString getNodeIcon(int type, int state) const;
    void organizeDevicesNodes(QVector<Node> &nodes, const std::vector<OstrelDevice> &devices,
        const ClientCache::ChannelVectors &channels, int channelPrivilegeId) const;
    void appendOrgaNode(QVector<Node> &nodes, OstrelGroup *group) const;
    void appendOrgaNodes(QVector<Node> &nodes) const;
    // The organizations that hold one of the devices, with every one above
    // them, in cache order: the real hierarchy of what a user holds, without
    // branches that lead to none of his devices.
    void appendOrgaNodesOf(QVector<Node> &nodes, const std::vector<OstrelDevice> &devices) const;
    void organizePersonGroupNodes(QVector<Node> &nodes, const QList<OstrelPersonGroup> &groups) const;
    void organizeArchiveGroupNodes(QVector<Node> &nodes, const QList<OstrelArchiveGroup> &groups) const;
    void loadArchiveGroupNodes(QVector<Node> &nodes, const QList<OstrelArchiveGroup> &groups) const;
    void organizeMapNodes(QVector<Node> &nodes, const std::vector<OstrelLocalMap> &maps) const;
    void getOrgaItemList(QVector<Node> &items) const;
    void getOrgaItemListById(int orgaId, QVector<Node> &items) const;
    // The items of the organization with that id and of those below it, as
    // getOrgaItemListById makes them; nothing when it is not cached.
    void getRoleOrgaItemList(int groupId, QVector<Node> &items) const;
    // The items of every cached organization whose code begins with code
    // (the organization itself included), in cache order. A code that only
    // contains another ("001001002" holds "001002") does not make it a
    // descendant.
    void getOrgaItemListByCode(const QString &code, QVector<Node> &items) const;
    void getOrgaCodeList(QStringList &codes) const;
    bool getSubOrgas(const QString &code, std::vector<OstrelGroup> &orgas) const;
    void addOrgNodesToTree(ZqTreeView *view) const;
    // The device trees' organizations: those appendOrgaNodesOf gives.
    void addOrgNodesToTree(ZqTreeView *view, const std::vector<OstrelDevice> &devices) const;
    void updateOrgaTree(ZqTreeView *view) const;
    void showDeviceTree(ZqTreeView *view) const;

    // --- Play URL ------------------------------------------------------
    // The play URL of a channel's stream, or an empty string when the channel
    // is unknown or the platform refused. result, when given, gets this
    // request's own code (0 for a URL made): the request serves the event
    // loop, and lastResult() holds whatever request of this client ended
    // last, which need not be this one by the time a caller reads it.
    QString getPlayUrl(OstrelChannel *channel, int streamId, const QString &startTime, const QString &endTime,
        const QString &playRecTime, int type, int *result = nullptr);
    QString getPlayUrl(int channelId, int streamId, const QString &startTime, const QString &endTime,
        const QString &playRecTime, int type, int *result = nullptr);
    bool parsePlayUrl(const QString &url, QMap<QString, QString> &fields) const;

    // --- Notifications -------------------------------------------------
    // SDK thread: copies a known notify message into the queue.
    void doRecvAlarm(const OstrelMessage *message);
    // Hands an object over for deletion 30 s from now. GUI thread.
    void registerObjectToRelease(QObject *object);
    // GUI thread: handles one message; false asks for a retry.
    bool doProcessAlarm(OstrelMessage *message);
    // Applies online states; false when any record could not be applied.
    bool processDeviceOnlineMessage(const OstrelDeviceOnlineNotifyMessage *message);
    // Applies announced channels; never asks for a retry.
    void processAddChannelNotifyMessage(const OstrelAddChannelNotifyMessage *message);

    // Read by the request managers and the SDK callbacks on any thread;
    // written only by login.
    std::atomic<int> m_nLoginHandle { 0 };
    std::atomic<int> m_nUserId { 0 };
    // The reason of the platform's last forced logout (0: none), written on
    // the SDK thread as the notice arrives: the restart that follows the
    // session's close hands it to the login window, even when the close
    // comes before the notice's turn on the GUI thread.
    std::atomic<int> m_nLogoutReason { 0 };

public slots:
    // The 200 ms tick: drains the notify queue, retries, releases objects.
    void processAlarm();
    // One batch of the notify queue, at most the time bound long; when
    // messages are left, the next batch follows on the next event-loop
    // turn. False when a receiver started a login.
    bool drainNotifications();

signals:
    void signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    void signalOrgaInfoChanged(OstrelOrga orga, OstrelOperatorType type);
    void signalAlarmNotifyReceived(OstrelAlarmInfo alarm);
    void signalLogoutNotifyReceived(int reason);
    void signalCompareFaceNotifyReceived(OstrelCompareFaceNotifyMessageList list);
    void signalCompareNotifyReceived(OstrelCompareNotifyMessageList list);
    void signalSearchSnapFaceNotifyReceived(OstrelSearchSnapFaceInfoList list, int total, bool isEnd);
    void signalBackupDatabaseNotifyReceived(int progress);
    void signalRestoreDatabaseNotifyReceived(int progress);
    void signalPersonTypeChanged();
    void signalOverTmpReasonChanged();
    void signalDeviceUpgradeNotifyReceived(ST_MSGDevUpdateProgressList list);
    void signalUpdateDeviceTree(OstrelDeviceShowType showType);
    void signalProcessOverTemperatureAlarm(std::vector<int32_t> alarmIds);
    // Alarms another session processed, as the platform stores them
    // (accepter, accept time, note).
    void signalAlarmsProcessedElsewhere(QVector<OstrelAlarmMessage> alarms);
    // After withdrawPrivileges: the channels that lost privileges (with
    // those lost and those still held) and the menus taken away.
    void signalPrivilegesRevoked(OstrelRevokedChannelList channels, std::vector<int32_t> menuIds);

private:
    KptClient();

    void clearCache();
    // The tick: gives freed memory back to the system after a storm.
    void trimAfterStorm();
    template <typename Call> int timedSdkCall(Call call);
    bool getCurUserChannel();
    bool mergeUserChannelPage(OstrelGetUserChannelResponseMessage &page, bool isFirstPage);
    void buildChannelMap();
    bool failLogin();

    QString m_objClientId;
    QString m_objServerIp;
    int m_nServerPort = 10086;
    QString m_objUserName;
    QString m_objPassword;
    std::string m_objCMUID;

    ClientCache m_cache;
    UserPrivileges m_objUserInfo;
    PlatformTypeLists m_objTypeLists;
    int m_nPageCount = 0;
    int m_nTotalCount = 0;

    NotifyQueue m_objMessageQueue;
    QTimer *m_pAlarmTimer = nullptr;
    QTimer *m_pDrainTimer = nullptr;
    int m_nDrainBudgetMs = 5;
    qint64 m_nNotifyHandled = 0;
    qint64 m_nDrainBatchesCut = 0;
    qint64 m_nHandledAtLastTick = 0;
    qint64 m_nHandledAtTrim = 0;
    int m_nQuietTicks = 0;
    bool m_isLoggingIn = false; // the drain waits while login builds the caches
    bool m_isDraining = false;
    int m_nLastResult = 0;
    qint64 m_nLoginSdkMs = 0;
};
