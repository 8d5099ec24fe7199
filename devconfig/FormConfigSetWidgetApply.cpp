// Applying the configuration area's current tab, the prompts that offer to
// save changes when a tab is left, the DDNS test and the hosted pages'
// messages.

#include "FormConfigSetWidget.h"

#include "AnalysisConfigFrame.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "ThermalConfigFrame.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"
#include "ddnsWidget.h"

#include <OstrelMessages.h>

#include <QTabWidget>

void FormConfigSetWidget::applyChangeSlot(bool)
{
    const TabActions *actions = actionsOf(currentTabNumber());
    if (actions && actions->apply)
        (this->*actions->apply)();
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

bool FormConfigSetWidget::checkVideoCodeChange()
{
    // The encode pages are not part of the area yet: nothing to keep.
    return false;
}

bool FormConfigSetWidget::checkSensorChange()
{
    // The image page is not part of the area yet: nothing to keep.
    return false;
}

bool FormConfigSetWidget::checkDDNSChange()
{
    if (!m_ddnsWidget->isParamChanged())
        return false;
    prompt(m_ddnsSaveDialog, QObject::tr("DDNS"), tr("TK_IsSaveDDNSConfiguration"),
        &FormConfigSetWidget::slot_DDNSParamSave, &FormConfigSetWidget::slot_DDNSCancel);
    return true;
}
