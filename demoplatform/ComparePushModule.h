#pragma once

#include "PlatformModule.h"

#include <QDateTime>
#include <QImage>

class OstrelAlarmMessage;
class OstrelCompareNotifyInfo;
class QRandomGenerator;
class QTimer;

namespace demo {

// Live face comparisons and body-temperature measures as an analysis
// server pushes them: "ctl compare" and "ctl overtemp" render a snapshot of
// a person's face (or a stranger's), store it on the analysis server that
// serves the channel (else the first one, or --server-uid), keep the
// snapshot and comparison record, and push OstrelCompareNotifyWrapperMessage
// to the sessions whose user holds the channel. Faces are drawn from the
// person id, the same every time; a person's face is put into the
// platform's store and every analysis server's store when first needed.
//
// Every compared face is also a comparison alarm (type 5) and every
// measured face an over-temperature alarm (type 2029; with --threshold only
// at or above it): the alarm is stored in AlarmModule's alarm_records with
// its row by alarm id (snapshots_compare_alarms, overtemperature_alarms)
// naming the snapshot and the person's library picture, and the snapshot's
// source carries the alarm id. Each pushed face is also the comparison
// record the searches list (CompareRecordsModule::keepPushed), with its
// comparison alarm. Both kinds are pushed as alarms too
// (OstrelAlarmNotifyMessage), to the sessions that get the snapshot.
// An unknown --server-uid keeps no snapshot: the client cannot reach it.
// Engine thread only.
//
//   compare --channel UID [--person ID | --stranger] [--similarity S]
//           [--count N] [--interval MS | --rate R] [--random SEED]
//           [--matches K] [--target T|mix] [--compare-flag F] [--device-type T]
//           [--wrapper K] [--server-uid X] [--user NAME]
//   overtemp  the same, with [--temperature C] [--threshold C]
//
// Target 2 (a pedestrian) and 3 or 4 (a vehicle) push a snapshot of the
// attribute search (AttributeSnapshots) with its thumbnail, no comparison
// and no alarm; "mix" pushes faces, pedestrians and vehicles at random.
//   attendance --channel UID (--person ID | --stranger) [--kind K] [--time T]
//           [--notify-kind K] and the options of compare: an attendance
//           event. The notification kind (the comparison flag) is 2 unless
//           --notify-kind gives it; the attendance kind (1 other, 2 sign-in,
//           3 sign-out, in the source's measurement id) comes from --kind,
//           else from the stored strategy's windows at the event's time (T:
//           HH:mm today, or yyyy-MM-dd HH:mm:ss); a person's event is a
//           recognition for the attendance records. No alarm is stored.
//
// The person defaults to the face libraries' first. The answer: ok, count,
// server_uid, and of the first push: id (its first alarm, 0 for none), ids,
// snapshot and person (the remote names of its pictures).
class ComparePushModule : public PlatformModule
{
public:
    explicit ComparePushModule(PlatformEngine &engine);
    ~ComparePushModule() override;

    QString name() const override { return QStringLiteral("comparepush"); }
    bool createTables(QString *errorText) override;
    QVector<HandlerEntry> handlers() override { return {}; }
    QVector<ControlEntry> controls() override;

    // The face of a person id, 300 x 360; ids of 0 or less draw strangers
    // from the given seed.
    static QImage drawFace(int personId, quint32 strangerSeed = 0);

private:
    struct Push;
    struct Pushed;
    enum PushKind { Comparison, OverTemperature, Attendance };
    QJsonObject compare(const ControlArgs &args, PushKind kind);
    // Pushes one notification of the command (--wrapper faces); `pushed`,
    // when given, gets the first face's alarm ids and pictures. Its records
    // are stored all or none; nothing is pushed when they were not.
    bool pushOne(Push &push, int index, QString *errorText, Pushed *pushed);
    // Stores the alarm of one face with its row (alarm: the alarm as
    // stored, to be raised once stored); its id, or 0 and the reason.
    int storeAlarm(const Push &job, const OstrelCompareNotifyInfo &info, const QJsonObject &person,
        const QString &face, OstrelAlarmMessage &alarm, QString *errorText);
    // A pedestrian or vehicle snapshot; false when it could not be stored.
    bool attributeSnapshot(const Push &job, int targetType, const QDateTime &now, QRandomGenerator &random,
        OstrelCompareNotifyInfo &info, Pushed *pushed);
    int firstPersonId() const;
    QString ensurePersonFace(int personId, QJsonObject *person);
    // Keeps the face snapshot, its comparison and its comparison record.
    // scene: the stored scene picture (empty: the snapshot is its own scene);
    // faceKey: the face's search key, kept with it so that no search has to
    // read the picture. False, with the reason, when the record was not kept.
    bool keepRecords(const Push &job, const OstrelCompareNotifyInfo &info, const QJsonObject &person,
        int personId, const QString &scene, const QByteArray &faceKey, QString *errorText);
    // Draws and stores the scene of a snapshot with its faces and lists
    // them; the scene's remote name, or empty when a picture or its list
    // failed.
    QString storeScene(
        const Push &job, const QImage &face, const QString &root, const QString &facePath, const QString &time);
    QString serverUidOf(int yxaId) const;
    QList<PlatformSession *> holders(int channelId, const QString &userName) const;

    QList<QTimer *> m_timers;
    qint64 m_snapCounter = 0;
};

} // namespace demo
