#pragma once

#include "DeviceTarget.h"

#include <QString>

namespace demo {

class PlatformStore;

// A request about a device or channel the user's role does not hold.
constexpr int kNoRightCode = -6047;
// The administrators' role, which holds every device and channel.
constexpr int kAdministratorsRole = 1;

// What a request needs of the device or channel it names.
struct HoldingNeed {
    // A channel privilege (channelright::k...), or 0 when holding the device
    // with any privilege is enough.
    int channelRight = 0;
};

// The one access check of everything that names a device or channel:
// resolves the device or channel named by uid (a device's or a channel's;
// without a uid, deviceId names the device) and answers 0 when userId's role
// holds it with need's privilege, kUnknownDeviceCode (-3106) when nothing has
// that name, kNoRightCode (-6047) otherwise. A channel is held with the
// privilege its role holds on it; a device when the role holds it and, for a
// channel privilege, holds that privilege on one of its channels (or the
// device has none). out, when given, receives the target.
int checkHolding(const PlatformStore &store, int userId, const QString &uid, int deviceId, HoldingNeed need,
    DeviceTarget *out = nullptr);
int checkHolding(const PlatformStore &store, int userId, const DeviceName &name, HoldingNeed need,
    DeviceTarget *out = nullptr);
// The same for a target already resolved.
int checkHolding(const PlatformStore &store, int userId, const DeviceTarget &target, HoldingNeed need);

} // namespace demo
