#pragma once

#include "ClientCache.h"

#include <OstrelDeviceShowType.h>

#include <functional>
#include <string>
#include <vector>

// The filters the device trees apply to cached devices and channels, and the
// channel-uid convention of single-channel devices ("<device uid>_001").
// Pure functions; any thread.
class DeviceFilters
{
public:
    // Keeps, in order, the devices whose type passes the filter kind:
    // 0 all, 1 {2, 5, 14, 15, 16, 18}, 2 single-channel kinds, 3 all others,
    // 4 {13}, 6 {18}, 7 {18, 16, 2, 5, 10}, 8 {15}, 9 {16, 2, 5, 10},
    // 10 {2, 5, 14, 15, 18}, 11 {14}; 5 and 12 or more keep all.
    static void filterDevices(std::vector<OstrelDevice> &devices, int kind);

    // A filtered copy: show type 0 drops the last channel of a type-14
    // device with more than one; 1 drops a recorder's channels of types 14,
    // 15 and 18; 2 keeps a recorder's type-16 channels; 3 its 16 and 18
    // ones; 4 and others copy. deviceType gives the cached device's type,
    // or -1 when it is not cached (its entry is then copied).
    static ClientCache::ChannelVectors filterDeviceChannels(const ClientCache::ChannelVectors &channels,
        OstrelDeviceShowType showType, const std::function<int(int deviceId)> &deviceType);

    static bool parseChannelUid(const std::string &uid, std::string &prefix, unsigned &number);
};
