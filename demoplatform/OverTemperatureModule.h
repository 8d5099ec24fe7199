#pragma once

#include "PlatformModule.h"

namespace demo {

// Over-temperature reasons (read, added, deleted) and over-temperature
// alarms, paged by time. Processing alarms stores who processed them, why
// and when, and tells the other sessions with
// OstrelProcessedOverTemperatureAlarmNotifyMessage.
class OverTemperatureModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("overtemperature"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
};

} // namespace demo
