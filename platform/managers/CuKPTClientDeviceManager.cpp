#include "CuKPTClientDeviceManager.h"

#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"

#include <ZizariSdk.h>

#include <QDebug>
#include <QMutexLocker>

namespace {

constexpr int kOnlineState = 1;
// The add answer's id of a device whose real type differs from the one sent.
constexpr int kWrongDeviceType = -6024;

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
    int strategyType;
    int number;
    int showStrangerInfo;
    int showCompareInfo;
    int triggerStrangerAlarm;
    int triggerExpiredAlarm;
    int triggerAppPush;
    int recognitionType;
};
constexpr DefaultStrategy kDefaultStrategies[] = {
    { kFaceStrategy, 0, 1, 0, 0, 0, 0, 2 },
    { kFaceStrategy, 1, 0, 1, 0, 0, 0, 1 },
    { kPlateStrategy, 0, 1, 0, 1, 0, -1, 2 },
    { kPlateStrategy, 1, 0, 1, 0, 1, -1, 1 },
};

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
    if (row.triggerAppPush >= 0)
        strategy.set_trigger_app_push(row.triggerAppPush);
    strategy.set_recognition_type(row.recognitionType);
    return strategy;
}

// Every day, 0 to 6, the whole day.
std::vector<ST_TimeSection> wholeWeek()
{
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

CuKPTClientDeviceManager *CuKPTClientDeviceManager::getInstance()
{
    static CuKPTClientDeviceManager *instance = new CuKPTClientDeviceManager; // never freed
    return instance;
}

bool CuKPTClientDeviceManager::exchangeDeviceList(
    OstrelGetDeviceRequestMessage &request, std::vector<OstrelDevice> &devices, bool clampPaging)
{
    OstrelGetDeviceResponseMessage response;
    const int code = KPT_GetDevice(loginHandle(), request, response);
    m_nLastResult = code;
    if (code != 0) {
        if (clampPaging)
            qDebug() << "KPT_GetDevice failed! " << code;
        return false;
    }
    const std::vector<OstrelDevice> &found = response.getDeviceList();
    devices.insert(devices.end(), found.begin(), found.end());
    copyPaging(response.paging);
    if (clampPaging) {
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
    if (typeId >= 0)
        request.device_type_id = typeId;
    if (state >= 0)
        request.device_state = state;
    request.page_num = pageNum;
    request.page_size = pageSize;
    return exchangeDeviceList(request, devices, true);
}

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

bool CuKPTClientDeviceManager::listAllDevices(
    int pageNum, int pageSize, int forUserId, std::vector<OstrelDevice> &devices)
{
    OstrelGetDeviceRequestMessage request;
    request.user_id = forUserId;
    request.page_num = pageNum;
    request.page_size = pageSize;
    return exchangeDeviceList(request, devices, true);
}

bool CuKPTClientDeviceManager::addDevice(OstrelDevice &device)
{
    OstrelAddDeviceRequestMessage request;
    request.device_info.addDevice(device);
    OstrelAddDeviceResponseMessage response;
    const int code = KPT_AddDevice(loginHandle(), request, response);
    m_nLastResult = code;
    if (code != 0) {
        qDebug() << "add device error " << code;
        return false;
    }
    const std::string &ip = device.get_device_ip();
    const int id = response.getID(ip);
    if (id < 0) {
        if (id == kWrongDeviceType)
            device.set_device_type_id(response.getDevType(ip));
        qDebug() << "add device failed " << id;
        m_nLastResult = id;
        return false;
    }
    qDebug() << "add device ok " << id;
    device.set_id(id);
    std::vector<OstrelChannel> channels;
    response.device_channel_privilege.GetChannel(id, channels);
    KptClient::getInstance()->addDeviceToCurUser(device, channels);
    return true;
}

bool CuKPTClientDeviceManager::deleteDevice(const QVector<int> &deviceIds)
{
    OstrelDelDeviceRequestMessage request;
    for (int id : deviceIds)
        request.addID(id);
    OstrelDelDeviceResponseMessage response;
    const int code = KPT_DeleteDevice(loginHandle(), request, response);
    m_nLastResult = code;
    if (code != 0) {
        qDebug() << "delete device error";
        return false;
    }
    qDebug() << "delete device ok ";
    KptClient::getInstance()->deleteDevices(std::vector<int>(deviceIds.begin(), deviceIds.end()));
    return true;
}

bool CuKPTClientDeviceManager::updateDevice(OstrelDevice &device)
{
    OstrelModifyDeviceRequestMessage request;
    request.device_info.addDevice(device);
    OstrelModifyDeviceResponseMessage response;
    const int code = KPT_ModifyDevice(loginHandle(), request, response);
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
    const int code = KPT_SendReqAndRecvResp(loginHandle(), request, response);
    m_nLastResult = code;
    if (code != 0) {
        qCritical() << "updateChannel falied!" << code;
        return false;
    }
    if (OstrelChannel *channel = KptClient::getInstance()->getChannelById(request.channel_id)) {
        channel->set_map_id(request.map_id);
        channel->set_point1(request.point1);
        channel->set_point2(request.point2);
        channel->set_position(request.position);
    }
    return true;
}

bool CuKPTClientDeviceManager::testDeviceConnect(OstrelDevice &device)
{
    OstrelTestDeviceConnectRequestMessage request;
    request.setIP(device.get_device_ip());
    request.device_port = device.get_device_port();
    request.access_protocol = device.get_access_protocol();
    request.setUser(device.get_device_authname());
    request.setPwd(device.get_device_authpassword());
    OstrelTestDeviceConnectResponseMessage response;
    const int code = KPT_SendReqAndRecvResp(loginHandle(), request, response);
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

void CuKPTClientDeviceManager::getOrgaOnlineText(QMap<int, QString> &texts) const
{
    texts.clear();
    for (const OstrelDevice &device : KptClient::getInstance()->getCurUserDevices()) {
        QString &text = texts[device.get_group_id()];
        text = countedText(text, device.get_device_state() == kOnlineState);
    }
}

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
    const std::string channelUid = found->second.front().get_channel_uid();
    OstrelGetPersonGroupRequestMessage request;
    request.user_id = userId();
    OstrelGetPersonGroupResponseMessage response;
    std::vector<int32_t> groupIds;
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

void CuKPTClientDeviceManager::changeChannelInfo(OstrelChannel *channel)
{
    KptClient::getInstance()->changeChannelInfo(channel);
}

void CuKPTClientDeviceManager::updateDeviceInfo(OstrelDevice &device)
{
    KptClient::getInstance()->updateDeviceInfo(device);
}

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

bool CuKPTClientDeviceManager::stopSearch()
{
    const int code = KPT_StopSearch(loginHandle());
    m_nLastResult = code;
    return code == 0;
}

void CuKPTClientDeviceManager::takeSearchResult(std::vector<OstrelSearchDeviceInfo> &devices)
{
    QMutexLocker lock(&m_searchMutex);
    devices.insert(devices.end(), m_foundDevices.begin(), m_foundDevices.end());
    m_foundDevices.clear();
}

int CuKPTClientDeviceManager::searchCallback(
    long, std::vector<OstrelSearchDeviceInfo> *devices, void *context)
{
    if (context)
        static_cast<CuKPTClientDeviceManager *>(context)->doRecvDevice(devices);
    return 0;
}

void CuKPTClientDeviceManager::doRecvDevice(const std::vector<OstrelSearchDeviceInfo> *devices)
{
    if (!devices || devices->empty()) {
        qCritical() << "doRecvDevice finished! but result is null!";
        return;
    }
    QMutexLocker lock(&m_searchMutex);
    for (const OstrelSearchDeviceInfo &device : *devices) {
        qCritical() << "CuKPTClientDeviceManager:doRecvDevice "
                    << "ChannelNum " << device.channel_num << "devName "
                    << QString::fromStdString(device.device_name) << "devType " << device.device_type;
        m_foundDevices.push_back(device);
    }
}
