/*
 * Narrows device lists and per-device channel vectors by numeric type, and splits a channel uid
 * into its device part and number. filterDevices works in place, while filterDeviceChannels builds
 * a new map and leaves its input as it was. Both decide by fixed sets of types.
 */
#include "DeviceFilters.h"

#include <Node.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

bool isOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool isRecorder(int type)
{
    return isOneOf(type, { 2, 5, 10 });
}

bool passesKind(int type, int kind)
{
    switch (kind) {
    case 1:
        return isOneOf(type, { 2, 5, 14, 15, 16, 18 });
    case 2:
        return isCameraDeviceType(type);
    case 3:
        return !isCameraDeviceType(type);
    case 4:
        return type == 13;
    case 6:
        return type == 18;
    case 7:
        return isOneOf(type, { 18, 16, 2, 5, 10 });
    case 8:
        return type == 15;
    case 9:
        return isOneOf(type, { 16, 2, 5, 10 });
    case 10:
        return isOneOf(type, { 2, 5, 14, 15, 18 });
    case 11:
        return type == 14;
    default:
        return true;
    }
}

} // namespace

void DeviceFilters::filterDevices(std::vector<OstrelDevice> &devices, int kind)
{
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                      [kind](const OstrelDevice &d) { return !passesKind(d.get_device_type_id(), kind); }),
        devices.end());
}

ClientCache::ChannelVectors DeviceFilters::filterDeviceChannels(const ClientCache::ChannelVectors &channels,
    OstrelDeviceShowType showType, const std::function<int(int deviceId)> &deviceType)
{
    if (showType == OstrelShowUnfiltered)
        return channels;
    ClientCache::ChannelVectors filtered;
    for (const auto &entry : channels) {
        std::vector<OstrelChannel> kept = entry.second;
        // The type of an uncached device is -1, which matches neither 14 nor a recorder, so no
        // branch below drops anything.
        const int type = deviceType(entry.first);
        auto dropIf = [&kept](auto predicate) {
            kept.erase(std::remove_if(kept.begin(), kept.end(), predicate), kept.end());
        };
        auto channelType = [](const OstrelChannel &c) { return c.get_channel_type_id(); };
        if (showType == OstrelShowDefault && type == 14 && kept.size() > 1) {
            kept.pop_back();
        } else if (isRecorder(type) && showType == OstrelShowWithoutFaceChannels) {
            dropIf([&](const OstrelChannel &c) { return isOneOf(channelType(c), { 14, 15, 18 }); });
        } else if (isRecorder(type) && showType == OstrelShowPlateChannels) {
            dropIf([&](const OstrelChannel &c) { return channelType(c) != 16; });
        } else if (isRecorder(type) && showType == OstrelShowPlateAndFaceChannels) {
            dropIf([&](const OstrelChannel &c) { return !isOneOf(channelType(c), { 16, 18 }); });
        }
        // Added even when no channel is left, so the device id stays in the map with an empty
        // vector.
        filtered.emplace(entry.first, std::move(kept));
    }
    return filtered;
}

bool DeviceFilters::parseChannelUid(const std::string &uid, std::string &prefix, unsigned &number)
{
    // At least five characters leave one or more for the prefix once the last four are cut off.
    if (uid.find('_') == std::string::npos || uid.size() < 5 || uid.size() > 64)
        return false;
    prefix = uid.substr(0, uid.size() - 4);
    // atoi reads decimal in spite of leading zeros: "dev_012" gives prefix "dev" and 12. Text that
    // starts with a letter gives 0 and a negative number wraps to a huge unsigned value, so the
    // range check refuses both. The outputs are already written by then and count only when the
    // result is true.
    number = unsigned(std::atoi(uid.c_str() + uid.size() - 3));
    return number >= 1 && number <= 999;
}
