#include "PrivilegeRules.h"

#include "KptClient.h"
#include "PlatformValueTexts.h"

#include <QCoreApplication>

#include <algorithm>

namespace PrivilegeRules {

namespace {

constexpr int kThermalKind = 14;
constexpr int kChannelKeyParts = 3;
constexpr int kEventBatch = 5;

bool holds(const std::vector<OstrelChannelPrivilege> &list, int id)
{
    return std::any_of(list.begin(), list.end(), [id](const OstrelChannelPrivilege &p) { return p.get_id() == id; });
}

} // namespace

bool isChannelNode(const Node &node)
{
    return KptClient::isIPCDevice(node.type)
        || (node.type == kThermalKind && keyPartCount(node.key) == kChannelKeyParts);
}

void applyCheckChanges(PrivilegeMap &working, const QVector<Node> &changed, int currentId,
    const QMap<int, OstrelChannelPrivilege> &lookup)
{
    if (currentId <= 0)
        return;
    for (const Node &node : changed) {
        if (!isChannelNode(node))
            continue;
        auto entry = working.find(node.id);
        if (entry == working.end()) {
            if (node.checked && lookup.contains(currentId))
                working[node.id] = { lookup.value(currentId) };
            continue;
        }
        std::vector<OstrelChannelPrivilege> kept;
        for (const OstrelChannelPrivilege &p : entry->second) {
            if (p.get_id() != currentId || node.checked)
                kept.push_back(p);
        }
        if (node.checked && !holds(entry->second, currentId) && lookup.contains(currentId))
            kept.push_back(lookup.value(currentId));
        entry->second = kept;
    }
}

ChannelLists buildChannelLists(const std::vector<int32_t> &shownChannels, const QVector<Node> &treeNodes,
    const PrivilegeMap &working, const QVector<int> &listed, int currentId, SaveOptions options)
{
    ChannelLists lists;
    for (int32_t channelId : shownChannels)
        lists[channelId] = {};
    if (listed.isEmpty())
        return lists;
    int count = 0;
    for (const Node &node : treeNodes) {
        if (++count % kEventBatch == 0)
            QCoreApplication::processEvents();
        if (!isChannelNode(node))
            continue;
        const auto entry = working.find(node.id);
        std::vector<int32_t> ids;
        if (node.checked && entry != working.end()) {
            for (const OstrelChannelPrivilege &p : entry->second) {
                if (listed.contains(p.get_id()))
                    ids.push_back(p.get_id());
            }
        } else if (node.checked) {
            ids.push_back(currentId);
        } else if (entry != working.end()) {
            for (const OstrelChannelPrivilege &p : entry->second) {
                if (p.get_id() != currentId && (!options.filterUnchecked || listed.contains(p.get_id())))
                    ids.push_back(p.get_id());
            }
            if (ids.empty() && options.dropEmpty) {
                lists.erase(node.id);
                continue;
            }
        } else {
            if (options.dropEmpty && lists.count(node.id) && lists[node.id].empty())
                lists.erase(node.id);
            continue;
        }
        lists[node.id] = ids;
        if (options.dropEmpty && ids.empty())
            lists.erase(node.id);
    }
    return lists;
}

void keepUnshownPrivileges(ChannelLists &lists, const std::vector<int32_t> &shownChannels,
    const PrivilegeMap &held, const PrivilegeMap &offered, const QVector<int> &listed,
    const QVector<int> &carried)
{
    for (const auto &entry : held) {
        const auto role = offered.find(entry.first);
        if (role == offered.end())
            continue;
        const bool isShown
            = std::find(shownChannels.begin(), shownChannels.end(), entry.first) != shownChannels.end();
        std::vector<int32_t> ids;
        const auto sent = lists.find(entry.first);
        if (sent != lists.end())
            ids = sent->second;
        for (const OstrelChannelPrivilege &p : entry.second) {
            const int id = p.get_id();
            const bool isKept = !carried.contains(id) || (!isShown && listed.contains(id));
            if (isKept && holds(role->second, id) && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
        if (!ids.empty()) {
            std::sort(ids.begin(), ids.end());
            lists[entry.first] = ids;
        }
    }
}

PrivilegeMap heldAtSave(
    const PrivilegeMap &readNow, const PrivilegeMap &working, const std::vector<int32_t> &shownChannels)
{
    PrivilegeMap held = readNow;
    for (int32_t channelId : shownChannels) {
        const auto shown = working.find(channelId);
        if (shown == working.end())
            held.erase(channelId);
        else
            held[channelId] = shown->second;
    }
    return held;
}

QString storedOrShown(const std::string &stored, const QString &shown)
{
    const QString value = QString::fromStdString(stored);
    return PlatformValueTexts::translate(value) == shown ? value : shown;
}

} // namespace PrivilegeRules
