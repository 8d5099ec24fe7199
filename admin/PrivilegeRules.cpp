/*
 * Turns tree check marks into per-channel privileges and those into the id lists to store.
 * applyCheckChanges edits the working map in place as nodes change; changedRights compares that
 * map with the loaded one and replays the difference on a base map; limitTo can then narrow the
 * lists. No state is kept between calls, so the caller must leave the loaded map untouched while
 * the working map changes.
 */
#include "PrivilegeRules.h"

#include "KptClient.h"
#include "PlatformValueTexts.h"


#include <algorithm>
#include <set>

namespace PrivilegeRules {

namespace {

constexpr int kThermalKind = 14;
constexpr int kChannelKeyParts = 3;

bool holds(const std::vector<OstrelChannelPrivilege> &list, int id)
{
    return std::any_of(list.begin(), list.end(), [id](const OstrelChannelPrivilege &p) { return p.get_id() == id; });
}

} // namespace

bool isChannelNode(const Node &node)
{
    // Kind 14 alone does not decide: only a three-part key names a channel, so a node of that kind
    // with a two-part key is skipped.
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
        // Unticking a channel without an entry adds nothing, and neither does a tick whose
        // privilege the lookup lacks.
        if (entry == working.end()) {
            if (node.checked && lookup.contains(currentId))
                working[node.id] = { lookup.value(currentId) };
            continue;
        }
        // Rebuilt so that a repeated tick adds no duplicate. With {3, 5} held and 5 current,
        // unticking gives {3} and ticking leaves {3, 5}. The entry may end up empty but stays in
        // the map.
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

ChannelLists changedRights(const PrivilegeMap &base, const PrivilegeMap &loaded, const PrivilegeMap &working,
    const QVector<int> &listed, const QVector<int> &dropped)
{
    // Sets drop duplicate ids and make the resulting lists ascending.
    std::map<int32_t, std::set<int32_t>> held;
    for (const auto &entry : base) {
        std::set<int32_t> &ids = held[entry.first];
        for (const OstrelChannelPrivilege &p : entry.second) {
            if (!dropped.contains(p.get_id()))
                ids.insert(p.get_id());
        }
    }
    const auto idsOf = [](const PrivilegeMap &map, int32_t channelId) {
        std::set<int32_t> ids;
        const auto entry = map.find(channelId);
        if (entry != map.end()) {
            for (const OstrelChannelPrivilege &p : entry->second)
                ids.insert(p.get_id());
        }
        return ids;
    };
    // With base {1, 2}, loaded {1}, working {3} and 3 listed, 3 is added and 1 removed, giving {2,
    // 3}: the 2 that the form never loaded survives.
    const auto applyChanges = [&](int32_t channelId) {
        const std::set<int32_t> was = idsOf(loaded, channelId);
        const std::set<int32_t> now = idsOf(working, channelId);
        for (int32_t id : now) {
            if (!was.count(id) && listed.contains(id))
                held[channelId].insert(id);
        }
        for (int32_t id : was) {
            if (!now.count(id) && held.count(channelId))
                held[channelId].erase(id);
        }
    };
    for (const auto &entry : working)
        applyChanges(entry.first);
    // Catches channels missing from working altogether, which the loop above cannot see; all their
    // loaded ids are taken away.
    for (const auto &entry : loaded) {
        if (!working.count(entry.first))
            applyChanges(entry.first);
    }
    ChannelLists lists;
    for (const auto &entry : held) {
        if (!entry.second.empty())
            lists[entry.first] = std::vector<int32_t>(entry.second.begin(), entry.second.end());
    }
    return lists;
}

void limitTo(ChannelLists &lists, const PrivilegeMap &offered)
{
    for (auto entry = lists.begin(); entry != lists.end();) {
        const auto role = offered.find(entry->first);
        std::vector<int32_t> kept;
        for (int32_t id : entry->second) {
            if (role != offered.end() && holds(role->second, id))
                kept.push_back(id);
        }
        if (kept.empty()) {
            // erase returns the next entry, so only the other branch advances.
            entry = lists.erase(entry);
        } else {
            entry->second = kept;
            ++entry;
        }
    }
}

QString storedOrShown(const std::string &stored, const QString &shown)
{
    const QString value = QString::fromStdString(stored);
    return PlatformValueTexts::translate(value) == shown ? value : shown;
}

} // namespace PrivilegeRules
