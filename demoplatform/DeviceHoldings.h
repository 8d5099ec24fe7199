#pragma once

#include "DeviceTarget.h"

#include <QSet>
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

// The users who hold a device (through any of its channels) or a channel,
// as checkHolding decides: the receivers of what happens there.
QSet<int> usersHoldingDevice(const PlatformStore &store, int deviceId);
QSet<int> usersHoldingChannel(const PlatformStore &store, int channelId);

// What one user holds, for the lists his requests answer: every device and
// channel (the administrators), else the devices and channels of his own
// grants when he has any, else his role's, each with any privilege. A
// device is held when one of its channels is (or the role holds it whole).
class Holdings
{
public:
    static Holdings of(const PlatformStore &store, int userId);
    // Everything, for a session that acts for no user (a server's own).
    static Holdings everything();

    bool isEverything() const { return m_isEverything; }
    bool holdsDevice(int deviceId) const;
    bool holdsChannel(int channelId) const;
    // A device's or a channel's uid; an unknown uid is not held.
    bool holdsUid(const QString &uid) const;
    // The held device ids and the held device and channel uids as JSON
    // array texts, for SQL filters "(? OR x IN (SELECT value FROM
    // json_each(?)))" bound with isEverything() first.
    QString deviceIdsJson() const;
    QString uidsJson() const;

private:
    bool m_isEverything = false;
    QSet<int> m_deviceIds;
    QSet<int> m_channelIds;
    QSet<QString> m_uids;
};

} // namespace demo
