/*
 * Tests the record queries of playback against a demo platform: by time segment, and by date both
 * synchronously and with the answer delivered as an event. Two helpers build queries relative to
 * the current time, and each query object also receives its results, so the slots check what a
 * successful, empty or failed answer changes in it. The unknown-channel slot must come first,
 * because it expects a journal without any record query. The last slot runs segment queries from
 * several threads at once.
 */
#include "CorvaneTestMain.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientPlaybackManager.h"
#include "PlatformHarness.h"
#include "RecordDateQueryParam.h"
#include "RecordInfoBySegment.h"

#include <OstrelMessages.h>

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const char kRecordingChannel[] = "DEV00002_001";
const char kNeverRecordedChannel[] = "DEV00002_008";
// Fixed width with the largest unit first, so comparing two such strings as text also orders them
// by time.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// Keeps the record days of the date answers it receives.
class DateReceiver : public QObject
{
public:
    QString responseClass;
    std::vector<int32_t> days;
    QString channelUid;
    // Set for an asynchronous answer of any class, so a wait ends on an unexpected one too;
    // responseClass then stays empty and the comparison fails.
    bool hasAnswer = false;

    bool event(QEvent *event) override
    {
        // The type check makes the static_cast below valid; other events keep their normal QObject
        // handling.
        if (event->type() != KPTAsyncMessageRecvEvent::EventType)
            return QObject::event(event);
        auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
        hasAnswer = true;
        if (auto *response = dynamic_cast<OstrelQueryRecordDateResponseMessage *>(answer->m_pRespMsg)) {
            responseClass = QString::fromStdString(response->getClassName());
            // Copied out of the message, so the days can be read after the event has been handled.
            days = response->record_days;
            channelUid = QString::fromStdString(response->getChannelUID());
        }
        return true;
    }
};

// The receiver matters to the asynchronous query only; synchronous callers leave it null and read
// the dates from the parameter object.
RecordDateQueryParam thisMonth(const QString &channelUid, QObject *receiver = nullptr)
{
    RecordDateQueryParam param;
    param.setChannelUid(channelUid);
    param.setQueryMode(1);
    param.setYear(QDate::currentDate().year());
    param.setMonth(QDate::currentDate().month());
    param.setRecordTypes({ 0 });
    param.setReceiver(receiver);
    return param;
}

// The last six hours up to now: the recording channel records without a
// gap over its last days, so the span holds records at any time of day.
RecordInfoBySegment lastHours(const QString &channelUid)
{
    RecordInfoBySegment query;
    query.queryOption = 1;
    query.granularity = 60;
    query.channelUid = channelUid;
    // Read once for both ends, so the span is exactly 21600 seconds: at 14:30:00 it runs from
    // 08:30:00 to 14:30:00.
    const QDateTime now = QDateTime::currentDateTime();
    query.beginTime = now.addSecs(-6 * 3600).toString(kTimeFormat);
    query.endTime = now.toString(kTimeFormat);
    query.recordTypes = { 0 };
    query.alarmTypes = { 0 };
    query.pageSize = 500;
    return query;
}

} // namespace

// The record queries of playback against the demo platform's record store.
class TestPlaybackManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void unknownChannelSendsNothing();
    void segmentsOfTheLastHours();
    void emptyAnswerKeepsPaging();
    void failedSegmentQueryKeepsQuery();
    void datesAnswerAsEvent();
    void datesSynchronously();
    void segmentQueriesFromThreads();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    KPTClientPlaybackManager *m_manager = nullptr;
};

void TestPlaybackManager::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_manager = KPTClientPlaybackManager::getInstance();
}

void TestPlaybackManager::cleanupTestCase()
{
    m_platform.reset();
}

void TestPlaybackManager::unknownChannelSendsNothing()
{
    DateReceiver receiver;
    RecordDateQueryParam param = thisMonth("NO_SUCH_CHANNEL", &receiver);
    RecordInfoBySegment query = lastHours("NO_SUCH_CHANNEL");
    // Each of the three calls logs this once, so it is registered again before each.
    QTest::ignoreMessage(QtDebugMsg, "The value of getChannelByUid is NULL");
    // The same unknown channel gives false from the asynchronous call and -1 from both synchronous
    // ones.
    QVERIFY(!m_manager->queryRecordDateAsync(param));
    QTest::ignoreMessage(QtDebugMsg, "The value of getChannelByUid is NULL");
    QCOMPARE(m_manager->queryRecordByDate(param), -1);
    QTest::ignoreMessage(QtDebugMsg, "The value of getChannelByUid is NULL");
    QCOMPARE(m_manager->queryRecordBySegment(query), -1);
    // Checking at once could miss a request still on its way, so pending work is settled before
    // the receiver and the journal are read.
    QVERIFY(PlatformHarness::settleRequests());
    QVERIFY(PlatformHarness::roundTrip()); // after anything sent before
    QVERIFY(!receiver.hasAnswer);
    QVERIFY(m_platform->journalOf("OstrelQueryRecordDateRequestMessage").isEmpty());
    QVERIFY(m_platform->journalOf("OstrelRecordQueryRequestMessage").isEmpty());
}

void TestPlaybackManager::segmentsOfTheLastHours()
{
    RecordInfoBySegment query = lastHours(kRecordingChannel);
    // Page 0 is raised to 1 both in the request that goes out and in the caller's query, as the
    // next checks show.
    query.pageNo = 0;
    QCOMPARE(m_manager->queryRecordBySegment(query), 0);
    const QJsonObject sent = m_platform->journalOf("OstrelRecordQueryRequestMessage").last().toObject();
    QCOMPARE(sent["fields"]["page_num"].toInt(), 1);
    QCOMPARE(query.pageNo, 1);
    // The total may exceed what one page holds, so it is only a lower bound that is checked.
    QVERIFY(query.totalCount >= query.segments.size());
    QVERIFY(!query.segments.isEmpty());
    QString previousBegin;
    for (const RecordList &segment : query.segments) {
        QVERIFY(QDateTime::fromString(segment.beginTime, kTimeFormat).isValid());
        QVERIFY(QDateTime::fromString(segment.endTime, kTimeFormat).isValid());
        // Strictly greater: segments come in ascending order and no two begin at the same second.
        // The first one passes because previousBegin is still empty.
        QVERIFY(segment.beginTime > previousBegin);
        previousBegin = segment.beginTime;
        QCOMPARE(segment.channelUid, QString(kRecordingChannel));
        // These two fields carry the query's own values back in each segment: 1 for the option and
        // 60 for the granularity.
        QCOMPARE(segment.platformValue3, query.queryOption);
        QCOMPARE(segment.platformValue2, query.granularity);
    }
}

void TestPlaybackManager::emptyAnswerKeepsPaging()
{
    RecordInfoBySegment query = lastHours(kNeverRecordedChannel);
    // Values no empty answer would give, so that finding them unchanged shows the paging was not
    // written.
    query.pageNo = 3;
    query.pageCount = 9;
    query.totalCount = 99;
    query.segments = { RecordList() };
    // No records is a success: the old segment is cleared while the three paging numbers stay.
    QCOMPARE(m_manager->queryRecordBySegment(query), 0);
    QVERIFY(query.segments.isEmpty());
    QCOMPARE(query.pageNo, 3);
    QCOMPARE(query.pageCount, 9);
    QCOMPARE(query.totalCount, 99);
}

void TestPlaybackManager::failedSegmentQueryKeepsQuery()
{
    QVERIFY(
        m_platform->control({ "answer", "--class", "OstrelRecordQueryRequestMessage", "--code", "-5021" }));
    RecordInfoBySegment query = lastHours(kRecordingChannel);
    // One old segment to tell a kept list from a cleared one: a failure keeps it, whereas an empty
    // answer removes it.
    query.segments = { RecordList() };
    QTest::ignoreMessage(QtDebugMsg, "queryRecordBySegment error  -5021");
    // The platform's code is returned as it is, unlike in queryRecordByDate, which turns the same
    // failure into -1.
    QCOMPARE(m_manager->queryRecordBySegment(query), -5021);
    QCOMPARE(query.segments.size(), 1);
    QCOMPARE(query.pageCount, 0);
}

void TestPlaybackManager::datesAnswerAsEvent()
{
    DateReceiver receiver;
    QVERIFY(m_manager->queryRecordDateAsync(thisMonth(kRecordingChannel, &receiver)));
    QVERIFY(PlatformHarness::waitFor([&] { return receiver.hasAnswer; }));
    // The answer names the channel it belongs to.
    QCOMPARE(receiver.channelUid, QString(kRecordingChannel));
    QCOMPARE(receiver.responseClass, QStringLiteral("OstrelQueryRecordDateResponseMessage"));
    // Here the days are plain numbers within the month, such as 14, while the synchronous query
    // gives full dates as text.
    QVERIFY(std::find(receiver.days.begin(), receiver.days.end(), QDate::currentDate().day())
        != receiver.days.end());
}

void TestPlaybackManager::datesSynchronously()
{
    RecordDateQueryParam param = thisMonth(kRecordingChannel);
    QCOMPARE(m_manager->queryRecordByDate(param), 0);
    QVERIFY(param.getDates().contains(QDate::currentDate().toString("yyyy-MM-dd")));

    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelQueryRecordDateRequestMessage", "--code", "-5021" }));
    // Replaces the dates of the successful query, so the last check can tell that the failed one
    // left the list alone.
    param.setDates({ "kept" });
    QTest::ignoreMessage(QtDebugMsg, "queryRecordByDate error  -5021");
    QCOMPARE(m_manager->queryRecordByDate(param), -1);
    QCOMPARE(param.getDates(), QVector<QString> { "kept" });
}

void TestPlaybackManager::segmentQueriesFromThreads()
{
    // The workers only count, because a failed QCOMPARE inside the lambda would merely return from
    // that thread's function. The main thread judges the total.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 5; ++i) {
                // Each of the 20 queries has its own object, since the call writes its results
                // into it; only the manager is shared.
                RecordInfoBySegment query = lastHours(kRecordingChannel);
                if (KPTClientPlaybackManager::getInstance()->queryRecordBySegment(query) != 0
                    || query.segments.isEmpty())
                    ++failures;
            }
        });
    }
    // Joining comes before the total is read and before failures, captured by reference, goes out
    // of scope. Destroying a thread that is still joinable would end the program.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(failures.load(), 0);
}

CORVANE_TEST_MAIN(TestPlaybackManager)
#include "tst_playbackmanager.moc"
