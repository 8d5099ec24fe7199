#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <type_traits>
#include <vector>

class ZqPTZCtrlManager;

// Operations that send a page's request and hand the answer back to the page
// (request and response by reference): name, failure log text.
#define KPT_DEVICE_PARAM_EXCHANGES(X)                                                                        \
    X(getDeviceInfo, "getDeviceInfo failed! ")                                                               \
    X(setDeviceName, "setDeviceName failed! ")                                                               \
    X(setChannelName, "setChannelName failed! ")                                                             \
    X(getSensorParam, "getSensorParam failed! ")                                                             \
    X(getVideoEncodeParam, "getVideoEncodeParam failed! ")                                                   \
    X(setFaceDetectParam, "setFaceDetectParam failed! ")                                                     \
    X(getNetworkParam, "getNetworkParam failed! ")                                                           \
    X(getNetworkAbility, "getNetworkAbility failed! ")                                                       \
    X(getMtuValue, "getMtuValue failed! ")                                                                   \
    X(testDDNSParam, "testDDNSParam failed! ")                                                               \
    X(getDiskList, "getDiskList failed! ")                                                                   \
    X(getDiskReportList, "getDiskReportList failed! ")                                                       \
    X(setDiskParam, "setDiskParam failed! ")                                                                 \
    X(formatDisk, "formatDisk failed! ")                                                                     \
    X(installDisk, "installDisk failed! ")                                                                   \
    X(uninstallDisk, "uninstallDisk failed! ")                                                               \
    X(getRecordStrategy, "getRecordStrategy failed! ")                                                       \
    X(setRecordStrategy, "setRecordStrategy failed! ")                                                       \
    X(setTemperatureParam, "setTemperatureParam failed! ")                                                   \
    X(setThermalAreaInfo, "setThermalAreaInfo failed! ")                                                     \
    X(setThermalBadPoint, "setThermalBadPoint failed! ")                                                     \
    X(resetThermalBadPoint, "resetThermalBadPoint failed! ")                                                 \
    X(getFaceCompareParam, "getFaceCompareParam failed! ")                                                   \
    X(startDeviceUpgrade, "KPTClientDeviceParamManager::startDeviceUpgrade failed! ")                        \
    X(stopDeviceUpgrade, "KPTClientDeviceParamManager::stopDeviceUpgrade failed! ")                          \
    X(getDeviceUpgradeState, "KPTClientDeviceParamManager::getDeviceUpgradeState failed! ")

// Operations that only report success (the answer is discarded): name, the
// request class, whether the request is taken by value, the answer class,
// failure log text.
#define KPT_DEVICE_PARAM_COMMANDS(X)                                                                         \
    X(setSensorParam, OstrelSetSensorParamRequestMessage, false, OstrelSetSensorParamResponseMessage,        \
        "setSensorParam failed! ")                                                                           \
    X(restoreDevice, OstrelRestoreSensorParamRequestMessage, true, OstrelRestoreSensorParamResponseMessage,  \
        "restoreDevice failed! ")                                                                            \
    X(setVideoEncodeParam, OstrelSetVideoEncodeParamRequestMessage, false,                                   \
        OstrelSetVideoEncodeParamResponseMessage, "setVideoEncodeParam failed! ")                            \
    X(setOsdParam, OstrelSetOSDRequestMessage, true, OstrelSetOSDResponseMessage, "setOsdParam failed! ")    \
    X(setVideoMotionParam, OstrelSetVideoMotionRequestMessage, false, OstrelSetVideoMotionResponseMessage,   \
        "OstrelResponseMessage resp; failed! ")                                                              \
    X(setDDNSParam, OstrelSetDDNSRequestMessage, false, OstrelSetDDNSResponseMessage,                        \
        "setDDNSParam failed! ")                                                                             \
    X(newFaceCompareParam, OstrelAddFaceCompareParamRequestMessage, false,                                   \
        OstrelAddFaceCompareParamResponseMessage, "newFaceCompareParam failed! ")                            \
    X(setFaceCompareParam, OstrelSetFaceCompareParamRequestMessage, false,                                   \
        OstrelSetFaceCompareParamResponseMessage, "setFaceCompareParam failed! ")                            \
    X(deleteFaceCompareParam, OstrelDelFaceCompareParamRequestMessage, false,                                \
        OstrelDelFaceCompareParamResponseMessage, "deleteFaceCompareParam failed! ")                         \
    X(setPersonGroupsToAttendanceGroups, OstrelModifyPersonGroupsRequestMessage, false,                      \
        OstrelModifyPersonGroupsResponseMessage,                                                             \
        "KPTClientDeviceParamManager::setPersonGroupsToAttendanceGroups failed! ")

// The request manager of a device's own parameters (image and sensor,
// encoding, OSD, motion, network and DDNS, disks and record policy, thermal
// settings, comparison strategies, face detection, attendance groups,
// firmware upgrade) and of PTZ control. The pages build the requests and read
// the answers; the manager sends them over the platform login, keeps the
// result code and logs a failure as its text followed by the error text.
//
// Threads: the synchronous operations run on the calling thread (the GUI
// thread). Asynchronous answers come to their receiver as posted
// KPTAsyncMessageRecvEvent (type 1003), which the receiver tells apart by the
// response's class.
class KPTClientDeviceParamManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientDeviceParamManager *getInstance();

#define KPT_DECLARE_EXCHANGE(name, failureText)                                                              \
    bool name(OstrelRequestMessage &request, OstrelResponseMessage &response);
    KPT_DEVICE_PARAM_EXCHANGES(KPT_DECLARE_EXCHANGE)
#undef KPT_DECLARE_EXCHANGE

#define KPT_DECLARE_COMMAND(name, Request, isByValue, Response, failureText)                                 \
    bool name(std::conditional_t<isByValue, Request, Request &> request);
    KPT_DEVICE_PARAM_COMMANDS(KPT_DECLARE_COMMAND)
#undef KPT_DECLARE_COMMAND

    // Adds a comparison strategy and hands back the id the platform gave it.
    bool newFaceCompareParam(OstrelAddFaceCompareParamRequestMessage &request, int &newId);
    // Deletes one channel's comparison strategies (face or plate) by id.
    bool deleteCompareStrategies(const QList<int> &ids, const QString &channelUid);

    // Asks for a channel's stream parameters; the receiver gets the answer
    // (an OstrelGetVideoEncodeParamResponseMessage) within the default
    // timeout.
    void getVideoEncodeParamAsync(OstrelGetVideoEncodeParamRequestMessage request, QObject *receiver);

    // Keeps, in their order, the devices that own a channel named by one of
    // the user's comparison parameters; a failed query keeps them all.
    void getAllFaceCompareParam(std::vector<OstrelDevice> &devices);

    // PTZ requests built from the command record and answered to its
    // receiver. They return at once with the request id that the answer
    // event will carry (m_nReqHandle), or 0 when nothing was sent.
    long ctrlPTZ(const ZqPTZCtrlManager *record);
    long getPTZCapability(const ZqPTZCtrlManager *record);
    long getPTZPreset(const ZqPTZCtrlManager *record);
    long getPTZTour(const ZqPTZCtrlManager *record);
    long addPTZPreset(const ZqPTZCtrlManager *record);
    long delPTZPreset(const ZqPTZCtrlManager *record);
    long addPTZTour(const ZqPTZCtrlManager *record);
    long delPTZTour(const ZqPTZCtrlManager *record);

    // The CMU id that the PTZ control and query requests carry.
    static constexpr const char *kNoCmuId = "-99999";

private:
    KPTClientDeviceParamManager() = default;
    // Sends over the platform login, keeps the code and logs a failure.
    bool exchange(OstrelRequestMessage &request, OstrelResponseMessage &response, const char *failureText);
    long sendPtz(OstrelChannelRequestMessage &request, const ZqPTZCtrlManager *record, bool hasCmuId);
};
