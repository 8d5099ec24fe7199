#pragma once

#include "PlatformModule.h"

#include <QMap>

class OstrelAddThermalStrategyRequestMessage;
class OstrelAddThermalStrategyResponseMessage;
class OstrelGetThermalAbilityRequestMessage;
class OstrelGetThermalAbilityResponseMessage;
class OstrelGetThermalAreaInfoRequestMessage;
class OstrelGetThermalAreaInfoResponseMessage;
class OstrelGetThermalAreaTemperatureRequestMessage;
class OstrelGetThermalAreaTemperatureResponseMessage;
class OstrelGetThermalHistoryAreaTemperatureRequestMessage;
class OstrelGetThermalHistoryAreaTemperatureResponseMessage;
class OstrelGetThermalPointTemperatureRequestMessage;
class OstrelGetThermalSnapRequestMessage;
class OstrelGetThermalSnapResponseMessage;
class OstrelGetThermalPointTemperatureResponseMessage;
class OstrelGetThermalStrategyRequestMessage;
class OstrelGetThermalStrategyResponseMessage;
class OstrelSetThermalAreaInfoRequestMessage;
class OstrelSetThermalAreaInfoResponseMessage;
class OstrelSetThermalStrategyRequestMessage;
class OstrelThermalTemperatureParam;
class OstrelSetThermalStrategyResponseMessage;

namespace demo {

// Thermal cameras: each thermal channel's abilities and measuring areas
// (read and replaced as one group),
// area temperatures that follow the time of day and are kept as history
// whenever they are read, point temperatures, the over-temperature
// snapshot policies of channels and the over-temperature snapshots, whose
// pictures lie in the file store under "thermal/<channel>/".
class ThermalModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("thermal"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    // ctl thermal-policy --channel U [--enable E] [--interval I] [--count C]:
    // stores one more policy for the channel.
    // ctl thermal-snap --channel U [--count N] [--at T] [--step-s S]
    // [--same-picture] [--name-text X]: adds N snapshots (1 by default) at T
    // (seconds since the epoch, now by default) and every S seconds (60)
    // before it; --same-picture gives them all the first one's picture,
    // --name-text stores X as their snap time.
    // ctl thermal --channel U --area A --base X: the area's readings move
    // around X from now on (its maximum lies 1.2 above the average).
    QVector<ControlEntry> controls() override;

    // The temperature an area with this base shows at that moment: a daily
    // curve, coolest at 03:00 and warmest at 15:00.
    static double areaTemperature(double base, qint64 atSeconds);

private:
    int ability(const OstrelGetThermalAbilityRequestMessage &request,
        OstrelGetThermalAbilityResponseMessage &answer, const RequestContext &context);
    int areaInfo(const OstrelGetThermalAreaInfoRequestMessage &request,
        OstrelGetThermalAreaInfoResponseMessage &answer, const RequestContext &context);
    int setAreaInfo(const OstrelSetThermalAreaInfoRequestMessage &request,
        OstrelSetThermalAreaInfoResponseMessage &answer, const RequestContext &context);
    int areaTemperatures(const OstrelGetThermalAreaTemperatureRequestMessage &request,
        OstrelGetThermalAreaTemperatureResponseMessage &answer, const RequestContext &context);
    int pointTemperature(const OstrelGetThermalPointTemperatureRequestMessage &request,
        OstrelGetThermalPointTemperatureResponseMessage &answer, const RequestContext &context);
    int history(const OstrelGetThermalHistoryAreaTemperatureRequestMessage &request,
        OstrelGetThermalHistoryAreaTemperatureResponseMessage &answer, const RequestContext &context);
    int thermalSnaps(const OstrelGetThermalSnapRequestMessage &request,
        OstrelGetThermalSnapResponseMessage &answer, const RequestContext &context);
    int addStrategy(const OstrelAddThermalStrategyRequestMessage &request,
        OstrelAddThermalStrategyResponseMessage &answer, const RequestContext &context);
    int setStrategy(const OstrelSetThermalStrategyRequestMessage &request,
        OstrelSetThermalStrategyResponseMessage &answer, const RequestContext &context);
    int getStrategies(const OstrelGetThermalStrategyRequestMessage &request,
        OstrelGetThermalStrategyResponseMessage &answer, const RequestContext &context);

    bool isThermalChannel(const QString &channelUid) const;
    QJsonObject addPolicy(const ControlArgs &args);
    QJsonObject addSnapsCommand(const ControlArgs &args);
    QJsonObject setBase(const ControlArgs &args);
    struct SnapSeries {
        QString channelUid;
        int count = 1;
        qint64 atSeconds = 0; // the newest
        qint64 stepSeconds = 60;
        bool isSamePicture = false;
        QString timeText; // empty: the time of each snapshot
    };
    // Stores the snapshots with their drawn pictures; false when the store
    // or the file store refuses.
    bool addSnaps(const SnapSeries &series);
    // Replaces the channel's group; an area's readings move around its base
    // in bases, or around a default one.
    bool storeGroup(
        const QString &channelUid, const OstrelThermalTemperatureParam &group, const QMap<int, double> &bases);
    // Writes one history row per area of the channel at that moment.
    bool recordHistory(const QString &channelUid, qint64 atSeconds) const;
};

} // namespace demo
