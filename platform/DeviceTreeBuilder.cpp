/*
 * Turns organizations, devices, channels, groups and maps into flat lists of tree nodes. For
 * devices the nesting shows in the key: the organization code, then the device id, then the
 * channel id. organizeDevicesNodes sends each device down one of two paths, a single leaf or a
 * device node followed by its channel nodes. Many nodes carry the client's own record in object,
 * so they can be used only as long as that record lives.
 */
#include "DeviceTreeBuilder.h"

#include "KptClient.h"

#include <QCoreApplication>
#include <QDebug>

#include <array>
#include <map>

namespace {

// Stored names may be translation keys (the root organization's is); other
// names come back unchanged.
QString translated(const std::string &text)
{
    return QCoreApplication::translate("QObject", text.c_str());
}

QString translated(const char *key)
{
    return QCoreApplication::translate("QObject", key);
}

// Icon families: the images for states 0, 1, 2 and 5, then any other state.
struct IconFamily {
    const char *offline;
    const char *online;
    const char *state2;
    const char *playing;
    const char *other;
};

#define LV ":images/default/liveview/"
const IconFamily kOrganization { LV "tree_organization.png", LV "tree_organization.png",
    LV "tree_organization.png", LV "tree_organization.png", LV "tree_organization.png" };
const IconFamily kMap { ":images/default/map/label_map.png", ":images/default/map/label_map.png",
    ":images/default/map/label_map.png", ":images/default/map/label_map.png",
    ":images/default/map/label_map.png" };
const IconFamily kCamera { LV "ip_camera_offline.png", LV "ip_camera.png", LV "dvr_noChannel.png",
    LV "ip_camera_play.png", LV "ip_camera_unusable.png" };
const IconFamily kOnvif { LV "ip_camera_offline.png", LV "ip_camera.png", LV "ip_camera_unusable.png",
    LV "ip_camera_play.png", LV "ip_camera_unusable.png" };
const IconFamily kFisheye { LV "fishCamera_offline.png", LV "fishCamera.png", LV "ip_camera_unusable.png",
    LV "ip_camera_play.png", LV "ip_camera_unusable.png" };
const IconFamily kRecorder { LV "dvr_offline.png", LV "dvr.png", LV "dvr_unusable.png", LV "dvr_unusable.png",
    LV "dvr_unusable.png" };
const IconFamily kDome { LV "ip_dome_offline.png", LV "ip_dome.png", LV "ip_dome_unusable.png",
    LV "ip_dome_play.png", LV "ip_dome_unusable.png" };
const IconFamily kTemperature { LV "ip_bodyTemperature_offline.png", LV "ip_bodyTemperature.png",
    LV "ip_bodyTemperature_unusable.png", LV "ip_bodyTemperature_unusable.png",
    LV "ip_bodyTemperature_unusable.png" };
const IconFamily kFace { LV "face_offline.png", LV "face_online.png", LV "face_unusable.png",
    LV "face_playing.png", LV "face_unusable.png" };
const IconFamily kUnknown { LV "unknown_offline.png", LV "unknown_online.png", LV "unknown_unusable.png",
    LV "unknown_playing.png", LV "unknown_unusable.png" };
#undef LV

// The icon paths as shared strings, made once: a tree of many thousand
// nodes then copies references instead of allocating a path per node.
using IconSet = std::array<QString, 5>; // states 0, 1, 2, 5, other

const std::map<int, IconSet> &iconSets()
{
    // Filled on the first call; C++ runs this initialization once even with several threads.
    // Copying a QString out of it later only raises a reference count.
    static const std::map<int, IconSet> sets = [] {
        // Besides device and channel types this holds the tree's own 0 (organization), 1001
        // (group) and 1000 (map).
        const std::map<int, const IconFamily *> families { { 0, &kOrganization }, { 1001, &kOrganization },
            { 1, &kCamera }, { 11, &kCamera }, { 13, &kCamera }, { 2, &kRecorder }, { 3, &kRecorder },
            { 5, &kRecorder }, { 7, &kRecorder }, { 10, &kRecorder }, { 4, &kDome }, { 6, &kOnvif },
            { 9, &kFisheye }, { 14, &kTemperature }, { 15, &kFace }, { 16, &kFace }, { 18, &kFace },
            { 999, &kUnknown }, { 1000, &kMap } };
        std::map<int, IconSet> made;
        for (const auto &entry : families) {
            const IconFamily &f = *entry.second;
            made[entry.first] = { QString::fromLatin1(f.offline), QString::fromLatin1(f.online),
                QString::fromLatin1(f.state2), QString::fromLatin1(f.playing), QString::fromLatin1(f.other) };
        }
        return made;
    }();
    return sets;
}

template <typename Group> QString groupCode(const Group &group)
{
    // A group without a code gets the key "001". Two such groups share that key in appendGroups,
    // and the later one is kept.
    const QString code = QString::fromStdString(group.get_code());
    return code.isEmpty() ? QStringLiteral("001") : code;
}

// Group nodes keyed by code, collected by key so that they come out in
// ascending key order and a later group replaces an earlier one of the
// same key.
template <typename Group, typename Privilege>
void appendGroups(QVector<Node> &nodes, const QList<Group> &groups, int nodeType, Privilege privilegeOf)
{
    // String order puts a code ahead of the longer codes that begin with it: "001", "001002",
    // "002".
    QMap<QString, Node> byKey;
    for (const Group &group : groups) {
        Node node;
        node.key = groupCode(group);
        node.icon = DeviceTreeBuilder::nodeIcon(1001, 1);
        node.name = translated(group.get_group_name());
        node.id = group.get_id();
        node.privilege = privilegeOf(group);
        node.type = nodeType;
        byKey.insert(node.key, node);
    }
    for (const Node &node : byKey)
        nodes.append(node);
}

} // namespace

QString DeviceTreeBuilder::nodeIcon(int type, int state)
{
    auto it = iconSets().find(type);
    if (it == iconSets().end()) {
        qDebug() << "unkonw noteType " << type;
        return QString();
    }
    const IconSet &icons = it->second;
    // The slot is not the state number: state 5 sits in slot 3, and states such as 3 and 4 take
    // slot 4. A type 1 camera in state 3 thus gets ip_camera_unusable.png.
    switch (state) {
    case 0:
        return icons[0];
    case 1:
        return icons[1];
    case 2:
        return icons[2];
    case 5:
        return icons[3];
    default:
        return icons[4];
    }
}

// Translates the tooltip labels once per builder, which keeps the language in force when it was
// made. QT_TRANSLATE_NOOP only marks a key for the extraction tool; translated() does the lookup.
DeviceTreeBuilder::DeviceTreeBuilder(const KptClient &client)
    : m_client(client)
    , m_typeLabel(translated(QT_TRANSLATE_NOOP("QObject", "TK_DevType")) + QLatin1Char(':'))
    , m_nameLabel(
          QLatin1Char('\n') + translated(QT_TRANSLATE_NOOP("QObject", "TK_DevName")) + QLatin1Char(':'))
    , m_ipLabel(
          QLatin1Char('\n') + translated(QT_TRANSLATE_NOOP("QObject", "TK_IpAddress")) + QLatin1Char(':'))
    , m_unknownType(translated(QT_TRANSLATE_NOOP("QObject", "TK_Unknown")))
    , m_onlineLabel(QLatin1Char('\n') + translated(QT_TRANSLATE_NOOP("QObject", "TK_Online"))
          + QLatin1Char('/') + translated(QT_TRANSLATE_NOOP("QObject", "TK_PageTotalSize"))
          + QLatin1Char(':'))
{
}

QString DeviceTreeBuilder::deviceTip(const OstrelDevice &device, const QString &name) const
{
    const OstrelDeviceType *type = m_client.getDeviceTypeByCode(device.get_device_type_id());
    const QString typeName = type ? translated(type->get_device_type_name()) : m_unknownType;
    return m_typeLabel + typeName + m_nameLabel + name + m_ipLabel
        + QString::fromStdString(device.get_device_ip());
}

// Appends to whatever nodes already holds. A channelPrivilegeId of 0 skips the privilege test. The
// given map, which may be a filtered one, decides which channels count; the records the nodes
// point to come from the client.
void DeviceTreeBuilder::organizeDevicesNodes(QVector<Node> &nodes, const std::vector<OstrelDevice> &devices,
    const ClientCache::ChannelVectors &channels, int channelPrivilegeId) const
{
    static const std::vector<OstrelChannel> kNoChannels;
    nodes.reserve(nodes.size() + int(devices.size()) * 5); // a device and four channels, as most have
    for (const OstrelDevice &device : devices) {
        const OstrelGroup *orga = m_client.getOrgaInfoById(device.get_group_id());
        if (!orga) {
            qCritical() << "DeviceWidget::initDeviceTree device miss gourp! "
                        << QString::fromStdString(device.get_device_name()) << device.get_id()
                        << device.get_group_id();
            continue;
        }
        // Device 15 in organization "001002" gets "001002#15"; a node for its channel 240 gets
        // "001002#15#240".
        const QString key = QString::fromStdString(orga->get_group_code()) + QLatin1Char('#')
            + QString::number(device.get_id());
        auto found = channels.find(device.get_id());
        const std::vector<OstrelChannel> &deviceChannels
            = found == channels.end() ? kNoChannels : found->second;
        // The count is that of the given map, so an IPC device filtered down to one channel
        // becomes a leaf. A device of another kind takes the second path even with one channel or
        // none.
        if (KptClient::isIPCDevice(device.get_device_type_id()) && deviceChannels.size() < 2) {
            appendSingleChannelLeaf(nodes, device, key, deviceChannels, channelPrivilegeId);
        } else {
            appendDeviceWithChannels(nodes, device, key, deviceChannels, channelPrivilegeId);
        }
    }
}

// A single-channel device shown as one leaf that stands for its channel.
void DeviceTreeBuilder::appendSingleChannelLeaf(QVector<Node> &nodes, const OstrelDevice &device,
    const QString &key, const std::vector<OstrelChannel> &channels, int channelPrivilegeId) const
{
    Node node;
    node.key = key;
    node.name = QString::fromStdString(device.get_device_name());
    node.type = device.get_device_type_id();
    node.tip = deviceTip(device, node.name);
    // For type 13 with one channel, the channel's type picks the image; the state is still the
    // device's.
    const int iconType
        = node.type == 13 && channels.size() == 1 ? channels.front().get_channel_type_id() : node.type;
    node.icon = nodeIcon(iconType, device.get_device_state());
    node.id = device.get_id(); // kept for a device without channels
    if (!channels.empty()) {
        const OstrelChannel &first = channels.front();
        // Tested before the cache lookup, so a channel without the privilege is dropped with no
        // error logged. A device with no channels skips this test and is shown whatever privilege
        // is asked.
        if (channelPrivilegeId != 0 && !m_client.hasChannelPrivilege(first.get_id(), channelPrivilegeId))
            return;
        OstrelChannel *cached = m_client.getChannelById(first.get_id());
        if (!cached) {
            qCritical() << "mis channel info in cache!" << first.get_id();
            return;
        }
        node.object = cached;
        // From here the leaf stands for the channel: device 15 with channel 240 has id 240, though
        // its key still ends in 15 and its type stays the device's.
        node.id = first.get_id();
        node.checked = cached->get_channel_state() == 1;
    }
    nodes.append(node);
}

void DeviceTreeBuilder::appendDeviceWithChannels(QVector<Node> &nodes, const OstrelDevice &listed,
    const QString &key, const std::vector<OstrelChannel> &channels, int channelPrivilegeId) const
{
    // object must point to the client's record, not to an element of the caller's vector, which
    // may be gone while the node is still in use.
    OstrelDevice *device = m_client.getDevicesById(listed.get_id());
    if (!device) {
        qWarning() << "KptClient::organizeDevicesNodes device " << listed.get_id() << " not find!";
        return;
    }
    Node deviceNode;
    deviceNode.key = key;
    deviceNode.name = QString::fromStdString(device->get_device_name());
    deviceNode.id = device->get_id();
    deviceNode.type = device->get_device_type_id();
    deviceNode.object = device;
    deviceNode.count = int(channels.size());
    deviceNode.icon = nodeIcon(deviceNode.type == 13 ? 14 : deviceNode.type, device->get_device_state());
    deviceNode.tip = deviceTip(*device, deviceNode.name);

    const int insertAt = nodes.size();
    // In this case the channel still counts for the online total and for showing the device, but
    // gets no node of its own.
    const bool hidesLoneChannel = !KptClient::isIPCDevice(deviceNode.type)
        && (device->get_device_state() == 3 || device->get_device_state() == 4) && channels.size() == 1;
    int online = 0;
    bool builtChannel = false;
    bool allChecked = true;
    for (const OstrelChannel &channel : channels) {
        if (channelPrivilegeId != 0 && !m_client.hasChannelPrivilege(channel.get_id(), channelPrivilegeId))
            continue;
        OstrelChannel *cached = m_client.getChannelById(channel.get_id());
        if (!cached) {
            qCritical() << "mis channel info in cache!" << channel.get_id();
            continue;
        }
        Node node;
        node.key = key + QLatin1Char('#') + QString::number(channel.get_id());
        node.name = QString::fromStdString(cached->get_channel_name());
        // State and type as the channel map keeps them current.
        node.icon = nodeIcon(cached->get_channel_type_id(), cached->get_channel_state());
        node.type = cached->get_channel_type_id();
        node.id = channel.get_id();
        node.object = cached;
        node.checked = cached->get_channel_state() == 1;
        if (cached->get_channel_state() == 1)
            ++online;
        // Set before the hidden-channel test, since a device whose only channel is hidden must
        // still appear.
        builtChannel = true;
        if (hidesLoneChannel)
            continue;
        allChecked = allChecked && node.checked;
        nodes.append(node);
    }
    deviceNode.checked = allChecked;
    // With four channels, privileges on three and two of those online, this reads 2/4: the total
    // is not reduced by the privilege.
    deviceNode.tip += m_onlineLabel + QStringLiteral("%1/%2").arg(online).arg(channels.size());
    // The device goes in last because its check mark and tooltip depend on the loop, but at the
    // position saved before it, so it precedes its channels. If no channel was built, the device
    // is left out.
    if (builtChannel)
        nodes.insert(insertAt, deviceNode);
}

void DeviceTreeBuilder::appendOrgaNode(QVector<Node> &nodes, OstrelGroup *group) const
{
    OstrelUser user;
    const bool hasUser = m_client.getCurUserInfo(user);
    Node node;
    node.key = QString::fromStdString(group->get_group_code());
    node.icon = nodeIcon(0, 1);
    node.name = translated(group->get_group_name());
    node.type = 0;
    node.id = group->get_id();
    node.object = group;
    // The user's own organization stands as a root only when the one above
    // it is not his to see: otherwise the tree keeps the real hierarchy.
    const OstrelGroup *parent = group->get_parent_id() == group->get_id()
        ? nullptr
        : m_client.getOrgaInfoById(group->get_parent_id());
    // A group whose parent id is its own counts as having no parent. For a user of group 5 with
    // parent 2, group 5 is a root only if the client does not know group 2.
    node.topLevel = hasUser && group->get_id() == user.get_group_id() && !parent;
    nodes.append(node);
}

void DeviceTreeBuilder::appendGroupNodes(QVector<Node> &nodes, const QList<OstrelPersonGroup> &groups)
{
    appendGroups(
        nodes, groups, 1001, [](const OstrelPersonGroup &g) { return g.get_person_group_privilege(); });
}

void DeviceTreeBuilder::appendGroupNodes(
    QVector<Node> &nodes, const QList<OstrelArchiveGroup> &groups, int nodeType)
{
    // nodeType changes only the node's type; the image stays that of type 1001.
    appendGroups(
        nodes, groups, nodeType, [](const OstrelArchiveGroup &g) { return g.get_archive_group_privilege(); });
}

void DeviceTreeBuilder::appendMapNodes(QVector<Node> &nodes, const std::vector<OstrelLocalMap> &maps)
{
    // Unlike the groups, maps keep the given order, and equal codes are not merged.
    for (const OstrelLocalMap &map : maps) {
        Node node;
        node.key = QString::fromStdString(map.get_local_map_code());
        node.icon = nodeIcon(1000, 1);
        node.name = translated(map.get_local_map_name());
        node.type = 1000;
        node.id = map.get_id();
        node.count = 0;
        nodes.append(node);
    }
}

void DeviceTreeBuilder::appendOrgaItem(QVector<Node> &items, OstrelGroup *group)
{
    const QString code = QString::fromStdString(group->get_group_code());
    Node item;
    item.key = code;
    item.object = group;
    item.id = group->get_id();
    // Three characters of code make one level, and each level below the first adds two dashes:
    // "001" has none, while "001002003" gives 9 / 3 - 1 = 2 repeats, "----". qMax covers an empty
    // code, where the count would be -1.
    item.name
        = QStringLiteral("--").repeated(qMax(0, code.size() / 3 - 1)) + translated(group->get_group_name());
    items.append(item);
}
