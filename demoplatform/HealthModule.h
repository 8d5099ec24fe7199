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
// the normal maximum of the temperature parameters. The temperature
// statistics count the same readings (StatisticsCounts).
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
    // cold (else serious), the time as "yyyy-MM-dd HH:mm:ss". A diagnosis
    // is one reading of the person: without measuredAt a measurement of its
    // own, at its time; with it (a processed alarm) the measurement taken
    // then, whose reading takes the diagnosed temperature and reason
    // (confirmReading) instead of a second reading being added. False when
    // the database refused a write.
    static bool addDiagnosis(const PlatformStore &store, int personId, const QString &serverUid,
        const QString &pictureUrl, const QString &handler, int illness, double celsius, const QString &time,
        qint64 measuredAt = -1, int reasonId = 0);
    // One reading of a library person under the person's present group;
    // reasonId: its over-temperature reason (0 none). Every temperature the
    // platform measures of a library person comes here, so that his record,
    // trend chart, search and the temperature statistics agree. False when
    // the person is not in the libraries or the database refused the write.
    static bool addReading(
        const PlatformStore &store, int personId, qint64 atSeconds, double celsius, int reasonId = 0);
    // The person's reading at atSeconds takes the confirmed temperature and
    // reason; the reading is added when the archive has none then. False
    // when the database refused a write.
    static bool confirmReading(
        const PlatformStore &store, int personId, qint64 atSeconds, double celsius, int reasonId);
    // The normal maximum of the temperature parameters: a reading above it
    // is abnormal.
    static double normalMaximum(const PlatformStore &store);

private:
    // The reading's insert: false only when the database refused it; added
    // is 0 for a person not in the libraries.
    static bool insertReading(const PlatformStore &store, int personId, qint64 atSeconds, double celsius,
        int reasonId, int *added);
    bool seedReadings(qint64 todaySeconds) const;
    bool seedExams(const QJsonArray &exams) const;
    // Draws a diagnosis snapshot (the person's face with time and
    // temperature) into the analysis server's store; its address or empty.
    QString drawSnapshot(const QString &serverUid, int personId, const QString &time, double celsius) const;
    QString firstServerUid() const;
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
