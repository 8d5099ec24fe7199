/*
 * Turns ticked tree nodes into uid lists keyed by login handle, going from node to channel to
 * device to server through the two platform singletons. A node that fails a step is skipped and
 * the walk goes on; only a slow node ends it early.
 */
#include "TickedChannels.h"

#include <KPTClientAIManager.h>
#include <KptClient.h>

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

TickedChannels::Result TickedChannels::collect(const QVector<Node> &nodes, YXAChannelMap &map, qint64 nodeTimeLimitMs)
{
    map.clear();
    if (nodes.isEmpty())
        return NothingTicked;
    KptClient *client = KptClient::getInstance();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    QElapsedTimer clock;
    for (const Node &node : nodes) {
        clock.restart();
        if (KptClient::isIPCDevice(node.type)) {
            OstrelChannel *channel = client->getChannelById(node.id);
            OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
            if (device) {
                // -1: no such server; 0 is never a login handle.
                const int handle = manager->getYXAServerHandle(device->get_yxa_id());
                if (handle == -1 || handle == 0) {
                    qWarning() << "TickedChannels: no analysis server login for"
                               << QString::fromStdString(channel->get_channel_name());
                } else {
                    // The entry is created only once the handle is known to be good, so no list in
                    // the map stays empty.
                    std::vector<std::string> &uids = map[handle];
                    if (std::find(uids.begin(), uids.end(), channel->get_channel_uid()) == uids.end())
                        uids.push_back(channel->get_channel_uid());
                }
            }
        }
        // Checked after the node's work: a slow look-up is not interrupted, and its channel is
        // already in the map.
        if (clock.elapsed() > nodeTimeLimitMs) {
            qWarning() << "TickedChannels: the device tree took too long";
            return TimedOut;
        }
    }
    return map.isEmpty() ? NoServer : Collected;
}
