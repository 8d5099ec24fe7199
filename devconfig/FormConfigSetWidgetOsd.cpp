// The OSD tab of the configuration area: the preview with the page beside
// it, the chained load (OSD ability, then the list, then the preview) and
// the OSD write.

#include "FormConfigSetWidget.h"

#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "OSDParamWidget.h"
#include "OSDVideoWin.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelMessages.h>

#include <QHBoxLayout>
#include <QTimer>

void FormConfigSetWidget::buildOsdTab()
{
    QWidget *tab = addTabPage("OSDTab");
    auto *row = new QHBoxLayout(tab);
    row->setContentsMargins(9, 9, 9, 9);
    m_osdVideoWin = new OSDVideoWin(tab);
    m_osdVideoWin->setObjectName(QStringLiteral("OsdVideoWidget"));
    m_osdVideoWin->setStyleSheet(QString());
    m_osdParamWidget = new OSDParamWidget(tab);
    m_osdParamWidget->setObjectName(QStringLiteral("OsdParamWidget"));
    row->addWidget(m_osdVideoWin, 1);
    row->addWidget(m_osdParamWidget, 1);
}

void FormConfigSetWidget::loadOsd(OstrelChannel *channel, bool)
{
    m_loadedTab = OSDTab;
    m_isTabLoaded[OSDTab] = false;
    if (!m_curDevice)
        return;
    OstrelGetOSDAbilityRequestMessage request;
    request.device_id = m_curDevice->get_id();
    sendRequest(request, channel, OSDTab);
}

void FormConfigSetWidget::handleOsdAbility(OstrelResponseMessage &answer)
{
    m_osdParamWidget->setOsdAbility(static_cast<OstrelGetOSDAbilityResponseMessage &>(answer));
    if (!m_curChannel || !m_curDevice)
        return;
    OstrelGetOSDRequestMessage request;
    request.device_id = m_curDevice->get_id();
    request.reserved = 1;
    sendRequest(request, m_curChannel, OSDTab);
}

void FormConfigSetWidget::handleOsdParam(OstrelResponseMessage &answer)
{
    m_osdParamWidget->loadOsdParam(static_cast<OstrelGetOSDResponseMessage &>(answer));
    m_isTabLoaded[OSDTab] = true;
    if (m_curChannel) {
        m_osdVideoWin->setChannelId(m_curChannel->get_id());
        m_osdVideoWin->playStream(1);
    }
    QTimer::singleShot(stretchDelayMs(), this, &FormConfigSetWidget::setOSDVideoStretchingSlot);
}

void FormConfigSetWidget::setOSDVideoStretchingSlot()
{
    m_osdVideoWin->setVideoStretching(ConfigVideoWin::kWindowId, true);
}

void FormConfigSetWidget::applyOsd()
{
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_curChannelUid);
    if (!channel || !m_curDevice)
        return;
    // Without a completed load there is no list of this channel to write.
    std::vector<OstrelOSD> osds;
    if (!m_isTabLoaded[OSDTab] || !m_osdParamWidget->getOsdParam(osds)) {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelSetOSDRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    request.device_id = m_curDevice->get_id();
    for (const OstrelOSD &osd : osds)
        request.add(osd);
    // Only a list the device took counts as saved: after a refusal the
    // edits stay unsaved and leaving the tab still asks.
    if (KPTClientDeviceParamManager::getInstance()->setOsdParam(request)) {
        m_osdParamWidget->markSaved(osds);
        toast(QObject::tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

// Leaving the tab with edits not yet written asks, as the other tabs do.
bool FormConfigSetWidget::checkOsdChange()
{
    if (!m_isTabLoaded[OSDTab] || !m_osdParamWidget->isParamChanged())
        return false;
    prompt(m_osdSaveDialog, QObject::tr("TK_Osd"), tr("TK_IsSaveOsdConfiguration"), &FormConfigSetWidget::slot_OsdSave,
        &FormConfigSetWidget::slot_OsdCancel);
    return true;
}

void FormConfigSetWidget::slot_OsdSave()
{
    applyOsd();
}

void FormConfigSetWidget::slot_OsdCancel()
{
    m_osdParamWidget->restoreLoaded();
}
