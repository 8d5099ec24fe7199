#pragma once

#include "PlatformModule.h"

class OstrelAddHealthArchiveRequestMessage;
class OstrelAddHealthArchiveResponseMessage;
class OstrelGetHealthArchiveRequestMessage;
class OstrelGetHealthArchiveResponseMessage;
class OstrelGetOvertempDiagnosisRequestMessage;
class OstrelGetOvertempDiagnosisResponseMessage;
class OstrelGetPersonTempRequestMessage;
class OstrelGetPersonTempResponseMessage;

namespace demo {

// Health archives of thermal screening: the persons screened with their
// groups, every temperature taken (health_temperatures, which the
// statistics count too), over-temperature diagnoses and the archives
// operators add.
class HealthModule : public PlatformModule
{
public:
    // A reading at or above this is over temperature.
    static constexpr double kFeverCelsius = 37.3;

    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("health"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    bool seedReadings(int days, QString *errorText) const;
    bool addReading(int personId, qint64 atSeconds, double celsius, int reasonId) const;

    int addArchive(const OstrelAddHealthArchiveRequestMessage &request,
        OstrelAddHealthArchiveResponseMessage &answer, const RequestContext &context);
    int diagnoses(const OstrelGetOvertempDiagnosisRequestMessage &request,
        OstrelGetOvertempDiagnosisResponseMessage &answer, const RequestContext &context);
    int personTemperatures(const OstrelGetPersonTempRequestMessage &request,
        OstrelGetPersonTempResponseMessage &answer, const RequestContext &context);
    int searchArchives(const OstrelGetHealthArchiveRequestMessage &request,
        OstrelGetHealthArchiveResponseMessage &answer, const RequestContext &context);
};

} // namespace demo
