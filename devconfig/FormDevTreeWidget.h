#pragma once

#include "BaseWidget.h"
#include "Node.h"

#include <OstrelDevice.h>
#include <OstrelOperatorType.h>
#include <OstrelOrga.h>

class ZqTreeView;

// The left side of the device configuration page: the current user's
// organizations (expanded), devices and the channels he holds the live-view
// channel privilege on. A click on a device or channel decides which kind of
// configuration the right side shows, shows or hides the right side, and
// hands the node on. Other pages pre-select a device or channel through
// locateDevice and locateChannel; before the tree is loaded (half a second
// after the first show) those are kept and applied then.
//
// The tree follows modified devices and organizations at once; added or
// deleted devices only at the next show. GUI thread only.
class FormDevTreeWidget : public BaseWidget
{
    Q_OBJECT

public:
    // The configuration kinds of deviceOrChannelConfigSignal.
    enum ConfigKind { ChannelConfig = 0, RecorderConfig = 1, OtherDeviceConfig = 2 };
    // Why the configuration area is hidden.
    enum HiddenReason { NoDevice = 0, DeviceAbnormal = 1 };

    explicit FormDevTreeWidget(QWidget *parent = nullptr);

    void locateDevice(QString deviceUid, QString tabName);
    // The caller makes sure the platform client knows the channel.
    void locateChannel(QString nodeKey, int channelId);

    ZqTreeView *treeView() const { return m_pTreeView; }
    bool isLoaded() const { return m_isLoaded; }
    bool isAreaShown() const { return m_isAreaShown; }

    // A device or channel in state 1 (online) or 5 (playing).
    static bool isUsableState(int state) { return state == 1 || state == 5; }
    // A device or channel node in a usable state (a channel's device known
    // to the platform client): its configuration can be shown.
    static bool isUsableNode(const Node &node);

signals:
    void treeItemDoubleClickedSignal(Node node, const QString &tabName);
    void showOrHideDevConfigAreaSignal(bool isShown, QString text);
    void deviceErrorInfoSignal();
    void deviceOrChannelConfigSignal(int kind);

public slots:
    void treeItemClickedSlot(Node node);
    void treeItemDoubleClickedSlot(Node node);
    void deviceInfoChangedSlot(OstrelDevice device, OstrelOperatorType type);
    void orgaInfoChangedSlot(OstrelOrga orga, OstrelOperatorType type);

protected:
    void doAfterWidgetShow() override;
    void showEvent(QShowEvent *event) override;
    void initTranslation() override;

private:
    void initTree();
    void loadDeviceNodes(const std::vector<OstrelDevice> &devices);
    void openNodeConfig(const Node &node, const QString &tabName);
    bool selectDeviceByUid(const QString &deviceUid, const QString &tabName);
    void selectChannelNode(const QString &key, int channelId, const QString &name);
    void connectSignals(bool isConnected);
    QString reasonText() const;

    ZqTreeView *m_pTreeView = nullptr;
    bool m_isRebuildPending = false;
    QString m_pendingDeviceUid;
    QString m_pendingTabName;
    QString m_pendingChannelKey;
    int m_nPendingChannelId = -99999;
    QString m_pendingChannelName;
    bool m_isAreaShown = true;
    HiddenReason m_hiddenReason = NoDevice;
    bool m_isLoaded = false;
};
