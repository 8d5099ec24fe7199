#pragma once

#include "PlatformModule.h"
#include "StatisticsCounts.h"
#include "StatisticsQueries.h"

#include <memory>

namespace demo {

class ControlArgs;

// The statistics of the charts, computed from the events the platform
// keeps: alarms, an online-history log of every state change of a device or
// channel (written by triggers on the store's tables), snapshots with their
// attributes, and the temperatures of the face libraries' persons, counted
// under the person's group at that moment. Counts follow the request's unit (month, day, hour), scope
// (the levels below, everything, the organization alone) and sort order;
// the lists of devices and persons are paged.
//
// ctl stats-event adds events (alarms, snapshots, temperatures, online
// changes), one or many spread over the hours before a moment.
class StatisticsModule : public PlatformModule
{
public:
    explicit StatisticsModule(PlatformEngine &engine);
    ~StatisticsModule() override;

    QString name() const override { return QStringLiteral("statistics"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

private:
    QJsonObject addEvents(const ControlArgs &args);
    bool seedEvents(const QJsonObject &own);
    StatisticsQueries::Scope scopeOf(const RequestContext &context) const;

    std::unique_ptr<StatisticsCounts> m_counts;
    std::unique_ptr<StatisticsQueries> m_queries;
};

} // namespace demo
