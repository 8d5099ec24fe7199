/*
 * Runs the user-log manager against a platform started by the harness and checks what becomes of a
 * record at both ends. Tests send with addUserLog, then look at the outcome through getUserLog or
 * through the platform's own journal of requests. Sending does not wait for the platform, so the
 * checks poll until the record shows up. One platform and one manager serve the whole run and Qt
 * Test calls the slots in the order they are declared, so the journal keeps growing; tests
 * therefore count from a size taken beforehand or look at its last lines.
 */
#include "CorvaneTestMain.h"
#include "CuKPTClientLogManager.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A note is this prefix, the option's name and the detail in brackets: option 16 with "Cam 1"
// gives the prefix followed by StartPreview[Cam 1].
const QString kKeyPrefix = QStringLiteral("DB.OstrelLogTypeOption.LogTypeOptionName.");

// Digs the note out of one journal line. QJsonValue turns a missing level into an empty object or
// string, so a line of another shape gives an empty note and fails the comparison rather than
// crashing.
QString noteOf(const QJsonValue &journalLine)
{
    return journalLine.toObject()
        .value(QLatin1String("fields"))
        .toObject()
        .value(QLatin1String("user_log"))
        .toObject()
        .value(QLatin1String("log_note"))
        .toString();
}

} // namespace

// The user-operation logs: the record a report builds, its way to the
// platform's trail through the sending thread, and the trail read back.
class TestUserLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordBeforeLogin();
    void notes_data();
    void notes();
    void reportIsStoredAndReadBack();
    void logsKeepTheirOrder();
    void logoutRecordSignals();
    void search_data();
    void search();
    void failingQueryLeavesResultsAlone();
    void refusedRecordIsOnlyLogged();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<CuKPTClientLogManager> m_logs;
    // Made in initTestCase while nobody is logged in, because no later slot sees that state again.
    OstrelLog m_recordBeforeLogin;
};

void TestUserLog::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    m_logs = std::make_unique<CuKPTClientLogManager>();
    // Has to come before login(): recordBeforeLogin expects this record to have no user name.
    m_recordBeforeLogin = CuKPTClientLogManager::makeUserLog(16, QStringLiteral("Cam 1"));
    QVERIFY(m_platform->login());
}

void TestUserLog::cleanupTestCase()
{
    // The manager goes first, while the platform it talks to is still there.
    m_logs.reset();
    m_platform.reset();
}

void TestUserLog::recordBeforeLogin()
{
    QCOMPARE(m_recordBeforeLogin.get_user_name(), std::string());
    QCOMPARE(m_recordBeforeLogin.get_log_type_option_id(), 16);
}

void TestUserLog::notes_data()
{
    QTest::addColumn<int>("optionId");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("note");
    QTest::newRow("name and detail") << 16 << "Cam 1" << kKeyPrefix + "StartPreview[Cam 1]";
    // Option 18 has no name, so neither the prefix nor a name is written and the brackets stand
    // alone.
    QTest::newRow("no name") << 18 << "x"
                             << "[x]";
    QTest::newRow("no detail") << 1 << "" << kKeyPrefix + "Login";
    // With neither name nor detail the note is empty; no empty brackets are left behind.
    QTest::newRow("neither") << 24 << ""
                             << "";
    // 33 is the last code with a name, so 34 probes the first value past the end.
    QTest::newRow("outside the codes") << 34 << ""
                                       << "";
    QTest::newRow("last code") << 33 << "" << kKeyPrefix + "OtherInfo";
}

void TestUserLog::notes()
{
    QFETCH(int, optionId);
    QFETCH(QString, detail);
    QFETCH(QString, note);
    const OstrelLog log = CuKPTClientLogManager::makeUserLog(optionId, detail);
    QCOMPARE(QString::fromStdString(log.get_log_note()), note);
    // The id is kept as given even where no name belongs to it: 34 stays 34.
    QCOMPARE(log.get_log_type_option_id(), optionId);
}

void TestUserLog::reportIsStoredAndReadBack()
{
    // The platform stamps the record with its own clock, three days ahead
    // of the client's here.
    constexpr int kPlatformAhead = 3 * 24 * 3600;
    // The offset is 259200 seconds. A record stamped by the client's clock would lie three days
    // before the window checked below.
    QVERIFY(m_platform->control({ "clock", "--offset", QString::number(kPlatformAhead) }));
    QDateTime before = QDateTime::currentDateTime().addSecs(kPlatformAhead);
    // The stored time has whole seconds, so the lower bound is cut to one as well. Otherwise a
    // record made at 10:00:00.800 and stored as 10:00:00 would seem older than a bound of
    // 10:00:00.700.
    before = before.addMSecs(-before.time().msec());
    m_logs->addUserLog(16, QStringLiteral("Cam 1"));
    std::vector<OstrelLog> logs;
    // A query can succeed with no rows while the record is still on its way, so the size is part
    // of the condition.
    QVERIFY(PlatformHarness::waitFor([&] {
        return m_logs->getUserLog(
                   1, 10, QString(), QStringLiteral("Cam 1"), QString(), QString(), { 16 }, logs)
            && logs.size() == 1;
    }));
    const QDateTime after = QDateTime::currentDateTime().addSecs(kPlatformAhead);
    // Put back ahead of the comparisons, since a failing one returns at once and would leave the
    // later tests with a shifted clock.
    QVERIFY(m_platform->control({ "clock", "--offset", "0" }));
    const OstrelLog &log = logs.front();
    QCOMPARE(log.get_log_type_option_id(), 16);
    QCOMPARE(QString::fromStdString(log.get_log_note()), kKeyPrefix + "StartPreview[Cam 1]");
    QCOMPARE(log.get_user_name(), std::string(PlatformHarness::kAdmin));
    const QDateTime at = QDateTime::fromString(
        QString::fromStdString(log.get_create_time()), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY(at.isValid());
    QVERIFY2(at >= before && at <= after, qPrintable(at.toString(Qt::ISODate)));
    QCOMPARE(m_logs->m_objPageInfo.totalCount, 1);
    QCOMPARE(m_logs->m_objPageInfo.pageCount, 1);
}

void TestUserLog::logsKeepTheirOrder()
{
    constexpr int kCount = 200;
    // Earlier slots have already sent records, so the new ones start at this index.
    const int before = m_platform->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage")).size();
    for (int i = 0; i < kCount; ++i)
        m_logs->addUserLog(33, QStringLiteral("order %1").arg(i));
    QJsonArray lines;
    QVERIFY(PlatformHarness::waitFor([&] {
        lines = m_platform->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage"));
        // At least, not exactly: surplus records end the wait too and are then caught by the exact
        // comparison that follows.
        return lines.size() >= before + kCount;
    }));
    QCOMPARE(lines.size(), before + kCount);
    for (int i = 0; i < kCount; ++i)
        QCOMPARE(noteOf(lines.at(before + i)), kKeyPrefix + QStringLiteral("OtherInfo[order %1]").arg(i));
}

// The quit waits for the logout record; the records before it go first.
void TestUserLog::logoutRecordSignals()
{
    // The spy is connected before anything is sent, so the signal cannot slip past it.
    QSignalSpy finished(m_logs.get(), &CuKPTClientLogManager::loginoutfinished);
    m_logs->addUserLog(17, QStringLiteral("before logout"));
    m_logs->addUserLog(2, QString());
    QVERIFY(finished.wait(60000));
    // Two records but one signal: the StopPreview record does not raise it, the logout record
    // does.
    QCOMPARE(finished.size(), 1);
    // The platform has it by then: the program ends on this signal.
    const QJsonArray lines = m_platform->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage"));
    QCOMPARE(noteOf(lines.last()), kKeyPrefix + "Logout");
    QCOMPARE(noteOf(lines.at(lines.size() - 2)), kKeyPrefix + "StopPreview[before logout]");
}

void TestUserLog::search_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    // An empty list, like an empty name, keyword or time, sets no limit.
    QTest::addColumn<QVector<int>>("optionIds");
    QTest::addColumn<int>("pageNum");
    QTest::addColumn<QStringList>("notes");
    // Counts the matches on all pages, not the rows returned. With pages of 3, the five "lib "
    // records give a, b, c on page 1 and d, e on page 2, and the total is 5 both times.
    QTest::addColumn<int>("total");
    const QString n = kKeyPrefix + "AddInfo[lib ";
    QTest::newRow("keyword") << ""
                             << "lib "
                             << ""
                             << "" << QVector<int>() << 1 << QStringList { n + "a]", n + "b]", n + "c]" }
                             << 5;
    QTest::newRow("second page") << ""
                                 << "lib "
                                 << ""
                                 << "" << QVector<int>() << 2
                                 << QStringList { kKeyPrefix + "DelInfo[lib d]",
                                        kKeyPrefix + "SetInfo[lib e]" }
                                 << 5;
    QTest::newRow("options") << ""
                             << "lib "
                             << ""
                             << "" << QVector<int> { 31, 32 } << 1
                             << QStringList { kKeyPrefix + "DelInfo[lib d]", kKeyPrefix + "SetInfo[lib e]" }
                             << 2;
    // The records were sent in the administrator's session, so another user's name finds none of
    // them.
    QTest::newRow("other user") << "operator"
                                << "lib "
                                << ""
                                << "" << QVector<int>() << 1 << QStringList() << 0;
    QTest::newRow("future") << "admin"
                            << "lib "
                            << "2999-01-01 00:00:00"
                            << "" << QVector<int>() << 1 << QStringList() << 0;
    QTest::newRow("past") << "admin"
                          << "lib "
                          << ""
                          << "2000-01-01 00:00:00" << QVector<int>() << 1 << QStringList() << 0;
    // Name, keyword, both times and option together; of the five records just "lib d" has option
    // 31.
    QTest::newRow("now") << "admin"
                         << "lib "
                         << "2000-01-01 00:00:00"
                         << "2999-01-01 00:00:00" << QVector<int> { 31 } << 1
                         << QStringList { kKeyPrefix + "DelInfo[lib d]" } << 1;
}

void TestUserLog::search()
{
    QFETCH(QString, userName);
    QFETCH(QString, keyword);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QVector<int>, optionIds);
    QFETCH(int, pageNum);
    QFETCH(QStringList, notes);
    QFETCH(int, total);
    // This function runs once per data row, and the static flag lets the first run alone add the
    // records. A second seeding would raise the total from 5 to 10.
    static bool isSeeded = false;
    if (!isSeeded) {
        for (const QString &name : { "a", "b", "c" })
            m_logs->addUserLog(30, QStringLiteral("lib ") + name);
        m_logs->addUserLog(31, QStringLiteral("lib d"));
        m_logs->addUserLog(32, QStringLiteral("lib e"));
        std::vector<OstrelLog> all;
        // Waits until all five are stored; a row that searched earlier could see a smaller total.
        QVERIFY(PlatformHarness::waitFor([&] {
            return m_logs->getUserLog(1, 10, QString(), "lib ", QString(), QString(), {}, all)
                && all.size() == 5;
        }));
        isSeeded = true;
    }
    std::vector<OstrelLog> logs;
    QVERIFY(m_logs->getUserLog(pageNum, 3, userName, keyword, begin, end,
        std::vector<int>(optionIds.begin(), optionIds.end()), logs));
    QStringList found;
    for (const OstrelLog &log : logs)
        found << QString::fromStdString(log.get_log_note());
    // Compares the order as well: records come back in the order they were sent.
    QCOMPARE(found, notes);
    QCOMPARE(m_logs->m_objPageInfo.totalCount, total);
    QCOMPARE(m_logs->m_objPageInfo.pageNum, pageNum);
}

void TestUserLog::failingQueryLeavesResultsAlone()
{
    // Two records, one with a note, and a total of 77 are marks that a failed query must leave
    // untouched.
    std::vector<OstrelLog> logs(2);
    logs[0].set_log_note("kept");
    m_logs->m_objPageInfo.totalCount = 77;
    // The platform answers the next log query with this code, once; later queries are served
    // normally.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetUserLogRequestMessage", "--code", "-6048", "--times", "1" }));
    QVERIFY(!m_logs->getUserLog(1, 10, QString(), QString(), QString(), QString(), {}, logs));
    QCOMPARE(m_logs->getLastResult(), -6048);
    QCOMPARE(int(logs.size()), 2);
    QCOMPARE(logs[0].get_log_note(), std::string("kept"));
    QCOMPARE(m_logs->m_objPageInfo.totalCount, 77);
}

void TestUserLog::refusedRecordIsOnlyLogged()
{
    // Capturing starts before the record is sent, so the message about the refusal cannot be
    // missed.
    LogCapture log;
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelAddUserLogRequestMessage", "--code", "-3220", "--times", "1" }));
    const int before = m_platform->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage")).size();
    m_logs->addUserLog(30, QStringLiteral("refused"));
    QVERIFY(PlatformHarness::waitFor([&] { return log.count(QStringLiteral("user log not stored")) == 1; }));
    QVERIFY(PlatformHarness::settleRequests()); // no second try is on its way
    // The refused request is in the journal too, so one attempt adds exactly one line; a retry
    // would make it two.
    QCOMPARE(m_platform->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage")).size(), before + 1);
}

CORVANE_TEST_MAIN(TestUserLog)
#include "tst_userlog.moc"
