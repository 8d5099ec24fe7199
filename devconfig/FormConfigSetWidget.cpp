/*
 * Builds the tabbed configuration area, decides which tabs the chosen device gets, and turns tree
 * activations and tab changes into loads. Pages are found by object name, and a name's index in
 * m_tabNames is its tab number, because absent tabs shift the places in the bar.
 * setDeviceBaseParam adds and removes tabs; treeItemDoubleClickedSlot stores the channel and
 * forces a load; a later tab change goes through slot_TabChanged, which loads without force and
 * then runs the unsaved-change checks. The face, thermal and analysis pages come from
 * DevConfigFrameRegistry, and their pointers stay null when it supplies none.
 */
#include "FormConfigSetWidget.h"

#include "AnalysisConfigFrame.h"
#include "DetectionParamConfig.h"
#include "DevConfigFrameRegistry.h"
#include "FaceDetectionParamForm.h"
#include "KPTClientDevIntManager.h"
#include "KptClient.h"
#include "StyleType.h"
#include "SensorParamSetWin.h"
#include "SensorVideoWin.h"
#include "OSDParamWidget.h"
#include "OSDVideoWin.h"
#include "VideoCodeInfoWidget.h"
#include "ThermalConfigFrame.h"
#include "ZqMessageDialog.h"
#include "ddnsWidget.h"
#include "moveDetectionWin.h"
#include "networkWidget.h"

#include <OstrelMessages.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

// The frame of the area: its tabs, which of them a device gets, the
// activation from the tree and the tab change. Loading is in
// FormConfigSetWidgetLoad.cpp, applying and the prompts in
// FormConfigSetWidgetApply.cpp.

namespace {

// Compared with device_kind: a device of this kind gets neither the picture tab nor the DDNS tab.
constexpr int kNoImageKind = 9999;
constexpr int kThermalTypeCode = 13;
constexpr int kFaceTypeCode = 14;
constexpr int kNotSupported = -13;

} // namespace

FormConfigSetWidget::FormConfigSetWidget(QWidget *parent)
    : BaseWidget(parent)
{
    // Must come before initForm, which uses and connects the widgets made here without testing
    // most of them.
    buildForm();
    // The dialogs have no parent, so Qt deletes none of them with this widget; the destructor has
    // to.
    m_videoCodeDialog = new ZqMessageDialog(nullptr);
    m_sensorSaveDialog = new ZqMessageDialog(nullptr);
    m_sensorModeDialog = new ZqMessageDialog(nullptr);
    m_ddnsSaveDialog = new ZqMessageDialog(nullptr);
    m_osdSaveDialog = new ZqMessageDialog(nullptr);
    // A virtual call inside a constructor reaches this class's own version, even when a subclass
    // overrides it.
    initForm();
}

FormConfigSetWidget::~FormConfigSetWidget()
{
    delete m_videoCodeDialog;
    delete m_sensorSaveDialog;
    delete m_sensorModeDialog;
    delete m_ddnsSaveDialog;
    delete m_osdSaveDialog;
    // Still null if no restore prompt was ever made; deleting null does nothing.
    delete m_restoreDialog;
}

// The object name is the page's identity from here on and must match its entry in m_tabNames. The
// title starts empty; initTranslation fills it in.
QWidget *FormConfigSetWidget::addTabPage(const char *name)
{
    auto *page = new QWidget(m_tabWidget);
    page->setObjectName(QLatin1String(name));
    m_tabWidget->addTab(page, QString());
    return page;
}

void FormConfigSetWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormConfigSetWidget"));
    resize(802, 579);
    setWindowTitle(QStringLiteral("Form"));
    auto *horizontal = new QHBoxLayout(this);
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));
    horizontal->setContentsMargins(0, 0, 0, 0);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    horizontal->addWidget(m_tabWidget);

    // The pages are added in TabNumber order, the same order showTab aims for when it puts a tab
    // back.
    buildEncodeTab();
    QWidget *pictureTab = addTabPage("PictureTab");
    auto *pictureRow = new QHBoxLayout(pictureTab);
    m_sensorVideoWin = new SensorVideoWin(pictureTab);
    m_sensorVideoWin->setObjectName(QStringLiteral("SensorVideoWidget"));
    m_sensorParamWin = new SensorParamSetWin(pictureTab);
    m_sensorParamWin->setObjectName(QStringLiteral("SensorParamWidge"));
    pictureRow->addWidget(m_sensorVideoWin, 1);
    pictureRow->addWidget(m_sensorParamWin, 1);
    buildOsdTab();
    QWidget *motionTab = addTabPage("MoveDetectionTab");
    auto *motionLayout = new QHBoxLayout(motionTab);
    motionLayout->setContentsMargins(9, 9, 9, 9);
    m_moveDetectionWin = new moveDetectionWin(motionTab);
    m_moveDetectionWin->setObjectName(QStringLiteral("DetectionVideoPlayWidget"));
    m_moveDetectionWin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_detectionParam = new DetectionParamConfig(motionTab);
    m_detectionParam->setObjectName(QStringLiteral("DetectionParameterWidget"));
    motionLayout->addWidget(m_moveDetectionWin, 1);
    motionLayout->addWidget(m_detectionParam, 1);

    QWidget *ddnsTab = addTabPage("DDNSTab");
    auto *ddnsGrid = new QGridLayout(ddnsTab);
    ddnsGrid->setObjectName(QStringLiteral("gridLayout_2"));
    m_ddnsWidget = new ddnsWidget(ddnsTab);
    m_ddnsWidget->setObjectName(QStringLiteral("ddnswidget"));
    ddnsGrid->addWidget(m_ddnsWidget, 0, 0);
    ddnsGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    ddnsGrid->setColumnStretch(0, 1);
    ddnsGrid->setColumnStretch(1, 1);

    // Without a registration no page of this name exists, so showTab finds nothing and returns,
    // whatever the device reports.
    if (DevConfigFrameRegistry::hasFaceDetection()) {
        QWidget *faceTab = addTabPage("FaceDetectionTab");
        auto *faceLayout = new QHBoxLayout(faceTab);
        m_faceVideoWin = DevConfigFrameRegistry::createFaceDetectionWindow(faceTab);
        m_faceVideoWin->setObjectName(QStringLiteral("faceDetectionVideoPlayWidget"));
        auto *faceScroll = new QScrollArea(faceTab);
        faceScroll->setObjectName(QStringLiteral("scrollArea_3"));
        faceScroll->setWidgetResizable(true);
        // Made without a parent because setWidget below hands it to the scroll area, which then
        // owns it.
        m_faceParamForm = DevConfigFrameRegistry::createFaceDetectionForm(nullptr);
        m_faceParamForm->setObjectName(QStringLiteral("faceDetectionParamWidget"));
        m_faceParamForm->resize(383, 514);
        faceScroll->setWidget(m_faceParamForm);
        faceLayout->addWidget(m_faceVideoWin, 1);
        faceLayout->addWidget(faceScroll, 1);
    }

    // The page is made first because the frame needs it as parent. If no frame comes back,
    // deleting the page also takes its tab out of the bar, and later showTab calls for this name
    // do nothing. The analysis tab below works the same way.
    QWidget *thermalTab = addTabPage("InfraredThermalConfigTab");
    m_thermalFrame = DevConfigFrameRegistry::createThermalFrame(thermalTab);
    if (m_thermalFrame) {
        auto *layout = new QVBoxLayout(thermalTab);
        layout->setContentsMargins(0, 9, 0, 9);
        m_thermalFrame->setObjectName(QStringLiteral("infraredThermalConfigWidget"));
        layout->addWidget(m_thermalFrame);
    } else {
        delete thermalTab;
    }

    QWidget *networkTab = addTabPage("NetWorkTab");
    auto *networkLayout = new QVBoxLayout(networkTab);
    auto *scroll = new QScrollArea(networkTab);
    scroll->setObjectName(QStringLiteral("scrollArea_2"));
    scroll->setWidgetResizable(true);
    // Parentless until setWidget passes it to the scroll area.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    contents->resize(776, 516);
    contents->setLayoutDirection(Qt::LeftToRight);
    auto *pair = new QHBoxLayout(contents);
    pair->setSpacing(0);
    m_networkWidget1 = new networkWidget(contents);
    m_networkWidget1->setObjectName(QStringLiteral("networkWidget1"));
    m_networkWidget2 = new networkWidget(contents);
    m_networkWidget2->setObjectName(QStringLiteral("networkWidget2"));
    pair->addWidget(m_networkWidget1, 1);
    pair->addWidget(m_networkWidget2, 1);
    pair->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    scroll->setWidget(contents);
    networkLayout->addWidget(scroll);

    QWidget *analysisTab = addTabPage("IntelligentAnalysisTab");
    m_analysisPage = DevConfigFrameRegistry::createAnalysisPage(analysisTab);
    if (m_analysisPage) {
        auto *layout = new QVBoxLayout(analysisTab);
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(0, margins.top(), 0, margins.bottom());
        m_analysisPage->setObjectName(QStringLiteral("intelligentAnalysisWidget"));
        layout->addWidget(m_analysisPage);
    } else {
        delete analysisTab;
    }
    m_tabWidget->setCurrentIndex(0);
}

void FormConfigSetWidget::initForm()
{
    // The order must match the TabNumber enum, since at() turns a number into a name and indexOf()
    // turns a name into a number. It has to be filled before showTab and initTranslation run, as
    // both look names up in it. A new tab needs its enum value and its name at the same place, and
    // a page with that object name.
    m_tabNames = QStringList { QStringLiteral("VideoCodeTab"), QStringLiteral("PictureTab"),
        QStringLiteral("OSDTab"), QStringLiteral("MoveDetectionTab"), QStringLiteral("DDNSTab"),
        QStringLiteral("FaceDetectionTab"), QStringLiteral("InfraredThermalConfigTab"),
        QStringLiteral("NetWorkTab"), QStringLiteral("IntelligentAnalysisTab") };
    setWidgetStyle(m_tabWidget, TabWidget1);
    // The network pages are the recorder frame's; here their tab never
    // shows.
    showTab(false, m_tabNames.at(NetWorkTab), QString());
    initTranslation();
    // Connected after the network tab is gone, so setting up the bar starts no load. Qt calls
    // slots in the order of connection: tabChangeSlot runs before slot_TabChanged.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &FormConfigSetWidget::tabChangeSlot);
    // Dropping an earlier connection first keeps a second run of this method from making each test
    // request fire twice.
    disconnect(m_ddnsWidget, &ddnsWidget::testDDNS, this, &FormConfigSetWidget::slot_TestDDNS);
    connect(m_ddnsWidget, &ddnsWidget::testDDNS, this, &FormConfigSetWidget::slot_TestDDNS);
    if (m_thermalFrame)
        m_thermalFrame->setTipParent(this);
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &FormConfigSetWidget::slot_TabChanged);
    connect(m_detectionParam, &DetectionParamConfig::signal_ClearArea, this,
        &FormConfigSetWidget::slot_ClearMoveDetectionArea);
    connect(m_sensorParamWin, &SensorParamSetWin::signal_SchemeSwitch, this,
        &FormConfigSetWidget::slot_SchemeSwitch);
    connect(m_sensorParamWin, &SensorParamSetWin::signal_SensorModeSwitch, this,
        &FormConfigSetWidget::slot_SensorModeSave);
    m_sensorVideoWin->initVideoWindow();
    m_osdParamWidget->setOsdLabelParent(m_osdVideoWin->parentWidget());
    m_osdParamWidget->setOsdVideoWin(m_osdVideoWin);
    // Signal to signal: the OSD page's notice of a changed device name is passed on to whoever
    // listens to this widget.
    connect(m_osdParamWidget, &OSDParamWidget::deviceNameUpdateByOsdSignal, this,
        &FormConfigSetWidget::deviceNameUpdateByOsdSignal);
    if (m_analysisPage)
        connect(m_analysisPage, &AnalysisConfigFrame::showMessageInfo, this,
            &FormConfigSetWidget::slot_showMessageInfo);
}

void FormConfigSetWidget::initTranslation()
{
    const struct {
        TabNumber tab;
        QString title;
    } titles[] = {
        { VideoCodeTab, QObject::tr("TK_VideoCode") },
        { PictureTab, QObject::tr("TK_FrontConfig") },
        { OSDTab, QObject::tr("TK_Osd") },
        { MoveDetectionTab, QObject::tr("TK_MotionDetection") },
        { DDNSTab, QObject::tr("DDNS") },
        { FaceDetectionTab, tr("Tk_FaceDetection") },
        { InfraredThermalConfigTab, QObject::tr("TK_InfraredThermal") },
        { IntelligentAnalysisTab, tr("TK_Analysis") },
    };
    // Matched by name because the place in the bar varies. A tab that is out of the bar is skipped
    // here and gets its title from showTab when it returns, so a changed title key must be changed
    // in updateTabsByAbility too. The network tab has no entry because it is not shown.
    for (const auto &entry : titles) {
        for (int i = 0; i < m_tabWidget->count(); ++i) {
            if (m_tabWidget->widget(i)->objectName() == m_tabNames.value(entry.tab))
                m_tabWidget->setTabText(i, entry.title);
        }
    }
    m_mainStreamWidget->setTitle(QObject::tr("TK_Mainstream"));
    m_subStreamWidget->setTitle(QObject::tr("TK_Secondarystream") + QLatin1Char('1'));
    m_thirdStreamWidget->setTitle(QObject::tr("TK_Secondarystream") + QLatin1Char('2'));
}

int FormConfigSetWidget::tabNumberOf(const QWidget *page) const
{
    // Gives -1 for a null page and also for a page whose name is not in the list.
    return page ? m_tabNames.indexOf(page->objectName()) : -1;
}

int FormConfigSetWidget::currentTabNumber() const
{
    return tabNumberOf(m_tabWidget->currentWidget());
}

void FormConfigSetWidget::showTab(bool isShown, const QString &name, const QString &title)
{
    // The search covers this widget's whole subtree, so it finds a page in the bar as well as one
    // that was taken out and parented directly to this widget.
    QWidget *page = findChild<QWidget *>(name);
    if (!page)
        return;
    const int index = m_tabWidget->indexOf(page);
    if (isShown) {
        // Already in the bar: it is neither moved nor retitled, so repeated calls leave the
        // current tab alone.
        if (index >= 0)
            return;
        // The tab number is the wanted place, cut to the end of the bar. With only the encode, OSD
        // and motion tabs up, DDNS (4) goes in at 3, and the picture tab (1) then goes in at 1.
        // Absent tabs are not allowed for: if the face tab stands at 3, DDNS lands after it at 4.
        // Code that needs to know which tab it has must therefore ask tabNumberOf, not the bar
        // index.
        const int position = m_tabNames.indexOf(name);
        m_tabWidget->insertTab(
            position > m_tabWidget->count() ? m_tabWidget->count() : position, page, title);
        return;
    }
    if (index < 0)
        return;
    // removeTab does not delete the page. Removing the current tab makes another one current, and
    // the resulting currentChanged runs slot_TabChanged from inside this call.
    m_tabWidget->removeTab(index);
    // Parenting the page here keeps it owned and lets the next showTab find it, while selectTab,
    // which searches below the tab widget, no longer does. The explicit hide stops it from
    // appearing together with this widget.
    page->setParent(this);
    page->hide();
}

// The parameters are judged together with m_curChannel and m_curDevice as they stand at this
// moment. With neither set, the base parameters alone decide and the analysis tab stays as it is.
void FormConfigSetWidget::setDeviceBaseParam(const OstrelGetDeviceBaseParamResponseMessage &baseParam)
{
    m_devBaseParam = baseParam;
    updateTabsByAbility();
}

// The intelligence-library answer for the current channel: false when the
// answer leaves the tab as it was.
bool FormConfigSetWidget::isAnalysisSupported(bool &isSupported) const
{
    OstrelGetIntelligenceLibInfoRequestMessage request;
    OstrelGetIntelligenceLibInfoResponseMessage response;
    // m_curChannel is used untested; the caller checks it first. A device that is not found only
    // leaves the CMUID empty.
    const OstrelDevice *device = KptClient::getInstance()->getDevicesById(m_curChannel->get_device_id());
    request.device_id = m_curChannel->get_device_id();
    request.setCMUID(device ? std::to_string(device->get_cmu_id()) : std::string());
    request.setChannelUID(m_curChannel->get_channel_uid());
    // The code and the response are read straight after the call, so the GUI thread waits here for
    // the answer.
    const int code = KPTClientDevIntManager::getInstance()->getIntelligenceLibInfo(request, response);
    if (code == 0) {
        // One enabled library is enough. A successful answer with an empty list counts as not
        // supported.
        isSupported = false;
        for (const ST_IntelligenceLibInfo &library : response.libraries)
            isSupported = isSupported || library.enable != 0;
        return true;
    }
    // This code is a definite no and takes the tab away. After other failures the result is false
    // and isSupported must not be used.
    if (code == kNotSupported) {
        isSupported = false;
        return true;
    }
    return false;
}

void FormConfigSetWidget::updateTabsByAbility()
{
    bool isFace = m_devBaseParam.face_detect_flag != 0;
    // Starts hidden; only the type code 14 branch below shows the row again.
    if (isFace && m_faceParamForm)
        m_faceParamForm->setExtraParamVisible(false);
    bool isThermal = m_devBaseParam.device_type_code == kThermalTypeCode;
    // For this type code the channel number decides. With the face flag set, channel 2 loses the
    // face tab, while channel 1 keeps it and also gets the extra parameter row.
    if (m_curChannel && m_devBaseParam.device_type_code == kFaceTypeCode) {
        std::string prefix;
        unsigned number = 0;
        KptClient::parseChannelUid(m_curChannel->get_channel_uid(), prefix, number);
        if (number == 2)
            isFace = false;
        else if (m_devBaseParam.face_detect_flag != 0 && m_faceParamForm)
            m_faceParamForm->setExtraParamVisible(true);
    }
    // Judged last because the device type overrides what the base parameters claim. These rules
    // only take tabs away: a recorder loses both the face and the thermal tab, types 16 and 18
    // just the face tab.
    if (m_curDevice) {
        const int type = m_curDevice->get_device_type_id();
        if (KptClient::isNVRDevice(type)) {
            isFace = false;
            isThermal = false;
        }
        if (KptClient::isDeviceType18(type) || KptClient::isDeviceType16(type))
            isFace = false;
    }
    showTab(isFace, m_tabNames.at(FaceDetectionTab), tr("Tk_FaceDetection"));
    showTab(isThermal, m_tabNames.at(InfraredThermalConfigTab), QObject::tr("TK_InfraredThermal"));
    if (m_devBaseParam.device_kind == kNoImageKind) {
        showTab(false, m_tabNames.at(DDNSTab), QString());
        showTab(false, m_tabNames.at(PictureTab), QString());
    } else {
        showTab(true, m_tabNames.at(DDNSTab), QObject::tr("DDNS"));
        showTab(true, m_tabNames.at(PictureTab), QObject::tr("TK_FrontConfig"));
    }
    // Without a channel or a clear answer the tab keeps the state it had, possibly from the
    // previous device.
    bool isSupported = false;
    if (m_curChannel && isAnalysisSupported(isSupported))
        showTab(isSupported, m_tabNames.at(IntelligentAnalysisTab), tr("TK_Analysis"));
}

void FormConfigSetWidget::selectTab(const QString &tabName)
{
    if (tabName.isEmpty())
        return;
    // Searches only below the tab widget, so the name of a tab that is out of the bar selects
    // nothing.
    QWidget *found = m_tabWidget->findChild<QWidget *>(tabName);
    // The name may belong to a widget inside a page: "ddnswidget" is not in the bar itself, but
    // its parent "DDNSTab" is, and that tab gets selected. Selecting the tab that is already
    // current emits no change and so loads nothing.
    for (QWidget *page = found; page; page = page->parentWidget()) {
        const int index = m_tabWidget->indexOf(page);
        if (index >= 0) {
            m_tabWidget->setCurrentIndex(index);
            return;
        }
    }
}

// A page on a tab that is not current is not visible, so only the window in view has its overlay
// moved. The face, thermal and analysis pointers can be null and are tested first.
void FormConfigSetWidget::refreshVideoOverlays()
{
    if (m_moveDetectionWin->isVisible())
        m_moveDetectionWin->refreshTransparentRect();
    if (m_faceVideoWin && m_faceVideoWin->isVisible())
        m_faceVideoWin->refreshTransparentRect();
    if (m_thermalFrame && m_thermalFrame->isVisible())
        m_thermalFrame->refreshOverlay();
    if (m_analysisPage && m_analysisPage->isVisible())
        m_analysisPage->refreshVideoOverlay();
}

void FormConfigSetWidget::treeItemDoubleClickedSlot(OstrelChannel *channel, Node node)
{
    if (!channel)
        return;
    // Borrowed, not owned: this widget never deletes the channel or the device.
    m_curChannel = channel;
    m_curChannelUid = channel->get_channel_uid();
    m_curDevice = KptClient::getInstance()->getDevicesById(channel->get_device_id());
    // Every tab's content now belongs to another channel until it loads.
    m_isTabLoaded.fill(false);
    // Forced, because the current tab may be the same as before while the channel is new. If the
    // device is unknown or the node is no channel, nothing loads now, but the channel stays stored
    // and the next tab change uses it.
    if (m_curDevice && node.object && KptClient::isChannelNode(node.key, node.type, node.count))
        loadCurrentTab(channel, true);
}

void FormConfigSetWidget::tabChangeSlot(int index)
{
    // When this runs from currentChanged, the index is already current, so QTabWidget emits
    // nothing more and no loop arises.
    m_tabWidget->setCurrentIndex(index);
}

void FormConfigSetWidget::slot_TabChanged(int index)
{
    // By the page's tab number, not its place in the bar: without the image
    // and DDNS tabs the motion page stands elsewhere, and its grid would
    // keep the previous channel's area.
    if (tabNumberOf(m_tabWidget->widget(index)) != MoveDetectionTab)
        slot_ClearMoveDetectionArea(false);
    // Not forced, unlike an activation from the tree.
    loadCurrentTab(m_curChannel, false);
    using Check = bool (FormConfigSetWidget::*)();
    // The first check that returns true ends the loop, and the ones after it do not run for this
    // tab change. Their order therefore sets which page goes first.
    for (Check check : { &FormConfigSetWidget::checkVideoCodeChange, &FormConfigSetWidget::checkSensorChange,
             &FormConfigSetWidget::checkDDNSChange, &FormConfigSetWidget::checkOsdChange }) {
        if ((this->*check)())
            break;
    }
}

// The argument is ignored: the panel's clear signal and a change to another tab both empty the
// whole drawn area. Only the window is changed; nothing is sent to the device from here.
void FormConfigSetWidget::slot_ClearMoveDetectionArea(bool)
{
    m_moveDetectionWin->setMotionArea({});
}
