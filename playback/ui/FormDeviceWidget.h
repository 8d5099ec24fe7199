#pragma once

#include <OstrelMessages.h>

#include <QVector>
#include <QWidget>

#include "Node.h"

class ZqTreeView;

// The checkable channel tree of the playback page: the current user's
// channels that may be played back (channel privilege 2) under their
// organizations. Check changes become addChannel (ids newly checked,
// ascending), deleteChannel (ids unchecked) and clearAllChannel (nothing
// checked any more); checks are limited to the windows of the layout. It
// follows the playback windows: a closed window unchecks its channel, a
// selected one highlights it. A checked channel whose playback right the
// platform takes away is unchecked (deleteChannel) with its node gone.
// GUI thread only.
class FormDeviceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FormDeviceWidget(QWidget *parent = nullptr);

    ZqTreeView *treeView() const { return m_treeView; }
    QVector<int> checkedChannelIds() const { return m_vecChannelId; }

    // The channel a node stands for (a channel node, or a single-channel
    // device shown as a leaf); 0 for other nodes.
    static bool isChannelNode(const Node &node);

signals:
    void addChannel(const QVector<int> &channelIds);
    void deleteChannel(const QVector<int> &channelIds);
    void clearAllChannel();
    void checkedCountIsFull();

public slots:
    void setTreeCheckable(bool checkable);
    void slot_selectedItems(const QVector<Node> &nodes);
    void slot_selectedLayoutMode(int mode);
    void slot_resetNodesChecked();
    void slot_cancelCheckedByChannelId(const int &channelId);
    void slot_winSelected(const QString &channelUid);
    void slot_treeEnabled(const bool &enabled);
    void slot_DeviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    void slot_privilegesRevoked(const OstrelRevokedChannelList &channels);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUserNodes(QVector<Node> &nodes, const std::vector<OstrelDevice> &devices) const;

    ZqTreeView *m_treeView;
    QVector<int> m_vecChannelId;
    bool m_bFirstShow = true;
    bool m_bFilled = false;
};
