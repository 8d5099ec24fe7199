#pragma once

#include "PlatformModule.h"

class OstrelGetCompareAlarmRequestMessage;
class OstrelGetCompareAlarmResponseMessage;
class OstrelGetSnapCompareResultRequestMessage;
class OstrelGetSnapCompareResultResponseMessage;
class OstrelSnapCompareResult;

namespace demo {

// The comparison records that the comparison record search lists: one per
// snapped face of a face camera or of the body-temperature device, with the
// registered person it matched (or none), the similarity and the measured
// temperature, and both pictures in the store of the analysis server that
// owns the channel. At every start the hours since the newest record (at
// most the last 24) are filled with records; "ctl compare --store-only"
// adds more without pushing anything. Every other "ctl compare" and
// "ctl overtemp" is the push module's: it keeps one record of each face it
// pushes (keepPushed), the very person, score, temperature, pictures and
// alarm the push carries. Registered matches of a high
// similarity are also stored as comparison alarms (untreated, in
// processing or processed, in turn), which alarm processing changes.
class CompareRecordsModule : public PlatformModule
{
public:
    static constexpr double kOverThreshold = 37.3;

    explicit CompareRecordsModule(PlatformEngine &engine);

    QString name() const override { return QStringLiteral("comparerecords"); }
    bool createTables(QString *errorText) override;
    QVector<HandlerEntry> handlers() override { return {}; }
    QVector<ControlEntry> controls() override;

    // Answers the record search among the channels the session's user holds
    // (never another user's): by library (that library and those under it) or by
    // the listed channel uids, by person type, temperature condition,
    // certificate number and time, newest first. Every value is bound.
    static int answer(PlatformStore &store, const Holdings &held,
        const OstrelGetSnapCompareResultRequestMessage &request, OstrelGetSnapCompareResultResponseMessage &response);

    // The comparison alarms of the channels the session's user holds: registered matches that
    // raised an alarm, by time, process state (-99999 all), alarm types and
    // person group (and the groups under it), newest first, with the
    // alarm's state as processing left it.
    static int answerAlarms(PlatformStore &store, const Holdings &held,
        const OstrelGetCompareAlarmRequestMessage &request, OstrelGetCompareAlarmResponseMessage &response);

    // Keeps the record of one pushed face as the push described it: the
    // person's type and certificate number for the search's conditions,
    // and the comparison alarm it raised (0 for none).
    static bool keepPushed(const PlatformStore &store, const OstrelSnapCompareResult &result, int personType,
        const QString &certificate, int alarmId, QString *errorText);

private:
    struct Source;
    bool storeAlarm(const Source &source, const OstrelSnapCompareResult &result, int n, int *alarmId,
        QString *errorText);
    // The face cameras and the body-temperature device with their analysis
    // servers.
    QVector<Source> sources() const;
    // Stores count records spread evenly over the given span, ending now,
    // going round the channels; strong matches of registered persons also
    // become comparison alarms.
    bool storeRecords(int count, qint64 spanSeconds, QString *errorText);
    QJsonObject storeOnly(const ControlArgs &args);

    int m_sequence = 0;
};

} // namespace demo
