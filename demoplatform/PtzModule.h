#pragma once

#include "PlatformModule.h"
#include "PtzMotion.h"

#include <QHash>

namespace demo {

struct DeviceTarget;

// PTZ control of cameras. The capability block comes by device type, and a
// channel may have its own block over its type's. Presets (with the
// position each stores) and cruises are kept per channel in the database;
// the position, the running motion or cruise, focus, iris, light and wiper
// are kept per channel in memory and shown in the channel's live pictures.
// Every request needs channel privilege 3 (else -6047) and gets exactly one
// answer: -3106 for an unknown channel; a camera without PTZ answers its
// ability with everything 0 and refuses the rest with -8005, as it refuses
// unknown action codes and numbers outside its block.
class PtzModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("ptz"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;
    // Stops the motions and cruises the user started on channels where he
    // no longer holds PTZ (3): nobody could stop them otherwise.
    QStringList endWithdrawn(int userId) override;

private:
    // The request's channel and its capability (the channel's own block
    // over its device type's); -3106 for an unknown channel. A channel
    // without PTZ gets an empty block and 0.
    int capabilityOf(const OstrelMessage &request, QString &channelUid, QJsonObject &capability) const;
    // The ability of a channel: its own block, else its device type's, else
    // an empty block (no PTZ).
    QJsonObject capabilityFor(const QString &channelUid, int deviceTypeId) const;
    // Shows the position line in the pictures of every PTZ channel.
    void publishAll();
    // As capabilityOf, and -8005 for a channel without PTZ.
    int movableOf(const OstrelMessage &request, QString &channelUid, QJsonObject &capability) const;

    int control(const OstrelMessage &request, const RequestContext &context);
    int ability(const OstrelMessage &request, OstrelResponseMessage &answer);
    int presets(const OstrelMessage &request, OstrelResponseMessage &answer);
    int addPreset(const OstrelMessage &request);
    int deletePreset(const OstrelMessage &request);
    int tours(const OstrelMessage &request, OstrelResponseMessage &answer);
    int addTour(const OstrelMessage &request);
    int deleteTours(const OstrelMessage &request);
    int startTour(const QString &channelUid, int tourNumber, qint64 nowMs, PtzMotion &motion) const;
    bool placeOf(const QString &channelUid, int presetNumber, PtzMotion::Place &place) const;

    // ctl ptz --channel UID: the state, presets and cruises as JSON.
    QJsonObject describe(const QString &channelUid);

    PtzMotion &motionOf(const QString &channelUid);
    void publish(const QString &channelUid);

    QHash<QString, PtzMotion> m_motions;
    QHash<QString, int> m_steeredBy; // channel uid -> user who started its running motion or cruise
};

} // namespace demo
