#pragma once

#include "BaseWidget.h"
#include "Node.h"

#include <OstrelGetDeviceBaseParamResponseMessage.h>

#include <QStringList>

#include <array>
#include <string>
#include <vector>

class AnalysisConfigFrame;
class ConfigVideoWin;
class DetectionParamConfig;
class FaceDetectionParamForm;
class OstrelChannel;
class OstrelChannelRequestMessage;
class OstrelDevice;
class OstrelGetSensorParamRequestMessage;
class OSDParamWidget;
class OSDVideoWin;
class VideoCodeInfoWidget;
class OstrelResponseMessage;
class QTabWidget;
class SensorParamSetWin;
class SensorVideoWin;
class ThermalConfigFrame;
class ZqMessageDialog;
class moveDetectionWin;
class ddnsWidget;
class networkWidget;

// The tabbed configuration area of one camera channel, held by the device
// information page while a camera channel is chosen. Its tabs are addressed
// by object name; a tab's place in tabNames() is its tab number for loading
// and applying, whatever its place in the tab bar. A tab is in the bar only
// while its page exists and the chosen device qualifies for it (base
// parameters and the intelligence-library answer). The network tab is built
// for the recorder frame's sake and never shown.
//
// Loading: an activation from the tree or a change of the current tab
// loads the current tab's page with chained asynchronous requests; one
// answer is awaited at a time, together with the tab it belongs to. An
// answer for another request or another tab is dropped; a refusal is shown
// as a warning toast, and "not supported" (-13) disables the page until its
// next load. Apply writes the current tab synchronously and shows a toast;
// a tab whose last load did not complete writes nothing. Leaving a tab with
// unsaved changes asks whether to save them.
//
// GUI thread only; answers arrive as posted events of type 1003.
class FormConfigSetWidget : public BaseWidget
{
    Q_OBJECT

public:
    enum TabNumber {
        VideoCodeTab = 0,
        PictureTab,
        OSDTab,
        MoveDetectionTab,
        DDNSTab,
        FaceDetectionTab,
        InfraredThermalConfigTab,
        NetWorkTab,
        IntelligentAnalysisTab,
        TabCount
    };

    explicit FormConfigSetWidget(QWidget *parent = nullptr);
    ~FormConfigSetWidget() override;

    // The time-out of the area's requests in seconds (0: the manager's
    // default); tests shorten it.
    static void setRequestTimeoutForTest(int seconds);
    // How long after a preview starts its picture is stretched to the
    // window; tests shorten it.
    static constexpr int kStretchDelayMs = 500;
    static void setStretchDelayForTest(int ms);
    static int stretchDelayMs();
    // How long after a save in debug mode the normal-mode question comes.
    static constexpr int kModePromptDelayMs = 100;

    void setDeviceBaseParam(const OstrelGetDeviceBaseParamResponseMessage &baseParam);
    void selectTab(const QString &tabName);
    void refreshVideoOverlays();
    void loadCurrentTab(OstrelChannel *channel, bool force);

    const QStringList &tabNames() const { return m_tabNames; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    ddnsWidget *ddnsPage() const { return m_ddnsWidget; }
    AnalysisConfigFrame *analysisPage() const { return m_analysisPage; }
    ThermalConfigFrame *thermalFrame() const { return m_thermalFrame; }
    ZqMessageDialog *ddnsSaveDialog() const { return m_ddnsSaveDialog; }
    moveDetectionWin *motionWindow() const { return m_moveDetectionWin; }
    DetectionParamConfig *motionPanel() const { return m_detectionParam; }
    ConfigVideoWin *faceWindow() const { return m_faceVideoWin; }
    FaceDetectionParamForm *faceForm() const { return m_faceParamForm; }
    SensorParamSetWin *sensorPage() const { return m_sensorParamWin; }
    SensorVideoWin *sensorVideo() const { return m_sensorVideoWin; }
    ZqMessageDialog *sensorSaveDialog() const { return m_sensorSaveDialog; }
    ZqMessageDialog *sensorModeDialog() const { return m_sensorModeDialog; }
    // The factory-restore prompt, made on the first restore click.
    ZqMessageDialog *restoreDialog() const { return m_restoreDialog; }
    // The encode pages: main stream, sub stream 1 and sub stream 2.
    VideoCodeInfoWidget *encodePage(int stream) const;
    ZqMessageDialog *videoCodeDialog() const { return m_videoCodeDialog; }
    ZqMessageDialog *osdSaveDialog() const { return m_osdSaveDialog; }
    OSDParamWidget *osdPage() const { return m_osdParamWidget; }
    OSDVideoWin *osdVideo() const { return m_osdVideoWin; }
    // The tab number of the current page, -1 without one.
    int currentTabNumber() const;

signals:
    void hideOrShowDefaultConfigSignal(bool isShown);
    void deviceNameUpdateByOsdSignal();

public slots:
    void treeItemDoubleClickedSlot(OstrelChannel *channel, Node node);
    void tabChangeSlot(int index);
    void slot_TabChanged(int index);
    void applyChangeSlot(bool checked = false);
    void slot_DDNSParamSave();
    void slot_DDNSCancel();
    void slot_OsdSave();
    void slot_OsdCancel();
    void slot_TestDDNS();
    void slot_ClearMoveDetectionArea(bool all = false);
    void slot_showMessageInfo(const QString &text, const int &isError);
    void setDetectionVideoStretchingSlot();
    void setFaceDetectionVideoStretchingSlot();
    void slot_SensorSave();
    void slot_SensorCancel();
    void slot_SchemeSwitch(int index);
    void slot_SensorModeSave();
    void slot_SwitchSensorMode();
    void slot_RefreshSensor();
    void slot_RestoreFactorySetting();
    void slot_ConfirmedRestoreFactory();
    void setSensorVideoStretchingSlot();
    void slot_VideoCodeSave();
    void slot_VideoCodeCancel();
    void setOSDVideoStretchingSlot();

protected:
    void initForm() override;
    void initTranslation() override;
    bool event(QEvent *event) override;

private:
    // One tab's loading and applying: what a load sends, and what Apply
    // writes. Pages of later tabs add their rows.
    struct TabActions {
        TabNumber tab;
        void (FormConfigSetWidget::*load)(OstrelChannel *channel, bool force);
        void (FormConfigSetWidget::*apply)();
    };
    // The handling of one answer class of the area's requests.
    struct AnswerAction {
        const char *className;
        void (FormConfigSetWidget::*handle)(OstrelResponseMessage &answer);
    };
    static const TabActions *actionsOf(int tab);

    void buildForm();
    QWidget *addTabPage(const char *name);
    void showTab(bool isShown, const QString &name, const QString &title);
    void updateTabsByAbility();
    bool isAnalysisSupported(bool &isSupported) const;
    int tabNumberOf(const QWidget *page) const;
    void toast(const QString &text, int kind);
    void sendRequest(OstrelChannelRequestMessage &request, OstrelChannel *channel, TabNumber tab);

    // Loads.
    void loadMotion(OstrelChannel *channel, bool force);
    void loadFaceDetection(OstrelChannel *channel, bool force);
    void prepareFaceWindow();
    void handleMotionParam(OstrelResponseMessage &answer);
    void handleFaceDetectParam(OstrelResponseMessage &answer);
    void loadDdns(OstrelChannel *channel, bool force);
    void loadThermal(OstrelChannel *channel, bool force);
    void loadAnalysis(OstrelChannel *channel, bool force);
    void loadSensor(OstrelChannel *channel, bool force);
    void handleSensorParam(OstrelResponseMessage &answer);
    void fillSensorRequest(OstrelGetSensorParamRequestMessage &request, int schemeIndex) const;
    void reReadSensor();
    void finishSensorPrompt(bool isSave);
    void handleDdnsProviders(OstrelResponseMessage &answer);
    void handleDdnsParam(OstrelResponseMessage &answer);
    void buildEncodeTab();
    void buildOsdTab();
    void loadEncode(OstrelChannel *channel, bool force);
    void handleEncodeAbility(OstrelResponseMessage &answer);
    void handleEncodeParam(OstrelResponseMessage &answer);
    void handleAudioAbility(OstrelResponseMessage &answer);
    // Gives the encode pages the last loaded streams and ability.
    void fillEncodePages(const std::vector<OstrelAudioEncodeType> *audio);
    void loadOsd(OstrelChannel *channel, bool force);
    void handleOsdAbility(OstrelResponseMessage &answer);
    void handleOsdParam(OstrelResponseMessage &answer);

    // Writes and leave checks.
    void applyEncode();
    void applyOsd();
    void applyMotion();
    void applyFaceDetection();
    void applyDdns();
    void applyThermal();
    void applyAnalysis();
    void applySensor();
    bool checkVideoCodeChange();
    bool checkSensorChange();
    bool checkDDNSChange();
    bool checkOsdChange();
    void prompt(ZqMessageDialog *dialog, const QString &title, const QString &text,
        void (FormConfigSetWidget::*onConfirm)(), void (FormConfigSetWidget::*onCancel)());

    QTabWidget *m_tabWidget = nullptr;
    moveDetectionWin *m_moveDetectionWin = nullptr;
    DetectionParamConfig *m_detectionParam = nullptr;
    ConfigVideoWin *m_faceVideoWin = nullptr;
    FaceDetectionParamForm *m_faceParamForm = nullptr;
    ddnsWidget *m_ddnsWidget = nullptr;
    networkWidget *m_networkWidget1 = nullptr;
    networkWidget *m_networkWidget2 = nullptr;
    ThermalConfigFrame *m_thermalFrame = nullptr;
    AnalysisConfigFrame *m_analysisPage = nullptr;
    SensorVideoWin *m_sensorVideoWin = nullptr;
    SensorParamSetWin *m_sensorParamWin = nullptr;
    VideoCodeInfoWidget *m_mainStreamWidget = nullptr;
    VideoCodeInfoWidget *m_subStreamWidget = nullptr;
    VideoCodeInfoWidget *m_thirdStreamWidget = nullptr;
    // The channel's streams and encode ability as last loaded.
    std::vector<OstrelVideoEncodeChannel> m_encodeChannels;
    std::vector<OstrelVideoAbilityParam> m_videoAbilities;
    OSDVideoWin *m_osdVideoWin = nullptr;
    OSDParamWidget *m_osdParamWidget = nullptr;
    // The image page must be read again, for this scheme, before it is next
    // left (set by a scheme switch).
    bool m_sensorReloadPending = false;
    int m_sensorSchemeIndex = -1;

    QStringList m_tabNames;
    OstrelChannel *m_curChannel = nullptr;
    std::string m_curChannelUid;
    OstrelDevice *m_curDevice = nullptr;
    int m_loadedTab = 0;
    long m_requestId = 0;
    // The tab the awaited answer belongs to.
    int m_requestTab = -1;
    // Per tab: whether its last load for the current channel completed.
    std::array<bool, TabCount> m_isTabLoaded {};
    OstrelGetDeviceBaseParamResponseMessage m_devBaseParam;

    ZqMessageDialog *m_videoCodeDialog = nullptr;
    ZqMessageDialog *m_sensorSaveDialog = nullptr;
    ZqMessageDialog *m_sensorModeDialog = nullptr;
    ZqMessageDialog *m_ddnsSaveDialog = nullptr;
    ZqMessageDialog *m_osdSaveDialog = nullptr;
    ZqMessageDialog *m_restoreDialog = nullptr;
};
