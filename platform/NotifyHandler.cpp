/*
 * Turns server notify messages into signals or cache changes on the KptClient. One table pairs
 * each known class name with a function, and both entry points search it by name: copyForQueue()
 * decides whether a message is worth a heap copy, and handle() later runs the paired function on
 * such a copy. Many kinds just emit a signal with the message's payload, while online-state and
 * added-channel messages go through the process methods, which look up devices and channels in the
 * client and update them. The result of the paired function travels back through handle(), so it
 * decides whether the message counts as done.
 */
#include "NotifyHandler.h"

#include "KptClient.h"

#include <QDebug>

#include <string>
#include <vector>

namespace {

// One notify kind: its class name, and what the GUI thread does with it
// (null for a kind that is dropped on arrival). The order is the order of
// comparison.
struct NotifyKind {
    const char *className;
    // A plain function pointer, so the table's lambdas cannot capture anything; that is why the
    // handler and the client are passed in on each call. Its result becomes the result of
    // NotifyHandler::handle().
    bool (*handle)(NotifyHandler &handler, KptClient &client, OstrelMessage *message);
};

// Gives null when the object is of another class, and also for a null pointer, so callers test the
// result instead of trusting the name that getClassName() returned.
template <typename Message> const Message *as(const OstrelMessage *message)
{
    return dynamic_cast<const Message *>(message);
}

// Emits the kind's signal when the message is of its class; a message of a
// known name but another class is dropped as handled.
template <typename Message, typename Emit> bool emitFrom(OstrelMessage *message, Emit emitSignal)
{
    if (const Message *typed = as<Message>(message))
        emitSignal(*typed);
    return true;
}

// The table is a function-local static: the first call builds it, and the language makes that safe
// when the SDK thread and the GUI thread arrive together. Afterwards it is only read, so no lock
// is needed.
const std::vector<NotifyKind> &notifyKinds()
{
    static const std::vector<NotifyKind> kinds {
        { "OstrelAlarmNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                // The inner lambda may hold the client by reference because emitFrom() calls it
                // before returning and does not store it.
                return emitFrom<OstrelAlarmNotifyMessage>(
                    m, [&c](const auto &n) { emit c.signalAlarmNotifyReceived(n.alarm_info); });
            } },
        { "OstrelDeviceOnlineNotifyMessage",
            [](NotifyHandler &h, KptClient &, OstrelMessage *m) {
                qCritical() << "KptClient::doProcessAlarm() start processDeviceOnlineMessage()";
                // A failed cast passes null on, and processDeviceOnlineMessage() answers null with
                // false, so here a class mismatch asks for a retry, unlike the kinds that go
                // through emitFrom().
                return h.processDeviceOnlineMessage(as<OstrelDeviceOnlineNotifyMessage>(m));
            } },
        { "OstrelAddChannelNotifyMessage",
            [](NotifyHandler &h, KptClient &, OstrelMessage *m) {
                qCritical() << "KptClient::doProcessAlarm() start processAddChannelNotifyMessage()";
                h.processAddChannelNotifyMessage(as<OstrelAddChannelNotifyMessage>(m));
                // The process method reports no result, so an announcement is finished after one
                // pass even if some of its devices were skipped.
                return true;
            } },
        { "OstrelUserLogoutNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelUserLogoutNotifyMessage>(
                    m, [&c](const auto &n) { emit c.signalLogoutNotifyReceived(n.reason); });
            } },
        { "OstrelSnapFaceNotifyMessage", nullptr },
        { "OstrelCompareFaceNotifyWrapperMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelCompareFaceNotifyWrapperMessage>(
                    m, [&c](const auto &n) { emit c.signalCompareFaceNotifyReceived(n.compare_faces); });
            } },
        { "OstrelSearchSnapFaceNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelSearchSnapFaceNotifyMessage>(m, [&c](const auto &n) {
                    emit c.signalSearchSnapFaceNotifyReceived(n.snap_faces, n.total, n.is_end);
                });
            } },
        { "OstrelBackupDatabaseNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelBackupDatabaseNotifyMessage>(
                    m, [&c](const auto &n) { emit c.signalBackupDatabaseNotifyReceived(n.progress); });
            } },
        { "OstrelRestoreDatabaseNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelRestoreDatabaseNotifyMessage>(
                    m, [&c](const auto &n) { emit c.signalRestoreDatabaseNotifyReceived(n.progress); });
            } },
        { "OstrelDeviceUpdateNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelDeviceUpdateNotifyMessage>(
                    m, [&c](const auto &n) { emit c.signalDeviceUpgradeNotifyReceived(n.progress_list); });
            } },
        { "OstrelCompareNotifyWrapperMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelCompareNotifyWrapperMessage>(
                    m, [&c](const auto &n) { emit c.signalCompareNotifyReceived(n.compares); });
            } },
        { "OstrelPrivilegeRevokedNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                // Calls the client directly instead of emitting a signal here.
                return emitFrom<OstrelPrivilegeRevokedNotifyMessage>(
                    m, [&c](const auto &n) { c.withdrawPrivileges(n.channels, n.menu_ids); });
            } },
        { "OstrelProcessedAlarmNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelProcessedAlarmNotifyMessage>(m, [&c](const auto &n) {
                    emit c.signalAlarmsProcessedElsewhere(QVector<OstrelAlarmMessage>(n.alarms.begin(), n.alarms.end()));
                });
            } },
        { "OstrelProcessedOverTemperatureAlarmNotifyMessage",
            [](NotifyHandler &, KptClient &c, OstrelMessage *m) {
                return emitFrom<OstrelProcessedOverTemperatureAlarmNotifyMessage>(
                    m, [&c](const auto &n) { emit c.signalProcessOverTemperatureAlarm(n.alarm_ids); });
            } },
    };
    return kinds;
}

// Compares the whole name by content, entry by entry. The returned pointer refers to the static
// table, so it stays valid after the call; null means that the name is not listed.
const NotifyKind *kindOf(const OstrelMessage &message)
{
    const std::string name = message.getClassName();
    for (const NotifyKind &kind : notifyKinds()) {
        if (name == kind.className)
            return &kind;
    }
    return nullptr;
}

} // namespace

// The caller keeps its own message, and the returned pointer owns the clone. A null result can be
// given to NotifyQueue::push() as it is, which then adds nothing.
std::unique_ptr<OstrelMessage> NotifyHandler::copyForQueue(const OstrelMessage &message)
{
    const NotifyKind *kind = kindOf(message);
    if (!kind) {
        qCritical() << "unkonw notify message type!";
        return nullptr;
    }
    if (!kind->handle)
        return nullptr;
    // The casts from here on only choose a log line; they do not affect whether the message is
    // copied. A comparison message with an empty list is still queued, but front() must not be
    // called on it.
    if (const auto *compare = as<OstrelCompareNotifyWrapperMessage>(&message)) {
        if (!compare->compares.empty()) {
            const OstrelCompareNotifyInfo &first = compare->compares.front();
            qInfo() << "OstrelCompareNotifyWrapperMessage "
                    << "time: " << QString::fromStdString(first.time)
                    << "url: " << QString::fromStdString(first.url);
        }
    } else if (as<OstrelUserLogoutNotifyMessage>(&message)) {
        qDebug() << "OstrelUserLogoutNotifyMessage recved";
    }
    return std::unique_ptr<OstrelMessage>(message.clone());
}

// The message must not be null, since it is dereferenced at once. Ownership stays with the caller,
// which can therefore keep the message for another try.
bool NotifyHandler::handle(OstrelMessage *message)
{
    const NotifyKind *kind = kindOf(*message);
    if (!kind || !kind->handle) {
        qCritical() << "unkonw notify message type!";
        // True although nothing was done: another try would search the same fixed table and fail
        // again.
        return true;
    }
    return kind->handle(*this, m_client, message);
}

// Applies the records one by one and returns true only if all of them succeeded. With a known
// device, an unknown channel and a record of type 2, the first is applied and the result is false.
// Calling again with the same message starts from the first record, so records already applied are
// applied once more.
bool NotifyHandler::processDeviceOnlineMessage(const OstrelDeviceOnlineNotifyMessage *message)
{
    if (!message)
        return false;
    bool isApplied = true;
    for (const OstrelDeviceOnlineMessage &record : message->get()) {
        qCritical() << "KptClient::processDeviceOnlineMessage: "
                    << "uid: " << QString::fromStdString(record.uid) << "type: " << record.type
                    << "state: " << record.state;
        if (record.type == 0) {
            // The call stands left of && on purpose: with isApplied first, one earlier failure
            // would short-circuit and the remaining records would never be applied.
            isApplied = applyDeviceRecord(record) && isApplied;
        } else if (record.type == 1) {
            isApplied = applyChannelRecord(record) && isApplied;
        } else {
            qCritical() << "KptClient::processDeviceOnlineMessage failed! unknow device type " << record.type;
            isApplied = false;
        }
    }
    return isApplied;
}

// Looks the device up by id and falls back to the uid. False means that neither found it, and then
// nothing was changed.
bool NotifyHandler::applyDeviceRecord(const OstrelDeviceOnlineMessage &record)
{
    OstrelDevice *device = m_client.getDevicesById(record.id);
    if (!device)
        device = m_client.getDevicesByUid(record.uid);
    if (!device) {
        qCritical() << "KptClient::processDeviceOnlineMessage failed! unknow device uid 1 "
                    << QString::fromStdString(record.uid);
        return false;
    }
    // An empty uid in the record leaves the cached one alone, and an equal uid needs no update.
    // For an IPC device the channel's uid is changed along with the device's, so the two stay in
    // step.
    if (!record.uid.empty() && record.uid != device->get_device_uid()) {
        m_client.setDeviceUid(device, record.uid);
        if (KptClient::isIPCDevice(device->get_device_type_id()))
            m_client.updateIPCChannelUid(device->get_id(), QString::fromStdString(record.uid));
    }
    m_client.changeDeviceState(device, record.state);
    return true;
}

// Finds the channel by id, then by uid, and sets its state. A false result does not always mean
// that nothing changed: see the missing-device case below.
bool NotifyHandler::applyChannelRecord(const OstrelDeviceOnlineMessage &record)
{
    const QString uid = QString::fromStdString(record.uid);
    OstrelChannel *channel = m_client.getChannelById(record.id);
    if (channel) {
        // The type is taken over only for a channel found by id, in state 1 and with a nonzero
        // type. A record with state 1 and type 5 sets type 5; with state 0 and type 5, or state 1
        // and type 0, the cached type stays.
        if (record.state == 1 && record.channel_type_id != 0)
            m_client.setChannelType(channel, record.channel_type_id);
    } else {
        channel = m_client.getChannelByUid(record.uid);
    }
    if (!channel) {
        qCritical() << "doProcessAlarm failed! unknow channel uid " << uid;
        return false;
    }
    const bool hasDevice = m_client.getDevicesById(channel->get_device_id()) != nullptr;
    if (!hasDevice)
        qCritical() << "KptClient::processDeviceOnlineMessage failed! unknow device 2  " << uid;
    // The state is set even when the owning device is not cached. The method then still returns
    // false, so a retry sets the same state again.
    m_client.changeChannelState(channel, record.state);
    if (!hasDevice)
        qCritical() << "KptClient::processDeviceOnlineMessage failed! unknow device uid 3 " << uid;
    return hasDevice;
}

// Sorts each announced device into one of three cases: not cached, so it is added; cached under
// another uid, so it is replaced; cached under the same uid, so only its channels are merged.
void NotifyHandler::processAddChannelNotifyMessage(const OstrelAddChannelNotifyMessage *message)
{
    if (!message)
        return;
    const OstrelDeviceChannelPrivilege &announced = message->device_channel_privilege;
    if (announced.devices.empty()) {
        qCritical() << " processAddChannelNotifyMessage device is null";
        return;
    }
    qCritical() << "KptClient::processAddChannelNotifyMessage devlist size:" << announced.devices.size();
    for (const OstrelDevice &device : announced.devices) {
        // Declared inside the loop so that each device starts with an empty list and cannot
        // inherit the channels of the one before.
        std::vector<OstrelChannel> channels;
        announced.GetChannel(device.get_id(), channels);
        if (channels.empty()) {
            qCritical() << " processAddChannelNotifyMessage channel is null";
            // Skips only this device; the ones after it are still processed.
            continue;
        }
        OstrelDevice *cached = m_client.getDevicesById(device.get_id());
        if (!cached) {
            // A device another session added that this user holds: the
            // trees and editors show it without a new login.
            qInfo() << "processAddChannelNotifyMessage: a device added elsewhere" << device.get_id();
            // Only this case passes the announced channel privileges on; the two cases below hand
            // over the channels alone.
            m_client.addDeviceToCurUser(device, channels, &announced.channel_privileges);
            continue;
        }
        if (device.get_device_uid() != cached->get_device_uid()) {
            // The copy must come before deleteDevices(), because the cached pointer should not be
            // used once its device is deleted. If device 7 is cached with uid A and announced with
            // uid B, the cached record is copied, given uid B, and added again with the announced
            // channels; its other fields come from the cache, not from the announcement.
            OstrelDevice renamed = *cached;
            renamed.set_device_uid(device.get_device_uid());
            m_client.deleteDevices({ cached->get_id() });
            qCritical() << "KptClient::processAddChannelNotifyMessage addDeviceToCurUser listChannel size:"
                        << channels.size();
            m_client.addDeviceToCurUser(renamed, channels);
        } else {
            m_client.mergeAnnouncedChannels(device.get_id(), channels);
        }
    }
}
