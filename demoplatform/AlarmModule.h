#pragma once

#include "PlatformModule.h"
#include "PlatformRecords.h"

#include <OstrelMessages.h>

namespace demo {

class PlatformEngine;

// The platform's alarms. Every alarm pushed through the control command
// "push-alarm" is stored in alarm_records and pushed only to the sessions
// whose user holds the alarm's device. Stored alarms are searched among
// the devices the user holds, by page, type, keyword (in the device or
// channel name), time, processing state (-99999 for all) and ids, and
// processed (status, accepter, accept time, note).
//
// Server alarms ("push-alarm --server U") are stored with device id 0 and
// pushed to the users holding the real-time alarm page. The over-temperature
// and comparison alarms of "overtemp" and "compare" (ComparePushModule) are
// stored here too, through storeAlarm.
//
// An alarm is processed once: the first processing's accepter, note and
// time stay, a later one is refused (-3202) with the stored record in the
// answer, and the other operator sessions that hold a processed alarm are
// told (OstrelProcessedAlarmNotifyMessage).
//
// alarm_records keeps one row per alarm with its device id and its time
// as "yyyy-MM-dd HH:mm:ss" (local time), so other areas may count alarms
// per device and per period from it.
class AlarmModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("alarms"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

    // Stores an alarm in alarm_records for the device (0: a server alarm)
    // and gives it its id; false and the reason when the store failed.
    static bool storeAlarm(
        const PlatformStore &store, OstrelAlarmMessage &alarm, int deviceId, QString *errorText);
    // The rank of an alarm type, as the fixture's alarm types give it.
    static int rankOfType(const PlatformStore &store, int alarmTypeCode);
    // The notification that pushes a stored alarm.
    static OstrelAlarmNotifyMessage notifyOf(const OstrelAlarmMessage &alarm);

    // The code of a processing that named alarms processed before.
    static constexpr int kProcessedBefore = -3202;
    // Statuses 1 (being processed) and 2 (processed) are taken.
    static bool isProcessed(int status) { return status == 1 || status == 2; }
    // A stored alarm and its device id (0: a server alarm); false when
    // there is no such alarm.
    static bool storedAlarm(const PlatformStore &store, int alarmId, OstrelAlarmMessage &alarm, int *deviceId);
    // One alarm processed just now, as stored, and the device whose holders
    // see it (0: a server alarm, seen by the holders of the real-time page).
    struct Processed {
        OstrelAlarmMessage alarm;
        int deviceId = 0;
    };
    // Tells every other operator session (not the sender's) whose user holds
    // them that these alarms were processed, with their stored records.
    static void announceProcessed(
        PlatformEngine &engine, const QVector<Processed> &processed, qint64 senderSerial);

private:
    int search(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int process(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    // "push-alarm (--uid U | --server U) [--type CODE] [--count N] [--time T]
    // [--interval MS | --rate R] [--preset P --area A --threshold X --max X
    // --min X]": U is a device or channel uid, or a server's; with
    // --interval the alarms after the first are pushed MS apart; with
    // --rate, R alarms a second (up to 20,000, --count up to 1,000,000),
    // stored and pushed in batches, the answer given at once without ids.
    QJsonObject pushAlarm(const ControlArgs &args);
    // The paced form: count copies of pattern, timed now (or fixedTime).
    void pushAtRate(const OstrelAlarmMessage &pattern, int deviceId, int count, int rate, const QString &fixedTime);
    // Pushes one stored alarm to its receivers as they are now.
    void pushStored(const OstrelAlarmMessage &alarm, int deviceId);
    // The users who receive server alarms: those holding the real-time page.
    QSet<int> serverAlarmReceivers() const;
    static QSet<int> serverAlarmReceivers(const PlatformStore &store);

    // The device an alarm's uid names (a device, or a channel and its
    // device), with the channel's name when it is a channel.
    struct AlarmSource {
        DeviceRow device;
        QString channelName;
    };
    bool sourceOf(const QString &uid, AlarmSource &source) const;
    // The users whose role holds the device.
    QSet<int> holdersOf(int deviceId) const;
    // Stores the alarm and gives it its id; false when the store failed.
    bool insert(OstrelAlarmMessage &alarm, int deviceId, QString *errorText);
};

} // namespace demo
