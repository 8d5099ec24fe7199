#pragma once

#include "PlatformModule.h"

#include <QDateTime>
#include <QTime>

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

class PlatformStore;

// Attendance: the one strategy (working days, work-on and work-off times
// with their clock-in and clock-out windows, absenteeism rules) and the face
// recognitions of the persons it covers. Details (one row per person and
// working day) and statistics (one row per person) are computed from the
// recognitions under the current strategy, as of the platform's clock.
//
// A working day is judged from its clock-in (the earliest recognition inside
// the clock-in window) and its clock-out (the latest inside the clock-out
// window). A day is absent when nobody was seen, or when a missing clock
// counts as absenteeism by its rule; it is attended otherwise, late for a
// clock-in after work-on (or none, when that is no absenteeism), leaving
// early for a clock-out before work-off (or none). Only what is past counts:
// a day whose clock-in window is still open without a clock-in is not judged
// yet (neither due nor absent), a missing clock-out counts once its window
// has closed, and days to come are not counted. So every due day is either
// attended or absent.
class AttendanceModule : public PlatformModule
{
public:
    // States of a working day. Open: not judged yet (today, the clock-in
    // window still open without a clock-in, or nobody seen while a missing
    // clock-in is no absenteeism and the day's windows have not all closed).
    enum DayState { Normal = 0, Late = 1, LeftEarly = 2, LateAndLeftEarly = 3, Absent = 4, Open = 5 };
    // What an attendance notification calls an event.
    enum AttendanceKind { Other = 1, SignIn = 2, SignOut = 3 };

    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("attendance"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

    // What the recognitions of one person on one day give: the clock-in and
    // clock-out (invalid when there is none) and whether he was seen at all.
    struct DayClocks {
        QTime clockIn;
        QTime clockOut;
        bool isSeen = false;
    };
    // Minutes of a day that has passed whole.
    static constexpr int kWholeDay = 24 * 60 + 1;
    // A day's state from its clocks, minutesPassed minutes after its
    // midnight (kWholeDay for a day gone by).
    static DayState dayState(const OstrelAttendanceStrategy &strategy, const DayClocks &day, int minutesPassed);
    // Adds a recognition at that time of day to the day's clocks.
    static void addRecognition(const OstrelAttendanceStrategy &strategy, DayClocks &day, const QTime &at);
    // The kind of an event at that time of day under the stored strategy:
    // sign-in within the clock-in window, sign-out within the clock-out
    // window, else other.
    static int attendanceKind(const PlatformStore &store, const QTime &time);
    // One recognition of a person, as the details and statistics count them.
    static bool recordRecognition(PlatformStore &store, int personId, const QDateTime &at);

private:
    struct PersonDays;
    // The strategy, the span's days up to today, and the persons the
    // filters select with their clocks per day, as of the platform's clock.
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
