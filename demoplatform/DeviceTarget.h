#pragma once

#include "PlatformRecords.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class OstrelChannel;
class OstrelMessage;

namespace demo {

class PlatformStore;

// Answers of the device areas: a uid or id that names no device, and a
// request the device cannot take (a parameter out of range, a camera without
// PTZ, a removed disk).
constexpr int kUnknownDeviceCode = -3106;
constexpr int kDeviceRefusedCode = -8005;
// A device without the feature asked about.
constexpr int kNotSupportedCode = -13;

// A device or channel as a request names it: a device's or channel's uid,
// or else a channel id or a device id.
struct DeviceName {
    QString uid;
    int deviceId = 0;
    int channelId = 0;

    bool isEmpty() const { return uid.isEmpty() && deviceId == 0 && channelId == 0; }
    QString text() const;
};

// The device, and the channel when one is named, that a device request is
// about. Channel requests name a channel's or a device's uid; some carry
// only the device's id.
struct DeviceTarget {
    DeviceRow device;
    ChannelRow channel; // id 0 when the request names the device itself

    bool hasChannel() const { return channel.id != 0; }
    QString channelOrDeviceUid() const { return hasChannel() ? channel.uid : device.uid; }

    // uid first, then deviceId; false when neither names a known device.
    static bool resolve(const PlatformStore &store, const QString &uid, int deviceId, DeviceTarget &out);
    // uid first, then channelId, then deviceId.
    static bool resolve(const PlatformStore &store, const DeviceName &name, DeviceTarget &out);
    // The target of a request from its JSON fields ("channel_uid" and
    // "device_id" or "deviceId").
    static bool resolve(const PlatformStore &store, const QJsonObject &requestFields, DeviceTarget &out);
};

// The fields of a message in its JSON form.
QJsonObject messageFields(const OstrelMessage &message);
// Sets a message's fields from their JSON form; fields it does not have are
// ignored, missing ones keep their values. False for malformed values.
bool fillMessage(OstrelMessage &message, const QJsonObject &fields);
// An object or array as one line of JSON text, as the areas store them.
QString compactJson(const QJsonValue &value);
// The JSON form of an OstrelDevice record for a device row (no credentials).
QJsonObject deviceRecordJson(const DeviceRow &device);
// The channel as answers carry it, in the organization of its device.
OstrelChannel channelRecord(const ChannelRow &channel, int orgId);

} // namespace demo
