/*
 * Turns device, channel, role and strategy operations into blocking SDK requests and brings the
 * client object's cache into line once the platform has accepted a change. The usual path is to
 * fill a request, send it with the current login handle, store the code in m_nLastResult and
 * return false before any cache update if the code is not 0. addDevForRole and the two default
 * strategy methods read a device's channels from the client object, so they depend on addDevice
 * having put them there. Discovery runs the other way: startSearch registers searchCallback,
 * doRecvDevice collects the batches in m_foundDevices, and takeSearchResult empties that list
 * under the same mutex.
 */
#include "CuKPTClientDeviceManager.h"

#include "CuKPTClientUserManager.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTClientServerManager.h"
#include "KptClient.h"

#include <ZizariSdk.h>

#include <QDebug>
#include <QMutexLocker>

namespace {

constexpr int kOnlineState = 1;
// Server type codes: the platform's management server and analysis servers.
constexpr int kManagementServer = 2;
constexpr int kAnalysisServer = 5;
// The administrators' role, which holds every device.
constexpr int kAdministratorRole = 1;
constexpr int kFaceLibraryKind = 1;
constexpr int kPlateLibraryKind = 2;
constexpr int kTemporaryLibraryKind = 3;
// The add answer's id of a device whose real type differs from the one sent.
constexpr int kWrongDeviceType = -6024;

// The handle is read from the client object for each request and not stored here, so a changed
// handle is used from the next request on.
int loginHandle()
{
    return KptClient::getInstance()->m_nLoginHandle;
}

int userId()
{
    return KptClient::getInstance()->m_nUserId;
}

// "online/all", the counts read back from an earlier text.
QString countedText(const QString &text, bool isOnline)
{
    // An empty text has no slash and counts as 0/0, so the first device gives "1/1" when online
    // and "0/1" when not. With "2/5" the slash is at index 1, the halves read as 2 and 5, and an
    // online device gives "3/6".
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    int online = slash < 0 ? 0 : text.left(slash).toInt();
    int all = slash < 0 ? 0 : text.mid(slash + 1).toInt();
    if (isOnline)
        ++online;
    ++all;
    return QStringLiteral("%1/%2").arg(online).arg(all);
}

constexpr int kFaceStrategy = 1;
constexpr int kPlateStrategy = 3;
constexpr float kDefaultSimilarity = 80;

// The figures that differ between the default strategies; -1 leaves the
// field unset.
struct DefaultStrategy {
    // Selects the rows that sendDefaultStrategies sends. The number below tells the two rows of
    // one type apart.
    int strategyType;
    int number;
    int showStrangerInfo;
    int showCompareInfo;
    int triggerStrangerAlarm;
    int triggerExpiredAlarm;
    int triggerAppPush;
    int recognitionType;
};
// The values follow the field order of DefaultStrategy, and as all of them are int, a swapped pair
// would still compile. The last row reads: plate type, number 1, stranger info off, compare info
// on, stranger alarm off, expired alarm on, app push unset, recognition type 1. In both types
// number 0 shows stranger info and number 1 shows compare info.
constexpr DefaultStrategy kDefaultStrategies[] = {
    { kFaceStrategy, 0, 1, 0, 0, 0, 0, 2 },
    { kFaceStrategy, 1, 0, 1, 0, 0, 0, 1 },
    { kPlateStrategy, 0, 1, 0, 1, 0, -1, 2 },
    { kPlateStrategy, 1, 0, 1, 0, 1, -1, 1 },
};

// Fills in a complete strategy from one table row. The literals here are shared by all four rows;
// a setting that has to differ between strategies needs a column in DefaultStrategy.
OstrelAiCompareStrategy strategyOf(const DefaultStrategy &row)
{
    OstrelAiCompareStrategy strategy;
    strategy.set_strategy_number(row.number);
    strategy.set_enable_strategy(1);
    strategy.set_similarity(kDefaultSimilarity);
    strategy.set_strategy_type(row.strategyType);
    strategy.set_show_stranger(0);
    strategy.set_show_stranger_info(row.showStrangerInfo);
    strategy.set_show_compare_info(row.showCompareInfo);
    strategy.set_trigger_compare_alarm(0);
    strategy.set_trigger_stranger_alarm(row.triggerStrangerAlarm);
    strategy.set_trigger_expired_alarm(row.triggerExpiredAlarm);
    strategy.set_trigger_io_alarm(0);
    strategy.set_trigger_mail_alarm(0);
    // 0 is a real value that the face rows send, so only a negative figure skips the setter. The
    // plate rows hold -1 and leave the field as the message type initialised it.
    if (row.triggerAppPush >= 0)
        strategy.set_trigger_app_push(row.triggerAppPush);
    strategy.set_recognition_type(row.recognitionType);
    return strategy;
}

// Every day, 0 to 6, the whole day.
std::vector<ST_TimeSection> wholeWeek()
{
    // One section per day makes seven entries. Each starts at "00-00" and ends at "24-00" of the
    // same day, so no section has to run over midnight.
    std::vector<ST_TimeSection> week;
    for (int day = 0; day < 7; ++day) {
        ST_TimeSection section;
        section.day = day;
        section.start_time = "00-00";
        section.end_time = "24-00";
        week.push_back(section);
    }
    return week;
}

} // namespace

// The static local is initialised once, even if two threads arrive together. Because the object
// lives until the process ends, the pointer that startSearch gives the SDK as context does not go
// stale.
CuKPTClientDeviceManager *CuKPTClientDeviceManager::getInstance()
{
    static CuKPTClientDeviceManager *instance = new CuKPTClientDeviceManager; // never freed
    return instance;
}

// Common end of the three list methods. On failure it returns before touching the caller's devices
// or the paging, so both still describe the last successful exchange. clampPaging also decides
// whether a failure is logged, so listUserDevices, which passes false, fails without a message
// from here.
bool CuKPTClientDeviceManager::exchangeDeviceList(
    OstrelGetDeviceRequestMessage &request, std::vector<OstrelDevice> &devices, bool clampPaging)
{
    OstrelGetDeviceResponseMessage response;
    const int code = keepingResults([&] { return KPT_GetDevice(loginHandle(), request, response); });
    m_nLastResult = code;
    if (code != 0) {
        if (clampPaging)
            qDebug() << "KPT_GetDevice failed! " << code;
        return false;
    }
    const std::vector<OstrelDevice> &found = response.getDeviceList();
    // Appending lets a caller gather several pages in one vector; a caller that wants a single
    // page has to pass an empty one.
    devices.insert(devices.end(), found.begin(), found.end());
    copyPaging(response.paging);
    if (clampPaging) {
        // Runs after copyPaging because it corrects the stored figures in place through their
        // addresses. A total of -1 becomes 0, while 25 stays 25.
        for (int *figure : { &m_objPageInfo.pageNum, &m_objPageInfo.pageCount, &m_objPageInfo.pageSize,
                 &m_objPageInfo.totalCount, &m_objPageInfo.onlineCount, &m_objPageInfo.offlineCount })
            *figure = qMax(0, *figure);
    }
    return true;
}

bool CuKPTClientDeviceManager::listDevices(
    int pageNum, int pageSize, int typeId, int state, const QString &name, std::vector<OstrelDevice> &devices)
{
    OstrelGetDeviceRequestMessage request;
    request.user_id = userId();
    if (!name.isEmpty())
        request.setDeviceName(name.toStdString());
    // 0 passes this test and is sent as a filter. A caller that wants no filter must pass a
    // negative number, and the same holds for the state below.
    if (typeId >= 0)
        request.device_type_id = typeId;
    if (state >= 0)
        request.device_state = state;
    request.page_num = pageNum;
    request.page_size = pageSize;
    return exchangeDeviceList(request, devices, true);
}

// Unlike the filters of listDevices, orgaId is put into the request whatever its value, so there
// is no number that means "no organization" on this side.
bool CuKPTClientDeviceManager::listUserDevices(
    int pageNum, int pageSize, int orgaId, std::vector<OstrelDevice> &devices)
{
    OstrelGetDeviceRequestMessage request;
    request.user_id = userId();
    request.group_id = orgaId;
    request.page_num = pageNum;
    request.page_size = pageSize;
    return exchangeDeviceList(request, devices, false);
}

// Takes the user from the caller, where the other two lists use the logged-in user. It sends no
// name, type or state filter.
bool CuKPTClientDeviceManager::listAllDevices(
    int pageNum, int pageSize, int forUserId, std::vector<OstrelDevice> &devices)
{
    OstrelGetDeviceRequestMessage request;
    request.user_id = forUserId;
    request.page_num = pageNum;
    request.page_size = pageSize;
    return exchangeDeviceList(request, devices, true);
}

bool CuKPTClientDeviceManager::getUserChannel(
    OstrelGetUserChannelRequestMessage request, OstrelGetUserChannelResponseMessage *response)
{
    // A null response is allowed: the answer then lands in this local, and the caller still gets
    // the return value, the last result and the paging.
    OstrelGetUserChannelResponseMessage ignored;
    OstrelGetUserChannelResponseMessage &answer = response ? *response : ignored;
    const int code = keepingResults([&] { return KPT_GetUserChannel(loginHandle(), request, answer); });
    m_nLastResult = code;
    if (code != 0) {
        qWarning() << "CuKPTClientDeviceManager::getUserChannel failed!";
        return false;
    }
    // Only these four figures are taken over. The online and offline counts in m_objPageInfo keep
    // what an earlier device listing left there.
    m_objPageInfo.pageNum = answer.paging.page_num;
    m_objPageInfo.pageCount = answer.paging.page_count;
    m_objPageInfo.pageSize = answer.paging.page_size;
    m_objPageInfo.totalCount = answer.paging.total_count;
    return true;
}

// On success the last result is left alone, since the answer's outcome reaches only the callback.
// On false the callback will not run, so context remains the caller's to release.
// AsyncAnswerRelay's counter is not touched here: a caller that relays the answer counts the
// request before this call and takes it back on false.
bool CuKPTClientDeviceManager::getUserChannelAsync(
    OstrelGetUserChannelRequestMessage request, KPT_AsyncMessageCallBack callback, void *context)
{
    // The SDK writes the request's id here. It is not handed back, so the caller learns no id from
    // this method.
    long requestId = 0;
    const int code
        = KPT_AsyncMessageReq(loginHandle(), request, callback, &requestId, context, kUserChannelTimeoutSeconds);
    if (code != 0) {
        setLastResult(code);
        qWarning() << "CuKPTClientDeviceManager::getUserChannelAsync failed! " << getLastErrorString();
        return false;
    }
    return true;
}

// Looks for the server that matches both the type and the login's uid, then resolves its map key
// to a domain name. The uid alone is not enough, as a server of another type is skipped even if
// its uid is equal.
bool CuKPTClientDeviceManager::getCurUserDomain(const QList<OstrelDomain> &domains,
    const QMap<int, QList<OstrelServer>> &servers, int &domainId, QString &domainName)
{
    const std::string cmuId = KptClient::getInstance()->getLoginCMUID().toStdString();
    for (auto it = servers.constBegin(); it != servers.constEnd(); ++it) {
        for (const OstrelServer &server : it.value()) {
            if (server.get_server_type_code() != kManagementServer || server.get_server_uid() != cmuId)
                continue;
            // Written before the name is known. If the key is missing from domains the search goes
            // on and may still end in false, so callers may use domainId only after true.
            domainId = it.key();
            for (const OstrelDomain &domain : domains) {
                if (domain.get_id() == it.key()) {
                    domainName = QString::fromStdString(domain.get_node_name());
                    return true;
                }
            }
        }
    }
    return false;
}

// True means that the domain was found, not that servers were added: a domain without analysis
// servers leaves the vector unchanged and still succeeds.
bool CuKPTClientDeviceManager::getCurYXAList(std::vector<OstrelServer> &servers)
{
    OstrelGetDomainServerRequestMessage request;
    QList<OstrelDomain> domains;
    QMap<int, QList<OstrelServer>> serversByDomain;
    if (!KPTClientServerManager::getInstance()->getDomainServer(request, domains, serversByDomain)) {
        qDebug() << "CuKPTClientDeviceManager::getCurYXAList() getDomainServer error";
        return false;
    }
    int domainId = 0;
    QString domainName;
    if (!getCurUserDomain(domains, serversByDomain, domainId, domainName))
        return false;
    for (const OstrelServer &server : serversByDomain.value(domainId)) {
        if (server.get_server_type_code() == kAnalysisServer)
            servers.push_back(server);
    }
    return true;
}

bool CuKPTClientDeviceManager::getServNameMap(QMap<int, QString> &names)
{
    // Clearing before the request means that a failed call leaves an empty map and not the names
    // of an earlier one.
    names.clear();
    OstrelGetDomainServerRequestMessage request;
    QList<OstrelDomain> domains;
    QMap<int, QList<OstrelServer>> serversByDomain;
    if (!KPTClientServerManager::getInstance()->getDomainServer(request, domains, serversByDomain)) {
        qDebug() << "CuKPTClientDeviceManager::getServNameMap getDomainServer error" << Qt::endl;
        return false;
    }
    // Domains are visited in ascending key order and insert replaces an existing key, so if one
    // server id occurs in two domains, the name from the higher domain key remains.
    for (const QList<OstrelServer> &domainServers : serversByDomain) {
        for (const OstrelServer &server : domainServers)
            names.insert(server.get_id(), QString::fromStdString(server.get_server_name()));
    }
    return true;
}

// There are two ways to fail: the exchange itself returns a code, or it succeeds and the answer
// holds a negative id for this device. The cache is touched only after both checks have passed.
bool CuKPTClientDeviceManager::addDevice(OstrelDevice &device)
{
    OstrelAddDeviceRequestMessage request;
    request.device_info.addDevice(device);
    OstrelAddDeviceResponseMessage response;
    const int code = keepingResults([&] { return KPT_AddDevice(loginHandle(), request, response); });
    m_nLastResult = code;
    if (code != 0) {
        qDebug() << "add device error " << code;
        return false;
    }
    // The answer is looked up by the device's IP, so the id, and for a wrong type the real type,
    // are found under the same address that was sent.
    const std::string &ip = device.get_device_ip();
    const int id = response.getID(ip);
    if (id < 0) {
        if (id == kWrongDeviceType)
            device.set_device_type_id(response.getDevType(ip));
        qDebug() << "add device failed " << id;
        // The exchange left 0 in the last result, so the refusal has to overwrite it or the caller
        // would see a failure with a success code.
        m_nLastResult = id;
        return false;
    }
    qDebug() << "add device ok " << id;
    // The id must be set before the record goes to addDeviceToCurUser; otherwise the client object
    // would receive the device without the platform's id, the one its channels are looked up by in
    // the answer.
    device.set_id(id);
    std::vector<OstrelChannel> channels;
    response.device_channel_privilege.GetChannel(id, channels);
    KptClient::getInstance()->addDeviceToCurUser(device, channels);
    return true;
}

// All ids travel in one request and share one result code. The client object drops the devices
// only after the platform has accepted, so a failed call leaves them listed.
bool CuKPTClientDeviceManager::deleteDevice(const QVector<int> &deviceIds)
{
    OstrelDelDeviceRequestMessage request;
    for (int id : deviceIds)
        request.addID(id);
    OstrelDelDeviceResponseMessage response;
    const int code = keepingResults([&] { return KPT_DeleteDevice(loginHandle(), request, response); });
    m_nLastResult = code;
    if (code != 0) {
        qDebug() << "delete device error";
        return false;
    }
    qDebug() << "delete device ok ";
    KptClient::getInstance()->deleteDevices(std::vector<int>(deviceIds.begin(), deviceIds.end()));
    return true;
}

// The client object gets the same record that was sent, not data read back from the answer.
bool CuKPTClientDeviceManager::updateDevice(OstrelDevice &device)
{
    OstrelModifyDeviceRequestMessage request;
    request.device_info.addDevice(device);
    OstrelModifyDeviceResponseMessage response;
    const int code = keepingResults([&] { return KPT_ModifyDevice(loginHandle(), request, response); });
    m_nLastResult = code;
    if (code != 0) {
        qDebug() << "updateDevice falied!";
        return false;
    }
    KptClient::getInstance()->updateDevice(device);
    return true;
}

bool CuKPTClientDeviceManager::updateChannel(OstrelModifyChannelRequestMessage &request)
{
    OstrelModifyChannelResponseMessage response;
    const int code = keepingResults([&] { return KPT_SendReqAndRecvResp(loginHandle(), request, response); });
    m_nLastResult = code;
    if (code != 0) {
        qCritical() << "updateChannel falied!" << code;
        return false;
    }
    // Only the map and the position fields are copied into the cached channel. If callers start
    // changing other fields through this request, those need their own setters here, or the cache
    // will keep the old values.
    if (OstrelChannel *channel = KptClient::getInstance()->getChannelById(request.channel_id)) {
        channel->set_map_id(request.map_id);
        channel->set_point1(request.point1);
        channel->set_point2(request.point2);
        channel->set_position(request.position);
    }
    return true;
}

// Two results are checked in turn. If the exchange fails, the last result is the SDK's code; if it
// succeeds but the device answers, say, 7, the last result is 7 and the method returns false. The
// record is only read.
bool CuKPTClientDeviceManager::testDeviceConnect(OstrelDevice &device)
{
    OstrelTestDeviceConnectRequestMessage request;
    request.setIP(device.get_device_ip());
    request.device_port = device.get_device_port();
    request.access_protocol = device.get_access_protocol();
    request.setUser(device.get_device_authname());
    request.setPwd(device.get_device_authpassword());
    OstrelTestDeviceConnectResponseMessage response;
    const int code = keepingResults([&] { return KPT_SendReqAndRecvResp(loginHandle(), request, response); });
    m_nLastResult = code;
    if (code != 0) {
        qDebug() << "testDeviceConnect falied!";
        return false;
    }
    const int connectResult = response.getConnectResult();
    qDebug() << "getConnectResult " << connectResult << " getCode " << response.getCode();
    m_nLastResult = connectResult;
    return connectResult == 0;
}

// Reads everything the role holds, adds the new channels and writes it back in a single updateRole
// at the end. Each read that fails returns before that write, so the stored role stays as it was.
// The device's channels must already be in the client object, as addDevice leaves them.
bool CuKPTClientDeviceManager::addDevForRole(int deviceId)
{
    KptClient *client = KptClient::getInstance();
    std::vector<OstrelChannel> newChannels;
    client->getChannelsOfDevice(deviceId, newChannels);
    OstrelUser user;
    if (!client->getCurUserInfo(user)) {
        qDebug() << "KPTClientDeviceManager::addDevForRole() getCurUserInfo error" << Qt::endl;
        return false;
    }
    const int roleId = user.get_role_id();
    if (roleId == kAdministratorRole)
        return true;
    // The role is sent back whole: a role read only in part would lose the
    // channels of the pages not read.
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage held;
    QVector<Node> nodes;
    if (!CuKPTClientUserManager::getInstance()->getRoleChannel(roleId, role, held, nodes)) {
        // The user and AI managers keep their own last results. The code is copied over on each
        // failure so that callers of this method can ask this manager for the reason.
        m_nLastResult = CuKPTClientUserManager::getInstance()->getLastResult();
        qDebug() << "KPTClientDeviceManager::addDevForRole() getRoleChannel error" << Qt::endl;
        return false;
    }
    OstrelAddRoleRequestMessage request;
    if (!role.getRole().empty())
        request.setRole(role.getRole().front());
    for (const OstrelMenuPrivilege &menu : role.getMenuPrivilege(roleId))
        request.addMenuPrivilegeID(menu.get_id());
    // New channels get every privilege id found among the current user's channel privileges, while
    // the channels the role already holds, added further down, keep their own individual sets.
    std::vector<OstrelChannelPrivilege> userPrivileges;
    client->getCurUserAllChannelPrivileges(userPrivileges);
    std::vector<int32_t> userPrivilegeIds;
    for (const OstrelChannelPrivilege &privilege : userPrivileges)
        userPrivilegeIds.push_back(privilege.get_id());
    for (const OstrelChannel &channel : newChannels)
        request.addChannelPrivilegeID(channel.get_id(), userPrivilegeIds);
    for (const auto &entry : held.device_channel_privilege.channel_privileges) {
        std::vector<int32_t> ids;
        for (const OstrelChannelPrivilege &privilege : entry.second)
            ids.push_back(privilege.get_id());
        request.addChannelPrivilegeID(entry.first, ids);
    }
    // The libraries are asked for by role, so the masks that come back are the role's and not the
    // user's. Face libraries have their own request; the other two kinds share one that names the
    // kind.
    OstrelGetPersonGroupRequestMessage groupRequest;
    groupRequest.role_id = roleId;
    OstrelGetPersonGroupResponseMessage groups;
    if (!KPTClientAIManager::getInstance()->getPersonGroup(groupRequest, groups)) {
        m_nLastResult = KPTClientAIManager::getInstance()->getLastResult();
        qDebug() << "KPTClientDeviceManager::addDevForRole() getPersonGroup error" << Qt::endl;
        return false;
    }
    for (const OstrelPersonGroup &group : groups.getPersonGroupList())
        request.addPersonGroup(group.get_id(), group.get_person_group_privilege(), kFaceLibraryKind);
    // The plate and temporary library masks go back as well: the role is
    // replaced whole, so a kind left out would be lost.
    for (const int kind : { kPlateLibraryKind, kTemporaryLibraryKind }) {
        OstrelGetArchiveGroupRequestMessage libraryRequest;
        libraryRequest.role_id = roleId;
        libraryRequest.group_kind = kind;
        OstrelGetArchiveGroupResponseMessage libraries;
        if (!KPTClientAIManager::getInstance()->getPersonGroupNew(libraryRequest, libraries)) {
            m_nLastResult = KPTClientAIManager::getInstance()->getLastResult();
            qDebug() << "KPTClientDeviceManager::addDevForRole() getPersonGroupNew error" << kind;
            return false;
        }
        for (const OstrelArchiveGroup &library : libraries.getArchiveGroupList())
            request.addPersonGroup(library.get_id(), library.get_archive_group_privilege(), kind);
    }
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    if (!users->updateRole(request)) {
        m_nLastResult = users->getLastResult();
        qDebug() << "KPTClientDeviceManager::addDevForRole() updateRole error" << Qt::endl;
        return false;
    }
    m_nLastResult = 0;
    return true;
}

// Uses the text itself as the counter, so no second map is needed. For one organization with
// devices online, offline and online, the entry goes from empty to "1/1", "1/2" and "2/3". An
// organization without cached devices gets no entry, and a state other than 1 counts only towards
// the total.
void CuKPTClientDeviceManager::getOrgaOnlineText(QMap<int, QString> &texts) const
{
    texts.clear();
    for (const OstrelDevice &device : KptClient::getInstance()->getCurUserDevices()) {
        QString &text = texts[device.get_group_id()];
        text = countedText(text, device.get_device_state() == kOnlineState);
    }
}

// Sends one request per matching table row, so the face type yields number 0 and then number 1.
// Both bind the same channel to the same groups, and nothing is reported to the caller.
void CuKPTClientDeviceManager::sendDefaultStrategies(
    int strategyType, const std::string &channelUid, const std::vector<int32_t> &groupIds)
{
    for (const DefaultStrategy &row : kDefaultStrategies) {
        if (row.strategyType != strategyType)
            continue;
        OstrelArchiveCompareParam param;
        param.strategy = strategyOf(row);
        param.week_schedule = wholeWeek();
        param.channel_groups[channelUid] = groupIds;
        OstrelAddFaceCompareParamRequestMessage request;
        request.setFaceCompareParam(param);
        // A failed send is logged there and does not stop the next one.
        KPTClientDeviceParamManager::getInstance()->newFaceCompareParam(request);
    }
}

void CuKPTClientDeviceManager::newAddFaceCompArchives(int deviceId)
{
    const auto &channelsByDevice = KptClient::getInstance()->getCurUserChannels();
    const auto found = channelsByDevice.find(deviceId);
    if (found == channelsByDevice.end() || found->second.empty()) {
        qWarning() << "newAddFaceCompArchives failed! list is empty";
        return;
    }
    // Only the device's first channel receives the strategies. The uid is copied out, so the
    // requests below do not rely on the cached map staying unchanged.
    const std::string channelUid = found->second.front().get_channel_uid();
    OstrelGetPersonGroupRequestMessage request;
    request.user_id = userId();
    OstrelGetPersonGroupResponseMessage response;
    std::vector<int32_t> groupIds;
    // A failed request is not handled separately: groupIds stays empty and the check below ends
    // the method with the same warning as a user without groups.
    if (KPTClientAIManager::getInstance()->getPersonGroup(request, response)) {
        for (const OstrelPersonGroup &group : response.getPersonGroupList())
            groupIds.push_back(group.get_id());
    }
    if (groupIds.empty() || channelUid.empty()) {
        qWarning() << "newAddFaceCompArchives failed! personGroupIdList or strChannelUid is empty";
        return;
    }
    sendDefaultStrategies(kFaceStrategy, channelUid, groupIds);
}

// Plate counterpart of newAddFaceCompArchives, also bound to the first channel. Here an empty
// library list does not stop the sending; only a missing channel does.
void CuKPTClientDeviceManager::newAddFaceCompParam(int deviceId)
{
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(deviceId, channels);
    // A strategy bound to no channel would be stored on the platform.
    if (channels.empty()) {
        qWarning() << "newAddFaceCompParam failed! the device has no channel";
        return;
    }
    std::vector<int32_t> libraryIds;
    for (const Node &node : KPTClientAIManager::getInstance()->getLicensePlateGroupNodes())
        libraryIds.push_back(node.id);
    sendDefaultStrategies(kPlateStrategy, channels.front().get_channel_uid(), libraryIds);
}

// Passes the channel to the client object only. No request is sent from here and the last result
// does not change.
void CuKPTClientDeviceManager::changeChannelInfo(OstrelChannel *channel)
{
    KptClient::getInstance()->changeChannelInfo(channel);
}

// Hands the record to the client object without a request; updateDevice is the method that sends a
// change to the platform.
void CuKPTClientDeviceManager::updateDeviceInfo(OstrelDevice &device)
{
    KptClient::getInstance()->updateDeviceInfo(device);
}

// True means only that the SDK accepted the search; the devices arrive later through
// searchCallback. The found list is not cleared, so a caller that wants only new finds has to
// empty it with takeSearchResult first.
bool CuKPTClientDeviceManager::startSearch(
    const QString &user, const QString &password, const QString &firstIp, const QString &lastIp)
{
    OstrelStartSearchRequestMessage request;
    request.setUser(user.toStdString());
    request.setPwd(password.toStdString());
    ST_IPRange range;
    range.start_ip = firstIp.toLocal8Bit().toStdString();
    range.end_ip = lastIp.toLocal8Bit().toStdString();
    request.setIPRange({ range });
    const int code = KPT_StartSearch(loginHandle(), request, &CuKPTClientDeviceManager::searchCallback, this);
    m_nLastResult = code;
    return code == 0;
}

// Leaves m_foundDevices alone, so devices reported before the stop can still be collected with one
// more takeSearchResult.
bool CuKPTClientDeviceManager::stopSearch()
{
    const int code = KPT_StopSearch(loginHandle());
    m_nLastResult = code;
    return code == 0;
}

void CuKPTClientDeviceManager::takeSearchResult(std::vector<OstrelSearchDeviceInfo> &devices)
{
    // Copying and clearing must share one lock. If it were released in between, a batch arriving
    // at that moment would be cleared without having been handed over.
    QMutexLocker lock(&m_searchMutex);
    devices.insert(devices.end(), m_foundDevices.begin(), m_foundDevices.end());
    m_foundDevices.clear();
}

// Static, because the SDK takes a plain function pointer; context carries the manager that
// startSearch passed in and leads back to the member function.
int CuKPTClientDeviceManager::searchCallback(
    long, std::vector<OstrelSearchDeviceInfo> *devices, void *context)
{
    if (context)
        static_cast<CuKPTClientDeviceManager *>(context)->doRecvDevice(devices);
    return 0;
}

void CuKPTClientDeviceManager::doRecvDevice(const std::vector<OstrelSearchDeviceInfo> *devices)
{
    // Checked before the mutex is taken, so an empty report neither waits for nor delays a poll on
    // the GUI thread.
    if (!devices || devices->empty()) {
        qCritical() << "doRecvDevice finished! but result is null!";
        return;
    }
    QMutexLocker lock(&m_searchMutex);
    for (const OstrelSearchDeviceInfo &device : *devices) {
        qCritical() << "CuKPTClientDeviceManager:doRecvDevice "
                    << "ChannelNum " << device.channel_num << "devName "
                    << QString::fromStdString(device.device_name) << "devType " << device.device_type;
        // Stores a copy of the record, so the found list does not depend on the SDK's vector once
        // the callback has returned.
        m_foundDevices.push_back(device);
    }
}
