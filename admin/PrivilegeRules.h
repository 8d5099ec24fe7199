#pragma once

#include <Node.h>
#include <OstrelMessages.h>

#include <QMap>
#include <QVector>

#include <cstdint>
#include <map>
#include <vector>

// The rules by which the role and user editors turn check marks into channel
// privileges. The working map holds, per channel id, the privileges the
// edited role or user holds on it; the tree's check box of a channel shows
// whether it holds the current privilege of the channel-privilege list.
//
// Plain functions over copies, so that the rules can be tested without a
// dialog. GUI thread only where they serve events (buildChannelLists).
namespace PrivilegeRules {

using PrivilegeMap = std::map<int32_t, std::vector<OstrelChannelPrivilege>>;
using ChannelLists = std::map<int32_t, std::vector<int32_t>>;

// A tree node stands for one channel: a camera kind shown as one node, or
// a node of kind 14 whose key names organization, device and channel. Both
// editors count channels so, so a thermal channel's privileges survive a
// save that did not touch it.
bool isChannelNode(const Node &node);

// The check changes of the tree for the current privilege (id above 0):
// a checked channel gains it, an unchecked one loses it.
void applyCheckChanges(PrivilegeMap &working, const QVector<Node> &changed, int currentId,
    const QMap<int, OstrelChannelPrivilege> &lookup);

struct SaveOptions {
    // The user editor keeps only the listed privileges of an unchecked
    // channel too, and leaves channels without any privilege out.
    bool filterUnchecked = false;
    bool dropEmpty = false;
};

// The channel lists a save sends: every shown channel first with an empty
// list, then, when the privilege list is not empty (listed = its ids,
// currentId its current entry), the lists the tree's check marks give.
ChannelLists buildChannelLists(const std::vector<int32_t> &shownChannels, const QVector<Node> &treeNodes,
    const PrivilegeMap &working, const QVector<int> &listed, int currentId, SaveOptions options);

// What a user's change keeps of the privileges the form cannot show, as far
// as the role offers them: on a channel outside the tree (a device outside
// the chosen organization) those the privilege list names (listed), on any
// channel those no offered menu carries (carried: the ids the offered menus
// carry). Added to the lists.
void keepUnshownPrivileges(ChannelLists &lists, const std::vector<int32_t> &shownChannels,
    const PrivilegeMap &held, const PrivilegeMap &offered, const QVector<int> &listed,
    const QVector<int> &carried);

// The base of what a save keeps that the editor did not show: what is held
// now (read again just before the save, so a device added meanwhile by
// another session counts) on the channels the editor never showed, and the
// editor's working map on those it showed.
PrivilegeMap heldAtSave(
    const PrivilegeMap &readNow, const PrivilegeMap &working, const std::vector<int32_t> &shownChannels);

// The translated text that a stored value shows as; when the field still
// shows that text, the stored value (perhaps a translation key) is what to
// send back, not the text of one language.
QString storedOrShown(const std::string &stored, const QString &shown);

} // namespace PrivilegeRules
