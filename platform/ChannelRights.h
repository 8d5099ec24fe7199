#pragma once

// The rights a role grants on one channel (the channel privilege ids the
// platform stores), as KptClient::hasChannelPrivilege asks them.
namespace channelright {
constexpr int kLiveView = 1;
constexpr int kPlayback = 2;
constexpr int kPtz = 3;
constexpr int kTalk = 4;
} // namespace channelright
