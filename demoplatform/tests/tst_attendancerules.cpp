// The demo's attendance as the platform computes it: how one working day is
// judged from its recognitions at a moment of that day, and a week's
// statistics and details through a real session: every due day is attended
// or absent, never both, and a day whose clock-in window has not closed
// (the platform's clock set inside the week) is neither.

#include "AttendanceModule.h"
#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "OstrelMessages.h"
#include "ZizariSdk.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

namespace {

// Checks attendance at two levels. The table-driven test hands recognitions and a minute of the
// day straight to the day judgement, while the week tests push recognitions into a running
// platform by control commands and read statistics and daily records back through a logged-in
// client session. One platform and one session serve the whole class, so recognitions stay stored
// from test to test, and the week tests keep apart by using a past week and a future one. The
// future week also needs the platform's clock moved, which is undone when that test ends.
constexpr int kPerson = 1; // Alice Chen, of Staff (an attendance library)

// Text that is not in the HH:mm form gives an invalid time, which counts as minute 0 of the day,
// so a mistyped table entry is not reported here.
QTime at(const char *text)
{
    return QTime::fromString(QLatin1String(text), QStringLiteral("HH:mm"));
}

// The seeded strategy: Monday to Friday, work-on 09:00 (clock-in 08:00 to
// 09:30), work-off 18:00 (clock-out 17:30 to 21:00).
OstrelAttendanceStrategy seededRules(bool isClockInAbsence, bool isClockOutAbsence)
{
    OstrelAttendanceStrategy rules;
    // The five low bits, 1 + 2 + 4 + 8 + 16, stand for the five working days.
    rules.set_working_day(31);
    // Clock times are minutes since midnight: 540 is 9 * 60 for 09:00, and the window's end of 570
    // is 09:30.
    rules.set_clock_in_time(540);
    rules.set_clock_in_time_min(480);
    rules.set_clock_in_time_max(570);
    rules.set_clock_out_time(1080);
    rules.set_clock_out_time_min(1050);
    rules.set_clock_out_time_max(1260);
    rules.set_absenteeism_with_out_clock_in(isClockInAbsence ? 1 : 0);
    rules.set_absenteeism_with_out_clock_out(isClockOutAbsence ? 1 : 0);
    return rules;
}

} // namespace

// Lets the enum travel through a test table as a QVariant; addColumn and QFETCH do not compile for
// it otherwise.
Q_DECLARE_METATYPE(AttendanceModule::DayState)

class TestAttendanceRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dayIsJudgedOnlyAsFarAsItHasPassed_data();
    void dayIsJudgedOnlyAsFarAsItHasPassed();
    void pastWeekCountsEachDueDayOnce();
    void dayStillOpenIsNotAbsent();

private:
    ST_AttendanceStatistic statistic(const QDate &from, const QDate &to);
    std::vector<ST_AttendanceRecord> details(const QDate &from, const QDate &to);
    // Sets the platform's clock to that moment.
    bool setClock(const QDateTime &moment);
    bool recognise(const QDateTime &moment);

    // Declared before the platform, so the folder is removed only after the platform that works in
    // it is destroyed.
    QTemporaryDir m_dir;
    DemoPlatform m_platform;
    // Session handle filled by the login in initTestCase; statistic() and details() send their
    // requests over it.
    int m_admin = 0;
};

// The order matters: the SDK is set up before any call that uses it, and the platform has to run
// before the login because its port is asked for only then.
void TestAttendanceRules::initTestCase()
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    PlatformOptions options;
    options.dataDir = m_dir.filePath("platform");
    QString why;
    QVERIFY2(m_platform.start(options, &why), qPrintable(why));
    QCOMPARE(KPT_Login("127.0.0.1", m_platform.port(), "admin", "admin123", &m_admin, nullptr, nullptr), 0);
}

// The client side goes first, while the platform it is logged in to still runs.
void TestAttendanceRules::cleanupTestCase()
{
    KPT_SDKCleanup();
    m_platform.stop();
}

void TestAttendanceRules::dayIsJudgedOnlyAsFarAsItHasPassed_data()
{
    QTest::addColumn<QStringList>("seen"); // recognitions, HH:mm
    QTest::addColumn<QString>("now"); // HH:mm, empty: the day has passed
    QTest::addColumn<bool>("isClockInAbsence");
    QTest::addColumn<bool>("isClockOutAbsence");
    QTest::addColumn<AttendanceModule::DayState>("state");
    using S = AttendanceModule;
    QTest::newRow("nobody yet before the clock-in window") << QStringList() << "07:36" << true << true << S::Open;
    // 07:36 lies before 08:00, so it is no clock-in and the day is as undecided as with nobody
    // seen.
    QTest::newRow("seen before the clock-in window opens")
        << QStringList { "07:36" } << "07:40" << true << true << S::Open;
    // 07:36 is passed over, 08:10 becomes the clock-in, before 09:00, and 18:05 the clock-out,
    // after 18:00.
    QTest::newRow("early arrival, then a clock-in and a clock-out")
        << QStringList { "07:36", "08:10", "18:05" } << "" << true << true << S::Normal;
    QTest::newRow("clocked in, clock-out window not open yet")
        << QStringList { "08:10" } << "10:00" << true << true << S::Normal;
    // 09:10 is still inside the window that ends at 09:30, so it counts as a clock-in, but it is
    // past 09:00.
    QTest::newRow("clocked in after work-on") << QStringList { "09:10" } << "10:00" << true << true << S::Late;
    // One minute after the window's end at 09:30 the missing clock-in already decides the day.
    QTest::newRow("nobody, clock-in window closed, rule on") << QStringList() << "09:31" << true << true << S::Absent;
    // With the clock-in rule off a missing clock-in alone settles nothing, and the clock-out
    // window is still to come.
    QTest::newRow("nobody, clock-in window closed, rule off")
        << QStringList() << "10:00" << false << true << S::Open;
    // A whole day without any recognition is an absence even when neither rule is on.
    QTest::newRow("nobody all day, rule off") << QStringList() << "" << false << false << S::Absent;
    QTest::newRow("seen only outside the clock-in window, rule on")
        << QStringList { "07:36", "18:05" } << "" << true << true << S::Absent;
    // Noon is in neither window, yet the person was there: with both rules off the two missing
    // clocks count as late and left early, not as absence.
    QTest::newRow("seen only at noon, both rules off")
        << QStringList { "12:00" } << "" << false << false << S::LateAndLeftEarly;
    // 17:40 is before 18:00, but a later clock-out can still arrive until 21:00, so leaving early
    // is not judged yet; the next row has the same clocks after the window has closed.
    QTest::newRow("out before work-off, window still open")
        << QStringList { "08:30", "17:40" } << "17:45" << true << true << S::Normal;
    QTest::newRow("out before work-off, window closed")
        << QStringList { "08:30", "17:40" } << "" << true << true << S::LeftEarly;
    QTest::newRow("no clock-out yet, window open")
        << QStringList { "08:30" } << "19:00" << true << true << S::Normal;
    QTest::newRow("no clock-out, window closed, rule on")
        << QStringList { "08:30" } << "" << true << true << S::Absent;
    // 18:05 has to replace 17:40; keeping the first clock-out would give LeftEarly.
    QTest::newRow("the latest clock-out counts")
        << QStringList { "08:30", "17:40", "18:05" } << "" << true << true << S::Normal;
}

void TestAttendanceRules::dayIsJudgedOnlyAsFarAsItHasPassed()
{
    QFETCH(QStringList, seen);
    QFETCH(QString, now);
    QFETCH(bool, isClockInAbsence);
    QFETCH(bool, isClockOutAbsence);
    QFETCH(AttendanceModule::DayState, state);
    const OstrelAttendanceStrategy rules = seededRules(isClockInAbsence, isClockOutAbsence);
    // Starts without clocks and takes the recognitions in the order of the table, which lists them
    // by time.
    AttendanceModule::DayClocks day;
    for (const QString &time : seen)
        AttendanceModule::addRecognition(rules, day, at(qPrintable(time)));
    // The moment becomes minutes since midnight, 07:36 giving 456; an empty text means the whole
    // day has passed.
    const int minutes
        = now.isEmpty() ? AttendanceModule::kWholeDay : at(qPrintable(now)).msecsSinceStartOfDay() / 60000;
    QCOMPARE(AttendanceModule::dayState(rules, day, minutes), state);
}

// One person is asked for, so exactly one statistic must come back. A failed call or another
// number of entries gives a default-built statistic, and the failure shows only in the caller's
// comparisons.
ST_AttendanceStatistic TestAttendanceRules::statistic(const QDate &from, const QDate &to)
{
    OstrelGetAttendanceStatisticRequestMessage request;
    request.setStatisticPersonIDList({ kPerson });
    request.setBeginTime(from.toString(Qt::ISODate).toStdString());
    request.setEndTime(to.toString(Qt::ISODate).toStdString());
    request.page_num = 1;
    request.page_size = 20;
    OstrelGetAttendanceStatisticResponseMessage answer;
    if (KPT_SendReqAndRecvResp(m_admin, request, answer) != 0 || answer.statistics.size() != 1)
        return ST_AttendanceStatistic();
    return answer.statistics.front();
}

// A failed call gives an empty list, so callers check the size before they index into it. One page
// of 20 holds a week, which has at most seven daily records.
std::vector<ST_AttendanceRecord> TestAttendanceRules::details(const QDate &from, const QDate &to)
{
    OstrelGetAttendanceDetailRequestMessage request;
    request.setDetailPersonIDList({ kPerson });
    request.setBeginTime(from.toString(Qt::ISODate).toStdString());
    request.setEndTime(to.toString(Qt::ISODate).toStdString());
    request.page_num = 1;
    request.page_size = 20;
    OstrelGetAttendanceDetailResponseMessage answer;
    if (KPT_SendReqAndRecvResp(m_admin, request, answer) != 0)
        return {};
    return answer.records;
}

// The command takes an offset in seconds from the real time, not a moment: 24 hours ahead is
// 86400, and passing the present moment gives 0 and so puts the clock back.
bool TestAttendanceRules::setClock(const QDateTime &moment)
{
    const qint64 offset = QDateTime::currentDateTime().secsTo(moment);
    return m_platform.control({ "clock", "--offset", QString::number(offset) }).value("ok").toBool();
}

// The time is given explicitly, so a recognition can be placed in a past or future week whatever
// the clock says.
bool TestAttendanceRules::recognise(const QDateTime &moment)
{
    return m_platform
        .control({ "attendance", "--channel", "DEV00013_001", "--person", QString::number(kPerson), "--time",
            moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) })
        .value("ok")
        .toBool();
}

void TestAttendanceRules::pastWeekCountsEachDueDayOnce()
{
    // Four weeks back, before the seeded recognitions.
    const QDate today = QDate::currentDate();
    // dayOfWeek() is 1 on Monday, so the bracket goes back to this week's Monday: on a Thursday it
    // is 3 and the result lies 31 days back.
    const QDate monday = today.addDays(-28 - (today.dayOfWeek() - 1));
    const QDate tuesday = monday.addDays(1);
    const QDate wednesday = monday.addDays(2);
    QVERIFY(recognise(QDateTime(monday, at("08:10"))));
    QVERIFY(recognise(QDateTime(monday, at("18:05"))));
    // Tuesday he comes before the clock-in window opens and clocks in later.
    QVERIFY(recognise(QDateTime(tuesday, at("07:36"))));
    QVERIFY(recognise(QDateTime(tuesday, at("08:40"))));
    QVERIFY(recognise(QDateTime(tuesday, at("18:20"))));
    // Wednesday he is only seen before the window: no clock-in, which the
    // seeded rule counts as absenteeism; Thursday and Friday nobody.
    QVERIFY(recognise(QDateTime(wednesday, at("07:36"))));
    const ST_AttendanceStatistic week = statistic(monday, monday.addDays(6));
    // Monday to Friday are due and the weekend is not: two days attended plus three absent make
    // the five.
    QCOMPARE(week.should_count, 5);
    QCOMPARE(week.real_count, 2);
    QCOMPARE(week.absenteeism_count, 3);
    // Clock-ins at 08:10 and 08:40 are before 09:00 and the clock-outs are after 18:00, so no
    // attended day is late or left early.
    QCOMPARE(week.late_count + week.leave_early_count + week.late_and_leave_early_count, 0);
    const std::vector<ST_AttendanceRecord> days = details(monday, monday.addDays(6));
    // Absent days have a record too and the weekend has none, so with the records in date order
    // index 1 is Tuesday.
    QCOMPARE(int(days.size()), 5);
    QCOMPARE(days[1].date, tuesday.toString(Qt::ISODate).toStdString());
    QCOMPARE(days[1].status, 1);
    // The first clock is 08:40, minute 520, and not the first recognition at 07:36.
    QCOMPARE(days[1].first_clock, 8 * 60 + 40);
    QCOMPARE(days[1].last_clock, 18 * 60 + 20);
    QCOMPARE(days[2].status, 2);
}

void TestAttendanceRules::dayStillOpenIsNotAbsent()
{
    // A week three weeks ahead, the platform's clock set inside it.
    const QDate today = QDate::currentDate();
    // Lands 15 to 21 days ahead, so the whole week is in the future on whatever weekday the test
    // runs.
    const QDate monday = today.addDays(21 - (today.dayOfWeek() - 1));
    const QDate wednesday = monday.addDays(2);
    const QDate sunday = monday.addDays(6);
    QVERIFY(recognise(QDateTime(monday, at("08:10"))));
    QVERIFY(recognise(QDateTime(monday, at("18:05"))));
    QVERIFY(recognise(QDateTime(wednesday, at("07:36"))));
    // A failing QVERIFY or QCOMPARE returns from the function at once; the guard still puts the
    // clock back then. It is set up before the clock is first moved.
    const auto restore = qScopeGuard([this] { setClock(QDateTime::currentDateTime()); });

    // Wednesday 07:36: Tuesday was missed, Wednesday's window has not opened.
    QVERIFY(setClock(QDateTime(wednesday, at("07:36"))));
    ST_AttendanceStatistic week = statistic(monday, sunday);
    // Monday was attended and Tuesday missed; Wednesday is still open and the later days have not
    // begun, so none of those is due yet.
    QCOMPARE(week.should_count, 2);
    QCOMPARE(week.real_count, 1);
    QCOMPARE(week.absenteeism_count, 1);
    std::vector<ST_AttendanceRecord> days = details(monday, sunday);
    QCOMPARE(int(days.size()), 2);
    QCOMPARE(days[1].date, monday.addDays(1).toString(Qt::ISODate).toStdString());

    // Wednesday 09:00, inside the window: still nothing to judge.
    QVERIFY(setClock(QDateTime(wednesday, at("09:00"))));
    QCOMPARE(statistic(monday, sunday).should_count, 2);
    // 10:00, the window closed without a clock-in: absent under the rule.
    QVERIFY(setClock(QDateTime(wednesday, at("10:00"))));
    week = statistic(monday, sunday);
    // Wednesday now joins the due days, and as an absence: one attended and two absent make three.
    QCOMPARE(week.should_count, 3);
    QCOMPARE(week.real_count, 1);
    QCOMPARE(week.absenteeism_count, 2);
    days = details(monday, sunday);
    QCOMPARE(int(days.size()), 3);
    QCOMPARE(days[2].status, 2);
    // The recognition at 07:36 was before the window, so it is not shown as a clock either.
    QCOMPARE(days[2].first_clock, 0);
}

CORVANE_TEST_MAIN(TestAttendanceRules)
#include "tst_attendancerules.moc"
