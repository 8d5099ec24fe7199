/*
 * Opens one admin session on a test platform and asks it for the days and the segments that have
 * records. initTestCase has to run first, because it fills the m_handle that the queries send
 * their requests with. Three tests go through the helper recordDays, while the segment test builds
 * its own requests to walk through the pages. The guest test exchanges m_handle for a while and
 * has to put it back for whatever runs after it.
 */
#include "CorvaneTestMain.h"
#include "SdkTestPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QtTest>

// The platform's answers to the record-date and record-segment queries, over
// a real session.
class TestRecordQueries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_platform.reset(); }
    void recordDatesOfTheMonth_data();
    void recordDatesOfTheMonth();
    void segmentPagesAreConsistent();
    void unknownChannel();
    void recordsNeedThePlayback();

private:
    // Returns the days of the month that have records. The result of the exchange goes to *code,
    // so code must not be null, and a caller judges the list by that code.
    std::vector<int32_t> recordDays(const char *channelUid, const QDate &month, int *code);
    std::unique_ptr<SdkTestPlatform> m_platform;
    int m_handle = 0;
};

void TestRecordQueries::initTestCase()
{
    m_platform = std::make_unique<SdkTestPlatform>();
    QVERIFY(m_platform->isRunning());
    QCOMPARE(m_platform->login("admin", "admin123", &m_handle), 0);
}

std::vector<int32_t> TestRecordQueries::recordDays(const char *channelUid, const QDate &month, int *code)
{
    OstrelQueryRecordDateRequestMessage request;
    request.setChannelUID(channelUid);
    request.query_mode = 1;
    request.year = month.year();
    request.month = month.month();
    request.setListRecordType({ 0 });
    OstrelQueryRecordDateResponseMessage answer;
    *code = KPT_SendReqAndRecvResp(m_handle, request, answer);
    return answer.record_days;
}

void TestRecordQueries::recordDatesOfTheMonth_data()
{
    QTest::addColumn<QByteArray>("channel");
    // Counted back from the current month, so the rows hold on whatever day the test runs.
    QTest::addColumn<int>("monthsBack");
    QTest::addColumn<bool>("hasDays");
    QTest::newRow("recording channel, this month") << QByteArray("DEV00001_001") << 0 << true;
    QTest::newRow("previous month only, this month") << QByteArray("DEV00002_007") << 0 << false;
    QTest::newRow("previous month only, last month") << QByteArray("DEV00002_007") << 1 << true;
    QTest::newRow("never recorded") << QByteArray("DEV00002_008") << 1 << false;
}

void TestRecordQueries::recordDatesOfTheMonth()
{
    QFETCH(QByteArray, channel);
    QFETCH(int, monthsBack);
    QFETCH(bool, hasDays);
    const QDate today = QDate::currentDate();
    int code = 0;
    // addMonths shortens the day where the target month is too short (31 March less one month is
    // 28 or 29 February), so it never lands in the wrong month.
    const std::vector<int32_t> days = recordDays(channel.constData(), today.addMonths(-monthsBack), &code);
    QCOMPARE(code, 0);
    QCOMPARE(!days.empty(), hasDays);
    QVERIFY(std::is_sorted(days.begin(), days.end()));
    if (monthsBack == 0 && hasDays) {
        // The last seven days up to today record without a gap; nothing later.
        for (QDate day = today.addDays(-6); day <= today; day = day.addDays(1)) {
            // Early in a month some of the seven days belong to the month before, which this
            // answer does not cover. On the 3rd, days 1 to 3 are checked and the other four are
            // skipped.
            if (day.month() == today.month())
                QVERIFY(std::count(days.begin(), days.end(), day.day()) == 1);
        }
        // The list is sorted, so its last entry is the latest day; a day after today would show
        // here.
        QVERIFY(days.back() == today.day());
    }
}

void TestRecordQueries::segmentPagesAreConsistent()
{
    const QDateTime now = QDateTime::currentDateTime();
    OstrelRecord asked;
    asked.setChannelUID("DEV00001_001");
    asked.setBeginTime(now.addDays(-40).toString("yyyy-MM-dd 00:00:00").toStdString());
    asked.setEndTime(now.toString("yyyy-MM-dd 23:59:59").toStdString());
    asked.setListRecordType({ 0 });
    asked.setListAlarmType({ 0 });
    asked.search_mode = 1;
    int seen = 0, total = -1, pageCount = -1;
    // Kept outside the page loop, so the order is checked across the page borders too. The empty
    // start value sorts before any begin time.
    std::string lastBegin;
    // The number of pages is known only from an answer, so -1 lets the loop ask for page 1.
    for (int pageNo = 1; pageCount < 0 || pageNo <= pageCount; ++pageNo) {
        OstrelRecordQueryRequestMessage request;
        request.setRecord(asked);
        request.page_num = pageNo;
        request.page_size = 500;
        OstrelRecordQueryResponseMessage answer;
        QCOMPARE(KPT_SendReqAndRecvResp(m_handle, request, answer), 0);
        QCOMPARE(answer.paging.page_num, pageNo);
        QCOMPARE(answer.paging.page_size, 500);
        total = answer.paging.total_count;
        pageCount = answer.paging.page_count;
        // Rounds up: 500 records make (500 + 499) / 500 = 1 page, 501 make 2.
        QCOMPARE(pageCount, (total + 499) / 500);
        QVERIFY(int(answer.records.size()) <= 500);
        for (const OstrelRecord &record : answer.get()) {
            // The comparison is strict, so a segment delivered twice fails as well as one out of
            // order.
            QVERIFY(record.getBeginTime() > lastBegin);
            lastBegin = record.getBeginTime();
            QCOMPARE(record.getChannelUID(), std::string("DEV00001_001"));
            QVERIFY(record.record_type >= 0 && record.record_type <= 3);
            QCOMPARE(record.stream_type, 1);
        }
        seen += int(answer.records.size());
    }
    // With 500 records or fewer there would be one page and the paging would go untested.
    QVERIFY(total > 500);
    QCOMPARE(seen, total);
}

void TestRecordQueries::unknownChannel()
{
    int code = 0;
    recordDays("NO-SUCH-CHANNEL", QDate::currentDate(), &code);
    QCOMPARE(code, -7014);
}

// The guests' role has the live view only.
void TestRecordQueries::recordsNeedThePlayback()
{
    int guest = 0;
    QCOMPARE(m_platform->login("guest", "guest123", &guest), 0);
    // recordDays sends with m_handle, so the guest's session takes its place for one query. No
    // check stands between the two swaps: a failing one would return at once and leave the guest's
    // handle to the tests after it.
    std::swap(guest, m_handle);
    int code = 0;
    recordDays("DEV00001_001", QDate::currentDate(), &code);
    std::swap(guest, m_handle);
    QCOMPARE(code, -6047);
    KPT_Logout("guest", guest);
}

CORVANE_TEST_GUILESS_MAIN(TestRecordQueries)
#include "tst_recordqueries.moc"
