#pragma once

#include "AlarmModule.h"
#include "PlatformModule.h"

#include <QJsonObject>

namespace demo {

// Over-temperature reasons (read, added, deleted) and over-temperature
// alarms, paged by time. Processing alarms stores who processed them, why
// and when, once: an alarm processed before keeps its processing. The
// other sessions are told with OstrelProcessedOverTemperatureAlarmNotifyMessage
// and, those whose user holds the alarm, OstrelProcessedAlarmNotifyMessage.
class OverTemperatureModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("overtemperature"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    // The alarm as processed, for the answer and the announcement.
    AlarmModule::Processed processedAlarm(const QJsonObject &alarm, bool isInRecords) const;
};

} // namespace demo
