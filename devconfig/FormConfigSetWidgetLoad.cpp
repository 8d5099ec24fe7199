// Loading the configuration area's pages: each tab's first request, the
// chained answers and their checks.

#include "FormConfigSetWidget.h"

#include "AnalysisConfigFrame.h"
#include "DetectionParamConfig.h"
#include "FaceDetectionParamForm.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "SensorParamSetWin.h"
#include "SensorVideoWin.h"
#include "ThermalConfigFrame.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ScheduleTimeText.h"
#include "OSDVideoWin.h"
#include "ddnsWidget.h"
#include "moveDetectionWin.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QTabWidget>
#include <QTimer>

namespace {

// Both values are shared by all instances of the area, so what a test sets holds until it is set
// again.
int s_requestTimeoutSeconds = 0; // the manager's default
int s_stretchDelayMs = FormConfigSetWidget::kStretchDelayMs;
constexpr int kPreviewStream = 1;
// The face window's edit mode while the detection area is drawn.
constexpr int kFaceDrawMode = 103;
// On this result event() disables the tab's page besides showing the error.
constexpr int kNotSupported = -13;
// The SDK reports a request that got no answer in time as -4010 without a
// response: that is the time-out, not a refusal.
constexpr int kNoAnswerInTime = -4010;

} // namespace

// sendRequest reads the value at each send, so it has to be set before the load that is to use it.
void FormConfigSetWidget::setRequestTimeoutForTest(int seconds)
{
    s_requestTimeoutSeconds = seconds;
}

// Reaches the motion and face previews, whose timers read the value when they start. The image
// page's timer has a fixed delay and is not affected.
void FormConfigSetWidget::setStretchDelayForTest(int ms)
{
    s_stretchDelayMs = ms;
}

int FormConfigSetWidget::stretchDelayMs()
{
    return s_stretchDelayMs;
}

// The table is static, so the returned pointer stays valid. A tab without a row gives null, while
// NetWorkTab has a row with null members; callers therefore test both the pointer and the member
// they call.
const FormConfigSetWidget::TabActions *FormConfigSetWidget::actionsOf(int tab)
{
    static const TabActions actions[] = {
        { VideoCodeTab, &FormConfigSetWidget::loadEncode, &FormConfigSetWidget::applyEncode },
        { OSDTab, &FormConfigSetWidget::loadOsd, &FormConfigSetWidget::applyOsd },
        { PictureTab, &FormConfigSetWidget::loadSensor, &FormConfigSetWidget::applySensor },
        { MoveDetectionTab, &FormConfigSetWidget::loadMotion, &FormConfigSetWidget::applyMotion },
        { FaceDetectionTab, &FormConfigSetWidget::loadFaceDetection, &FormConfigSetWidget::applyFaceDetection },
        { DDNSTab, &FormConfigSetWidget::loadDdns, &FormConfigSetWidget::applyDdns },
        { InfraredThermalConfigTab, &FormConfigSetWidget::loadThermal, &FormConfigSetWidget::applyThermal },
        { NetWorkTab, nullptr, nullptr },
        { IntelligentAnalysisTab, &FormConfigSetWidget::loadAnalysis, &FormConfigSetWidget::applyAnalysis },
    };
    for (const TabActions &entry : actions) {
        if (entry.tab == tab)
            return &entry;
    }
    return nullptr;
}

// The kind is a MessageType value carried as a plain int and turned back here.
void FormConfigSetWidget::toast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind), 0);
}

// Stops the previews of the tabs, resets what an earlier load may have left on the page, then
// hands over to the tab's own loader. A null channel returns before any of this, so running
// previews go on.
void FormConfigSetWidget::loadCurrentTab(OstrelChannel *channel, bool force)
{
    if (!channel)
        return;
    m_moveDetectionWin->stopPlay();
    // The face window and the thermal frame may be absent, unlike the other windows used here.
    if (m_faceVideoWin) {
        m_faceVideoWin->stopPlay();
        m_faceVideoWin->clearArea(true);
    }
    if (m_thermalFrame)
        m_thermalFrame->stopPreview();
    m_sensorVideoWin->stopPlay();
    m_osdVideoWin->stopPlay();
    // Must come before the loader: loadSensor emits the same signal with true, so the image tab
    // ends with true and a tab whose loader emits nothing ends with false.
    emit hideOrShowDefaultConfigSignal(false);
    // event() disables the page when a device does not support it. Enabling it here gives the next
    // channel or device a new try.
    QWidget *page = m_tabWidget->currentWidget();
    if (page)
        page->setEnabled(true);
    const TabActions *actions = actionsOf(tabNumberOf(page));
    if (actions && actions->load)
        (this->*actions->load)(channel, force);
}

// The fields every request of the area carries; the answer is awaited for
// the tab.
void FormConfigSetWidget::sendRequest(
    OstrelChannelRequestMessage &request, OstrelChannel *channel, TabNumber tab)
{
    // Channel and m_curDevice must not be null. The fields particular to a request, device_id
    // among them, are set by the caller beforehand.
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    // One request is awaited at a time: a new id replaces the earlier one, and event() then drops
    // the earlier answer. This is also why chained loads send their next request from the handler
    // of the previous answer.
    m_requestId = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(
        request, this, s_requestTimeoutSeconds);
    m_requestTab = tab;
}

// A single request fills this tab. The flag falls before the device check, so that applyMotion
// refuses even when no request could be sent.
void FormConfigSetWidget::loadMotion(OstrelChannel *channel, bool)
{
    m_loadedTab = MoveDetectionTab;
    m_isTabLoaded[MoveDetectionTab] = false;
    if (!m_curDevice)
        return;
    OstrelGetVideoMotionRequestMessage request;
    request.device_id = m_curDevice->get_id();
    sendRequest(request, channel, MoveDetectionTab);
}

void FormConfigSetWidget::handleMotionParam(OstrelResponseMessage &answer)
{
    auto &motion = static_cast<OstrelGetVideoMotionResponseMessage &>(answer);
    m_moveDetectionWin->initTransparentRect(false);
    // The preview needs a channel, but the settings below are shown without one too.
    if (m_curChannel) {
        m_moveDetectionWin->setChannelId(m_curChannel->get_id());
        m_moveDetectionWin->playStream(kPreviewStream);
    }
    m_detectionParam->setParam(motion);
    const std::vector<int> &cells = motion.getCellNo();
    m_moveDetectionWin->setMotionArea(std::vector<int>(cells.begin(), cells.end()));
    // The device gives the times as text and the page works in seconds; applyMotion converts them
    // back when it writes.
    QVector<ScheduleTimeSegment> segments;
    for (const OstrelVideoMotionSchedule &entry : motion.get()) {
        segments.append(ScheduleTimeSegment(entry.day, timeStringToSeconds(QString::fromStdString(entry.start_time)),
            timeStringToSeconds(QString::fromStdString(entry.end_time))));
    }
    ScheduleTimeParam schedule;
    schedule.setTimeSegments(segments);
    m_detectionParam->setScheduleTime(schedule);
    // Stretching waits until the preview has had time to start. With this as context object the
    // timer is dropped if the area is destroyed first.
    QTimer::singleShot(s_stretchDelayMs, this, &FormConfigSetWidget::setDetectionVideoStretchingSlot);
    // Set once the grid, panel and schedule hold the device's values; from here applyMotion may
    // write them back.
    m_isTabLoaded[MoveDetectionTab] = true;
}

void FormConfigSetWidget::setDetectionVideoStretchingSlot()
{
    m_moveDetectionWin->setVideoStretching(moveDetectionWin::kWindowId, true);
}

void FormConfigSetWidget::loadFaceDetection(OstrelChannel *channel, bool)
{
    m_loadedTab = FaceDetectionTab;
    m_isTabLoaded[FaceDetectionTab] = false;
    // A device whose base parameters report no face detection gets no request, and its flag stays
    // false.
    if (m_devBaseParam.face_detect_flag == 0 || !m_faceParamForm)
        return;
    m_faceParamForm->clearForm();
    if (!m_curDevice)
        return;
    OstrelGetFaceDetectParamsRequestMessage request;
    request.device_id = m_curDevice->get_id();
    sendRequest(request, channel, FaceDetectionTab);
    // The overlay is ready while the answer is awaited; handleFaceDetectParam prepares it again
    // before it fills the form.
    prepareFaceWindow();
}

// The detection area is drawn on the face window's drawing overlay, which
// the form reads and fills.
void FormConfigSetWidget::prepareFaceWindow()
{
    // The overlay is set up before its draw mode, and the area is cleared last, so the form starts
    // on an empty drawing.
    m_faceVideoWin->initTransparentRect(true);
    m_faceVideoWin->setDrawMode(kFaceDrawMode);
    m_faceParamForm->setVideoWin(m_faceVideoWin);
    m_faceVideoWin->clearArea(true);
}

// The window is prepared before setParam, since the form puts the loaded area on that window and a
// later clearArea would wipe it.
void FormConfigSetWidget::handleFaceDetectParam(OstrelResponseMessage &answer)
{
    if (!m_faceParamForm)
        return;
    prepareFaceWindow();
    if (m_curChannel) {
        m_faceVideoWin->setChannelId(m_curChannel->get_id());
        m_faceVideoWin->playStream(kPreviewStream);
    }
    QTimer::singleShot(s_stretchDelayMs, this, &FormConfigSetWidget::setFaceDetectionVideoStretchingSlot);
    m_faceParamForm->setParam(static_cast<OstrelGetFaceDetectParamsResponseMessage &>(answer));
    m_isTabLoaded[FaceDetectionTab] = true;
}

void FormConfigSetWidget::setFaceDetectionVideoStretchingSlot()
{
    // The window is optional, and this runs from a timer after the handler has returned.
    if (m_faceVideoWin)
        m_faceVideoWin->setVideoStretching(ConfigVideoWin::kWindowId, true);
}

// The form is emptied before the request, so a failed load leaves no values of an earlier channel
// on show. The providers come first; handleDdnsProviders then asks for the parameters.
void FormConfigSetWidget::loadDdns(OstrelChannel *channel, bool)
{
    m_loadedTab = DDNSTab;
    m_isTabLoaded[DDNSTab] = false;
    m_ddnsWidget->clearForm();
    if (!m_curDevice)
        return;
    OstrelGetDDNSProviderRequestMessage request;
    request.device_id = m_curDevice->get_id();
    sendRequest(request, channel, DDNSTab);
}

// Used for the synchronous reads, which do not pass through sendRequest and so need the channel
// and device fields set here. m_curChannel and m_curDevice must not be null: the callers check
// before they call.
void FormConfigSetWidget::fillSensorRequest(OstrelGetSensorParamRequestMessage &request, int schemeIndex) const
{
    request.setCmd("get_sensor_param");
    request.setChannelUID(m_curChannel->get_channel_uid());
    request.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    request.scheme_index = schemeIndex;
    request.reserved = 0;
    request.device_id = m_curDevice->get_id();
}

// The signal goes out even without a device, as it belongs to the tab and not to the load.
void FormConfigSetWidget::loadSensor(OstrelChannel *channel, bool)
{
    m_loadedTab = PictureTab;
    m_isTabLoaded[PictureTab] = false;
    emit hideOrShowDefaultConfigSignal(true);
    if (!m_curDevice)
        return;
    OstrelGetSensorParamRequestMessage request;
    request.scheme_index = -1;
    request.device_id = m_curDevice->get_id();
    sendRequest(request, channel, PictureTab);
}

// The parameters go to the page; the preview starts and fills its window
// once it has its final size.
void FormConfigSetWidget::handleSensorParam(OstrelResponseMessage &answer)
{
    // The channel is looked up again by uid, because it may have gone while the answer was under
    // way; the answer is then left unused.
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel)
        return;
    // The page gets its channel and device before the values that belong to them.
    m_sensorParamWin->setChannel(channel);
    m_sensorParamWin->setDevice(m_curDevice);
    m_sensorParamWin->showSensorParam(static_cast<OstrelGetSensorParamResponseMessage &>(answer));
    m_isTabLoaded[PictureTab] = true;
    m_sensorVideoWin->setChannelId(channel->get_id());
    // Also runs after slot_RefreshSensor, whose answer takes the same way, so a refresh starts the
    // preview again.
    m_sensorVideoWin->playStream(1);
    QTimer::singleShot(500, this, &FormConfigSetWidget::setSensorVideoStretchingSlot);
}

void FormConfigSetWidget::setSensorVideoStretchingSlot()
{
    m_sensorVideoWin->setVideoStretching(ConfigVideoWin::kWindowId, true);
}

// Called by a timer one second after slot_SensorModeSave switches the mode. By then the channel,
// device or tab may have changed, hence the checks. Unlike loadSensor it leaves the loaded flag as
// it is, so the image page stays usable while the answer is awaited.
void FormConfigSetWidget::slot_RefreshSensor()
{
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel || !m_curDevice || currentTabNumber() != PictureTab)
        return;
    OstrelGetSensorParamRequestMessage request;
    request.scheme_index = -1;
    request.device_id = m_curDevice->get_id();
    sendRequest(request, channel, PictureTab);
}

// The thermal frame takes the channel and no request is sent from here, so no answer reaches
// event() for this tab. The loaded flag is not touched, and applyThermal does not ask for it.
void FormConfigSetWidget::loadThermal(OstrelChannel *channel, bool)
{
    m_loadedTab = InfraredThermalConfigTab;
    m_thermalFrame->setChannel(channel);
}

// Here force matters: without it, a page that was the last one loaded is kept as it is. If the
// motion tab was loaded in between, m_loadedTab differs and the page is set up again.
void FormConfigSetWidget::loadAnalysis(OstrelChannel *channel, bool force)
{
    if (!force && m_loadedTab == IntelligentAnalysisTab)
        return;
    m_loadedTab = IntelligentAnalysisTab;
    m_analysisPage->setConfigParm(channel);
}

void FormConfigSetWidget::handleDdnsProviders(OstrelResponseMessage &answer)
{
    // The provider list is in place before handleDdnsParam sets the parameters. If the chain ends
    // at the check below, the loaded flag stays false and applyDdns refuses to write.
    m_ddnsWidget->setProviders(static_cast<OstrelGetDDNSProviderResponseMessage &>(answer));
    // The channel may have left the cache since the providers were asked for.
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel || !m_curDevice)
        return;
    OstrelGetDDNSRequestMessage request;
    request.device_id = m_curDevice->get_id();
    sendRequest(request, channel, DDNSTab);
}

void FormConfigSetWidget::handleDdnsParam(OstrelResponseMessage &answer)
{
    m_ddnsWidget->setParam(static_cast<OstrelGetDDNSResponseMessage &>(answer));
    // The second answer completes the load; the providers alone do not make the page writable.
    m_isTabLoaded[DDNSTab] = true;
}

// Receives the answers to sendRequest as Qt events. An answer passes three checks in order, for
// the awaited request and tab, for an error result and for a present response, before the
// response's class name picks its handler.
bool FormConfigSetWidget::event(QEvent *event)
{
    if (!event) {
        qDebug() << "FormConfigSetWidget::event, event is NULL!";
        return false;
    }
    // Not through BaseWidget::event: the area takes no keys.
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return QWidget::event(event);
    auto *answer = dynamic_cast<KPTAsyncMessageRecvEvent *>(event);
    if (!answer)
        return QWidget::event(event);
    // An answer belongs to the awaited request and to the tab it was asked
    // for: a tab left meanwhile loads again when it comes back.
    if (answer->m_nReqHandle != m_requestId || m_requestTab != currentTabNumber()) {
        // The id alone is not enough. If the motion tab sent request 7 and the user moves to the
        // analysis tab, which sends none from here, 7 is still the awaited id, and the tab
        // comparison is what drops the answer.
        qWarning() << "FormConfigSetWidget::event reqHandle mis match!" << m_requestId << " "
                   << answer->m_nReqHandle;
        event->accept();
        return true;
    }
    // A time-out without a response passes this check and gets the time-out message below; the
    // same code with a response counts as an ordinary error.
    if (answer->m_nResult != 0 && !(answer->m_nResult == kNoAnswerInTime && !answer->m_pRespMsg)) {
        // The current page is the one that asked, as the tab was compared above. It stays disabled
        // until loadCurrentTab enables it again.
        if (answer->m_nResult == kNotSupported) {
            if (QWidget *page = m_tabWidget->currentWidget())
                page->setEnabled(false);
        }
        toast(KPTErrorCodeTranslator::getInstance()->translateErrorCode(answer->m_nResult),
            ZqMessageBoxFlowDownWidget::Warning);
        event->accept();
        return true;
    }
    // Reached by the time-out let through above and by a zero result that came without a response.
    if (!answer->m_pRespMsg) {
        qWarning() << "FormConfigSetWidget::event respMsg is NULL";
        toast(QObject::tr("TK_SDKTimeout"), ZqMessageBoxFlowDownWidget::Warning);
        event->accept();
        return true;
    }
    // The handlers cast the answer to a concrete type without a check of their own, so a row must
    // pair a class name with the handler that casts to that class.
    static const AnswerAction actions[] = {
        { "OstrelGetSensorParamResponseMessage", &FormConfigSetWidget::handleSensorParam },
        { "OstrelGetDDNSResponseMessage", &FormConfigSetWidget::handleDdnsParam },
        { "OstrelGetDDNSProviderResponseMessage", &FormConfigSetWidget::handleDdnsProviders },
        { "OstrelGetVideoMotionResponseMessage", &FormConfigSetWidget::handleMotionParam },
        { "OstrelGetFaceDetectParamsResponseMessage", &FormConfigSetWidget::handleFaceDetectParam },
        { "OstrelGetDeviceEncodeAbilityResponseMessage", &FormConfigSetWidget::handleEncodeAbility },
        { "OstrelGetVideoEncodeParamResponseMessage", &FormConfigSetWidget::handleEncodeParam },
        { "OstrelGetAudioEncodeAbilityResponseMessage", &FormConfigSetWidget::handleAudioAbility },
        { "OstrelGetOSDAbilityResponseMessage", &FormConfigSetWidget::handleOsdAbility },
        { "OstrelGetOSDResponseMessage", &FormConfigSetWidget::handleOsdParam },
    };
    const std::string className = answer->m_pRespMsg->getClassName();
    const AnswerAction *found = nullptr;
    // The loop has no early exit; the names differ, so at most one row matches.
    for (const AnswerAction &action : actions) {
        if (className == action.className)
            found = &action;
    }
    // A handler may send the next request and so replace m_requestId and m_requestTab; the
    // comparison with them has to be finished before this call.
    if (found)
        (this->*found->handle)(*answer->m_pRespMsg);
    else
        qWarning() << "FormConfigSetWidget::event respMsg is unknow";
    return QWidget::event(event);
}
