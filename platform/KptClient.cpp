/*
 * Keeps the client's session with the platform and a cached picture of what the logged-in user may
 * see: organizations, devices, channels, privileges and type lists. login fills the caches with
 * blocking SDK requests, the accessors and tree functions read them, and the change functions
 * write inside m_cache.write and mostly emit a signal for the views. Notifications are copied into
 * m_objMessageQueue by doRecvAlarm and applied later by two timers through NotifyHandler. The
 * flags m_isLoggingIn and m_isDraining keep that work from running inside a login or inside
 * itself, since event-loop turns can re-enter both.
 */
#include "KptClient.h"

#include "DeviceFilters.h"
#include "DeviceTreeBuilder.h"
#include "KPTErrorCodeTranslator.h"
#include "KitServices.h"
#include "NotifyHandler.h"
#include "PlayUrl.h"
#include "QSystem.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QSet>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <map>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Sent as page_size with each request. How many pages follow is taken from the page_count of the
// first answer, not computed from this number.
constexpr int kPageSize = 100;
constexpr int kMergeBatch = 50; // records merged between two event-loop turns
// Period of the timer behind processAlarm. The quiet time before trimAfterStorm acts is counted in
// these ticks, so a change here stretches or shortens it as well.
constexpr int kAlarmTickMs = 200;
// A storm: this many notifications since the last return of freed memory,
// then ten quiet ticks (2 s).
constexpr qint64 kStormNotifications = 5000;
constexpr int kQuietTicksBeforeTrim = 10;

// AllEvents includes user input and timers, so whenever the SDK calls this, slots of the program
// can run before it returns. During a login it is m_isLoggingIn that keeps processAlarm from
// touching the half-built caches in such a turn.
int idleCallback(void *)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

// The user pointer is the client that the constructor passed at registration, which is what makes
// the cast valid. The message is only lent: doRecvAlarm queues a copy, so no pointer to it is kept
// after the return.
int notifyCallback(OstrelMessage *message, void *user)
{
    static_cast<KptClient *>(user)->doRecvAlarm(message);
    return 0;
}

std::mutex g_lostHandlerMutex;
std::function<void(int)> g_analysisSessionLost; // guarded by g_lostHandlerMutex

// Runs on an SDK thread. A lost platform session restarts the program; a
// lost analysis-server session goes to its manager. Both are handed to the
// GUI thread: the restart runs GUI-owned quit tasks, and the manager's maps
// belong to the GUI thread's callers.
int connectionStateCallback(int eventType, int handle)
{
    // If the constructor is still running on another thread, this waits until the static instance
    // is complete, so the callback does not see a half-built client.
    KptClient *client = KptClient::getInstance();
    // Read once, so that the log line and the comparison below agree even if logout swaps the
    // handle to 0 in between.
    const int loginHandle = client->m_nLoginHandle;
    qCritical() << "kptConnectionStateCallBackFun " << eventType << " " << handle << " " << loginHandle;
    // Only event types 4 and 5 are acted on as the end of a session; the others are just logged.
    if (eventType != 4 && eventType != 5)
        return 0;
    // After a logout the stored handle is 0. If session 7 was closed that way, a late event 4 for
    // handle 7 does not match and causes no restart; it takes the analysis-server path below.
    if (handle == loginHandle) {
        // A session the platform closed after a forced logout: the login
        // window of the restarted program says why.
        const int logoutReason = client->m_nLogoutReason.load();
        qCritical() << "KptClient: the platform session is lost (connection event" << eventType
                    << "); the program restarts to log in again" << "(logout reason" << logoutReason << ")";
        QSystem::restartApplication(logoutReason); // queues itself to the GUI thread
        return 0;
    }
    // The handle is captured by value because this function has returned by the time the queued
    // call runs. With the client as context object, the call runs on the client's thread.
    QMetaObject::invokeMethod(
        client,
        [handle]() {
            std::function<void(int)> handler;
            {
                // The handler is copied under the lock and called after the lock is released. A
                // handler that itself calls setAnalysisSessionLostHandler would otherwise
                // deadlock, as std::mutex cannot be locked twice by one thread.
                std::lock_guard<std::mutex> locker(g_lostHandlerMutex);
                handler = g_analysisSessionLost;
            }
            if (handler)
                handler(handle);
            else
                qInfo() << "no analysis-server session to drop for handle" << handle;
        },
        Qt::QueuedConnection);
    return 0;
}

// Clears a flag when login returns, whichever way.
struct LoginScope {
    explicit LoginScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~LoginScope() { m_flag = false; }
    bool &m_flag;
};

} // namespace

// The first call runs the constructor, and the timers made there belong to the calling thread.
// That thread needs a running event loop, or queued notifications are not applied.
KptClient *KptClient::getInstance()
{
    static KptClient *instance = new KptClient; // never freed: lives to the end of the process
    return instance;
}

// Registers the meta types, starts the SDK with a fresh client id, then hooks up the callbacks and
// last the timers. A notification that comes before the timers exist is not lost: doRecvAlarm only
// queues it, and the first tick picks it up.
KptClient::KptClient()
{
    registerOstrelMetaTypes();
    registerNodeMetaTypes();
    // The names the signals use, for queued connections.
    qRegisterMetaType<OstrelGroup>("OstrelOrga");
    qRegisterMetaType<OstrelOperatorType>("OstrelOperatorType");
    qRegisterMetaType<OstrelDeviceShowType>("OstrelDeviceShowType");
    qRegisterMetaType<std::vector<int32_t>>("std::vector<int32_t>");
    // Room for 16 characters and the terminating zero. fromLatin1 below reads up to the first zero
    // byte, so the buffer must stay terminated.
    char clientId[17] = {};
    KPT_GenerateUID(clientId, sizeof clientId);
    KPT_SDKInit(clientId, idleCallback, nullptr);
    m_objClientId = QString::fromLatin1(clientId);
    // What getLoginInfo reports before the first login; login overwrites it with the port it is
    // given.
    m_nServerPort = 10086;
    KPT_SetDefaultNotifyCallbackFun(notifyCallback, this);
    KPT_StartConnectionStateCallBack(connectionStateCallback);

    // The widget kit's trees show a device's online state from our cache.
    KitServices::setDeviceStateLookup([this](int deviceId) -> std::optional<int> {
        if (const OstrelDevice *device = getDevicesById(deviceId))
            return device->get_device_state();
        // An uncached device gives no value at all, which the kit can tell from state 0, a device
        // that is known and offline.
        return std::nullopt;
    });

    m_pAlarmTimer = new QTimer(this);
    connect(m_pAlarmTimer, &QTimer::timeout, this, &KptClient::processAlarm);
    m_pAlarmTimer->start(kAlarmTickMs);
    // The rest of a batch cut by its time bound, on the next event-loop turn.
    m_pDrainTimer = new QTimer(this);
    m_pDrainTimer->setSingleShot(true);
    // With an interval of 0 the timer fires once the pending window-system events are handled, so
    // input gets its turn between two batches.
    m_pDrainTimer->setInterval(0);
    connect(m_pDrainTimer, &QTimer::timeout, this, &KptClient::drainNotifications);
    // The seed is the number of seconds since midnight: at 01:00:10 it is 3610. Two starts at the
    // same second of the day get the same qrand sequence.
    qsrand(uint(QTime(0, 0).secsTo(QTime::currentTime())));
}

// May be called from any thread. The queued call reads the handler when it runs, so a new handler
// also receives losses that were queued before it was set. An empty function removes it, and
// losses are then only logged.
void KptClient::setAnalysisSessionLostHandler(std::function<void(int handle)> handler)
{
    std::lock_guard<std::mutex> locker(g_lostHandlerMutex);
    g_analysisSessionLost = std::move(handler);
}

// Ends the life of the pointers handed out by the look-ups, so callers must not keep them across a
// login. The session handle, the stored credentials and the queued notifications are left as they
// are.
void KptClient::clearCache()
{
    m_cache.clear();
    m_objUserInfo.reset();
    m_objTypeLists.clear();
    m_nPageCount = 0;
    m_nTotalCount = 0;
}

// Runs one SDK request, passes its code through unchanged and adds its wall time to m_nLoginSdkMs,
// which login resets. Whatever idleCallback runs during the request is counted too.
template <typename Call> int KptClient::timedSdkCall(Call call)
{
    QElapsedTimer timer;
    timer.start();
    const int result = call();
    m_nLoginSdkMs += timer.elapsed();
    return result;
}

// Loads everything in a fixed order: session, user, organizations, devices with channels and
// privileges, the channel map, and the type lists. It returns false with the code in
// m_nLastResult. A refused KPT_Login leaves no session to close; failures after it go through
// failLogin. The credentials are stored before the request, so getLoginInfo gives those of the
// last attempt, successful or not.
bool KptClient::login(const QString &serverIp, int port, const QString &userName, const QString &password)
{
    LoginScope scope(m_isLoggingIn);
    m_nLoginSdkMs = 0;
    clearCache();
    m_objServerIp = serverIp;
    m_nServerPort = port;
    m_objUserName = userName;
    m_objPassword = password;

    int handle = 0;
    int userId = 0;
    std::string cmuId;
    m_nLastResult = timedSdkCall([&] {
        // The toUtf8 temporaries live until the end of this full expression, which covers the
        // call. Splitting it into separate pointer variables would leave them dangling.
        return KPT_Login(serverIp.toUtf8().constData(), port, userName.toUtf8().constData(),
            password.toUtf8().constData(), &handle, &userId, &cmuId);
    });
    if (m_nLastResult != 0)
        return false;
    // From here on connectionStateCallback takes the loss of this handle for a lost platform
    // session and restarts the program, even while the rest of the login is still loading.
    m_nLoginHandle = handle;
    m_nUserId = userId;
    m_objCMUID = cmuId;

    OstrelGetUserRequestMessage userRequest;
    userRequest.user_id = userId;
    m_nLastResult = timedSdkCall([&] { return KPT_GetUsers(handle, userRequest, m_objUserInfo.response()); });
    // The answer must hold exactly one user. With none or several the login fails although the
    // code is 0, and getLastErrorString then gives the system error text, as the translator has no
    // entry for 0.
    if (m_nLastResult != 0 || m_objUserInfo.response().users.size() != 1)
        return failLogin();

    OstrelGetOrgaRequestMessage orgaRequest;
    orgaRequest.user_id = userId;
    OstrelGetOrgaResponseMessage orgas;
    m_nLastResult = timedSdkCall([&] { return KPT_GetOrgas(handle, orgaRequest, orgas); });
    if (m_nLastResult != 0)
        return failLogin();
    m_cache.write([&]() {
        for (const OstrelGroup &orga : orgas.getOrgaList())
            m_cache.appendOrga(orga);
    });

    getCurUserChannel(); // a failed page leaves the devices loaded so far
    buildChannelMap();

    OstrelGetOstrelTypeRequestMessage typeRequest;
    OstrelGetOstrelTypeResponseMessage types;
    // This overwrites the code that a failed device page may have left, so after a successful
    // login m_nLastResult is 0.
    m_nLastResult = timedSdkCall([&] { return KPT_SendReqAndRecvResp(handle, typeRequest, types); });
    if (m_nLastResult != 0)
        return failLogin();
    m_objTypeLists.reset(std::move(types));
    return true;
}

// Closes the session that KPT_Login opened. logout does not touch m_nLastResult, so the code of
// the request that failed is still there for getLastErrorString. What was cached so far stays
// until the next login clears it.
bool KptClient::failLogin()
{
    logout();
    return false;
}

// The first page tells how many there are: with a page_count of 3, pages 2 and 3 are requested in
// the loop; with 0 or 1 the loop does not run. If a page fails, the method stops and returns
// false, and the pages merged before it stay in the caches.
bool KptClient::getCurUserChannel()
{
    OstrelGetUserChannelRequestMessage request;
    request.user_id = m_nUserId;
    request.page_num = 1;
    request.page_size = kPageSize;
    OstrelGetUserChannelResponseMessage firstPage;
    m_nLastResult = timedSdkCall([&] { return KPT_GetUserChannel(m_nLoginHandle, request, firstPage); });
    if (m_nLastResult != 0) {
        qWarning() << "KptClient::getCurUserChannel failed!";
        return false;
    }
    m_nPageCount = firstPage.paging.page_count;
    m_nTotalCount = firstPage.paging.total_count;
    qInfo() << "KptClient::getCurUserChannel " << m_nPageCount << m_nTotalCount;
    // The first page is merged without event-loop turns, the later ones with them.
    mergeUserChannelPage(firstPage, true);
    for (int page = 2; page <= m_nPageCount; ++page) {
        request.page_num = page;
        OstrelGetUserChannelResponseMessage response;
        m_nLastResult = timedSdkCall([&] { return KPT_GetUserChannel(m_nLoginHandle, request, response); });
        if (m_nLastResult != 0) {
            qWarning() << "getCurUserChannel() failed!";
            return false;
        }
        mergeUserChannelPage(response, false);
    }
    return true;
}

// Moves one page into the caches, letting the event loop run every
// kMergeBatch records so that the window stays responsive.
bool KptClient::mergeUserChannelPage(OstrelGetUserChannelResponseMessage &page, bool isFirstPage)
{
    // Three passes over the page: devices, then their channel lists, then the privileges per
    // channel. The last two are moved out, so the page must not be read afterwards.
    OstrelDeviceChannelPrivilege &records = page.device_channel_privilege;
    int merged = 0;
    for (const OstrelDevice &device : records.devices) {
        m_cache.write([&]() { m_cache.appendDevice(device); });
        // The counter is tested before it grows, so a page of 100 devices gives turns after the
        // 1st and the 51st. The two loops below count first and turn after the 50th and 100th. The
        // turns lie outside m_cache.write, and slots that run in them see a cache that is still
        // filling.
        if (!isFirstPage && merged++ % kMergeBatch == 0)
            QCoreApplication::processEvents();
    }
    merged = 0;
    for (auto &entry : records.channels) {
        m_cache.write([&]() { m_cache.deviceChannels()[entry.first] = std::move(entry.second); });
        if (!isFirstPage && ++merged % kMergeBatch == 0)
            QCoreApplication::processEvents();
    }
    if (!isFirstPage)
        QCoreApplication::processEvents();
    merged = 0;
    for (auto &entry : records.channel_privileges) {
        m_cache.write([&]() { m_cache.setChannelPrivileges(entry.first, std::move(entry.second)); });
        if (!isFirstPage && ++merged % kMergeBatch == 0)
            QCoreApplication::processEvents();
    }
    if (!isFirstPage)
        QCoreApplication::processEvents();
    return true;
}

// Fills the map of channel records from the per-device lists, so it must run after the pages are
// merged. The map holds copies: from then on a channel exists twice, in its device's list and in
// the map, and a change meant for both has to be written to both.
void KptClient::buildChannelMap()
{
    // Counted in advance to reserve the map once. Lists whose device is not cached are counted too
    // but not copied below, so the number is an upper bound.
    size_t count = 0;
    for (const auto &entry : m_cache.deviceChannels())
        count += entry.second.size();
    m_cache.write([&]() { m_cache.reserveChannels(count); });
    for (const OstrelDevice *device : m_cache.devices()) {
        const std::vector<OstrelChannel> *channels = m_cache.channelsOfDevice(device->get_id());
        if (!channels)
            continue;
        // A camera and its channels have one common state, so the map copies take the device's.
        // Channels of other devices keep the state they were delivered with.
        const bool sharesState = isIPCDevice(device->get_device_type_id());
        m_cache.write([&]() {
            // Taken by value: the state is set on the copy, which is then moved into the map, and
            // the record in the device's list stays as it was.
            for (OstrelChannel channel : *channels) {
                if (sharesState)
                    channel.set_channel_state(device->get_device_state());
                m_cache.putChannel(std::move(channel));
            }
        });
    }
}

// The answer of KPT_Logout is not looked at and the result is true in each case. The caches are
// kept, so the accessors go on returning the old user's data until the next login.
bool KptClient::logout()
{
    // The session is no longer the login's before it closes, so its end is
    // never taken for a lost connection (which restarts the program).
    const int handle = m_nLoginHandle.exchange(0);
    KPT_Logout(m_objUserName.toUtf8().constData(), handle);
    return true;
}

QString KptClient::getLastErrorString() const
{
    return KPTErrorCodeTranslator::getInstance()->translateErrorCode(m_nLastResult);
}

// Hands out the values of the last login attempt, the password in plain text included.
void KptClient::getLoginInfo(QString &serverIp, int &port, QString &userName, QString &password) const
{
    serverIp = m_objServerIp;
    port = m_nServerPort;
    userName = m_objUserName;
    password = m_objPassword;
}

// --- Read accessors ---------------------------------------------------------

bool KptClient::getCurUserInfo(OstrelUser &user) const
{
    return m_objUserInfo.currentUser(user);
}

// Returns copies, which stay valid across later cache changes and the next login, unlike the
// pointers of the look-ups.
std::vector<OstrelDevice> KptClient::getCurUserDevices() const
{
    std::vector<OstrelDevice> devices;
    devices.reserve(m_cache.devices().size());
    for (const OstrelDevice *device : m_cache.devices())
        devices.push_back(*device);
    return devices;
}

// Appends to what the caller's vector already holds, and leaves it unchanged for an unknown
// device.
void KptClient::getChannelsOfDevice(int deviceId, std::vector<OstrelChannel> &channels) const
{
    auto it = m_cache.deviceChannels().find(deviceId);
    if (it != m_cache.deviceChannels().end())
        channels.insert(channels.end(), it->second.begin(), it->second.end());
}

std::vector<OstrelGroup> KptClient::getOrgas() const
{
    std::vector<OstrelGroup> orgas;
    for (const OstrelGroup *orga : m_cache.orgas())
        orgas.push_back(*orga);
    return orgas;
}

// An unknown uid gives an empty string, which looks the same as a channel whose name is empty.
std::string KptClient::getChannelNameByUid(const std::string &uid) const
{
    const OstrelChannel *channel = getChannelByUid(uid);
    return channel ? channel->get_channel_name() : std::string();
}

// Walks the whole channel map, as there is no index by map. Entries are keyed by channel id, so an
// entry the caller already has under the same id is replaced.
void KptClient::getChannelsByMapId(int mapId, QMap<int, OstrelChannel> &channels) const
{
    for (const auto &entry : m_cache.channelMap()) {
        if (entry.second->get_map_id() == mapId)
            channels.insert(entry.first, *entry.second);
    }
}

// Falls back to the uid when the channel or its device is not cached, so there is something to
// show. Type 14 and single-channel cameras go by the device's name, other channels by their own.
QString KptClient::getDisplayName(const std::string &channelUid) const
{
    const OstrelChannel *channel = getChannelByUid(channelUid);
    const OstrelDevice *device = channel ? getDevicesById(channel->get_device_id()) : nullptr;
    if (!device)
        return QString::fromStdString(channelUid);
    return QString::fromStdString(device->get_device_type_id() == 14 || isNamedByDevice(*device)
            ? device->get_device_name()
            : channel->get_channel_name());
}

// A camera with one channel goes by the device's name; with two or more the channels need their
// own names to be told apart. A camera without a cached channel list counts as having fewer than
// two.
bool KptClient::isNamedByDevice(const OstrelDevice &device) const
{
    if (!isIPCDevice(device.get_device_type_id()))
        return false;
    const auto found = m_cache.deviceChannels().find(device.get_id());
    return found == m_cache.deviceChannels().end() || found->second.size() < 2;
}

// Unlike getDisplayName it gives an empty string for an unknown channel or device, so the caller
// can tell that nothing was found, and it makes no exception for type 14.
QString KptClient::cameraName(const std::string &channelUid) const
{
    const OstrelChannel *channel = getChannelByUid(channelUid);
    const OstrelDevice *device = channel ? getDevicesById(channel->get_device_id()) : nullptr;
    if (!device)
        return QString();
    return QString::fromStdString(isNamedByDevice(*device) ? device->get_device_name() : channel->get_channel_name());
}

// Type 1 is also the answer for an unknown channel or device, so a result of 1 does not prove that
// the channel exists.
int KptClient::getDeviceTypeByChannelUid(const std::string &channelUid) const
{
    const OstrelChannel *channel = getChannelByUid(channelUid);
    const OstrelDevice *device = channel ? getDevicesById(channel->get_device_id()) : nullptr;
    return device ? device->get_device_type_id() : 1;
}

// The alarm's uid names a device when the type's flag is 2 and a channel otherwise. Both ways lead
// to a device id, and the alarm belongs to the user when that device is cached. An alarm of an
// unknown type, device or channel does not.
bool KptClient::alarmBelongsToCurUser(const OstrelAlarmMessage &alarm) const
{
    const OstrelAlarmType *type = getAlarmTypeByCode(alarm.get_alarm_type_code());
    if (!type)
        return false;
    int deviceId = 0;
    if (type->get_alarm_type_flag() == 2) {
        const OstrelDevice *device = getDevicesByUid(alarm.get_uid());
        if (!device) {
            qDebug() << "FormTitleWidget::slot_alarmNotifyReceived  getDevicesByUid fail" << alarm.get_id();
            return false;
        }
        deviceId = device->get_id();
    } else {
        const OstrelChannel *channel = getChannelByUid(alarm.get_uid());
        if (!channel) {
            qDebug() << "FormTitleWidget::slot_alarmNotifyReceived  getChannelByUid fail" << alarm.get_id();
            return false;
        }
        deviceId = channel->get_device_id();
    }
    return deviceId > 0 && getDevicesById(deviceId) != nullptr;
}

std::vector<OstrelAlarmRank> KptClient::getAlarmRankList() const
{
    return m_objTypeLists.alarmRanks();
}

void KptClient::getAlarmStateList(QVector<Node> &nodes) const
{
    // The position in the table is the state's number, so the order must not change: node 0 is
    // unaccepted, 1 being accepted, 2 accepted. The macro only marks the keys for extraction; the
    // translation happens on each call and follows the installed translator.
    static const char *const kStates[] = { QT_TRANSLATE_NOOP("QObject", "TK_AlarmUnAccepted"),
        QT_TRANSLATE_NOOP("QObject", "TK_AlarmAcceptting"),
        QT_TRANSLATE_NOOP("QObject", "TK_AlarmAccepted") };
    for (int state = 0; state < 3; ++state) {
        Node node;
        node.id = state;
        node.name = QCoreApplication::translate("QObject", kStates[state]);
        nodes.append(node);
    }
}

// --- Type lists, predicates and privileges -------------------------------------

void KptClient::addOverTmpReason(int id, const QString &reasonTypeName)
{
    m_objTypeLists.addOverTmpReason(id, reasonTypeName);
    emit signalOverTmpReasonChanged();
}

void KptClient::deleteOverTmpReason(int id)
{
    // Signals only when an entry was really removed; deleting an unknown id stays silent. The add
    // methods signal each time.
    if (m_objTypeLists.deleteOverTmpReason(id))
        emit signalOverTmpReasonChanged();
}

void KptClient::deletePersonType(int id)
{
    if (m_objTypeLists.deletePersonType(id))
        emit signalPersonTypeChanged();
}

void KptClient::addPersonType(const OstrelPersonType &type)
{
    m_objTypeLists.addPersonType(type);
    emit signalPersonTypeChanged();
}

bool KptClient::isIPCDevice(int type)
{
    return isCameraDeviceType(type);
}

bool KptClient::isNVRDevice(int type)
{
    return type == 2 || type == 5 || type == 10;
}

bool KptClient::isCompareDeviceType(int type)
{
    // Overlaps with isNVRDevice but is not a superset of it: 2 and 5 are in both, while 10 is only
    // there.
    static constexpr int kTypes[] = { 2, 5, 14, 15, 16, 18 };
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Leaves the decision to isCheckableLeaf by filling a temporary node with the key, type and
// channel count; its other fields keep their defaults.
bool KptClient::isChannelNode(const QString &key, int nodeType, int channelCount)
{
    Node node;
    node.key = key;
    node.type = nodeType;
    node.count = channelCount;
    return isCheckableLeaf(node);
}

// An unknown channel or device counts as not using protocol 3.
bool KptClient::isProtocol3Channel(int channelId) const
{
    const OstrelChannel *channel = getChannelById(channelId);
    const OstrelDevice *device = channel ? getDevicesById(channel->get_device_id()) : nullptr;
    return device && device->get_access_protocol() == 3;
}

// Replaces the caller's vector and returns true even when the user has no menu privilege, so check
// the vector, not the result.
bool KptClient::getCurUserMenuPrivilege(std::vector<OstrelMenuPrivilege> &privileges) const
{
    privileges = m_objUserInfo.menuPrivileges();
    return true;
}

bool KptClient::getMenuPrivilegeById(int id, OstrelMenuPrivilege &privilege) const
{
    return m_objUserInfo.menuPrivilegeById(id, privilege);
}

bool KptClient::hasMenuPrivilege(int id) const
{
    OstrelMenuPrivilege privilege;
    return m_objUserInfo.menuPrivilegeById(id, privilege);
}

// Appends, where getCurUserMenuPrivilege replaces: a vector used for two parent codes ends up with
// the entries of both. The result is true even when nothing was found.
bool KptClient::getSubMenuPrivileges(
    const QString &parentCode, std::vector<OstrelMenuPrivilege> &privileges) const
{
    const std::vector<OstrelMenuPrivilege> found = m_objUserInfo.subMenuPrivileges(parentCode);
    privileges.insert(privileges.end(), found.begin(), found.end());
    return true;
}

bool KptClient::getCurUserChannelPrivilegeById(
    int menuPrivilegeId, std::vector<OstrelChannelPrivilege> &privileges) const
{
    privileges = m_objUserInfo.channelPrivilegesOfMenu(menuPrivilegeId);
    return true;
}

// Appends to the caller's vector, so pass an empty one to get just the user's privileges, as the
// callers in this class do.
bool KptClient::getCurUserAllChannelPrivileges(std::vector<OstrelChannelPrivilege> &privileges) const
{
    const std::vector<OstrelChannelPrivilege> all = m_objUserInfo.allChannelPrivileges();
    privileges.insert(privileges.end(), all.begin(), all.end());
    return true;
}

bool KptClient::hasChannelPrivilege(int channelId, int channelPrivilegeId) const
{
    // Id 0 asks for no particular right, so the answer is yes even for a channel that is not
    // cached.
    if (channelPrivilegeId == 0)
        return true;
    return m_cache.hasChannelPrivilege(channelId, channelPrivilegeId);
}

// --- Play URL ------------------------------------------------------------------

// A refusal's code goes to result (and to lastResult()), so that a page can
// say why (a missing right, for one); a URL made gives 0.
QString KptClient::getPlayUrl(OstrelChannel *channel, int streamId, const QString &startTime,
    const QString &endTime, const QString &playRecTime, int type, int *result)
{
    // Answered without a request to the platform, with the same outcome as a refusal: an empty
    // URL, and a code in both result and m_nLastResult.
    if (!channel) {
        m_nLastResult = -7014; // the platform's code of an unknown channel
        if (result)
            *result = m_nLastResult;
        return QString();
    }
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.stream_id = streamId;
    // The answer's password is a grant for this channel and kind of stream
    // (live, or record for playback and download) of this login.
    request.play_type = type;
    OstrelGetMediaServerResponseMessage response;
    const int code = KPT_SendReqAndRecvResp(m_nLoginHandle, request, response);
    m_nLastResult = code;
    if (result)
        *result = code;
    if (code != 0) {
        qDebug() << "KPT_SendReqAndRecvResp failed, nRet = rs, URL is null" << code;
        return QString();
    }
    PlayUrl::Parts parts;
    parts.host = QString::fromStdString(response.server_ip);
    // A loopback address in the answer is meant from the platform's own machine; on this computer
    // it would point at the client itself. The address used for the login reaches that machine, so
    // it takes its place.
    if (parts.host == QLatin1String("127.0.0.1"))
        parts.host = m_objServerIp;
    parts.port = response.server_port;
    parts.userName = QString::fromStdString(response.user_name);
    parts.password = QString::fromStdString(response.password);
    parts.channelUid = QString::fromStdString(channel->get_channel_uid());
    parts.streamId = streamId;
    parts.startTime = startTime;
    parts.endTime = endTime;
    parts.playRecTime = playRecTime;
    parts.type = type;
    return PlayUrl::build(parts);
}

QString KptClient::getPlayUrl(int channelId, int streamId, const QString &startTime, const QString &endTime,
    const QString &playRecTime, int type, int *result)
{
    // An unknown id arrives in the other overload as a null channel and so yields -7014 and an
    // empty URL.
    return getPlayUrl(getChannelById(channelId), streamId, startTime, endTime, playRecTime, type, result);
}

bool KptClient::parsePlayUrl(const QString &url, QMap<QString, QString> &fields) const
{
    return PlayUrl::parse(url, fields);
}

// --- Trees ---------------------------------------------------------------------

QString KptClient::getNodeIcon(int type, int state) const
{
    return DeviceTreeBuilder::nodeIcon(type, state);
}

void KptClient::organizeDevicesNodes(QVector<Node> &nodes, const std::vector<OstrelDevice> &devices,
    const ClientCache::ChannelVectors &channels, int channelPrivilegeId) const
{
    DeviceTreeBuilder(*this).organizeDevicesNodes(nodes, devices, channels, channelPrivilegeId);
}

void KptClient::appendOrgaNode(QVector<Node> &nodes, OstrelGroup *group) const
{
    DeviceTreeBuilder(*this).appendOrgaNode(nodes, group);
}

void KptClient::appendOrgaNodes(QVector<Node> &nodes) const
{
    for (OstrelGroup *orga : m_cache.orgas())
        appendOrgaNode(nodes, orga);
}

void KptClient::appendOrgaNodesOf(QVector<Node> &nodes, const std::vector<OstrelDevice> &devices) const
{
    // Codes are three digits a level: an organization leads to a device
    // when its code begins the code of the device's organization.
    QSet<QString> needed;
    for (const OstrelDevice &device : devices) {
        // A device whose organization is not cached gives an empty code and adds nothing.
        const OstrelGroup *orga = m_cache.orgaById(device.get_group_id());
        const QString code = orga ? QString::fromStdString(orga->get_group_code()) : QString();
        // A device under 001002003 needs 001, 001002 and 001002003, so its whole chain of parents
        // gets a node and the tree has no gaps.
        for (int length = 3; length <= code.size(); length += 3)
            needed.insert(code.left(length));
    }
    // The second walk goes over the cached organizations rather than the set, which keeps their
    // order and gives each one a single node however many devices need it.
    for (OstrelGroup *orga : m_cache.orgas()) {
        if (needed.contains(QString::fromStdString(orga->get_group_code())))
            appendOrgaNode(nodes, orga);
    }
}

void KptClient::organizePersonGroupNodes(QVector<Node> &nodes, const QList<OstrelPersonGroup> &groups) const
{
    DeviceTreeBuilder::appendGroupNodes(nodes, groups);
}

void KptClient::organizeArchiveGroupNodes(QVector<Node> &nodes, const QList<OstrelArchiveGroup> &groups) const
{
    DeviceTreeBuilder::appendGroupNodes(nodes, groups, 1001);
}

void KptClient::loadArchiveGroupNodes(QVector<Node> &nodes, const QList<OstrelArchiveGroup> &groups) const
{
    DeviceTreeBuilder::appendGroupNodes(nodes, groups, 16);
}

void KptClient::organizeMapNodes(QVector<Node> &nodes, const std::vector<OstrelLocalMap> &maps) const
{
    DeviceTreeBuilder::appendMapNodes(nodes, maps);
}

void KptClient::getOrgaItemList(QVector<Node> &items) const
{
    for (OstrelGroup *orga : m_cache.orgas())
        DeviceTreeBuilder::appendOrgaItem(items, orga);
}

// The list gets the organization itself and everything below it. An unknown id leaves it
// unchanged.
void KptClient::getOrgaItemListById(int orgaId, QVector<Node> &items) const
{
    const OstrelGroup *root = getOrgaInfoById(orgaId);
    if (!root)
        return;
    getOrgaItemListByCode(QString::fromStdString(root->get_group_code()), items);
}

void KptClient::getRoleOrgaItemList(int groupId, QVector<Node> &items) const
{
    getOrgaItemListById(groupId, items);
}

void KptClient::getOrgaItemListByCode(const QString &code, QVector<Node> &items) const
{
    // An empty prefix would match every organization.
    if (code.isEmpty())
        return;
    const std::string prefix = code.toStdString();
    for (OstrelGroup *orga : m_cache.orgas()) {
        // With the prefix 001 this takes 001 and 001002 but not 002001. A code shorter than the
        // prefix compares as different, so parents are left out.
        if (orga->get_group_code().compare(0, prefix.size(), prefix) == 0)
            DeviceTreeBuilder::appendOrgaItem(items, orga);
    }
}

void KptClient::getOrgaCodeList(QStringList &codes) const
{
    for (const OstrelGroup *orga : m_cache.orgas())
        codes.append(QString::fromStdString(orga->get_group_code()));
}

// Collects the descendants at every depth but not the organization itself. The matches are
// appended and the result says whether the vector holds anything, so it must be empty beforehand
// for the answer to mean that there are sub-organizations.
bool KptClient::getSubOrgas(const QString &code, std::vector<OstrelGroup> &orgas) const
{
    const std::string prefix = code.toStdString();
    for (const OstrelGroup *orga : m_cache.orgas()) {
        const std::string &own = orga->get_group_code();
        if (own != prefix && own.compare(0, prefix.size(), prefix) == 0)
            orgas.push_back(*orga);
    }
    return !orgas.empty();
}

void KptClient::addOrgNodesToTree(ZqTreeView *view) const
{
    QVector<Node> nodes;
    appendOrgaNodes(nodes);
    view->appendItemData(nodes, true);
}

void KptClient::addOrgNodesToTree(ZqTreeView *view, const std::vector<OstrelDevice> &devices) const
{
    QVector<Node> nodes;
    appendOrgaNodesOf(nodes, devices);
    view->appendItemData(nodes, true);
}

void KptClient::updateOrgaTree(ZqTreeView *view) const
{
    QVector<Node> nodes;
    appendOrgaNodes(nodes);
    view->updateItemData(nodes);
}

void KptClient::showDeviceTree(ZqTreeView *view) const
{
    QVector<Node> nodes;
    organizeDevicesNodes(nodes, getCurUserDevices(), m_cache.deviceChannels(), 0);
    // Without nodes the view is not touched and keeps what it shows.
    if (!nodes.isEmpty())
        view->updateItemData(nodes);
}

// --- Cache operations ----------------------------------------------------------

void KptClient::addDeviceToCurUser(
    const OstrelDevice &device, std::vector<OstrelChannel> &channels, const ClientCache::PrivilegeVectors *announced)
{
    // Writes the device's id into the caller's own channels, which is why the vector is not const;
    // the copies cached below depend on it.
    for (OstrelChannel &channel : channels) {
        channel.set_device_id(device.get_id());
        qCritical() << "KptClient::addDeviceToCurUser: "
                    << "device uid: " << QString::fromStdString(device.get_device_uid())
                    << "channel uid: " << QString::fromStdString(channel.get_channel_uid())
                    << "device state: " << device.get_device_state()
                    << "channel state: " << channel.get_channel_state();
    }
    // Without an announced set, each new channel gets all channel privileges of the user. With
    // one, a channel gets exactly what is listed for it, and a channel that is not listed gets
    // none.
    std::vector<OstrelChannelPrivilege> privileges;
    if (!channels.empty() && !announced)
        getCurUserAllChannelPrivileges(privileges);
    const auto privilegesOf = [&](int32_t channelId) {
        if (!announced)
            return privileges;
        const auto found = announced->find(channelId);
        return found != announced->end() ? found->second : std::vector<OstrelChannelPrivilege>();
    };
    // Device, channel list, map records and privileges are all in place before the signal, so a
    // receiver that looks them up finds the complete device.
    m_cache.write([&]() {
        m_cache.appendDevice(device);
        m_cache.deviceChannels()[device.get_id()] = channels;
        for (const OstrelChannel &channel : channels) {
            m_cache.putChannel(channel);
            m_cache.setChannelPrivileges(channel.get_id(), privilegesOf(channel.get_id()));
        }
    });
    emit signalDeviceInfoChanged(device, OstrelOperatorAdd);
}

// Signals each deletion before the removal, so receivers can still look up the device and its
// channels. Ids that are not cached are ignored.
void KptClient::deleteDevices(const std::vector<int> &deviceIds)
{
    const std::vector<OstrelDevice *> devices = m_cache.devices(); // the walk survives the removals
    for (OstrelDevice *device : devices) {
        if (std::find(deviceIds.begin(), deviceIds.end(), device->get_id()) == deviceIds.end())
            continue;
        emit signalDeviceInfoChanged(*device, OstrelOperatorDelete);
        m_cache.write([&]() {
            if (const std::vector<OstrelChannel> *channels = m_cache.channelsOfDevice(device->get_id())) {
                for (const OstrelChannel &channel : *channels) {
                    // The map record stays, as pointers to it may still be held; with its uid
                    // emptied a look-up by the old uid no longer finds it.
                    if (OstrelChannel *entry = m_cache.channelById(channel.get_id()))
                        m_cache.setChannelUid(entry, std::string());
                }
            }
            m_cache.detachDevice(device);
        });
    }
}

// Announced as a deletion with the old values and an addition with the new ones, so that views can
// drop the device from its former place, its old organization for instance, and insert it again.
// The uid and the online state are not taken over from the argument.
void KptClient::updateDevice(const OstrelDevice &device)
{
    OstrelDevice *cached = getDevicesById(device.get_id());
    if (!cached)
        return;
    emit signalDeviceInfoChanged(*cached, OstrelOperatorDelete);
    m_cache.write([&]() {
        cached->set_device_name(device.get_device_name());
        cached->set_device_type_id(device.get_device_type_id());
        cached->set_device_ip(device.get_device_ip());
        cached->set_device_port(device.get_device_port());
        cached->set_access_protocol(device.get_access_protocol());
        cached->set_device_authname(device.get_device_authname());
        // Like the platform, a change without a password keeps the stored one.
        if (!device.get_device_authpassword().empty())
            cached->set_device_authpassword(device.get_device_authpassword());
        cached->set_group_id(device.get_group_id());
        cached->set_yxa_id(device.get_yxa_id());
        cached->set_mdu_id(device.get_mdu_id());
        cached->set_nru_id(device.get_nru_id());
        if (std::vector<OstrelChannel> *channels = m_cache.channelsOfDevice(cached->get_id())) {
            for (OstrelChannel &channel : *channels)
                channel.set_group_id(cached->get_group_id());
        }
    });
    emit signalDeviceInfoChanged(*cached, OstrelOperatorAdd);
}

// Only announces the change; the cache is not written. Receivers get the record passed in here,
// not the cached one.
void KptClient::updateDeviceInfo(const OstrelDevice &device)
{
    emit signalDeviceInfoChanged(device, OstrelOperatorChange);
}

void KptClient::changeChannelInfo(OstrelChannel *channel)
{
    if (!channel) {
        qWarning() << "changeChannelInfo failed! Channel is null";
        return;
    }
    const OstrelDevice *device = getDevicesById(channel->get_device_id());
    if (!device) {
        qWarning() << "changeChannelInfo failed! device is null";
        return;
    }
    emit signalDeviceInfoChanged(*device, OstrelOperatorChange);
}

// Sets the state on the record it is given, then announces the channel's device. When that device
// is not cached, the state is still set but no signal goes out.
void KptClient::changeChannelState(OstrelChannel *channel, int state)
{
    if (!channel) {
        qWarning() << "changeChannelState failed! Channel is null";
        return;
    }
    m_cache.write([&]() { channel->set_channel_state(state); });
    OstrelDevice *device = getDevicesById(channel->get_device_id());
    if (!device) {
        qWarning() << "changeChannelState failed! device is null";
        return;
    }
    // A camera follows its channel: when the channel goes to 0, the device does too. For a
    // recorder one channel says nothing about the device, whose state stays.
    if (isIPCDevice(device->get_device_type_id()))
        m_cache.write([&]() { device->set_device_state(state); });
    emit signalDeviceInfoChanged(*device, OstrelOperatorChange);
}

void KptClient::changeChannelState(int channelId, int state)
{
    OstrelChannel *channel = getChannelById(channelId);
    if (!channel)
        qWarning() << "changeChannelState failed! Channel is null";
    else
        changeChannelState(channel, state);
}

void KptClient::changeChannelState(const QString &channelUid, int state)
{
    OstrelChannel *channel = getChannelByUid(channelUid.toStdString());
    if (!channel)
        qWarning() << "changeChannelState failed! Channel is null";
    else
        changeChannelState(channel, state);
}

void KptClient::changeDeviceState(OstrelDevice *device, int state)
{
    if (!device) {
        qWarning() << "changeDeviceState failed! device is null";
        return;
    }
    m_cache.write([&]() { device->set_device_state(state); });
    // A recorder going offline takes its channels along; coming online it
    // leaves them, as each channel reports its own state.
    if (isIPCDevice(device->get_device_type_id()) || state == 0)
        changeDeviceChannelState(device->get_id(), state);
    // Sent after the channels have followed, so receivers read device and channel states that
    // agree.
    emit signalDeviceInfoChanged(*device, OstrelOperatorChange);
}

void KptClient::changeDeviceState(int deviceId, int state)
{
    OstrelDevice *device = getDevicesById(deviceId);
    if (!device)
        qWarning() << "changeDeviceState failed!" << deviceId << " not find!";
    else
        changeDeviceState(device, state);
}

void KptClient::changeDeviceState(const QString &deviceUid, int state)
{
    OstrelDevice *device = getDevicesByUid(deviceUid.toStdString());
    if (!device)
        qWarning() << "changeDeviceState failed!" << deviceUid << " not find!";
    else
        changeDeviceState(device, state);
}

// Takes the ids from the device's list but sets the state on the map records, which the look-ups
// by id and uid return. Returns false when the device has no channels. It emits nothing;
// announcing is up to the caller.
bool KptClient::changeDeviceChannelState(int deviceId, int state)
{
    const std::vector<OstrelChannel> *channels = m_cache.channelsOfDevice(deviceId);
    if (!channels || channels->empty())
        return false;
    m_cache.write([&]() {
        for (const OstrelChannel &channel : *channels) {
            if (OstrelChannel *entry = m_cache.channelById(channel.get_id()))
                entry->set_channel_state(state);
        }
    });
    return true;
}

void KptClient::updateIPCChannelUid(int deviceId, const QString &deviceUid)
{
    // Returns nothing, so that each early exit below can log and leave in one statement.
    auto fail = [&](const char *why) { qCritical() << why << deviceId << " " << deviceUid; };
    const OstrelDevice *device = getDevicesById(deviceId);
    if (!device || !isIPCDevice(device->get_device_type_id()))
        return fail("updateIPCChannelUid getDevicesById return null");
    std::vector<OstrelChannel> *channels = m_cache.channelsOfDevice(deviceId);
    if (!channels)
        return fail("updateIPCChannelUid  m_objChannelInfo->GetChannel return null");
    if (channels->empty())
        return fail("updateIPCChannelUid  OstrelChannelList return null");
    // The uid of a camera's first channel is derived from the device's: CAM7 gives CAM7_001.
    // Further channels are not changed.
    const std::string channelUid = deviceUid.toStdString() + "_001";
    OstrelChannel &first = channels->front();
    m_cache.write([&]() { first.set_channel_uid(channelUid); });
    OstrelChannel *entry = getChannelById(first.get_id());
    if (!entry)
        return fail("updateIPCChannelUid  getChannelById return null");
    // The map record is changed through the cache rather than by its own setter, so that look-ups
    // by uid go by the new value. The list's copy above needs only the plain setter.
    m_cache.write([&]() { m_cache.setChannelUid(entry, channelUid); });
}

void KptClient::setChannelsOfDevice(int deviceId, const std::vector<OstrelChannel> &channels)
{
    // Without a session the list is dropped, so an answer that arrives after a logout does not
    // change the caches.
    if (m_nLoginHandle == 0)
        return;
    m_cache.write([&]() { m_cache.deviceChannels()[deviceId] = channels; });
}

void KptClient::addOrga(const OstrelGroup &orga)
{
    m_cache.write([&]() { m_cache.appendOrga(orga); });
    emit signalOrgaInfoChanged(orga, OstrelOperatorAdd);
}

void KptClient::updateOrga(const OstrelGroup &orga)
{
    const std::vector<OstrelGroup *> entries = m_cache.orgas(); // receivers may change the list
    for (OstrelGroup *entry : entries) {
        if (entry->get_id() != orga.get_id())
            continue;
        // Overwritten in place, so pointers to the entry stay valid and show the new values.
        m_cache.write([&]() { *entry = orga; });
        emit signalOrgaInfoChanged(*entry, OstrelOperatorChange);
    }
}

// Signals first, while the organization can still be looked up, and detaches it afterwards.
// Organizations and devices below it are not touched here.
void KptClient::deleteOrga(int orgaId)
{
    OstrelGroup *orga = getOrgaInfoById(orgaId);
    if (!orga)
        return;
    emit signalOrgaInfoChanged(*orga, OstrelOperatorDelete);
    m_cache.write([&]() { m_cache.detachOrga(orga); });
}

void KptClient::updateDeviceTree(OstrelDeviceShowType showType)
{
    emit signalUpdateDeviceTree(showType);
}

void KptClient::filterDevices(std::vector<OstrelDevice> &devices, int kind)
{
    DeviceFilters::filterDevices(devices, kind);
}

ClientCache::ChannelVectors KptClient::filterDeviceChannels(
    const ClientCache::ChannelVectors &channels, OstrelDeviceShowType showType) const
{
    return DeviceFilters::filterDeviceChannels(channels, showType, [this](int deviceId) {
        const OstrelDevice *device = getDevicesById(deviceId);
        // A list whose device is not cached is filtered as type -1, which none of the type
        // predicates written out in this class accepts.
        return device ? device->get_device_type_id() : -1;
    });
}

bool KptClient::parseChannelUid(const std::string &uid, std::string &prefix, unsigned &number)
{
    return DeviceFilters::parseChannelUid(uid, prefix, number);
}

// Reduces each named channel to the privileges it still holds. A channel left with none disappears
// from its device's list, and a device whose list becomes empty is detached. Example: a device has
// channels 1 and 2. If only 1 loses everything, the device is announced as deleted and added again
// with channel 2; if both do, only the deletion is sent.
void KptClient::withdrawPrivileges(const OstrelRevokedChannelList &channels, const std::vector<int32_t> &menuIds)
{
    if (!menuIds.empty())
        m_cache.write([&]() { m_objUserInfo.removeMenus(menuIds); });
    std::vector<OstrelChannelPrivilege> all;
    getCurUserAllChannelPrivileges(all);
    // By device, so that each tree rebuilds a device once.
    std::map<int, std::vector<const OstrelRevokedChannel *>> byDevice;
    // Channels that are not cached, or whose device is not, are skipped; the final signal still
    // names them.
    for (const OstrelRevokedChannel &revoked : channels) {
        const OstrelChannel *channel = getChannelById(revoked.channel_id);
        if (channel && getDevicesById(channel->get_device_id()))
            byDevice[channel->get_device_id()].push_back(&revoked);
    }
    for (const auto &entry : byDevice) {
        OstrelDevice *device = getDevicesById(entry.first);
        emit signalDeviceInfoChanged(*device, OstrelOperatorDelete);
        bool isDeviceLeft = false;
        m_cache.write([&]() {
            std::vector<OstrelChannel> *kept = m_cache.channelsOfDevice(entry.first);
            for (const OstrelRevokedChannel *revoked : entry.second) {
                std::vector<OstrelChannelPrivilege> held;
                for (const OstrelChannelPrivilege &privilege : all) {
                    const auto &ids = revoked->held_privilege_ids;
                    if (std::find(ids.begin(), ids.end(), privilege.get_id()) != ids.end())
                        held.push_back(privilege);
                }
                // Taken before the list is moved into the cache on the next line, after which held
                // no longer tells.
                const bool isGone = held.empty();
                m_cache.setChannelPrivileges(revoked->channel_id, std::move(held));
                if (!isGone || !kept)
                    continue;
                kept->erase(std::remove_if(kept->begin(), kept->end(),
                                [&](const OstrelChannel &c) { return c.get_id() == revoked->channel_id; }),
                    kept->end());
                // Looked up by id the record stays (pointers into the cache
                // live until the next login); by uid it is not found.
                if (OstrelChannel *record = m_cache.channelById(revoked->channel_id))
                    m_cache.setChannelUid(record, std::string());
            }
            // A device without any channel list is kept; only one whose list exists and is now
            // empty goes.
            isDeviceLeft = kept && kept->empty();
            if (isDeviceLeft)
                m_cache.detachDevice(device);
        });
        if (!isDeviceLeft)
            emit signalDeviceInfoChanged(*device, OstrelOperatorAdd);
    }
    // Sent last, when menus, channels and devices are all up to date, and also when no named
    // channel was cached.
    emit signalPrivilegesRevoked(channels, menuIds);
}

void KptClient::setDeviceUid(OstrelDevice *device, const std::string &uid)
{
    m_cache.write([&]() { m_cache.setDeviceUid(device, uid); });
}

void KptClient::setChannelType(OstrelChannel *channel, int channelTypeId)
{
    m_cache.write([&]() { channel->set_channel_type_id(channelTypeId); });
}

// Changes the cached record without a signal; updateDeviceInfo can announce it to the views.
void KptClient::setDeviceName(OstrelDevice *device, const std::string &name)
{
    if (!device)
        return;
    m_cache.write([&]() { device->set_device_name(name); });
}

void KptClient::setChannelName(OstrelChannel *channel, const std::string &name)
{
    if (!channel)
        return;
    m_cache.write([&]() {
        channel->set_channel_name(name);
        // The name is held twice, in the record passed in and in the device's list, from which
        // trees are built; changing only one would show two names for the same channel.
        if (std::vector<OstrelChannel> *channels = m_cache.channelsOfDevice(channel->get_device_id())) {
            for (OstrelChannel &entry : *channels) {
                if (entry.get_id() == channel->get_id())
                    entry.set_channel_name(name);
            }
        }
    });
}

// Takes over a device's channel list as the platform announces it. For known channels the map
// record gets the new name, state and type and keeps its uid and privileges. Channels absent from
// the announcement leave the device's list, but their map records stay.
void KptClient::mergeAnnouncedChannels(int deviceId, const std::vector<OstrelChannel> &channels)
{
    std::vector<OstrelChannelPrivilege> privileges;
    getCurUserAllChannelPrivileges(privileges);
    bool isChannelAdded = false;
    m_cache.write([&]() {
        for (const OstrelChannel &channel : channels) {
            if (OstrelChannel *entry = m_cache.channelById(channel.get_id())) {
                entry->set_channel_name(channel.get_channel_name());
                entry->set_channel_state(channel.get_channel_state());
                entry->set_channel_type_id(channel.get_channel_type_id());
                continue;
            }
            // A channel new to the client gets its map entry at once, with
            // the privileges every added channel gets, so trees, look-ups
            // and play URLs know it before the next login.
            OstrelChannel added = channel;
            added.set_device_id(deviceId);
            m_cache.putChannel(added);
            m_cache.setChannelPrivileges(added.get_id(), privileges);
            isChannelAdded = true;
        }
        // The whole list is replaced, not merged, so its order and length are those of the
        // announcement.
        m_cache.deviceChannels()[deviceId] = channels;
    });
    const OstrelDevice *device = getDevicesById(deviceId);
    // The signal is for new channels only; a changed name or state of a known channel is not
    // announced from here.
    if (isChannelAdded && device)
        emit signalDeviceInfoChanged(*device, OstrelOperatorChange);
}

// --- Notifications ------------------------------------------------------------

void KptClient::doRecvAlarm(const OstrelMessage *message)
{
    if (!message)
        return;
    // The reason is stored at once instead of travelling through the queue:
    // connectionStateCallback needs it for the restart, and the connection may end before the next
    // drain.
    if (const auto *logout = dynamic_cast<const OstrelUserLogoutNotifyMessage *>(message))
        m_nLogoutReason.store(logout->reason);
    // A copy is needed because the message is applied later, on the timers' thread. When the
    // handler makes none, nothing is queued and only the current length is logged.
    std::unique_ptr<OstrelMessage> copy = NotifyHandler::copyForQueue(*message);
    const int queued = copy ? m_objMessageQueue.push(std::move(copy)) : m_objMessageQueue.size();
    qInfo() << "KptClient::doRecvAlarm() m_objMessageList:" << queued;
}

// One tick: new messages first, then the retries, then objects due for release, and last the check
// for returning memory.
void KptClient::processAlarm()
{
    // While login builds the caches the queue waits: messages applied to a
    // half-built cache would fail or spend their retries too early.
    if (m_isLoggingIn || m_isDraining)
        return;
    if (!drainNotifications())
        return; // a receiver started a login
    // A receiver that runs the event loop must not start a second drain
    // while this one walks the retry and release lists.
    m_isDraining = true;
    struct DrainScope {
        bool &flag;
        ~DrainScope() { flag = false; }
    } scope { m_isDraining };
    auto describe = [](const OstrelMessage *message) {
        std::string text;
        message->toString(text);
        return QString::fromStdString(text);
    };
    // The first function tries a message again and returns true when it was applied. The second
    // hears of messages that are given up, which leave nothing behind but the log line.
    m_objMessageQueue.retryAll(
        [&](OstrelMessage *message, int triesLeft) {
            qCritical() << "processAlarm retry " << triesLeft << " " << describe(message);
            return doProcessAlarm(message);
        },
        [&](OstrelMessage *message) {
            qCritical() << "processAlarm failed! "
                        << " " << describe(message);
        });
    // registerObjectToRelease stamps objects with the same clock in seconds; the two have to stay
    // in the same unit for the waiting time to be right.
    m_objMessageQueue.releaseExpired(QDateTime::currentSecsSinceEpoch(),
        [](QObject *object) { qDebug() << "====delete object to release " << object; });
    trimAfterStorm();
}

void KptClient::trimAfterStorm()
{
    // A storm of notifications leaves the allocator holding the memory its
    // messages, signals and table rows took (much of it in the arena of the
    // SDK's thread); glibc keeps it unless asked. Once the storm has been
    // quiet for a while, it goes back to the system.
    const bool isQuiet = m_nNotifyHandled == m_nHandledAtLastTick;
    m_nHandledAtLastTick = m_nNotifyHandled;
    // Counts consecutive ticks without a new message; a single message starts the count again.
    m_nQuietTicks = isQuiet ? m_nQuietTicks + 1 : 0;
    // Both conditions must hold. After 6000 messages the tenth quiet tick in a row trims. After
    // 4000 nothing happens, but they still count, so another 1000 followed by quiet are enough.
    if (m_nQuietTicks < kQuietTicksBeforeTrim || m_nNotifyHandled - m_nHandledAtTrim < kStormNotifications)
        return;
    const qint64 handled = m_nNotifyHandled - m_nHandledAtTrim;
    // The number is used only in the glibc branch; elsewhere this silences the warning.
    Q_UNUSED(handled)
    m_nHandledAtTrim = m_nNotifyHandled;
#ifdef __GLIBC__
    // An argument of 0 asks glibc to keep no spare memory at the top of the heap.
    malloc_trim(0);
    qInfo() << "KptClient: returned freed memory to the system after" << handled << "notifications";
#endif
}

// Applies queued messages until the queue is empty or the time is spent. Both the tick and the
// zero-interval timer come here. The result is false only when a login is running; a call made
// while another drain is active does nothing and returns true.
bool KptClient::drainNotifications()
{
    if (m_isLoggingIn || m_isDraining)
        return !m_isLoggingIn;
    m_isDraining = true;
    struct DrainScope {
        bool &flag;
        ~DrainScope() { flag = false; }
    } scope { m_isDraining };
    // One batch per event-loop turn, bounded in time: the receivers run
    // here, and input and painting wait until the batch ends. What is left
    // waits for the next turn, not for the next tick.
    QElapsedTimer spent;
    spent.start();
    // Tested between messages, so one slow receiver can overrun the budget; a message is not
    // interrupted once begun.
    while (spent.elapsed() < m_nDrainBudgetMs) {
        std::unique_ptr<OstrelMessage> message = m_objMessageQueue.takeFirst();
        if (!message)
            return true;
        // Counts messages that fail as well. trimAfterStorm measures its storms by this number;
        // retries are not counted again.
        ++m_nNotifyHandled;
        // A message that cannot be applied yet, one for a device still unknown for example, moves
        // to the retry list and does not hold up those behind it.
        if (!doProcessAlarm(message.get()))
            m_objMessageQueue.addRetry(std::move(message));
        if (m_isLoggingIn)
            return false; // a receiver started a login
    }
    // Reached only when the time ran out. The timer is single-shot, so it is started again for
    // each batch that is cut, and not at all when the queue is empty.
    if (m_objMessageQueue.size() > 0) {
        ++m_nDrainBatchesCut;
        m_pDrainTimer->start();
    }
    return true;
}

// True means the message is done with; false makes the drain put it on the retry list, or a retry
// count as failed.
bool KptClient::doProcessAlarm(OstrelMessage *message)
{
    return NotifyHandler(*this).handle(message);
}

bool KptClient::processDeviceOnlineMessage(const OstrelDeviceOnlineNotifyMessage *message)
{
    return NotifyHandler(*this).processDeviceOnlineMessage(message);
}

void KptClient::processAddChannelNotifyMessage(const OstrelAddChannelNotifyMessage *message)
{
    NotifyHandler(*this).processAddChannelNotifyMessage(message);
}

// Hands the object over for a delayed deletion by a later tick of processAlarm. The caller must
// not delete it as well.
void KptClient::registerObjectToRelease(QObject *object)
{
    qDebug() << "=======regist object to release " << object;
    m_objMessageQueue.registerRelease(object, QDateTime::currentSecsSinceEpoch());
}
