#pragma once

#include "BaseWidget.h"

#include <Node.h>
#include <OstrelDevice.h>
#include <OstrelDeviceShowType.h>
#include <OstrelGroup.h>
#include <OstrelMessages.h>
#include <OstrelOperatorType.h>

#include <QVector>

#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QTimer;
class QVBoxLayout;
class ZqTreeView;

// The tree of organizations, devices and channels from which the operator
// starts live video: the current user's devices from the platform client's
// caches, a name search, and the context actions (stream choice, play all,
// close all, device configuration). It turns double clicks and actions into
// signals carrying channel ids, marks the channel of the selected video
// window and follows the device and organization changes the platform client
// announces. The tree is filled at the first show. GUI thread only.
class DeviceWidget : public BaseWidget
{
    Q_OBJECT

public:
    // Play all takes at most this many channels below the chosen node.
    static constexpr int kMaxPlayAllChannels = 64;
    static constexpr int kToolTipDelayMs = 5000;
    // The node state whose icon shows a playing channel.
    static constexpr int kPlayingState = 5;

    explicit DeviceWidget(QWidget *parent = nullptr);

    // Filter kinds; set them before the first show. Device kinds are those of
    // KptClient::filterDevices, except 5: the devices that have
    // face-comparison parameters. Channel kind 4 shows every channel; others
    // are KptClient::filterDeviceChannels' show types.
    void setDeviceShowType(int type) { m_deviceShowType = type; }
    int deviceShowType() const { return m_deviceShowType; }
    void setChannelShowType(int type) { m_channelShowType = type; }
    int channelShowType() const { return m_channelShowType; }
    void setMultiSelection(bool isMulti);
    void showSearch(bool isShown);
    void getAllNodes(QVector<Node> &nodes) const;
    ZqTreeView *treeView() const { return m_treeView; }

    void initTranslation() override;
    void doAfterWidgetShow() override;

signals:
    // streamId: 1 main stream, 2 first sub stream, 3 second sub stream.
    void changeStream(int streamId, int channelId);
    void startPlay(QVector<int> channelIds);
    void stopPlay(QVector<int> channelIds);
    void doubleClickedPlay(int channelId);

public slots:
    void slot_treeItemDoubleClicked(Node node);
    void slot_deviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    void slot_orgaInfoChanged(OstrelOrga orga, OstrelOperatorType type);
    void slot_winSelected(QString p_strChannelUID);
    void slot_updateDeviceTree(OstrelDeviceShowType type);
    void slot_updateDeviceTree();
    void slot_stream1();
    void slot_stream2();
    void slot_stream3();
    void slot_playAll();
    void slot_closeAll();
    void slotUpdateTreeTootip();
    void slotSearchTextChanged(QString text);
    void slot_devConfig();
    // A live window began or ceased to show the channel: its icon follows.
    void slot_channelPlayingChanged(int channelId);
    // The tool box's search button.
    void setSearchVisible(bool isVisible) { showSearch(isVisible); }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Opens the context menu; tests look at the menu instead.
    virtual void execMenu(QMenu &menu, const QPoint &globalPos);

private:
    void createActions();
    void translateActions();
    void fillTree();
    // Narrows a device list by the device filter kind.
    void narrowDevices(std::vector<OstrelDevice> &devices) const;
    void buildDeviceNodes(const std::vector<OstrelDevice> &devices, QVector<Node> &nodes) const;
    void emitStream(int streamId);

    QVBoxLayout *m_layout = nullptr;
    QLineEdit *m_lineEditSearch = nullptr;
    ZqTreeView *m_treeView = nullptr;
    int m_deviceShowType = 0;
    int m_channelShowType = 4;
    QAction *m_actionMainStream = nullptr;
    QAction *m_actionSubStream1 = nullptr;
    QAction *m_actionSubStream2 = nullptr;
    QAction *m_actionPlayAll = nullptr;
    QAction *m_actionCloseAll = nullptr;
    QAction *m_actionDevConfig = nullptr;
    int m_menuChannelId = 0;
    QVector<int> m_menuChannelIds;
    Node m_menuNode;
    QTimer *m_toolTipTimer = nullptr;
    bool m_isFilled = false;
};
