// Applying the configuration area's current tab, the prompts that offer to
// save changes when a tab is left, the DDNS test and the hosted pages'
// messages.

#include "FormConfigSetWidget.h"

#include "AnalysisConfigFrame.h"
#include "DetectionParamConfig.h"
#include "FaceDetectionParamForm.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "SensorParamSetWin.h"
#include "ThermalConfigFrame.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"
#include "ScheduleTimeText.h"
#include "ddnsWidget.h"
#include "moveDetectionWin.h"

#include <OstrelMessages.h>

#include <QTabWidget>
#include <QTimer>

void FormConfigSetWidget::applyChangeSlot(bool)
{
    const TabActions *actions = actionsOf(currentTabNumber());
    if (actions && actions->apply)
        (this->*actions->apply)();
}

namespace {

// The grid the device's motion cells are numbered on.
constexpr int kMotionGridWidth = 22;
constexpr int kMotionGridHeight = 18;
constexpr int kNotSupported = -13;

} // namespace

void FormConfigSetWidget::applyMotion()
{
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel || !m_curDevice)
        return;
    // Without a completed load the grid and panel hold no values of this
    // channel: writing them would overwrite the device's settings.
    if (!m_isTabLoaded[MoveDetectionTab]) {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelSetVideoMotionRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    request.device_id = m_curDevice->get_id();
    request.enable = m_detectionParam->isMotionEnabled();
    request.sensitivity = m_detectionParam->getSensitivity();
    request.alarm_interval = m_detectionParam->getAlarmInterval();
    request.fixed = 1;
    request.grid_width = kMotionGridWidth;
    request.grid_height = kMotionGridHeight;
    std::vector<int> cells;
    m_moveDetectionWin->getMotionArea(cells);
    request.setCellNo(cells);
    ScheduleTimeParam schedule;
    m_detectionParam->getScheduleTime(schedule);
    const QVector<ScheduleTimeSegment> segments = schedule.getTimeSegments();
    for (const ScheduleTimeSegment &segment : segments) {
        request.add(segment.getDay(), secondsToTimeString(segment.getStartTime()).toStdString(),
            secondsToTimeString(segment.getEndTime()).toStdString());
    }
    if (KPTClientDeviceParamManager::getInstance()->setVideoMotionParam(request))
        toast(QObject::tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    else
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
}

void FormConfigSetWidget::applyFaceDetection()
{
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel || !m_curDevice || !m_faceParamForm)
        return;
    if (!m_isTabLoaded[FaceDetectionTab] || !m_faceParamForm->isInputValid()) {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    ST_FaceDetectParam param;
    m_faceParamForm->getParam(param);
    OstrelSetFaceDetectParamsRequestMessage request;
    OstrelSetFaceDetectParamsResponseMessage response;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    request.device_id = m_curDevice->get_id();
    request.setFaceDetectParam(param);
    KPTClientDeviceParamManager::getInstance()->setFaceDetectParam(request, response);
    // The form's values become its saved state only once the device took
    // them.
    const int code = response.getCode();
    if (code == 0) {
        m_faceParamForm->keepParam(param);
        toast(QObject::tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else if (code == kNotSupported) {
        toast(QObject::tr("TK_DEVICE_NOT_SUPPORT"), ZqMessageBoxFlowDownWidget::Warning);
    } else {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

void FormConfigSetWidget::applyDdns()
{
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel || !m_curDevice)
        return;
    // After a failed or unfinished load the page holds no values of this
    // channel: writing them would overwrite the device's settings.
    if (!m_isTabLoaded[DDNSTab]) {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (m_ddnsWidget->isDDNSEnabled() && !m_ddnsWidget->checkInput()) {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelDDNSParam param;
    m_ddnsWidget->getParam(param);
    OstrelSetDDNSRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    request.device_id = m_curDevice->get_id();
    request.setDDNSParam(param);
    // The page's values become its saved record only once the device took
    // them; a refused write leaves them unsaved.
    if (KPTClientDeviceParamManager::getInstance()->setDDNSParam(request)) {
        m_ddnsWidget->keepParam(param);
        toast(QObject::tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

void FormConfigSetWidget::applyThermal()
{
    m_thermalFrame->applyConfig();
}

void FormConfigSetWidget::applyAnalysis()
{
    m_analysisPage->saveConfig();
}

void FormConfigSetWidget::slot_DDNSParamSave()
{
    applyDdns();
}

void FormConfigSetWidget::slot_DDNSCancel()
{
    m_ddnsWidget->restoreParam();
}

void FormConfigSetWidget::slot_TestDDNS()
{
    if (!m_curDevice || !m_curChannel)
        return;
    if (!m_ddnsWidget->checkInput())
        return;
    OstrelDDNSParam param;
    m_ddnsWidget->getParam(param);
    OstrelTestDDNSRequestMessage request;
    OstrelTestDDNSResponseMessage response;
    request.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    request.setChannelUID(m_curChannel->get_channel_uid());
    request.device_id = m_curDevice->get_id();
    request.setDDNSParam(param);
    KPTClientDeviceParamManager::getInstance()->testDDNSParam(request, response);
    if (response.getCode() == 0)
        toast(tr("TK_TestDDNSOK"), ZqMessageBoxFlowDownWidget::Success);
    else
        toast(tr("TK_TestDDNSFail"), ZqMessageBoxFlowDownWidget::Warning);
}

void FormConfigSetWidget::slot_showMessageInfo(const QString &text, const int &isError)
{
    toast(text, isError != 0 ? ZqMessageBoxFlowDownWidget::Error : ZqMessageBoxFlowDownWidget::Success);
}

// Shows a question on a dialog of the area; the connections of an earlier
// prompt are removed first, so that one answer runs one slot.
void FormConfigSetWidget::prompt(ZqMessageDialog *dialog, const QString &title, const QString &text,
    void (FormConfigSetWidget::*onConfirm)(), void (FormConfigSetWidget::*onCancel)())
{
    disconnect(dialog, nullptr, this, nullptr);
    if (onConfirm)
        connect(dialog, &ZqMessageDialog::signalConfirmed, this, onConfirm);
    if (onCancel)
        connect(dialog, &ZqMessageDialog::signalCanceled, this, onCancel);
    dialog->showMessage(title, text, ZqMessageDialog::Question);
}

// The image page's live changes are on the device already: the prompt asks
// whether to keep them. Without changes a pending scheme switch re-reads.
bool FormConfigSetWidget::checkSensorChange()
{
    if (m_sensorParamWin->isSensorParamChanged()) {
        prompt(m_sensorSaveDialog, tr("TK_SensorConfig"), tr("TK_IsSaveSensorConfiguration"),
            &FormConfigSetWidget::slot_SensorSave, &FormConfigSetWidget::slot_SensorCancel);
        return true;
    }
    if (m_sensorReloadPending)
        reReadSensor();
    m_sensorReloadPending = false;
    return false;
}

void FormConfigSetWidget::applySensor()
{
    // A load that did not complete leaves nothing of this channel to keep.
    if (!m_isTabLoaded[PictureTab])
        return;
    checkSensorChange();
}

// The parameters of the pending scheme, read synchronously.
void FormConfigSetWidget::reReadSensor()
{
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel || !m_curDevice)
        return;
    OstrelGetSensorParamRequestMessage request;
    fillSensorRequest(request, m_sensorSchemeIndex);
    OstrelGetSensorParamResponseMessage response;
    if (KPTClientDeviceParamManager::getInstance()->getSensorParam(request, response))
        m_sensorParamWin->showSensorParam(response);
}

void FormConfigSetWidget::finishSensorPrompt(bool isSave)
{
    const bool wasPending = m_sensorReloadPending;
    if (wasPending)
        reReadSensor();
    if (m_sensorParamWin->getSensorMode() == 0 && !wasPending) {
        if (isSave)
            QTimer::singleShot(kModePromptDelayMs, this, &FormConfigSetWidget::slot_SwitchSensorMode);
        else
            slot_SwitchSensorMode();
    }
    m_sensorReloadPending = false;
}

void FormConfigSetWidget::slot_SensorSave()
{
    m_sensorParamWin->saveSensorParam();
    finishSensorPrompt(true);
}

void FormConfigSetWidget::slot_SensorCancel()
{
    m_sensorParamWin->cancelSensorParam();
    finishSensorPrompt(false);
}

void FormConfigSetWidget::slot_SchemeSwitch(int index)
{
    m_sensorReloadPending = true;
    m_sensorSchemeIndex = index;
    checkSensorChange();
}

void FormConfigSetWidget::slot_SwitchSensorMode()
{
    prompt(m_sensorModeDialog, tr("TK_SensorConfig"), tr("TK_IsSwitchNormalMode"),
        &FormConfigSetWidget::slot_SensorModeSave, nullptr);
}

void FormConfigSetWidget::slot_SensorModeSave()
{
    m_sensorParamWin->switchSensorMode(1);
    QTimer::singleShot(1000, this, &FormConfigSetWidget::slot_RefreshSensor);
}

// One restore prompt, made on first use; each prompt replaces the earlier
// connection, so that one confirmation restores once.
void FormConfigSetWidget::slot_RestoreFactorySetting()
{
    if (!m_restoreDialog)
        m_restoreDialog = new ZqMessageDialog(nullptr);
    prompt(m_restoreDialog, tr("TK_FactoryConfiguration"), tr("TK_ConfirmedRestoreFactory"),
        &FormConfigSetWidget::slot_ConfirmedRestoreFactory, nullptr);
}

void FormConfigSetWidget::slot_ConfirmedRestoreFactory()
{
    if (!m_curDevice || !m_curChannel)
        return;
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel)
        return;
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    OstrelRestoreSensorParamRequestMessage restore;
    restore.setChannelUID(channel->get_channel_uid());
    restore.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    restore.device_id = m_curDevice->get_id();
    // A change still gathering would otherwise be written while the request
    // waits (it lets events run) and undo part of the restore.
    m_sensorParamWin->dropPendingWrites();
    if (!manager->restoreDevice(restore)) {
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelGetSensorParamRequestMessage request;
    fillSensorRequest(request, -1);
    OstrelGetSensorParamResponseMessage response;
    if (manager->getSensorParam(request, response)) {
        m_sensorParamWin->setChannel(channel);
        m_sensorParamWin->setDevice(m_curDevice);
        m_sensorParamWin->showSensorParam(response);
        toast(tr("TK_FactoryConfigRecoverySuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        m_sensorParamWin->clearSensorParam();
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
    }
}

bool FormConfigSetWidget::checkDDNSChange()
{
    if (!m_ddnsWidget->isParamChanged())
        return false;
    prompt(m_ddnsSaveDialog, QObject::tr("DDNS"), tr("TK_IsSaveDDNSConfiguration"),
        &FormConfigSetWidget::slot_DDNSParamSave, &FormConfigSetWidget::slot_DDNSCancel);
    return true;
}
