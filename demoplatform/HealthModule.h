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
class PlatformStore;

namespace demo {

class ControlArgs;

// Health archives of the face libraries' persons: their body-exam entries
// (health_exams, newest first), every body temperature taken
// (health_temperatures, under the person's group at that moment) and the
// over-temperature diagnoses with their snapshots on an analysis server.
// A record's temperature is the latest reading (a diagnosis and a measured
// face of the person are readings too); its abnormal flag compares it with
// the normal maximum of the temperature parameters.
class HealthModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("health"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

    // One diagnosis of a person: the snapshot at pictureUrl on the
    // analysis server serverUid, the handler's user name, illness 0 common
    // cold (else serious), the time as "yyyy-MM-dd HH:mm:ss". Its
    // temperature is also a reading of the person at that time, while he is
    // in the libraries. False when the database refused a write.
    static bool addDiagnosis(const PlatformStore &store, int personId, const QString &serverUid,
        const QString &pictureUrl, const QString &handler, int illness, double celsius, const QString &time);
    // One reading of a library person under the person's present group.
    // Every temperature the platform measures of a library person comes
    // here, so that his record, trend chart and search agree.
    // False when the person is not in the libraries or the database
    // refused the write.
    static bool addReading(const PlatformStore &store, int personId, qint64 atSeconds, double celsius);

private:
    // The reading's insert: false only when the database refused it; added
    // is 0 for a person not in the libraries.
    static bool insertReading(
        const PlatformStore &store, int personId, qint64 atSeconds, double celsius, int *added);
    bool seedReadings(qint64 todaySeconds) const;
    bool seedExams(const QJsonArray &exams) const;
    // Draws a diagnosis snapshot (the person's face with time and
    // temperature) into the analysis server's store; its address or empty.
    QString drawSnapshot(const QString &serverUid, int personId, const QString &time, double celsius) const;
    QString firstServerUid() const;
    double normalMaximum() const;
    QJsonObject diagnosisCommand(const ControlArgs &args);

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
