#pragma once

#include "PlatformModule.h"

#include <string>
#include <vector>

class OstrelGetAttendanceDetailRequestMessage;
class OstrelGetAttendanceDetailResponseMessage;
class OstrelGetAttendanceStatisticRequestMessage;
class OstrelGetAttendanceStatisticResponseMessage;
class OstrelGetAttendanceStrategyRequestMessage;
class OstrelGetAttendanceStrategyResponseMessage;
class OstrelSetAttendanceStrategyRequestMessage;
class OstrelSetAttendanceStrategyResponseMessage;
class OstrelAttendanceStrategy;
class QDateTime;
class QTime;

namespace demo {

class PlatformStore;

// Attendance: the one strategy (working days, work-on and work-off times
// with their clock-in and clock-out windows, absenteeism rules) and the face
// recognitions of the persons it covers. Details (one row per person and day) and statistics (one row per
// person) are computed from the recognitions under the current strategy.
class AttendanceModule : public PlatformModule
{
public:
    // States of a day's detail row.
    enum DayState { Normal = 0, Late = 1, LeftEarly = 2, LateAndLeftEarly = 3, Absent = 4 };
    // What an attendance notification calls an event.
    enum AttendanceKind { Other = 1, SignIn = 2, SignOut = 3 };

    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("attendance"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

    // A day's state from its first and last recognition (invalid times when
    // there were none).
    static DayState dayState(const OstrelAttendanceStrategy &strategy, const QTime &first, const QTime &last);
    // The kind of an event at that time of day under the stored strategy:
    // sign-in within the clock-in window, sign-out within the clock-out
    // window, else other.
    static int attendanceKind(const PlatformStore &store, const QTime &time);
    // One recognition of a person, as the details and statistics count them.
    static bool recordRecognition(PlatformStore &store, int personId, const QDateTime &at);

private:
    struct PersonDays;
    // The strategy, the span's days up to today, and the persons the
    // filters select with their first and last recognition per day.
    struct Sheet;
    bool strategy(OstrelAttendanceStrategy &out) const;
    static bool readStrategy(const PlatformStore &store, OstrelAttendanceStrategy &out);
    // False for an unreadable span or a span of more than a year.
    bool collect(const std::string &beginText, const std::string &endText,
        const std::vector<int32_t> &groupIds, const std::vector<int32_t> &personIds, Sheet &sheet) const;

    int getStrategy(const OstrelGetAttendanceStrategyRequestMessage &request,
        OstrelGetAttendanceStrategyResponseMessage &answer, const RequestContext &context);
    int setStrategy(const OstrelSetAttendanceStrategyRequestMessage &request,
        OstrelSetAttendanceStrategyResponseMessage &answer, const RequestContext &context);
    int details(const OstrelGetAttendanceDetailRequestMessage &request,
        OstrelGetAttendanceDetailResponseMessage &answer, const RequestContext &context);
    int statistics(const OstrelGetAttendanceStatisticRequestMessage &request,
        OstrelGetAttendanceStatisticResponseMessage &answer, const RequestContext &context);
};

} // namespace demo
