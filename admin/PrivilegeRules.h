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
// dialog.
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

// The channel lists a save stores: base (what is held now, read again just
// before the save; the rights the form started from when adding) with the
// operator's changes on it. His changes are what the working map holds
// otherwise than loaded (what the form was loaded with), channel by channel
// and privilege by privilege, whatever organization the tree shows at the
// save: a channel he never changed stays as held, shown or not. A privilege
// he granted stays only while a ticked menu lists it (listed); those of
// menus he unticked (dropped) go from every channel. Channels left with
// none are left out.
ChannelLists changedRights(const PrivilegeMap &base, const PrivilegeMap &loaded, const PrivilegeMap &working,
    const QVector<int> &listed, const QVector<int> &dropped);

// Keeps of the lists what offered holds on each channel (a user's rights
// within his role's); a channel left with none goes.
void limitTo(ChannelLists &lists, const PrivilegeMap &offered);

// The translated text that a stored value shows as; when the field still
// shows that text, the stored value (perhaps a translation key) is what to
// send back, not the text of one language.
QString storedOrShown(const std::string &stored, const QString &shown);

} // namespace PrivilegeRules
