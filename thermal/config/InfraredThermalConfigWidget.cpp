#include "InfraredThermalConfigWidget.h"

#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "ThermalParameterWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>

InfraredThermalConfigWidget::InfraredThermalConfigWidget(QWidget *parent)
    : ThermalConfigFrame(parent)
{
    setObjectName(QStringLiteral("InfraredThermalConfigWidget"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedWidth(180);
    row->addWidget(m_list);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    row->addWidget(m_pages, 1);
    initForm();
}

void InfraredThermalConfigWidget::initForm()
{
    m_parameterPage = new ThermalParameterWidget(m_pages);
    m_pages->addWidget(m_parameterPage);
    // The measuring-area page joins the list when it exists.
    m_list->addItem(QString());
    m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);
    initTranslation();
}

void InfraredThermalConfigWidget::initTranslation()
{
    m_list->item(0)->setText(tr("TK_ThermalParamConfig"));
    m_parameterPage->initTranslation();
}

void InfraredThermalConfigWidget::setTipParent(QWidget *parent)
{
    m_tipParent = parent;
}

void InfraredThermalConfigWidget::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    // Over the configuration area, which outlives a hidden tab.
    ZqMessageBoxFlowDownWidget::showMessage(text, m_tipParent ? m_tipParent.data() : this, kind, 0);
}

bool InfraredThermalConfigWidget::lookUp(OstrelChannel *&channel, OstrelDevice *&device) const
{
    KptClient *client = KptClient::getInstance();
    channel = m_channelUid.empty() ? nullptr : client->getChannelByUid(m_channelUid);
    device = channel ? client->getDevicesById(m_deviceId) : nullptr;
    return channel && device;
}

void InfraredThermalConfigWidget::setChannel(OstrelChannel *channel)
{
    if (!channel)
        return;
    m_channelUid = channel->get_channel_uid();
    m_channelId = channel->get_id();
    m_deviceId = channel->get_device_id();
    loadBaseParam();
}

void InfraredThermalConfigWidget::loadBaseParam()
{
    OstrelChannel *channel = nullptr;
    OstrelDevice *device = nullptr;
    if (!lookUp(channel, device)) {
        qDebug() << "InfraredThermalConfigWidget: the channel or its device is not cached";
        m_requestId = 0;
        return;
    }
    OstrelGetThermalBaseParamRequestMessage request;
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.setChannelUID(m_channelUid);
    request.device_id = m_deviceId;
    request.setCmd("get_thermal_base_param");
    m_requestId
        = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(request, this, kRequestTimeoutSeconds);
}

bool InfraredThermalConfigWidget::event(QEvent *event)
{
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return ThermalConfigFrame::event(event);
    auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    event->accept();
    if (answer->m_nReqHandle != m_requestId) {
        qDebug() << "InfraredThermalConfigWidget: dropped the answer of an older request"
                 << answer->m_nReqHandle << m_requestId;
        return true;
    }
    m_requestId = 0;
    if (!answer->m_pRespMsg) {
        setTips(tr("TK_SDKTimeout"), ZqMessageBoxFlowDownWidget::Warning);
        return true;
    }
    if (answer->m_pRespMsg->getCode() != 0) {
        setTips(KPTErrorCodeTranslator::getInstance()->translateErrorCode(answer->m_pRespMsg->getCode()),
            ZqMessageBoxFlowDownWidget::Warning);
        return true;
    }
    if (auto *base = dynamic_cast<OstrelGetThermalBaseParamResponseMessage *>(answer->m_pRespMsg))
        m_parameterPage->setParam(*base);
    return true;
}

void InfraredThermalConfigWidget::applyConfig()
{
    OstrelChannel *channel = nullptr;
    OstrelDevice *device = nullptr;
    if (!lookUp(channel, device))
        return;
    if (!m_parameterPage->verifyParam()) {
        setTips(tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelSetThermalBaseParamRequestMessage request;
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.setChannelUID(m_channelUid);
    request.device_id = m_deviceId;
    request.setCmd("set_thermal_base_param");
    ST_ThermalBaseParam param; // unmanaged members stay -99999
    m_parameterPage->getParam(param);
    request.setThermalBaseParam(param);
    OstrelSetThermalBaseParamResponseMessage response;
    // A failed exchange leaves the response's code 0: both must hold.
    const bool isSent = KPTClientDeviceParamManager::getInstance()->setTemperatureParam(request, response);
    if (isSent && response.getCode() == 0)
        setTips(tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    else
        setTips(tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
}
