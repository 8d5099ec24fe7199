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

namespace demo {

// Attendance: the one strategy (working days, clock-in and clock-out
// windows, absence rule) and the face recognitions of the persons it
// covers. Details (one row per person and day) and statistics (one row per
// person) are computed from the recognitions under the current strategy.
class AttendanceModule : public PlatformModule
{
public:
    // States of a day's detail row.
    enum DayState { Normal = 0, Late = 1, LeftEarly = 2, LateAndLeftEarly = 3, Absent = 4 };

    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("attendance"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

    // A day's state from its first and last recognition (invalid times when
    // there were none).
    static DayState dayState(const OstrelAttendanceStrategy &strategy, const QTime &first, const QTime &last);

private:
    struct PersonDays;
    // The strategy, the span's days up to today, and the persons the
    // filters select with their first and last recognition per day.
    struct Sheet;
    bool strategy(OstrelAttendanceStrategy &out) const;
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
