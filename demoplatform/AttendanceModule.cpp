/*
 * Judges attendance from stored face recognitions on request. Only the strategy and the raw
 * recognition times are stored, no verdicts, so a changed strategy rejudges past days as well.
 * Both reports start with collect, which loads the strategy, the selected persons and their clocks
 * into a Sheet, and then pass each working day through stateOf to dayState. Recognitions enter
 * through seed or recordRecognition. createTables has to run first, and seed needs the library
 * members to be in place.
 */
#include "AttendanceModule.h"

#include "MenuIds.h"
#include "ModuleHandler.h"
#include "PageWindow.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "TimeText.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kBadParameter = -8005;
// Compared with the distance between first and last day, so a distance of 366 still passes and
// covers 367 calendar days.
constexpr int kMaxSpanDays = 366;
constexpr int kSeedDays = 21;

// Drops the seconds, so comparisons with the strategy work on whole minutes: 09:00:59 gives 540
// and is not late for a work-on time of 540.
int minuteOf(const QTime &time)
{
    return time.hour() * 60 + time.minute();
}

// Bit 0 is Monday and bit 6 Sunday, as dayOfWeek runs from 1 to 7. A mask of 31 means Monday to
// Friday: for a Saturday, 31 >> 5 is 0.
bool isWorkingDay(const OstrelAttendanceStrategy &strategy, const QDate &day)
{
    return (strategy.get_working_day() >> (day.dayOfWeek() - 1)) & 1;
}

// The status a detail row shows: 1 normal, 2 absenteeism, 3 late, 4 leave
// early, 5 late and leave early.
int statusOf(AttendanceModule::DayState state)
{
    switch (state) {
    case AttendanceModule::Normal:
        return 1;
    case AttendanceModule::Absent:
        return 2;
    case AttendanceModule::Late:
        return 3;
    case AttendanceModule::LeftEarly:
        return 4;
    case AttendanceModule::LateAndLeftEarly:
        return 5;
    // An open day has no status and ends at 0; details skips such days before it asks.
    case AttendanceModule::Open:
        break;
    }
    return 0;
}

bool isFlag(int value)
{
    return value == 0 || value == 1;
}

// The two windows may touch but not overlap further. If one ends and the other begins at 720, a
// recognition at 12:00 counts as clock-in and as clock-out in addRecognition.
bool isValid(const OstrelAttendanceStrategy &s)
{
    const auto isOrdered = [](int low, int time, int high) {
        return 0 <= low && low <= time && time <= high && high <= 24 * 60;
    };
    return isOrdered(s.get_clock_in_time_min(), s.get_clock_in_time(), s.get_clock_in_time_max())
        && isOrdered(s.get_clock_out_time_min(), s.get_clock_out_time(), s.get_clock_out_time_max())
        && s.get_clock_in_time() <= s.get_clock_out_time()
        && s.get_clock_in_time_max() <= s.get_clock_out_time_min() && s.get_working_day() >= 0
        && s.get_working_day() <= 127 && isFlag(s.get_absenteeism_with_out_clock_in())
        && isFlag(s.get_absenteeism_with_out_clock_out());
}

} // namespace

// days holds only dates with a recognition; another date reads as default DayClocks, which means
// not seen.
struct AttendanceModule::PersonDays {
    QString name;
    QString employeeNo;
    QString department;
    QMap<QDate, DayClocks> days;
};

// If the span starts after today, last lies before first and the loops over the days do not run.
struct AttendanceModule::Sheet {
    OstrelAttendanceStrategy rules;
    QMap<int, PersonDays> persons;
    QDate first;
    QDate last;
    QDateTime now;

    // The minutes of the day that have passed by now.
    int minutesPassed(const QDate &date) const
    {
        // kWholeDay is 1441, so even a window that closes at 1440 counts as over on a past day.
        return date < now.date() ? kWholeDay : minuteOf(now.time());
    }
    // The state of a working day of a person (Open for a day not judged yet).
    DayState stateOf(const PersonDays &person, const QDate &date) const
    {
        return dayState(rules, person.days.value(date), minutesPassed(date));
    }
};

bool AttendanceModule::createTables(QString *errorText)
{
    // Recognitions have no unique key: a repeated one changes nothing, because addRecognition
    // keeps only the earliest and latest times. The index leads with the time, by which collect
    // selects.
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS attendance_strategy(id INTEGER PRIMARY KEY, "
                         "body TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS attendance_recognitions(person_id INTEGER NOT "
                           "NULL, at INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS attendance_recognitions_by_time ON "
                           "attendance_recognitions(at, person_id)") },
        errorText);
}

// The strategy goes in with a plain INSERT as row 1, so seeding fails where one already exists,
// and isDone then keeps the sample recognitions out too. The fixture's strategy does not pass
// through isValid.
bool AttendanceModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    QSqlQuery s = store().query(QStringLiteral("INSERT INTO attendance_strategy VALUES(1, ?)"));
    s.addBindValue(QString::fromUtf8(
        QJsonDocument(own.value(QStringLiteral("strategy")).toObject()).toJson(QJsonDocument::Compact)));
    bool isDone = s.exec();
    const QDate today = QDate::currentDate();
    // The attendance persons are the face libraries' persons (seeded
    // before this module).
    QSqlQuery persons = store().query(QStringLiteral("SELECT id FROM library_members WHERE kind = 1 ORDER BY id"));
    QVector<int> ids;
    if (persons.exec()) {
        while (persons.next())
            ids.append(persons.value(0).toInt());
    }
    for (const int id : qAsConst(ids)) {
        // Weekdays of the last three weeks: arrivals around 08:30 (now and
        // then late), departures around 17:45 (now and then early), a day
        // off every two weeks or so.
        for (int day = 1; isDone && day <= kSeedDays; ++day) {
            const QDate date = today.addDays(-day);
            if (date.dayOfWeek() > 5 || (id + day) % 13 == 0)
                continue;
            // Depends only on id and day, and ranges from 07:50 to 09:29. Id 1 on day 1 arrives at
            // 480 + 20 - 10 = 490, which is 08:10, and leaves at 1020 + 16 = 1036, which is 17:16.
            const int arrival = 8 * 60 + (id * 13 + day * 7) % 100 - 10;
            const int departure = 17 * 60 + (id * 11 + day * 5) % 120;
            for (int minute : { arrival, 12 * 60 + id, departure }) {
                QSqlQuery r
                    = store().query(QStringLiteral("INSERT INTO attendance_recognitions VALUES(?, ?)"));
                r.addBindValue(id);
                r.addBindValue(QDateTime(date, QTime(minute / 60, minute % 60)).toSecsSinceEpoch());
                isDone = isDone && r.exec();
            }
        }
    }
    if (!isDone && errorText)
        *errorText = QStringLiteral("attendance: cannot seed");
    return isDone;
}

QVector<HandlerEntry> AttendanceModule::handlers()
{
    return { memberHandler(this, &AttendanceModule::getStrategy),
        memberHandler(this, &AttendanceModule::setStrategy),
        memberHandler(this, &AttendanceModule::details),
        memberHandler(this, &AttendanceModule::statistics) };
}

// Example with work-on 540, clock-in window to 600, work-off 1080 and clock-out window to 1200:
// clocks at 09:10 and 17:30 give LateAndLeftEarly for a past day, but only Late at 18:00 on the
// day itself, since 1080 is not past 1200.
AttendanceModule::DayState AttendanceModule::dayState(
    const OstrelAttendanceStrategy &strategy, const DayClocks &day, int minutesPassed)
{
    const bool isClockInOver = minutesPassed > strategy.get_clock_in_time_max();
    const bool isClockOutOver = minutesPassed > strategy.get_clock_out_time_max();
    const bool hasClockIn = day.clockIn.isValid();
    const bool hasClockOut = day.clockOut.isValid();
    const bool isClockInAbsence = strategy.get_absenteeism_with_out_clock_in() == 1;
    const bool isClockOutAbsence = strategy.get_absenteeism_with_out_clock_out() == 1;
    // Whoever may still clock in has missed nothing yet.
    if (!hasClockIn && !isClockInOver)
        return Open;
    // The clock-in window is over by now. Someone not seen is absent at once if a missing clock-in
    // is absenteeism; otherwise he may still turn up until the clock-out window closes.
    if (!day.isSeen)
        return isClockOutOver || isClockInAbsence ? Absent : Open;
    const bool isClockInMissed = !hasClockIn;
    const bool isClockOutMissed = !hasClockOut && isClockOutOver;
    // Has to come before the lateness test: a person without a clock-in who was seen later is
    // Absent if the clock-in rule is 1, and is counted as late only if it is 0.
    if ((isClockInMissed && isClockInAbsence) || (isClockOutMissed && isClockOutAbsence))
        return Absent;
    const bool isLate = isClockInMissed || minuteOf(day.clockIn) > strategy.get_clock_in_time();
    // A clock-out before work-off is leaving early only once no later one
    // can come.
    const bool isEarly = isClockOutMissed
        || (hasClockOut && isClockOutOver && minuteOf(day.clockOut) < strategy.get_clock_out_time());
    return isLate && isEarly ? LateAndLeftEarly : isLate ? Late : isEarly ? LeftEarly : Normal;
}

// Keeps a minimum and a maximum, so the order of calls does not matter and collect can read
// recognitions unsorted. A time outside both windows only sets isSeen, which tells a missing clock
// from a day without the person.
void AttendanceModule::addRecognition(const OstrelAttendanceStrategy &strategy, DayClocks &day, const QTime &at)
{
    const int minute = minuteOf(at);
    day.isSeen = true;
    if (minute >= strategy.get_clock_in_time_min() && minute <= strategy.get_clock_in_time_max()
        && (!day.clockIn.isValid() || at < day.clockIn))
        day.clockIn = at;
    if (minute >= strategy.get_clock_out_time_min() && minute <= strategy.get_clock_out_time_max()
        && (!day.clockOut.isValid() || at > day.clockOut))
        day.clockOut = at;
}

// Reads the strategy on each call, so a change applies from the next event. Without a readable
// strategy the result is Other. The clock-in window is tested first and wins a minute shared by
// both.
int AttendanceModule::attendanceKind(const PlatformStore &store, const QTime &time)
{
    OstrelAttendanceStrategy rules;
    if (!readStrategy(store, rules))
        return Other;
    const int minute = minuteOf(time);
    if (minute >= rules.get_clock_in_time_min() && minute <= rules.get_clock_in_time_max())
        return SignIn;
    if (minute >= rules.get_clock_out_time_min() && minute <= rules.get_clock_out_time_max())
        return SignOut;
    return Other;
}

bool AttendanceModule::recordRecognition(PlatformStore &store, int personId, const QDateTime &at)
{
    QSqlQuery r = store.query(QStringLiteral("INSERT INTO attendance_recognitions VALUES(?, ?)"));
    r.addBindValue(personId);
    r.addBindValue(at.toSecsSinceEpoch());
    return r.exec();
}

bool AttendanceModule::strategy(OstrelAttendanceStrategy &out) const
{
    return readStrategy(store(), out);
}

// Static, since attendanceKind has a store but no module. False covers a failed query, a missing
// row and a body that recordFromJson rejects.
bool AttendanceModule::readStrategy(const PlatformStore &store, OstrelAttendanceStrategy &out)
{
    QSqlQuery q = store.query(QStringLiteral("SELECT body FROM attendance_strategy WHERE id = 1"));
    ostrel::WireError error;
    return q.exec() && q.next()
        && ostrel::recordFromJson(
            QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object(), out, &error);
}

int AttendanceModule::getStrategy(const OstrelGetAttendanceStrategyRequestMessage &,
    OstrelGetAttendanceStrategyResponseMessage &answer, const RequestContext &)
{
    return strategy(answer.strategy) ? 0 : kBadParameter;
}

// Nothing is written unless the whole strategy passes isValid. Replacing row 1 keeps the table at
// the single row that readStrategy asks for. A failed write returns the same code as a bad value.
int AttendanceModule::setStrategy(const OstrelSetAttendanceStrategyRequestMessage &request,
    OstrelSetAttendanceStrategyResponseMessage &, const RequestContext &)
{
    const OstrelAttendanceStrategy &wanted = request.getAttendanceStrategy();
    if (!isValid(wanted))
        return kBadParameter;
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO attendance_strategy VALUES(1, ?)"));
    q.addBindValue(
        QString::fromUtf8(QJsonDocument(ostrel::recordToJson(wanted)).toJson(QJsonDocument::Compact)));
    return q.exec() ? 0 : kBadParameter;
}

// Persons are loaded before recognitions, because a recognition is filed only if its person is
// already in the sheet. An empty id list does not restrict; when both lists are given, a person
// has to match both.
bool AttendanceModule::collect(const std::string &beginText, const std::string &endText,
    const std::vector<int32_t> &groupIds, const std::vector<int32_t> &personIds, Sheet &sheet) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!strategy(sheet.rules) || !TimeText::toSeconds(QString::fromStdString(beginText), false, begin)
        || !TimeText::toSeconds(QString::fromStdString(endText), true, end) || end < begin)
        return false;
    sheet.now = engine().now();
    sheet.first = QDateTime::fromSecsSinceEpoch(begin).date();
    // Days still to come have nothing to count yet, nor has the rest of today.
    sheet.last = qMin(QDateTime::fromSecsSinceEpoch(end).date(), sheet.now.date());
    end = qMin(end, sheet.now.toSecsSinceEpoch());
    // Measured after the cut at today, so only the past part of the span can be too long. A start
    // after today gives a negative distance and passes, with no day to judge.
    if (sheet.first.daysTo(sheet.last) > kMaxSpanDays)
        return false;
    // Attendance persons: the face libraries' persons whose group carries
    // the attendance capability (1).
    QSqlQuery g = store().query(
        QStringLiteral("SELECT id, name, capabilities FROM library_groups WHERE kind = 1"));
    if (!g.exec())
        return false;
    QMap<int, QString> departments;
    while (g.next()) {
        // Compares whole entries of the comma-separated list: "11,12" does not match "1", as a
        // substring search would.
        if (g.value(2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts).contains(QStringLiteral("1")))
            departments.insert(g.value(0).toInt(), g.value(1).toString());
    }
    QSqlQuery p = store().query(
        QStringLiteral("SELECT id, name, group_id, record FROM library_members WHERE kind = 1 ORDER BY id"));
    if (!p.exec())
        return false;
    while (p.next()) {
        const int id = p.value(0).toInt();
        const int groupId = p.value(2).toInt();
        if (!departments.contains(groupId))
            continue;
        if ((groupIds.empty() || std::find(groupIds.begin(), groupIds.end(), groupId) != groupIds.end())
            && (personIds.empty() || std::find(personIds.begin(), personIds.end(), id) != personIds.end())) {
            // Creates the entry even if no recognition follows, so that a person never seen can be
            // judged absent.
            PersonDays &person = sheet.persons[id];
            person.name = p.value(1).toString();
            person.department = departments.value(groupId);
            person.employeeNo = QJsonDocument::fromJson(p.value(3).toString().toUtf8())
                                    .object()
                                    .value(QStringLiteral("certificate_number"))
                                    .toString();
        }
    }
    QSqlQuery r = store().query(
        QStringLiteral("SELECT person_id, at FROM attendance_recognitions WHERE at BETWEEN ? AND ?"));
    r.addBindValue(begin);
    r.addBindValue(end);
    if (!r.exec())
        return false;
    while (r.next()) {
        auto person = sheet.persons.find(r.value(0).toInt());
        if (person == sheet.persons.end())
            continue;
        const QDateTime at = QDateTime::fromSecsSinceEpoch(r.value(1).toLongLong());
        addRecognition(sheet.rules, person->days[at.date()], at.time());
    }
    return true;
}

// Rows run by date and, within a date, by person id, the key order of the QMap, which keeps pages
// consistent with each other.
int AttendanceModule::details(const OstrelGetAttendanceDetailRequestMessage &request,
    OstrelGetAttendanceDetailResponseMessage &answer, const RequestContext &)
{
    Sheet sheet;
    if (!collect(request.getBeginTime(), request.getEndTime(), request.getDetailGroupIDList(),
            request.getDetailPersonIDList(), sheet))
        return kBadParameter;
    const QMap<int, PersonDays> &persons = sheet.persons;
    const PageWindow page(request.page_num, request.page_size);
    int total = 0;
    // The working days judged so far; other days ask for no attendance.
    for (QDate date = sheet.first; date <= sheet.last; date = date.addDays(1)) {
        if (!isWorkingDay(sheet.rules, date))
            continue;
        for (auto person = persons.cbegin(); person != persons.cend(); ++person) {
            const DayState state = sheet.stateOf(*person, date);
            if (state == Open)
                continue;
            // Rows outside the page are still counted, because the paging needs the full total.
            // With offset 20 and page size 10, rows 0 to 19 are skipped, 20 to 29 kept and later
            // ones only counted.
            if (total++ < page.offset() || int(answer.records.size()) >= page.pageSize())
                continue;
            ST_AttendanceRecord record;
            record.employee_no = person->employeeNo.toStdString();
            record.name = person->name.toStdString();
            record.department = person->department.toStdString();
            record.date = date.toString(Qt::ISODate).toStdString();
            const DayClocks day = person->days.value(date);
            if (day.clockIn.isValid())
                record.first_clock = minuteOf(day.clockIn);
            if (day.clockOut.isValid())
                record.last_clock = minuteOf(day.clockOut);
            record.status = statusOf(state);
            answer.records.push_back(record);
        }
    }
    page.fill(answer.paging, total);
    return 0;
}

int AttendanceModule::statistics(const OstrelGetAttendanceStatisticRequestMessage &request,
    OstrelGetAttendanceStatisticResponseMessage &answer, const RequestContext &)
{
    Sheet sheet;
    if (!collect(request.getBeginTime(), request.getEndTime(), request.getStatisticGroupIDList(),
            request.getStatisticPersonIDList(), sheet))
        return kBadParameter;
    const OstrelAttendanceStrategy &rules = sheet.rules;
    const QMap<int, PersonDays> &persons = sheet.persons;
    const PageWindow page(request.page_num, request.page_size);
    int total = 0;
    for (auto person = persons.cbegin(); person != persons.cend(); ++person) {
        if (total++ < page.offset() || int(answer.statistics.size()) >= page.pageSize())
            continue;
        ST_AttendanceStatistic row;
        row.employee_no = person->employeeNo.toStdString();
        row.name = person->name.toStdString();
        row.department = person->department.toStdString();
        for (QDate date = sheet.first; date <= sheet.last; date = date.addDays(1)) {
            if (!isWorkingDay(rules, date))
                continue;
            const DayState state = sheet.stateOf(*person, date);
            if (state == Open)
                continue;
            // A judged day also adds one to either real_count or absenteeism_count, so those two
            // sum to should_count. A day both late and left early appears only in the combined
            // count, not in the two single ones.
            ++row.should_count;
            row.real_count += state != Absent;
            row.absenteeism_count += state == Absent;
            row.late_count += state == Late;
            row.leave_early_count += state == LeftEarly;
            row.late_and_leave_early_count += state == LateAndLeftEarly;
        }
        answer.statistics.push_back(row);
    }
    page.fill(answer.paging, total);
    return 0;
}

} // namespace demo
