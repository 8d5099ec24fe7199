/*
 * Runs a recorder's configuration page with a DDNS tab and a recording tab. A channel chosen in
 * the tree sets the current device, and the current tab is loaded for it. DDNS values arrive by
 * two asynchronous requests in a row, providers first and then the record; the answers come back
 * as events and count only if their handle is that of the last request. Saving and testing DDNS
 * call the parameter manager directly and use the result at once. Leaving DDNS with edits raises a
 * question whose answer arrives through signals.
 */
#include "FormNvrAndDvrConfigSetWidget.h"

#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "NewNvrRecordConfigWidget.h"
#include "NewNvrStorageConfigWidget.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"
#include "ddnsWidget.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

int s_requestTimeoutSeconds = 0; // the manager's default
constexpr int kNotSupported = -13;
// The SDK reports a request that got no answer in time as -4010 without a
// response: that is the time-out, not a refusal.
constexpr int kNoAnswerInTime = -4010;
// The base parameters' device kind of a recorder that offers neither tab.
constexpr int kKindWithoutTabs = 9999;

const char kHiddenTabsStyle[]
    = "QTabBar::tab:disabled {width: 0; color: transparent;border-bottom: 3px solid transparent;}";
const char kTabsStyle[] = "QTabBar::tab {width: 140;}";

} // namespace

void FormNvrAndDvrConfigSetWidget::setRequestTimeoutForTest(int seconds)
{
    s_requestTimeoutSeconds = seconds;
}

FormNvrAndDvrConfigSetWidget::FormNvrAndDvrConfigSetWidget(QWidget *parent)
    : RecorderConfigFrame(parent, Qt::WindowFlags())
{
    buildForm();
    // Created without a parent, so Qt does not delete it with this widget; the destructor does.
    m_pMessageBox = new ZqMessageDialog(nullptr);
    initForm();
}

FormNvrAndDvrConfigSetWidget::~FormNvrAndDvrConfigSetWidget()
{
    delete m_pMessageBox;
}

void FormNvrAndDvrConfigSetWidget::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(893, 716);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setContentsMargins(0, outer->contentsMargins().top(), 0, outer->contentsMargins().bottom());
    m_pTabWidget = new QTabWidget(this);
    m_pTabWidget->setObjectName(QStringLiteral("tabWidget"));
    outer->addWidget(m_pTabWidget);

    m_pDdnsTab = new QWidget;
    m_pDdnsTab->setObjectName(QStringLiteral("DDNSTab"));
    auto *ddnsGrid = new QGridLayout(m_pDdnsTab);
    ddnsGrid->setObjectName(QStringLiteral("gridLayout_2"));
    m_pDdns = new ddnsWidget(m_pDdnsTab);
    m_pDdns->setObjectName(QStringLiteral("ddnswidget"));
    ddnsGrid->addWidget(m_pDdns, 0, 0);
    ddnsGrid->addItem(new QSpacerItem(13, 17, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    ddnsGrid->setColumnStretch(0, 1);
    ddnsGrid->setColumnStretch(1, 1);

    m_pRecordTab = new QWidget;
    m_pRecordTab->setObjectName(QStringLiteral("TabRecordConfig"));
    auto *recordColumn = new QVBoxLayout(m_pRecordTab);
    recordColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    recordColumn->setContentsMargins(
        0, recordColumn->contentsMargins().top(), 0, recordColumn->contentsMargins().bottom());
    auto *recordRow = new QHBoxLayout;
    recordRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pListWidget = new QListWidget(m_pRecordTab);
    m_pListWidget->setObjectName(QStringLiteral("listWidget"));
    auto *pages = new QVBoxLayout;
    pages->setObjectName(QStringLiteral("verticalLayout"));
    m_pRecordPage = new NewNvrRecordConfigWidget(m_pRecordTab);
    m_pRecordPage->setObjectName(QStringLiteral("widgetConfig"));
    m_pRecordPage->setMinimumSize(0, 0);
    m_pStoragePage = new NewNvrStorageConfigWidget(m_pRecordTab);
    m_pStoragePage->setObjectName(QStringLiteral("widgetStorage"));
    m_pStoragePage->setMinimumSize(0, 0);
    pages->addWidget(m_pRecordPage);
    pages->addWidget(m_pStoragePage);
    recordRow->addWidget(m_pListWidget, 1);
    recordRow->addLayout(pages, 6);
    recordColumn->addLayout(recordRow);

    // The order of adding must agree with DDNSTab and RecordConfigTab, which are used as tab
    // indexes. The captions stay empty until initTranslation.
    m_pTabWidget->addTab(m_pDdnsTab, QString());
    m_pTabWidget->addTab(m_pRecordTab, QString());
    // Done before initForm connects currentChanged, so building the page starts no load and no
    // question.
    m_pTabWidget->setCurrentIndex(RecordConfigTab);
}

void FormNvrAndDvrConfigSetWidget::initForm()
{
    setWidgetStyle(m_pTabWidget, StyleType(13));
    setWidgetStyle(m_pListWidget, StyleType(15));
    initTranslation();
    // Disconnecting first keeps a single connection if initForm runs again; two would load the tab
    // twice on one change.
    disconnect(
        m_pTabWidget, &QTabWidget::currentChanged, this, &FormNvrAndDvrConfigSetWidget::slot_TabChanged);
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &FormNvrAndDvrConfigSetWidget::slot_TabChanged);
    disconnect(m_pDdns, &ddnsWidget::testDDNS, this, &FormNvrAndDvrConfigSetWidget::slot_TestDDNS);
    connect(m_pDdns, &ddnsWidget::testDDNS, this, &FormNvrAndDvrConfigSetWidget::slot_TestDDNS);
    fillPageList();
}

void FormNvrAndDvrConfigSetWidget::initTranslation()
{
    m_pTabWidget->setTabText(DDNSTab, QObject::tr("DDNS"));
    m_pTabWidget->setTabText(RecordConfigTab, QObject::tr("TK_RecordConfig"));
    fillPageList();
}

void FormNvrAndDvrConfigSetWidget::fillPageList()
{
    // Filled once; a language change renames the pages, and the page shown
    // and what it holds (edits not yet applied too) stay.
    const QStringList names { QObject::tr("TK_RecoderConfig"), QObject::tr("TK_Storage") };
    // On the first call the list is empty, 0 against 2 names, and is filled below; from then on
    // only the captions change.
    if (m_pListWidget->count() == names.size()) {
        for (int row = 0; row < names.size(); ++row)
            m_pListWidget->item(row)->setText(names.at(row));
        return;
    }
    m_pListWidget->clear();
    m_pListWidget->addItems(names);
    m_pListWidget->setCurrentRow(0);
    // setCurrentRow does not send itemClicked, so the pages are set to match row 0 by hand.
    m_pStoragePage->hide();
    m_pRecordPage->show();
    disconnect(
        m_pListWidget, &QListWidget::itemClicked, this, &FormNvrAndDvrConfigSetWidget::listWidgetClicked);
    connect(m_pListWidget, &QListWidget::itemClicked, this, &FormNvrAndDvrConfigSetWidget::listWidgetClicked);
}

void FormNvrAndDvrConfigSetWidget::toast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

QWidget *FormNvrAndDvrConfigSetWidget::pageOfTab(int tab) const
{
    return tab == DDNSTab ? m_pDdnsTab : tab == RecordConfigTab ? m_pRecordTab : nullptr;
}

// Stores the channel, its uid and the device before loading, as the load, save and test methods
// work from these members. The device lookup can give null; the tab is then not loaded, and the
// later methods return early on it.
void FormNvrAndDvrConfigSetWidget::treeItemDoubleClickedSlot(OstrelChannel *channel, Node node)
{
    if (!channel)
        return;
    m_pCurChannel = channel;
    m_pNodeObject = node.object;
    m_curChannelUid = channel->get_channel_uid();
    m_pCurDevice = KptClient::getInstance()->getDevicesById(channel->get_device_id());
    if (m_pCurDevice && m_pNodeObject)
        loadCurrentTab(channel);
}

int FormNvrAndDvrConfigSetWidget::tabChangeSlot(int index)
{
    // A real change of tab runs slot_TabChanged before this call returns. The index is read back
    // because QTabWidget ignores one that is out of range.
    m_pTabWidget->setCurrentIndex(index);
    return m_pTabWidget->currentIndex();
}

void FormNvrAndDvrConfigSetWidget::slot_TabChanged(int)
{
    // The order matters on entering DDNS: with a channel and a device set, the load empties the
    // form first, so the question looks at the emptied form. On leaving, the load does not touch
    // the DDNS fields, and their edits are what it asks about.
    loadCurrentTab(m_pCurChannel);
    askSaveDDNSParam();
}

void FormNvrAndDvrConfigSetWidget::loadCurrentTab(OstrelChannel *channel)
{
    // A "not supported" answer to an earlier load may have disabled the page; a new load gives it
    // another chance, perhaps for a different device.
    if (QWidget *page = m_pTabWidget->currentWidget())
        page->setEnabled(true);
    emit hideOrShowDefaultConfigSignal(false);
    if (m_pTabWidget->currentIndex() == DDNSTab)
        requestDDNSProviders(channel);
    else if (m_pTabWidget->currentIndex() == RecordConfigTab)
        loadRecordSubPage();
}

// Needs m_pCurDevice, which the callers test first. Keeping just the newest handle means that an
// earlier request still on its way is given up: its answer no longer matches in event().
// m_requestTab remembers whose page to disable if the request is refused as not supported.
template <typename Request> void FormNvrAndDvrConfigSetWidget::sendAsync(Request &request)
{
    request.setCMUID(std::to_string(m_pCurDevice->get_cmu_id()));
    request.device_id = m_pCurDevice->get_id();
    request.setChannelUID(std::string());
    m_nReqHandle = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(
        request, this, s_requestTimeoutSeconds);
    m_requestTab = DDNSTab;
}

// First half of the DDNS load. The form is cleared at once so that values of the device shown
// before do not stand there while the answer is awaited.
void FormNvrAndDvrConfigSetWidget::requestDDNSProviders(OstrelChannel *channel)
{
    if (!channel || !m_pCurDevice)
        return;
    m_pDdns->clearForm();
    OstrelGetDDNSProviderRequestMessage request;
    sendAsync(request);
}

void FormNvrAndDvrConfigSetWidget::onDDNSProviderResponse(OstrelGetDDNSProviderResponseMessage *answer)
{
    m_pDdns->setProviders(*answer);
    if (!m_pCurDevice)
        return;
    // Second half of the load, sent only now because setParam selects the saved provider among
    // rows that must already be in the box.
    OstrelGetDDNSRequestMessage request;
    sendAsync(request);
}

bool FormNvrAndDvrConfigSetWidget::event(QEvent *event)
{
    if (!event) {
        qDebug() << "FormNvrAndDvrConfigSetWidget::event, event is NULL!";
        return false;
    }
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return RecorderConfigFrame::event(event);
    auto *answer = dynamic_cast<KPTAsyncMessageRecvEvent *>(event);
    if (!answer)
        return RecorderConfigFrame::event(event);
    // If request 11 is followed by request 12 after another device was chosen, the answer to 11 is
    // dropped here, so it cannot fill the form with the earlier device's values.
    if (answer->m_nReqHandle != m_nReqHandle) {
        qDebug() << "FormNvrAndDvrConfigSetWidget::event reqHandle mis match!" << m_nReqHandle << " "
                 << answer->m_nReqHandle;
        event->accept();
        return true;
    }
    // Result -4010 with no response makes the inner bracket true and skips this block, so the null
    // test further down shows the time-out text. -4010 with a response, or another nonzero code,
    // is handled as a refusal here.
    if (answer->m_nResult != 0 && !(answer->m_nResult == kNoAnswerInTime && !answer->m_pRespMsg)) {
        // The refusal concerns the tab that asked, whichever is current now.
        if (answer->m_nResult == kNotSupported) {
            if (QWidget *page = pageOfTab(m_requestTab))
                page->setEnabled(false);
        }
        toast(KPTErrorCodeTranslator::getInstance()->translateErrorCode(answer->m_nResult),
            ZqMessageBoxFlowDownWidget::Warning);
        event->accept();
        return true;
    }
    if (!answer->m_pRespMsg) {
        qDebug() << "FormNvrAndDvrConfigSetWidget::event respMsg is NULL";
        toast(QObject::tr("TK_SDKTimeout"), ZqMessageBoxFlowDownWidget::Warning);
        event->accept();
        return true;
    }
    // The name selects the static_cast, so each string must name exactly the type it is cast to.
    const std::string className = answer->m_pRespMsg->getClassName();
    if (className == "OstrelGetDDNSResponseMessage")
        m_pDdns->setParam(*static_cast<OstrelGetDDNSResponseMessage *>(answer->m_pRespMsg));
    else if (className == "OstrelGetDDNSProviderResponseMessage")
        onDDNSProviderResponse(static_cast<OstrelGetDDNSProviderResponseMessage *>(answer->m_pRespMsg));
    else
        qWarning() << "FormNvrAndDvrConfigSetWidget::event respMsg is unknow";
    return RecorderConfigFrame::event(event);
}

void FormNvrAndDvrConfigSetWidget::applyChangeSlot(bool)
{
    // sender() gives the button only when the slot was reached by a signal of a QPushButton;
    // otherwise the result is null and nothing is disabled. The button is off while the save runs,
    // so it cannot be pressed again meanwhile.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (button)
        button->setEnabled(false);
    if (m_pTabWidget->currentIndex() == DDNSTab)
        saveDDNSParam();
    else if (m_pTabWidget->currentIndex() == RecordConfigTab)
        saveRecordSubPage();
    if (button)
        button->setEnabled(true);
}

void FormNvrAndDvrConfigSetWidget::saveDDNSParam()
{
    // The page's values become its saved record only once the recorder took
    // them: invalid or refused edits still count as changed.
    if (!m_pDdns->checkInput()) {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (!KptClient::getInstance()->getChannelByUid(m_curChannelUid) || !m_pCurDevice)
        return;
    OstrelDDNSParam param;
    m_pDdns->getParam(param);
    OstrelSetDDNSRequestMessage request;
    request.setCMUID(std::to_string(m_pCurDevice->get_cmu_id()));
    request.device_id = m_pCurDevice->get_id();
    request.setChannelUID(std::string());
    request.setDDNSParam(param);
    if (KPTClientDeviceParamManager::getInstance()->setDDNSParam(request)) {
        m_pDdns->keepParam(param);
        toast(QObject::tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

void FormNvrAndDvrConfigSetWidget::askSaveDDNSParam()
{
    if (!m_pDdns->isParamChanged())
        return;
    // Drops every connection from the box to this object. Without it each question would add
    // another pair, and one confirmation would save several times.
    disconnect(m_pMessageBox, nullptr, this, nullptr);
    connect(m_pMessageBox, &ZqMessageDialog::signalConfirmed, this,
        &FormNvrAndDvrConfigSetWidget::slot_DDNSParamSave);
    connect(m_pMessageBox, &ZqMessageDialog::signalCanceled, this,
        &FormNvrAndDvrConfigSetWidget::slot_DDNSCancel);
    m_pMessageBox->showMessage(
        QObject::tr("DDNS"), QObject::tr("TK_IsSaveDDNSConfiguration"), ZqMessageDialog::Question);
}

void FormNvrAndDvrConfigSetWidget::slot_DDNSParamSave()
{
    saveDDNSParam();
}

// Puts the saved values back, so the dropped edits do not raise the same question at the next tab
// change.
void FormNvrAndDvrConfigSetWidget::slot_DDNSCancel()
{
    m_pDdns->restoreParam();
}

// Sends the values now in the form, saved or not, and leaves the saved record alone. The code in
// the response, read as soon as the call returns, decides the message.
void FormNvrAndDvrConfigSetWidget::slot_TestDDNS()
{
    if (!m_pCurDevice)
        return;
    disconnect(m_pMessageBox, nullptr, this, nullptr);
    OstrelDDNSParam param;
    m_pDdns->getParam(param);
    OstrelTestDDNSRequestMessage request;
    request.setCMUID(std::to_string(m_pCurDevice->get_cmu_id()));
    request.device_id = m_pCurDevice->get_id();
    request.setChannelUID(std::string());
    request.setDDNSParam(param);
    OstrelTestDDNSResponseMessage response;
    KPTClientDeviceParamManager::getInstance()->testDDNSParam(request, response);
    if (response.getCode() == 0)
        toast(QObject::tr("TK_TestDDNSOK"), ZqMessageBoxFlowDownWidget::Success);
    else
        toast(QObject::tr("TK_TestDDNSFail"), ZqMessageBoxFlowDownWidget::Warning);
}

void FormNvrAndDvrConfigSetWidget::loadRecordSubPage()
{
    if (!m_pCurDevice)
        return;
    if (m_pListWidget->currentRow() == 0) {
        m_pRecordPage->loadRecordPolicy(m_pCurDevice->get_id());
    } else {
        m_pStoragePage->showForDevice(m_pCurDevice->get_id());
        m_pRecordPage->hide();
    }
}

void FormNvrAndDvrConfigSetWidget::listWidgetClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    if (m_pListWidget->row(item) == 0) {
        // Going back to row 0 only swaps the pages; the record page shows what it already holds,
        // while the storage page is given the device on each click.
        m_pStoragePage->hide();
        m_pRecordPage->show();
        return;
    }
    if (!m_pCurDevice)
        return;
    m_pStoragePage->showForDevice(m_pCurDevice->get_id());
    m_pRecordPage->hide();
}

void FormNvrAndDvrConfigSetWidget::saveRecordSubPage()
{
    if (!m_pCurDevice)
        return;
    bool isSaved = false;
    bool isReported = false;
    if (m_pListWidget->currentRow() != 0) {
        isSaved = m_pStoragePage->saveDiskParam(m_pCurDevice->get_id());
        // Tells whether the page has already shown its failure to the operator, so that the
        // general error text below does not come on top of it.
        isReported = m_pStoragePage->hasReportedFailure();
    } else {
        isSaved = m_pRecordPage->saveRecordPolicy(m_pCurDevice->get_id());
        isReported = m_pRecordPage->hasReportedFailure();
    }
    if (isSaved)
        toast(QObject::tr("TK_SaveSuccess"), ZqMessageBoxFlowDownWidget::Success);
    else if (!isReported)
        toast(KPTClientDeviceParamManager::getInstance()->getLastErrorString(),
            ZqMessageBoxFlowDownWidget::Warning);
}

void FormNvrAndDvrConfigSetWidget::updateTabsFromBaseParam(OstrelGetDeviceBaseParamResponseMessage *baseParam)
{
    if (!baseParam)
        return;
    // Kind 9999 gets both tabs disabled and hidden, and the style sheet then shrinks the disabled
    // tab buttons to zero width. The other branch undoes this, so the page can go from such a
    // recorder to one that has the tabs.
    const bool isWithoutTabs = baseParam->device_kind == kKindWithoutTabs;
    if (isWithoutTabs) {
        m_pTabWidget->setTabEnabled(DDNSTab, false);
        m_pTabWidget->setTabEnabled(RecordConfigTab, false);
        m_pDdnsTab->hide();
        m_pRecordTab->hide();
        m_pTabWidget->setStyleSheet(QLatin1String(kHiddenTabsStyle));
    } else {
        m_pTabWidget->setStyleSheet(QLatin1String(kTabsStyle));
        m_pTabWidget->setTabEnabled(DDNSTab, true);
        m_pTabWidget->setTabEnabled(RecordConfigTab, true);
        m_pDdnsTab->show();
        m_pRecordTab->show();
    }
}
