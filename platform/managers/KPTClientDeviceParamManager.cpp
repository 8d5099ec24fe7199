/*
 * Sends device parameter requests and PTZ commands over the login that KptClient holds.
 * Synchronous operations, both those generated from the macro lists and those written out here,
 * end in exchange(), which blocks for the answer, stores the code in m_nLastResult and logs a
 * failure. PTZ operations instead copy a command record into a request and hand it to
 * sendAsyncMessage with the record's receiver, so their outcome arrives as an event and the return
 * value is just the request id. getAllFaceCompareParam adds a local step, matching the answer's
 * channel uids against the channels KptClient knows.
 */
#include "KPTClientDeviceParamManager.h"

#include "KptClient.h"
#include "ZqPTZCtrlManager.h"

#include <ZizariSdk.h>

#include <QDebug>

#include <algorithm>
#include <set>

namespace {

// The value of the comparison query's last field that asks for the
// parameters of every strategy kind.
constexpr int kAllCompareParams = 0; // every strategy kind

// A PTZ operation without a record has nothing to send and no one to answer.
bool hasRecord(const ZqPTZCtrlManager *record, const char *operation)
{
    // The warning names the operation because the caller then returns 0, the same value it gives
    // for a request that was not sent.
    if (!record)
        qWarning() << operation << "without a PTZ command record";
    return record != nullptr;
}

} // namespace

KPTClientDeviceParamManager *KPTClientDeviceParamManager::getInstance()
{
    // The static is initialised once, on first use. Since the object lives on the heap, no
    // destructor runs at exit and the pointer stays usable during static destruction.
    static KPTClientDeviceParamManager *instance = new KPTClientDeviceParamManager; // never freed
    return instance;
}

bool KPTClientDeviceParamManager::exchange(
    OstrelRequestMessage &request, OstrelResponseMessage &response, const char *failureText)
{
    // The code is stored on success too, so a 0 replaces the code of an earlier failure; whoever
    // needs a failure code must read it before the next exchange.
    m_nLastResult = keepingResults(
        [&] { return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response); });
    if (m_nLastResult != 0) {
        qDebug().noquote() << failureText << getLastErrorString();
        return false;
    }
    return true;
}

// The header declares its members from the same list, so one new row there yields both declaration
// and definition. Request and response stay base class references here, so the compiler does not
// check that the two belong together.
#define KPT_DEFINE_EXCHANGE(name, failureText)                                                               \
    bool KPTClientDeviceParamManager::name(OstrelRequestMessage &request, OstrelResponseMessage &response)   \
    {                                                                                                        \
        return exchange(request, response, failureText);                                                     \
    }
KPT_DEVICE_PARAM_EXCHANGES(KPT_DEFINE_EXCHANGE)
#undef KPT_DEFINE_EXCHANGE

#define KPT_DEFINE_COMMAND(name, Request, isByValue, Response, failureText)                                  \
    bool KPTClientDeviceParamManager::name(std::conditional_t<isByValue, Request, Request &> request)        \
    {                                                                                                        \
        Response response;                                                                                   \
        return exchange(request, response, failureText);                                                     \
    }
KPT_DEVICE_PARAM_COMMANDS(KPT_DEFINE_COMMAND)
#undef KPT_DEFINE_COMMAND

bool KPTClientDeviceParamManager::newFaceCompareParam(OstrelAddFaceCompareParamRequestMessage &request, int &newId)
{
    // The one-argument overload generated from the command list sends the same request but drops
    // the answer; this one keeps it for the id. On failure newId is left as the caller set it.
    OstrelAddFaceCompareParamResponseMessage response;
    if (!exchange(request, response, "newFaceCompareParam failed! "))
        return false;
    newId = response.id;
    return true;
}

// Packs all ids into one request, so a single result covers the whole batch. Ids 4 and 9 with
// channel "a" become the entries (4, ["a"]) and (9, ["a"]). An empty id list is still sent, as a
// request without entries.
bool KPTClientDeviceParamManager::deleteCompareStrategies(const QList<int> &ids, const QString &channelUid)
{
    OstrelDelFaceCompareParamRequestMessage request;
    request.setCmd("del_face_compare_param");
    std::vector<DelFaceCompareParam> entries;
    for (const int id : ids) {
        // The entry is created anew for each id. Declared outside the loop it would gather uids,
        // and the third entry would name the channel three times.
        DelFaceCompareParam entry;
        entry.param_id = id;
        entry.channel_uids.push_back(channelUid.toStdString());
        entries.push_back(entry);
    }
    request.setParamIdList(entries);
    return deleteFaceCompareParam(request);
}

void KPTClientDeviceParamManager::getVideoEncodeParamAsync(
    OstrelGetVideoEncodeParamRequestMessage request, QObject *receiver)
{
    // The request is the caller's copy, so nothing done to it here reaches the original. The
    // returned request id is dropped, which leaves the caller without an id to match the answer
    // by.
    sendAsyncMessage(request, receiver);
}

void KPTClientDeviceParamManager::getAllFaceCompareParam(std::vector<OstrelDevice> &devices)
{
    // With nothing to filter, the query is skipped and m_nLastResult keeps its previous code.
    if (devices.empty())
        return;
    KptClient *client = KptClient::getInstance();
    OstrelGetFaceCompareParamRequestMessage request;
    request.setCmd("get_face_compare_param");
    request.user_id = client->m_nUserId;
    request.setServerUID(std::string());
    request.setUpdateTime(std::string());
    request.param_type = kAllCompareParams;
    OstrelGetFaceCompareParamResponseMessage response;
    // Leaving here keeps a failed query apart from a successful one that names no channels; the
    // latter runs on and empties the list.
    if (!getFaceCompareParam(request, response))
        return;
    // A set, because several parameters or channels can lead to the same device.
    std::set<int> comparedDeviceIds;
    for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam()) {
        for (const auto &channelGroups : param.channel_groups) {
            // The answer names channels by uid while the list holds devices, so each uid is
            // resolved through the client. A uid it cannot resolve is skipped and adds no device.
            if (const OstrelChannel *channel = client->getChannelByUid(channelGroups.first))
                comparedDeviceIds.insert(channel->get_device_id());
        }
    }
    // remove_if moves the kept devices forward in order and erase cuts off the rest: devices 1, 2,
    // 3 with compared ids {1, 3} end as 1, 3.
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                      [&](const OstrelDevice &d) { return comparedDeviceIds.count(d.get_id()) == 0; }),
        devices.end());
}

// Shared last step of the PTZ operations other than ctrlPTZ, which sets the same fields itself and
// logs before sending. The record is dereferenced unchecked, so callers must pass hasRecord()
// first.
long KPTClientDeviceParamManager::sendPtz(
    OstrelChannelRequestMessage &request, const ZqPTZCtrlManager *record, bool hasCmuId)
{
    // The capability, preset and tour queries pass true; adding and deleting pass false, which
    // leaves the request's CMU id as constructed.
    if (hasCmuId)
        request.setCMUID(kNoCmuId);
    request.setChannelUID(record->getChannelUid().toStdString());
    return sendAsyncMessage(request, record->getReceiver());
}

long KPTClientDeviceParamManager::ctrlPTZ(const ZqPTZCtrlManager *record)
{
    if (!hasRecord(record, "ctrlPTZ"))
        return 0;
    OstrelPTZCtrlRequestMessage request;
    request.setCmd("ptz_ctrl");
    request.action = record->getAction();
    request.device_id = record->getDeviceId();
    // Channel number, tour index and step are fixed whatever the record holds; the record's own
    // channel goes in by uid further down.
    request.channel_no = 1;
    request.preset_index = record->getPresetIndex();
    request.tour_index = 0;
    request.step = 1;
    request.speed = record->getSpeed();
    // Up to three extra values; the 3D positioning fills all three.
    const QVector<int> params = record->getParamList();
    // The pointers map a list position to its field. A list {40, 60} sets param1 to 40 and param2
    // to 60 and leaves param3 as constructed; values after the third are ignored.
    int32_t *const extra[] = { &request.param1, &request.param2, &request.param3 };
    for (int i = 0; i < 3 && i < params.size(); ++i)
        *extra[i] = params[i];
    request.setCMUID(kNoCmuId);
    request.setChannelUID(record->getChannelUid().toStdString());
    // Logged before sending, so the line also appears for a request that ends up returning 0.
    qDebug().nospace().noquote() << "OstrelPTZCtrlRequestMessage: action = " << request.action
                                 << ", channelID = " << QString::fromStdString(request.getChannelUID());
    return sendAsyncMessage(request, record->getReceiver());
}

long KPTClientDeviceParamManager::getPTZCapability(const ZqPTZCtrlManager *record)
{
    if (!hasRecord(record, "getPTZCapability"))
        return 0;
    OstrelPTZAbilityRequestMessage request;
    request.setCmd("get_ptz_capability");
    // Unlike the control and tour requests, this one sets no channel number; device id and channel
    // uid name the target.
    request.device_id = record->getDeviceId();
    return sendPtz(request, record, true);
}

long KPTClientDeviceParamManager::getPTZPreset(const ZqPTZCtrlManager *record)
{
    if (!hasRecord(record, "getPTZPreset"))
        return 0;
    OstrelGetPTZPresetRequestMessage request;
    request.setCmd("get_ptz_preset");
    request.device_id = record->getDeviceId();
    return sendPtz(request, record, true);
}

long KPTClientDeviceParamManager::getPTZTour(const ZqPTZCtrlManager *record)
{
    if (!hasRecord(record, "getPTZTour"))
        return 0;
    OstrelGetPTZTourRequestMessage request;
    request.setCmd("get_ptz_tour");
    // The tour requests fix the channel number at 1, as ctrlPTZ does.
    request.channel_no = 1;
    request.device_id = record->getDeviceId();
    return sendPtz(request, record, true);
}

long KPTClientDeviceParamManager::addPTZPreset(const ZqPTZCtrlManager *record)
{
    if (!hasRecord(record, "addPTZPreset"))
        return 0;
    OstrelAddPTZPresetRequestMessage request;
    request.setCmd("add_ptz_preset");
    request.setPresetName(record->getPresetName().toStdString());
    request.device_id = record->getDeviceId();
    // Adding passes on the record's preset parameter, whereas delPTZPreset sends a constant in
    // this field.
    request.preset_param = record->getPresetParam();
    request.preset_index = record->getPresetIndex();
    request.reserved = 0;
    return sendPtz(request, record, false);
}

long KPTClientDeviceParamManager::delPTZPreset(const ZqPTZCtrlManager *record)
{
    if (!hasRecord(record, "delPTZPreset"))
        return 0;
    OstrelDelPTZPresetRequestMessage request;
    request.setCmd("del_ptz_preset");
    request.device_id = record->getDeviceId();
    request.preset_param = 1; // whatever the record's preset parameter holds
    // The index alone picks the preset to delete; the record's preset name is not sent.
    request.preset_index = record->getPresetIndex();
    request.reserved = 0;
    return sendPtz(request, record, false);
}

long KPTClientDeviceParamManager::addPTZTour(const ZqPTZCtrlManager *record)
{
    if (!hasRecord(record, "addPTZTour"))
        return 0;
    OstrelAddPTZTourRequestMessage request;
    request.setCmd("add_ptz_tour");
    request.setTourName(record->getTourName().toStdString());
    request.setTourPointList(record->getTourPointList());
    request.device_id = record->getDeviceId();
    request.channel_no = 1;
    // The record's tour number becomes the index of the new tour, so it must be set before the
    // call, along with the name and the points.
    request.tour_index = record->getTourNumber();
    return sendPtz(request, record, false);
}

long KPTClientDeviceParamManager::delPTZTour(const ZqPTZCtrlManager *record)
{
    if (!hasRecord(record, "delPTZTour"))
        return 0;
    OstrelDelPTZTourRequestMessage request;
    request.setCmd("del_ptz_tour");
    // Deletion takes the record's tour list, so one request can name several tours; the tour
    // number that addPTZTour uses is not read here.
    request.setTourList(record->getTourList());
    request.channel_no = 1;
    request.device_id = record->getDeviceId();
    return sendPtz(request, record, false);
}
