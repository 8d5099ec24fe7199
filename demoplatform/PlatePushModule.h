#pragma once

#include "PlatformModule.h"
#include "PlatformRecords.h"

#include <QImage>
#include <QRect>

#include <memory>

class OstrelAlarmMessage;
class QTimer;

namespace demo {

class PlateSnapshots;

// Live plate recognition as an analysis server pushes it: "ctl plate"
// renders a snapshot of a car showing the plate, and the plate cut out of
// it, into the store of the analysis server that serves the channel (or
// --server-uid), matches the plate against the plate records (every record
// named like it is one match, with its library and validity) and pushes an
// OstrelCompareNotifyWrapperMessage of target type 3 to the sessions whose
// user holds the channel. An unknown --server-uid keeps no picture;
// --corrupt stores a file that is not a picture under the snapshot's name.
//
// A push also stores a plate alarm (type 6, flag 6) when one of the
// channel's enabled plate strategies (strategy type 3) asks for it: an
// in-storage one (recognition type 1) whose libraries hold a match valid
// now with trigger_compare_alarm 1, or a match not valid now with
// trigger_expired_alarm 1; the not-in-storage one (2) when no match lies in
// its libraries, with trigger_stranger_alarm 1. Time sections are not
// evaluated. The alarm is pushed (OstrelAlarmNotifyMessage) to the sessions
// that get the hit, before the hit. plate_alarms keeps per alarm its server, plate picture, plate
// and matched library; OstrelGetTargetCompareAlarmRequestMessage answers
// them with the alarm as alarm_records holds it now (processing included),
// among the session user's devices. The seed adds 60 plate alarms over the
// last three days. Every hit, pushed or seeded with a picture, is also kept
// as a plate snapshot (PlateSnapshots) for the snapshot query; plate
// snapshots are seeded at every start. Engine thread only.
//
//   plate --channel UID --plate TEXT [--time T] [--count N --interval MS]
//         [--server-uid X] [--corrupt] [--user NAME]
//   plate --channel UID --plate TEXT --count N --spread-hours H [--silent]
//
// The second form stores N plate snapshots spread over the last H hours at
// once (for scale), pushing only the newest as a hit unless --silent.
//
// The answer: ok, count, server_uid, and of the first push its snapshot id
// (snap_ids), its snapshot's remote name and its matches (record id and
// library id each).
class PlatePushModule : public PlatformModule
{
public:
    explicit PlatePushModule(PlatformEngine &engine);
    ~PlatePushModule() override;

    QString name() const override { return QStringLiteral("platepush"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

    // A car seen from the front with the plate, 1920 x 1080, or only the
    // part of it given; the plate itself lies at plateRect().
    static QImage drawCar(const QString &plate, const QString &time, int seed, const QRect &part = QRect());
    static QRect plateRect();
    // The small pictures of the stored plate snapshots: the car at half
    // size, the plate at smallPlateRect().
    static QRect smallPlateRect();

private:
    struct Push;
    QJsonObject plate(const ControlArgs &args);
    bool pushOne(Push &job, int index, QString *errorText, QJsonObject *first);
    // The library ids of the channel's enabled plate strategies that ask
    // for an alarm of this hit; the alarm's library (-99999: none), or
    // false when no strategy asks.
    bool alarmWanted(const QString &channelUid, const QVector<QPair<int, bool>> &matches, int *libraryId) const;
    // Stores a plate alarm with its row into alarm (which gets its id);
    // false and the reason when the store failed.
    bool storeAlarm(const ChannelRow &channel, const DeviceRow &device, const QString &time, const QString &serverUid,
        const QString &picture, const QString &plate, int libraryId, int archiveId, OstrelAlarmMessage &alarm,
        QString *errorText);

    std::unique_ptr<PlateSnapshots> m_snapshots;
    // The uid of the analysis server of a channel's device, else the first.
    QString serverOfChannel(const QString &channelUid) const;
    QList<QTimer *> m_timers;
    quint32 m_snapCounter = 0;
};

} // namespace demo
