/*
 * Runs CameraRecordInfoThread against a demo platform and checks what it sends, what it answers
 * and what it stores. A test starts a thread on a chosen time window, connects a relay and a spy,
 * and then adds channels, so no answer can come before someone listens. Answers cross to the
 * test's thread as queued calls and become visible only while its event loop runs. The platform
 * and its request journal are shared by the tests, so journal checks compare with a count taken at
 * the start, and scripted answers are cleared after each test.
 */
#include "CameraRecordInfoThread.h"
#include "CorvaneTestMain.h"
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "PlaybackTime.h"

#include <QtTest>

namespace {
const QString kRecording = QStringLiteral("DEV00002_001");
const QString kRecording2 = QStringLiteral("DEV00002_002");
const QString kRecording3 = QStringLiteral("DEV00002_003");
const char kSegmentQuery[] = "OstrelRecordQueryRequestMessage";

// A thread with its window around center, started, owned by the caller.
std::unique_ptr<CameraRecordInfoThread> startedThread(quint32 center, quint32 span = 3600)
{
    auto thread = std::make_unique<CameraRecordInfoThread>();
    thread->setSpan(span);
    thread->setBeginTime(center - span * 3 / 2);
    thread->setEndTime(center + span * 3 / 2);
    thread->start();
    return thread;
}

// Returns false when the thread refuses the channel, as it does for a uid it already holds. The
// default span matches the one in startedThread, so the granularity fits the window unless a test
// changes one of them.
bool add(CameraRecordInfoThread &thread, const QString &uid, quint32 span = 3600)
{
    return thread.addChannel(uid, 1, playbacktime::granularityOf(span), { 0 }, { 0 });
}

// 00:00:00 of yesterday: the fixture's channels record without a gap over
// the last days.
quint32 yesterday()
{
    // A past day is complete, so a window in it does not depend on the time at which the test
    // runs.
    return playbacktime::dayStart(QDate::currentDate().addDays(-1));
}
} // namespace

// The query thread's answers, relayed to the test's thread: a QSignalSpy
// appends on the emitting thread, which would race with the test reading it.
class ThreadAnswers : public QObject
{
    Q_OBJECT

public:
    // The relay lives on the thread that creates it, so the queued connections deliver there.
    // Create it before adding a channel, and after the thread object so that it is destroyed
    // first.
    explicit ThreadAnswers(CameraRecordInfoThread *thread)
    {
        connect(thread, &CameraRecordInfoThread::querySuccess, this, &ThreadAnswers::querySuccess,
            Qt::QueuedConnection);
        connect(thread, &CameraRecordInfoThread::queryFailed, this, &ThreadAnswers::queryFailed,
            Qt::QueuedConnection);
    }

signals:
    void querySuccess(const RecordInfoBySegment &record);
    void queryFailed(const int &code, const QString &channelUid);
};

// The record-segment query thread against the demo platform.
class TestCameraRecordInfoThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void granularity_data();
    void granularity();
    void duplicateChannelQueriesOnce();
    void idleThreadSendsNothing();
    void queriesAreASecondApart();
    void uncachedChannelFails();
    void positiveCodeIsAFailure();
    void needRequery_data();
    void needRequery();
    void answerOfARemovedChannelIsDropped();

private:
    // Counts the segment queries the platform has received, including those of earlier tests. Only
    // the difference from an earlier count says something about one test.
    int journalCount() const { return m_platform->journalOf(kSegmentQuery).size(); }
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestCameraRecordInfoThread::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    // The tests query as a logged-in client. If a check fails here, Qt Test runs none of the test
    // functions.
    QVERIFY(m_platform->login());
}

void TestCameraRecordInfoThread::cleanup()
{
    // Runs after a failed test too, so a scripted code or delay cannot leak into the next one.
    m_platform->control({ "answer", "--class", kSegmentQuery, "--clear" });
}

void TestCameraRecordInfoThread::granularity_data()
{
    QTest::addColumn<quint32>("span");
    QTest::addColumn<int>("granularity");
    // The four rows fit span / 300 + 7, capped at 3600: 86400 / 300 + 7 = 295, 900 / 300 + 7 = 10,
    // and 0 gives 7. For 3000000 the sum would be 10007, so the cap applies.
    QTest::newRow("one day") << 86400u << 295;
    QTest::newRow("fifteen minutes") << 900u << 10;
    QTest::newRow("nothing") << 0u << 7;
    QTest::newRow("above the limit") << 3000000u << 3600;
}

void TestCameraRecordInfoThread::granularity()
{
    QFETCH(quint32, span);
    QFETCH(int, granularity);
    QCOMPARE(playbacktime::granularityOf(span), granularity);
}

void TestCameraRecordInfoThread::duplicateChannelQueriesOnce()
{
    const int before = journalCount();
    auto thread = startedThread(yesterday() + 12 * 3600);
    ThreadAnswers relay(thread.get());
    QSignalSpy answers(&relay, &ThreadAnswers::querySuccess);
    QVERIFY(add(*thread, kRecording));
    // The refusal alone does not prove that nothing was queued, so the rest of the test counts the
    // queries.
    QVERIFY(!add(*thread, kRecording));
    QVERIFY(answers.wait(60000));
    // A channel added now is queried after anything queued before it.
    QVERIFY(add(*thread, kRecording2));
    QTRY_VERIFY_WITH_TIMEOUT(answers.size() >= 2, 20000);
    QCOMPARE(answers.size(), 2);
    // Had the duplicate been queued, its answer would come before this one and the second entry
    // would name kRecording. The journal count below also rules out a query that was sent but not
    // answered.
    QCOMPARE(answers.at(1).first().value<RecordInfoBySegment>().channelUid, kRecording2);
    QCOMPARE(journalCount() - before, 2);
    const auto answer = answers.first().first().value<RecordInfoBySegment>();
    QCOMPARE(answer.channelUid, kRecording);
    QCOMPARE(answer.pageNo, 1);
    QVERIFY(!answer.segments.isEmpty());
}

void TestCameraRecordInfoThread::idleThreadSendsNothing()
{
    // No channel is added, so any new journal entry would come from the loop itself. Waiting for
    // two empty polls proves that the loop really ran, where a fixed sleep would not.
    const int before = journalCount();
    auto thread = startedThread(yesterday());
    // Two turns of the loop over the empty queue.
    QTRY_VERIFY_WITH_TIMEOUT(thread->emptyPollCount() >= 2, 20000);
    QCOMPARE(journalCount(), before);
}

void TestCameraRecordInfoThread::queriesAreASecondApart()
{
    const int before = journalCount();
    auto thread = startedThread(yesterday() + 6 * 3600);
    ThreadAnswers relay(thread.get());
    QSignalSpy answers(&relay, &ThreadAnswers::querySuccess);
    QVERIFY(add(*thread, kRecording));
    QVERIFY(add(*thread, kRecording2));
    QVERIFY(add(*thread, kRecording3));
    // All three channels are queued at once, so the spacing measured below comes from the thread
    // and not from the pace of the test.
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 3, 30000);
    const QJsonArray journal = m_platform->journalOf(kSegmentQuery);
    QCOMPARE(journal.size() - before, 3);
    QDateTime previous;
    // Starts at the first entry of this test. Three queries give two gaps, and the first round
    // only sets previous. The times are parsed with milliseconds, since whole seconds could make a
    // gap of 1000 ms look longer or shorter.
    for (int i = before; i < journal.size(); ++i) {
        const QDateTime time
            = QDateTime::fromString(journal.at(i).toObject().value("time").toString(), Qt::ISODateWithMs);
        QVERIFY(time.isValid());
        if (previous.isValid())
            QVERIFY2(previous.msecsTo(time) >= 1000, qPrintable(QString::number(previous.msecsTo(time))));
        previous = time;
    }
}

void TestCameraRecordInfoThread::uncachedChannelFails()
{
    // Captures from before the thread starts, so the failure line cannot be missed.
    LogCapture log;
    auto thread = startedThread(yesterday());
    ThreadAnswers relay(thread.get());
    QSignalSpy failures(&relay, &ThreadAnswers::queryFailed);
    QVERIFY(add(*thread, QStringLiteral("NO_SUCH_CHANNEL_001")));
    QVERIFY(failures.wait(60000));
    QCOMPARE(failures.first().at(0).toInt(), -1);
    QCOMPARE(failures.first().at(1).toString(), QStringLiteral("NO_SUCH_CHANNEL_001"));
    QTRY_VERIFY(log.count(QStringLiteral("queryRecordBySegment failed, nRet = -1")) >= 1);
    // A failed query does not remove the channel, so it stays known to the thread until its owner
    // removes it.
    QVERIFY(thread->contains(QStringLiteral("NO_SUCH_CHANNEL_001")));
}

void TestCameraRecordInfoThread::positiveCodeIsAFailure()
{
    auto thread = startedThread(yesterday() + 12 * 3600);
    ThreadAnswers relay(thread.get());
    QSignalSpy answers(&relay, &ThreadAnswers::querySuccess);
    QSignalSpy failures(&relay, &ThreadAnswers::queryFailed);
    QVERIFY(add(*thread, kRecording));
    QVERIFY(answers.wait(60000));
    RecordInfoBySegment before;
    // The stored answer is copied out before the failure is provoked. It must hold segments, or
    // the comparison at the end would pass with nothing to lose.
    QVERIFY(thread->getChannelInfo(kRecording, before));
    QVERIFY(!before.segments.isEmpty());

    // Set only after the first answer, so the first query succeeds and the requery fails. Code 7
    // shows that failure means any code tested here other than success, not just a negative one
    // such as -1.
    QVERIFY(m_platform->control({ "answer", "--class", kSegmentQuery, "--code", "7" }));
    thread->requeryAll();
    QVERIFY(failures.wait(60000));
    QCOMPARE(failures.first().at(0).toInt(), 7);
    // Still the one answer from before: the failed requery reports no success, and the segments
    // stored earlier survive it.
    QCOMPARE(answers.size(), 1);
    RecordInfoBySegment after;
    QVERIFY(thread->getChannelInfo(kRecording, after));
    QCOMPARE(after.segments.size(), before.segments.size());
}

void TestCameraRecordInfoThread::needRequery_data()
{
    QTest::addColumn<bool>("withSegments");
    QTest::addColumn<int>("secondOfDay");
    QTest::addColumn<bool>("expected");
    QTest::newRow("middle") << true << (11 * 3600 + 30 * 60) << false;
    // A quarter of the 3600 s span is 900 s, so the margin at the start reaches from 10:00 to
    // 10:15. 10:14 lies inside it and asks for a new query, while 11:30 is far from both edges.
    QTest::newRow("within a quarter span of the start") << true << (10 * 3600 + 14 * 60) << true;
    QTest::newRow("the end") << true << 13 * 3600 << true;
    // The same time as the first row, which needs no query there: here the lack of segments alone
    // asks for one.
    QTest::newRow("middle without segments") << false << (11 * 3600 + 30 * 60) << true;
}

void TestCameraRecordInfoThread::needRequery()
{
    QFETCH(bool, withSegments);
    QFETCH(int, secondOfDay);
    QFETCH(bool, expected);
    // The window 10:00-13:00 (center 11:30, span 3600) of a recorded day,
    // or of a channel that never records.
    const quint32 day = yesterday();
    auto thread = startedThread(day + 11 * 3600 + 30 * 60);
    ThreadAnswers relay(thread.get());
    QSignalSpy answers(&relay, &ThreadAnswers::querySuccess);
    const QString uid = withSegments ? kRecording : QStringLiteral("DEV00002_008");
    QVERIFY(add(*thread, uid));
    QVERIFY(answers.wait(60000));
    RecordInfoBySegment info;
    QVERIFY(thread->getChannelInfo(uid, info));
    // Checks that the channel really has, or lacks, segments as the row assumes. Otherwise a wrong
    // fixture would look like a wrong result of needRequery.
    QCOMPARE(info.segments.isEmpty(), !withSegments);
    QCOMPARE(thread->needRequery(day + quint32(secondOfDay), false), expected);
}

void TestCameraRecordInfoThread::answerOfARemovedChannelIsDropped()
{
    // The delay opens a gap between the request reaching the platform and its answer, in which the
    // channel can be removed.
    QVERIFY(m_platform->control({ "answer", "--class", kSegmentQuery, "--late", "2000" }));
    const int before = journalCount();
    auto thread = startedThread(yesterday() + 12 * 3600);
    ThreadAnswers relay(thread.get());
    QSignalSpy answers(&relay, &ThreadAnswers::querySuccess);
    QVERIFY(add(*thread, kRecording));
    // The query is on its way; the owner removes the channel meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(journalCount(), before + 1, 20000);
    // Starts before the removal, so the log line of the dropped answer cannot slip by.
    LogCapture log;
    thread->removeChannel(kRecording);
    // Both calls are made: one for the channel's entry, one for its query. The request already
    // sent cannot be recalled, so its answer has to be dropped on arrival.
    thread->removeQuery(kRecording);
    // The answer arrives and is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("answer of a removed channel dropped")), 1, 20000);
    QCoreApplication::processEvents(); // a relayed answer would be here now
    QCOMPARE(answers.size(), 0);
    QVERIFY(!thread->contains(kRecording));
    RecordInfoBySegment info;
    QVERIFY(!thread->getChannelInfo(kRecording, info));
}

CORVANE_TEST_GUILESS_MAIN(TestCameraRecordInfoThread)
#include "tst_camerarecordinfothread.moc"
