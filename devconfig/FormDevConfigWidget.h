#pragma once

#include "BaseWidget.h"
#include "Node.h"

#include <OstrelChannel.h>
#include <OstrelDevice.h>
#include <OstrelGetDeviceBaseParamResponseMessage.h>

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <vector>

class FormConfigSetWidget;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class RecorderConfigFrame;

// The right side of the device configuration page: the chosen device's or
// channel's base parameters (asked for asynchronously on every choice), its
// name with Edit/Save and Cancel, the firmware upgrade entry when the device
// reports its upgrade port, a link to the device's own web pages, and the
// configuration frame of the chosen kind with Apply, restore and Refresh.
//
// Every value the device or platform sends is shown as plain text. A rename
// changes the platform client's cache and is announced to every tree. The
// web link check sends the device's login form without credentials and
// links only to the device's own address.
//
// GUI thread only; answers arrive as posted events of type 1003.
class FormDevConfigWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormDevConfigWidget(QWidget *parent = nullptr);
    ~FormDevConfigWidget() override;

    // The delays of the web link check (start after an answer; judging a
    // form B device's silence) and the base-parameter request's time-out;
    // tests shorten them.
    static constexpr int kWebLinkStartMs = 500;
    static constexpr int kWebJudgeMs = 500;
    static constexpr int kWebConnectTimeoutMs = 3000;
    static void setIntervalsForTest(int webLinkStartMs, int webJudgeMs, int requestTimeoutSeconds);

    const Node &currentNode() const { return m_objNode; }
    QWidget *upgradeDialog() const { return m_pUpgradeDialog; }
    RecorderConfigFrame *recorderFrame() const { return m_pRecorderFrame; }
    FormConfigSetWidget *configArea() const { return m_pConfigArea; }
    QUrl webLinkUrl() const { return m_objWebUrl; }
    QTcpSocket *webSocket() const { return m_pWebSocket; }
    // The web port the last check connected to.
    int webPort() const { return m_objBaseParam.port; }
    // How many receivers the restore signal has (the configuration frame
    // connected for the current kind, if it restores).
    int restoreReceiverCount() const;

signals:
    void treeItemDoubleClickedSignal(OstrelChannel *channel, Node node);
    void restoreFactorySettingSignal();

public slots:
    void treeItemDoubleClickedSlot(Node node, const QString &tabName = QString());
    void refreshDevParamSlot();
    bool initUrlSlot();
    void networkConnectSuccessSlot();
    void readNetworkDataSlot();
    void deviceOrChannelConfigSlot(int kind);
    void hideOrShowDefaultConfigSlot(bool isShown);
    void restoreFactorySettingSlot();
    void readNetworkDataJudgeSlot();
    void deviceUpgradeSlot(bool checked = false);
    void deviceNameEditSlot(bool checked = false);
    void deviceNameCancelSlot(bool checked = false);
    void deviceUpgradeCloseSlot();
    void deviceNameUpdateByOsdSlot();

protected:
    void initForm() override;
    void initTranslation() override;
    bool event(QEvent *event) override;

private:
    void buildForm();
    void clearDeviceInfo();
    void handleBaseParam(const OstrelGetDeviceBaseParamResponseMessage &answer);
    void showBaseParam(const OstrelGetDeviceBaseParamResponseMessage &answer);
    void detectUpgradePort();
    void handleUpgradePort(const class OstrelDetectDeviceUpdatePortResponseMessage &answer);
    void rewireConfigArea(int kind);
    void leaveEditing();
    void setTitleCaptions();
    int nodeKind() const;
    OstrelDevice *linkDevice() const;
    void initWebLink();
    void dropWebSocket();
    void showWebLink(const QUrl &target);
    void openWebLink();
    void toast(const QString &text, int kind);

    // Form.
    QLabel *m_pBaseInfoLabel = nullptr;
    QPushButton *m_pEditButton = nullptr;
    QPushButton *m_pCancelButton = nullptr;
    QPushButton *m_pUpgradeButton = nullptr;
    QWidget *m_pLinkWebWidget = nullptr;
    QLabel *m_pLinkWebLabel = nullptr;
    QLabel *m_pIpLabel = nullptr;
    QLabel *m_pIpValue = nullptr;
    QLabel *m_pIdLabel = nullptr;
    QLabel *m_pIdValue = nullptr;
    QLabel *m_pTypeLabel = nullptr;
    QLabel *m_pTypeValue = nullptr;
    QLabel *m_pProductModelLabel = nullptr;
    QLabel *m_pProductModelValue = nullptr;
    QLabel *m_pHardwareLabel = nullptr;
    QLabel *m_pHardwareValue = nullptr;
    QLabel *m_pSoftwareLabel = nullptr;
    QLabel *m_pSoftwareValue = nullptr;
    QLabel *m_pNameLabel = nullptr;
    QLineEdit *m_pNameEdit = nullptr;
    QLabel *m_pSerialLabel = nullptr;
    QLabel *m_pSerialValue = nullptr;
    QHBoxLayout *m_pFrameLayout = nullptr;
    FormConfigSetWidget *m_pConfigArea = nullptr;
    RecorderConfigFrame *m_pRecorderFrame = nullptr;
    QPushButton *m_pDefaultButton = nullptr;
    QPushButton *m_pCopyToButton = nullptr;
    QPushButton *m_pApplyButton = nullptr;
    QPushButton *m_pRefreshButton = nullptr;

    // State.
    Node m_objNode;
    OstrelChannel *m_pChannel = nullptr;
    OstrelDevice *m_pDevice = nullptr;
    std::vector<OstrelChannel> m_deviceChannels;
    OstrelGetDeviceBaseParamResponseMessage m_objBaseParam;
    long m_nReqHandle = 0;
    QString m_pendingTabName;
    bool m_isEditing = false;
    QString m_savedName;
    bool m_isUpgradeAvailable = false;
    bool m_isWebLinkAvailable = false;
    QPointer<QWidget> m_pUpgradeDialog;
    QList<QMetaObject::Connection> m_frameConnections;

    QPointer<QTcpSocket> m_pWebSocket;
    QPointer<QTcpSocket> m_pJudgedSocket;
    bool m_isWebReplied = false;
    QUrl m_objWebUrl;
};
