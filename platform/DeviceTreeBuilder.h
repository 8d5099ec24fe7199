#pragma once

#include "ClientCache.h"

#include <Node.h>
#include <OstrelArchiveGroup.h>
#include <OstrelLocalMap.h>
#include <OstrelPersonGroup.h>

#include <QList>
#include <QString>
#include <QVector>

class KptClient;

// Turns the client's cached records into tree nodes: keys, icons, names,
// tips, types and flags, in the order the trees show them. Node objects
// point into the client's caches. Reads only; GUI thread.
class DeviceTreeBuilder
{
public:
    explicit DeviceTreeBuilder(const KptClient &client);

    static QString nodeIcon(int type, int state);

    void organizeDevicesNodes(QVector<Node> &nodes, const std::vector<OstrelDevice> &devices,
        const ClientCache::ChannelVectors &channels, int channelPrivilegeId) const;
    void appendOrgaNode(QVector<Node> &nodes, OstrelGroup *group) const;
    // Group nodes keyed by code ("001" for none), ascending; a later group
    // with the same key replaces an earlier one.
    static void appendGroupNodes(QVector<Node> &nodes, const QList<OstrelPersonGroup> &groups);
    static void appendGroupNodes(QVector<Node> &nodes, const QList<OstrelArchiveGroup> &groups, int nodeType);
    static void appendMapNodes(QVector<Node> &nodes, const std::vector<OstrelLocalMap> &maps);
    // Indented organization items ("--" per level below the root).
    static void appendOrgaItem(QVector<Node> &items, OstrelGroup *group);

private:
    QString deviceTip(const OstrelDevice &device, const QString &name) const;
    void appendSingleChannelLeaf(QVector<Node> &nodes, const OstrelDevice &device, const QString &key,
        const std::vector<OstrelChannel> &channels, int channelPrivilegeId) const;
    void appendDeviceWithChannels(QVector<Node> &nodes, const OstrelDevice &listed, const QString &key,
        const std::vector<OstrelChannel> &channels, int channelPrivilegeId) const;

    const KptClient &m_client;
    // Tip texts, translated once per builder.
    const QString m_typeLabel;
    const QString m_nameLabel;
    const QString m_ipLabel;
    const QString m_unknownType;
    const QString m_onlineLabel;
};
