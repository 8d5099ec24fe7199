#include "AttendanceModule.h"

#include "MenuIds.h"
#include "ModuleHandler.h"
#include "PageWindow.h"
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
constexpr int kMaxSpanDays = 366;
constexpr int kSeedDays = 21;

int minuteOf(const QTime &time)
{
    return time.hour() * 60 + time.minute();
}

bool isWorkingDay(const OstrelAttendanceStrategy &strategy, const QDate &day)
{
    return (strategy.get_working_day() >> (day.dayOfWeek() - 1)) & 1;
}

bool isFlag(int value)
{
    return value == 0 || value == 1;
}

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

struct AttendanceModule::PersonDays {
    QString name;
    QMap<QDate, QPair<QTime, QTime>> days; // first and last recognition
};

struct AttendanceModule::Sheet {
    OstrelAttendanceStrategy rules;
    QMap<int, PersonDays> persons;
    QDate first;
    QDate last;
};

bool AttendanceModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS attendance_strategy(id INTEGER PRIMARY KEY, "
                         "body TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS attendance_persons(id INTEGER PRIMARY KEY, "
                           "name TEXT NOT NULL, group_id INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS attendance_recognitions(person_id INTEGER NOT "
                           "NULL, at INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS attendance_recognitions_by_time ON "
                           "attendance_recognitions(at, person_id)") },
        errorText);
}

bool AttendanceModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    QSqlQuery s = store().query(QStringLiteral("INSERT INTO attendance_strategy VALUES(1, ?)"));
    s.addBindValue(QString::fromUtf8(
        QJsonDocument(own.value(QStringLiteral("strategy")).toObject()).toJson(QJsonDocument::Compact)));
    bool isDone = s.exec();
    const QDate today = QDate::currentDate();
    for (const QJsonValue &value : own.value(QStringLiteral("persons")).toArray()) {
        const QJsonObject person = value.toObject();
        const int id = person.value(QStringLiteral("id")).toInt();
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO attendance_persons VALUES(?, ?, ?)"));
        q.addBindValue(id);
        q.addBindValue(person.value(QStringLiteral("name")).toString());
        q.addBindValue(person.value(QStringLiteral("groupId")).toInt());
        isDone = isDone && q.exec();
        // Weekdays of the last month: arrivals around 08:30 (now and then
        // late), departures around 17:45 (now and then early), a day off
        // every two weeks or so.
        for (int day = 1; isDone && day <= kSeedDays; ++day) {
            const QDate date = today.addDays(-day);
            if (date.dayOfWeek() > 5 || (id + day) % 13 == 0)
                continue;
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
    const AccessRule access = AccessRule::menu(menu::kAttendance);
    return { memberHandler(this, access, &AttendanceModule::getStrategy),
        memberHandler(this, access, &AttendanceModule::setStrategy),
        memberHandler(this, access, &AttendanceModule::details),
        memberHandler(this, access, &AttendanceModule::statistics) };
}

AttendanceModule::DayState AttendanceModule::dayState(
    const OstrelAttendanceStrategy &strategy, const QTime &first, const QTime &last)
{
    if (!first.isValid())
        return Absent;
    // A first recognition after the clock-in window is no clock-in, a last
    // one before the clock-out window no clock-out; either counts as a day
    // missed when its absenteeism rule is on.
    const bool hasClockIn = minuteOf(first) <= strategy.get_clock_in_time_max();
    const bool hasClockOut = minuteOf(last) >= strategy.get_clock_out_time_min();
    if ((!hasClockIn && strategy.get_absenteeism_with_out_clock_in() == 1)
        || (!hasClockOut && strategy.get_absenteeism_with_out_clock_out() == 1))
        return Absent;
    const bool isLate = minuteOf(first) > strategy.get_clock_in_time();
    const bool isEarly = minuteOf(last) < strategy.get_clock_out_time();
    return isLate && isEarly ? LateAndLeftEarly : isLate ? Late : isEarly ? LeftEarly : Normal;
}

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

bool AttendanceModule::collect(const std::string &beginText, const std::string &endText,
    const std::vector<int32_t> &groupIds, const std::vector<int32_t> &personIds, Sheet &sheet) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!strategy(sheet.rules) || !TimeText::toSeconds(QString::fromStdString(beginText), false, begin)
        || !TimeText::toSeconds(QString::fromStdString(endText), true, end) || end < begin)
        return false;
    sheet.first = QDateTime::fromSecsSinceEpoch(begin).date();
    // Days still to come have nothing to count yet.
    sheet.last = qMin(QDateTime::fromSecsSinceEpoch(end).date(), QDate::currentDate());
    if (sheet.first.daysTo(sheet.last) > kMaxSpanDays)
        return false;
    QSqlQuery p
        = store().query(QStringLiteral("SELECT id, name, group_id FROM attendance_persons ORDER BY id"));
    if (!p.exec())
        return false;
    while (p.next()) {
        const int id = p.value(0).toInt();
        const int groupId = p.value(2).toInt();
        if ((groupIds.empty() || std::find(groupIds.begin(), groupIds.end(), groupId) != groupIds.end())
            && (personIds.empty() || std::find(personIds.begin(), personIds.end(), id) != personIds.end()))
            sheet.persons[id].name = p.value(1).toString();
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
        auto day = person->days.find(at.date());
        if (day == person->days.end())
            person->days.insert(at.date(), { at.time(), at.time() });
        else
            *day = { qMin(day->first, at.time()), qMax(day->second, at.time()) };
    }
    return true;
}

int AttendanceModule::details(const OstrelGetAttendanceDetailRequestMessage &request,
    OstrelGetAttendanceDetailResponseMessage &answer, const RequestContext &)
{
    Sheet sheet;
    if (!collect(request.begin_time, request.end_time, request.group_ids, request.person_ids, sheet))
        return kBadParameter;
    const OstrelAttendanceStrategy &rules = sheet.rules;
    const QMap<int, PersonDays> &persons = sheet.persons;
    const PageWindow page(request.page_num, request.page_size);
    int total = 0;
    for (QDate date = sheet.first; date <= sheet.last; date = date.addDays(1)) {
        for (auto person = persons.cbegin(); person != persons.cend(); ++person) {
            const auto day = person->days.constFind(date);
            const bool isPresent = day != person->days.cend();
            if (!isPresent && !isWorkingDay(rules, date))
                continue;
            if (total++ < page.offset() || int(answer.records.size()) >= page.pageSize())
                continue;
            ST_AttendanceRecord record;
            record.person_id = person.key();
            record.person_name = person->name.toStdString();
            record.date = date.toString(Qt::ISODate).toStdString();
            if (isPresent) {
                record.clock_in = day->first.toString(QStringLiteral("HH:mm:ss")).toStdString();
                record.clock_out = day->second.toString(QStringLiteral("HH:mm:ss")).toStdString();
            }
            record.state = isPresent ? dayState(rules, day->first, day->second) : Absent;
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
    if (!collect(request.begin_time, request.end_time, request.group_ids, request.person_ids, sheet))
        return kBadParameter;
    const OstrelAttendanceStrategy &rules = sheet.rules;
    const QMap<int, PersonDays> &persons = sheet.persons;
    const PageWindow page(request.page_num, request.page_size);
    int total = 0;
    for (auto person = persons.cbegin(); person != persons.cend(); ++person) {
        if (total++ < page.offset() || int(answer.statistics.size()) >= page.pageSize())
            continue;
        ST_AttendanceStatistic row;
        row.person_id = person.key();
        row.person_name = person->name.toStdString();
        for (QDate date = sheet.first; date <= sheet.last; date = date.addDays(1)) {
            if (!isWorkingDay(rules, date))
                continue;
            ++row.work_days;
            const auto day = person->days.constFind(date);
            const DayState state
                = day == person->days.cend() ? Absent : dayState(rules, day->first, day->second);
            row.late_count += state == Late || state == LateAndLeftEarly;
            row.early_count += state == LeftEarly || state == LateAndLeftEarly;
            row.absent_count += state == Absent;
        }
        answer.statistics.push_back(row);
    }
    page.fill(answer.paging, total);
    return 0;
}

} // namespace demo
