/*
 * Moves thermal settings between a device and a two-page configuration tab. Selecting a page or
 * setting a channel stops the preview and sends a read request; the answer comes back through
 * event(), which drops stale or failed answers and hands the rest to the page. The area page needs
 * a chain of steps: the ability answer triggers the area request, and the area answer starts the
 * stream and fills the table. Applying blocks: the shown page is collected and sent, and a tip
 * shows the outcome.
 */
#include "InfraredThermalConfigWidget.h"

#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "OstrelJson.h"
#include "PTZPopupWidget.h"
#include "StyleType.h"
#include "ThermalAreaConfigureWiget.h"
#include "ThermalParameterWidget.h"
#include "ThermalVideoWin.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kStretchDelayMs = 500;
constexpr int kLiveStream = 1;

} // namespace

// The pages are added in the order of the Page values, since list row, Page value and stack index
// are used as one number. initForm() comes last because it writes to the list, the PTZ button and
// the parameter page, which must exist by then.
InfraredThermalConfigWidget::InfraredThermalConfigWidget(QWidget *parent)
    : ThermalConfigFrame(parent)
{
    setObjectName(QStringLiteral("InfraredThermalConfigWidget"));
    resize(694, 431);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    row->addWidget(m_list, 1);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("optionsStackedWidget"));
    row->addWidget(m_pages, 6);

    auto *paramPage = new QWidget(m_pages);
    paramPage->setObjectName(QStringLiteral("ThemalParamPage"));
    auto *paramRow = new QHBoxLayout(paramPage);
    auto *scroll = new QScrollArea(paramPage);
    scroll->setObjectName(QStringLiteral("scrollArea_4"));
    scroll->setWidgetResizable(true);
    m_parameterPage = new ThermalParameterWidget(scroll);
    m_parameterPage->setObjectName(QStringLiteral("widgetThemalParam"));
    scroll->setWidget(m_parameterPage);
    paramRow->addWidget(scroll, 1);
    paramRow->addStretch(1);
    m_pages->addWidget(paramPage);

    auto *areaPage = new QWidget(m_pages);
    areaPage->setObjectName(QStringLiteral("ThermalAreaConfigurePage"));
    auto *areaRow = new QHBoxLayout(areaPage);
    auto *previewColumn = new QVBoxLayout;
    m_preview = new ThermalVideoWin(areaPage);
    m_preview->setObjectName(QStringLiteral("thermalVideoPlayWidget"));
    previewColumn->addWidget(m_preview, 8);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    m_ptzButton = new QPushButton(areaPage);
    m_ptzButton->setObjectName(QStringLiteral("PTZButton"));
    m_ptzButton->setMinimumSize(80, 28);
    // No channel yet: nothing to steer.
    m_ptzButton->setEnabled(false);
    buttonRow->addWidget(m_ptzButton);
    buttonRow->addStretch();
    previewColumn->addLayout(buttonRow, 1);
    areaRow->addLayout(previewColumn, 1);
    m_areaPage = new ThermalAreaConfigureWiget(areaPage);
    m_areaPage->setObjectName(QStringLiteral("thermalAreaConfigurewidget"));
    areaRow->addWidget(m_areaPage, 1);
    m_pages->addWidget(areaPage);
    initForm();
}

void InfraredThermalConfigWidget::initForm()
{
    setWidgetStyle(m_list, ListWidgetStyle2);
    m_list->addItem(QString());
    m_list->addItem(QString());
    initTranslation();
    m_list->setCurrentRow(BaseParamPage);
    m_pages->setCurrentIndex(BaseParamPage);
    // Connected only after the first row is selected, so building the widget does not call
    // slotItemsChange(); the first load waits for setChannel().
    connect(m_list, &QListWidget::currentRowChanged, this, &InfraredThermalConfigWidget::slotItemsChange);
}

void InfraredThermalConfigWidget::initTranslation()
{
    if (m_list->count() > AreaPage) {
        m_list->item(BaseParamPage)->setText(tr("TK_ThermalParamConfig"));
        m_list->item(AreaPage)->setText(tr("TK_ThermalAreaConfig"));
    }
    m_ptzButton->setText(QStringLiteral("PTZ"));
    // initTranslation() may be called again, and a second connection would call slot_OpenPTZ()
    // twice for each press.
    if (!m_isPtzConnected) {
        connect(m_ptzButton, &QPushButton::clicked, this, &InfraredThermalConfigWidget::slot_OpenPTZ);
        m_isPtzConnected = true;
    }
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
    OstrelChannel *cached = nullptr;
    OstrelDevice *device = nullptr;
    const bool isKnown = lookUp(cached, device);
    m_ptzButton->setEnabled(isKnown);
    if (!isKnown) {
        qDebug() << "InfraredThermalConfigWidget: the channel or its device is not cached";
        // Forgets the request of the previous channel, so that its answer, when it carries a
        // nonzero handle, is dropped in event() and not shown under the new channel.
        m_requestId = 0;
        return;
    }
    // The row itself has not changed, so the list sends no signal; the slot is called directly to
    // reload the shown page for the new channel.
    slotItemsChange(m_list->currentRow());
}

void InfraredThermalConfigWidget::stopPreview()
{
    m_preview->stopPlay();
    m_preview->clearArea(true);
}

void InfraredThermalConfigWidget::refreshOverlay()
{
    if (m_preview->isVisible())
        m_preview->refreshTransparentRect();
}

template <typename Request>
void InfraredThermalConfigWidget::fillRequest(Request &request, const OstrelDevice &device, const char *command) const
{
    request.setCMUID(std::to_string(device.get_cmu_id()));
    request.setCmd(command);
    request.device_id = device.get_id();
    request.setChannelUID(m_channelUid);
}

template <typename Request>
void InfraredThermalConfigWidget::sendAsync(Request &request)
{
    // A newer request makes every earlier answer stale.
    m_requestId
        = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(request, this, kRequestTimeoutSeconds);
}

// The preview is stopped before any load, so leaving the area page ends the stream and returning
// to it starts again from loadAbility(). With no current row the list reports -1: the stack keeps
// its page and nothing is requested.
void InfraredThermalConfigWidget::slotItemsChange(int row)
{
    m_pages->setCurrentIndex(row);
    stopPreview();
    if (row == BaseParamPage)
        loadBaseParam();
    else if (row == AreaPage)
        loadAbility();
}

void InfraredThermalConfigWidget::loadBaseParam()
{
    OstrelChannel *channel = nullptr;
    OstrelDevice *device = nullptr;
    if (!lookUp(channel, device))
        return;
    // The old snapshot goes before the request is sent. If the read fails, applyBaseParam() then
    // finds it empty and sends the values instead of comparing them with those of an earlier read
    // or another channel.
    m_shownBase = QJsonObject();
    OstrelGetThermalBaseParamRequestMessage request;
    fillRequest(request, *device, "get_thermal_base_param");
    sendAsync(request);
}

// Only the success of this request matters: event() reads nothing from the ability answer and goes
// on to loadAreas(). An error or a timeout ends the chain here, so neither the areas nor the
// stream appear.
void InfraredThermalConfigWidget::loadAbility()
{
    OstrelChannel *channel = nullptr;
    OstrelDevice *device = nullptr;
    if (!lookUp(channel, device))
        return;
    OstrelGetThermalAbilityRequestMessage request;
    fillRequest(request, *device, "get_thermal_ability");
    sendAsync(request);
}

void InfraredThermalConfigWidget::loadAreas()
{
    OstrelChannel *channel = nullptr;
    OstrelDevice *device = nullptr;
    if (!lookUp(channel, device))
        return;
    m_preview->initTransparentRect(true);
    m_preview->setDrawMode(112);
    // The area page must have the preview before the answer arrives, since setThermalAreaInfo()
    // clears old shapes through it and row selection draws on it.
    m_areaPage->setVideoWin(m_preview);
    m_preview->clearArea(true);
    m_preview->setMaxRegionCount(1);
    m_preview->setMaxLineCount(12);
    OstrelGetThermalAreaInfoRequestMessage request;
    fillRequest(request, *device, "get_thermal_area_info");
    request.info_kind = 1;
    sendAsync(request);
}

void InfraredThermalConfigWidget::showAreas(const OstrelGetThermalAreaInfoResponseMessage &response)
{
    m_preview->setChannelId(m_channelId);
    m_preview->playStream(kLiveStream);
    // With this as context object, the delayed call is cancelled if the widget is destroyed within
    // the 500 ms.
    QTimer::singleShot(kStretchDelayMs, this, &InfraredThermalConfigWidget::setThrmalVideoStretchingSlot);
    ZqLoaddingWidget loading(m_areaPage, false);
    loading.startLoadding(0);
    m_areaPage->setThermalAreaInfo(response);
    loading.stopLoadding();
}

void InfraredThermalConfigWidget::setThrmalVideoStretchingSlot()
{
    m_preview->setVideoStretching(1, true);
}

// Receives the answers to sendAsync() as events and leaves other events to the base class. An
// answer counts as handled even when it is stale, failed or of an unexpected type.
bool InfraredThermalConfigWidget::event(QEvent *event)
{
    if (!event) {
        qWarning() << "InfraredThermalConfigWidget::event without an event";
        return false;
    }
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return ThermalConfigFrame::event(event);
    auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    event->accept();
    // If the user moves from page 0 to page 1 while request 7 is open, m_requestId becomes 8;
    // answer 7 is then dropped here and only answer 8 is shown.
    if (answer->m_nReqHandle != m_requestId) {
        qDebug() << "InfraredThermalConfigWidget: dropped the answer of an older request"
                 << answer->m_nReqHandle << m_requestId;
        return true;
    }
    // Cleared before the dispatch below, because loadAreas() stores the handle of its own request.
    // Clearing afterwards would wipe that handle, and the area answer would be dropped as stale.
    m_requestId = 0;
    if (!answer->m_pRespMsg) {
        qDebug() << "InfraredThermalConfigWidget: an answer without response";
        setTips(tr("TK_SDKTimeout"), ZqMessageBoxFlowDownWidget::Warning);
        return true;
    }
    // The result of the exchange takes precedence over the code in the response: 5 and 0 give 5, 0
    // and 7 give 7, and only 0 and 0 count as success.
    const int code = answer->m_nResult != 0 ? answer->m_nResult : answer->m_pRespMsg->getCode();
    if (code != 0) {
        setTips(KPTErrorCodeTranslator::getInstance()->translateErrorCode(code), ZqMessageBoxFlowDownWidget::Warning);
        return true;
    }
    if (auto *base = dynamic_cast<OstrelGetThermalBaseParamResponseMessage *>(answer->m_pRespMsg)) {
        m_parameterPage->setParam(*base);
        // The snapshot is read back from the page instead of taken from the response.
        // applyBaseParam() uses the same getParam(), so any rounding by the input fields affects
        // both sides alike and an untouched page compares equal.
        ST_ThermalBaseParam shown;
        m_parameterPage->getParam(shown);
        m_shownBase = ostrel::recordToJson(shown);
    }
    else if (dynamic_cast<OstrelGetThermalAbilityResponseMessage *>(answer->m_pRespMsg))
        loadAreas();
    else if (auto *areas = dynamic_cast<OstrelGetThermalAreaInfoResponseMessage *>(answer->m_pRespMsg))
        showAreas(*areas);
    else
        qWarning() << "InfraredThermalConfigWidget: an answer of another kind"
                   << QString::fromStdString(answer->m_pRespMsg->getClassName());
    return true;
}

void InfraredThermalConfigWidget::applyConfig()
{
    OstrelChannel *channel = nullptr;
    OstrelDevice *device = nullptr;
    if (!lookUp(channel, device))
        return;
    if (m_list->currentRow() == BaseParamPage)
        applyBaseParam(*device);
    else if (m_list->currentRow() == AreaPage)
        applyAreas(*device);
}

void InfraredThermalConfigWidget::showApplyResult(bool isSent, int code)
{
    // A failed exchange leaves the response's code 0: both must hold.
    if (isSent && code == 0)
        setTips(tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    else
        setTips(tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
}

void InfraredThermalConfigWidget::applyBaseParam(const OstrelDevice &device)
{
    if (!m_parameterPage->verifyParam()) {
        setTips(tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelSetThermalBaseParamRequestMessage request;
    fillRequest(request, device, "set_thermal_base_param");
    ST_ThermalBaseParam param; // unmanaged members stay -99999
    m_parameterPage->getParam(param);
    // Parameters left as they were read are not sent again (nor logged).
    const QJsonObject applied = ostrel::recordToJson(param);
    if (!m_shownBase.isEmpty() && applied == m_shownBase) {
        setTips(tr("TK_NothingChanged"), ZqMessageBoxFlowDownWidget::Success);
        return;
    }
    request.setThermalBaseParam(param);
    OstrelSetThermalBaseParamResponseMessage response;
    const bool isSent = KPTClientDeviceParamManager::getInstance()->setTemperatureParam(request, response);
    showApplyResult(isSent, response.getCode());
    // Updated only on success: a second apply of the same values then reports that nothing
    // changed, while after a failure the old snapshot remains and the same values can be sent
    // again.
    if (isSent && response.getCode() == 0)
        m_shownBase = applied;
}

void InfraredThermalConfigWidget::applyAreas(const OstrelDevice &device)
{
    OstrelThermalTemperatureParam group; // no-value mode and reserved value, no areas
    switch (m_areaPage->getThermalAreaInfo(group)) {
    case ThermalAreaConfigureWiget::Ok:
        break;
    case ThermalAreaConfigureWiget::NothingDrawn:
        setTips(tr("TK_NoteDrawTempArea"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    case ThermalAreaConfigureWiget::WarningNotBelowAlarm:
        setTips(tr("TK_InvalidInfoTip"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    case ThermalAreaConfigureWiget::EmissivityOutOfRange:
        setTips(tr("TK_InvalidEmissionRate"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    default:
        setTips(tr("TK_AreaTypeErrorTips"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelSetThermalAreaInfoRequestMessage request;
    fillRequest(request, device, "set_thermal_area_info");
    request.setThermalTemperatureParamList({ group });
    OstrelSetThermalAreaInfoResponseMessage response;
    const bool isSent = KPTClientDeviceParamManager::getInstance()->setThermalAreaInfo(request, response);
    showApplyResult(isSent, response.getCode());
}

void InfraredThermalConfigWidget::slot_OpenPTZ(bool)
{
    // The channel is looked up at each press: it may have left the cache.
    OstrelChannel *channel = nullptr;
    OstrelDevice *device = nullptr;
    if (!lookUp(channel, device))
        return;
    // The pop-up is built at the first press and found again by its object name, so the name set
    // below must stay the same as the one searched for. Its parent is the preview, which also
    // deletes it.
    auto *popup = findChild<PTZPopupWidget *>(QStringLiteral("PTZPopupWidget"));
    if (!popup) {
        popup = new PTZPopupWidget(m_preview);
        popup->setObjectName(QStringLiteral("PTZPopupWidget"));
    }
    popup->setChannel(channel);
    popup->showInCenter();
    // Places the pop-up's lower right corner on that of the preview, after showInCenter() so that
    // this position wins. With the preview at (100, 200) and 640 x 360 in size, a 200 x 150 pop-up
    // goes to (540, 410).
    const QPoint corner = m_preview->mapToGlobal(QPoint(0, 0))
        + QPoint(m_preview->width() - popup->width(), m_preview->height() - popup->height());
    popup->move(corner);
}
