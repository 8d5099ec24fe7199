/*
 * Checks which recorded segments a store reports for a channel by time range, by page and by day
 * of the month. The segments follow from the channel's plan until some are staged by hand, which
 * then replace the plan. The store gets its current time from a function that returns a fixed
 * moment, so today, last month and the future do not depend on when the tests run. Most tests
 * start from a fresh fixtureStore and compare one query with another or with known dates.
 */
#include "CorvaneTestMain.h"
#include "RecordSegmentStore.h"

#include <QtTest>

namespace {
// Lies in the middle of a day, so the recording of the current day has to be cut off at this
// second.
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30, 15), Qt::UTC);

QDateTime at(const char *text)
{
    return recordtime::fromText(QString::fromLatin1(text));
}

RecordSegmentStore fixtureStore()
{
    RecordSegmentStore store([] { return kNow; });
    // A default plan is one that records now. The name "cam-unknown" used further down is left
    // without a plan on purpose.
    store.setPlan("cam-recording", RecordPlan {});
    store.setPlan("cam-last-month", RecordPlan { RecordPlan::Kind::PreviousMonthOnly });
    store.setPlan("cam-never", RecordPlan { RecordPlan::Kind::Never });
    return store;
}
} // namespace

class TestRecordSegmentStore : public QObject
{
    Q_OBJECT

private slots:
    void timeTextsAreReadAsUtc();
    void lastDaysAreContinuousUpToNow();
    void olderDaysHaveKindsGapsAndEmptyDays();
    void segmentsAreTheSameAtEveryCall();
    void recordDaysFollowThePlans_data();
    void recordDaysFollowThePlans();
    void recordDaysMatchTheSegments();
    void pagesAddUpToTheTotal();
    void recordTypesFilter();
    void stagedSegmentsReplaceThePlan();
};

void TestRecordSegmentStore::timeTextsAreReadAsUtc()
{
    const QDateTime time = at("2026-03-01 08:00:00");
    QCOMPARE(time.timeSpec(), Qt::UTC);
    // 1772352000 is the number of seconds from 1970 to 2026-03-01 08:00:00 in UTC. Reading the
    // text as local time would shift it by the zone's offset.
    QCOMPARE(recordtime::toMicroseconds(time), int64_t(1772352000) * 1000000);
    QCOMPARE(recordtime::toText(time), QString("2026-03-01 08:00:00"));
    QVERIFY(!recordtime::fromText("2026-03-01T08:00:00").isValid());
    QVERIFY(!recordtime::fromText("").isValid());
}

void TestRecordSegmentStore::lastDaysAreContinuousUpToNow()
{
    const RecordSegmentStore store = fixtureStore();
    const QVector<RecordSegment> week
        = store.segments("cam-recording", at("2026-12-07 00:00:00"), at("2026-12-13 23:59:59"));
    QVERIFY(!week.isEmpty());
    QCOMPARE(week.first().begin, at("2026-12-07 00:00:00"));
    // The query runs to the end of the day, but the last segment must stop at the current time.
    QCOMPARE(week.last().end, kNow);
    for (int i = 1; i < week.size(); ++i)
        QCOMPARE(week.at(i).begin, week.at(i - 1).end);
    // A set drops repeats, so the comparison asks that each of the four types occurs and no other
    // does.
    QSet<int> kinds;
    for (const RecordSegment &segment : week)
        kinds.insert(segment.recordType);
    QCOMPARE(kinds, (QSet<int> { 0, 1, 2, 3 }));
    // Nothing after now.
    QVERIFY(store.segments("cam-recording", at("2026-12-13 10:30:15"), at("2026-12-14 00:00:00")).isEmpty());
}

void TestRecordSegmentStore::olderDaysHaveKindsGapsAndEmptyDays()
{
    const RecordSegmentStore store = fixtureStore();
    int emptyDays = 0, gaps = 0;
    QSet<int> kinds;
    // These 47 days end with 2026-12-05, before the unbroken last days that the test above looks
    // at.
    for (QDate day(2026, 10, 20); day < QDate(2026, 12, 6); day = day.addDays(1)) {
        const QDateTime begin(day, QTime(0, 0), Qt::UTC);
        // 86399 seconds lead to 23:59:59 of the same day, so segments of the following day are not
        // counted here.
        const QVector<RecordSegment> segments = store.segments("cam-recording", begin, begin.addSecs(86399));
        // The bool adds 1 for an empty day and 0 otherwise.
        emptyDays += segments.isEmpty();
        // Starts at 1 because each segment is compared with the one before it. Days with fewer
        // than two segments add no gap.
        for (int i = 1; i < segments.size(); ++i)
            gaps += segments.at(i).begin > segments.at(i - 1).end;
        for (const RecordSegment &segment : segments) {
            QVERIFY(segment.begin < segment.end);
            kinds.insert(segment.recordType);
        }
    }
    QVERIFY(emptyDays > 0);
    QVERIFY(gaps > 0);
    QCOMPARE(kinds, (QSet<int> { 0, 1, 2, 3 }));
    // Beyond the history, nothing.
    QVERIFY(store.segments("cam-recording", at("2026-01-01 00:00:00"), at("2026-01-31 23:59:59")).isEmpty());
}

void TestRecordSegmentStore::segmentsAreTheSameAtEveryCall()
{
    const QDateTime begin = at("2026-11-01 00:00:00"), end = at("2026-11-30 23:59:59");
    // Two separate stores are asked, so equal answers show that the segments depend on the plan
    // and the time, not on something kept in one store.
    QCOMPARE(fixtureStore().segments("cam-recording", begin, end),
        fixtureStore().segments("cam-recording", begin, end));
}

void TestRecordSegmentStore::recordDaysFollowThePlans_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("hasDays");
    // Months are relative to the fixed current time in December 2026, so 12 is this month and 11
    // the last one.
    QTest::newRow("recording, this month") << "cam-recording" << 12 << true;
    QTest::newRow("last month only, this month") << "cam-last-month" << 12 << false;
    QTest::newRow("last month only, last month") << "cam-last-month" << 11 << true;
    QTest::newRow("never") << "cam-never" << 11 << false;
    // A channel without a plan has an empty list of days.
    QTest::newRow("unknown channel") << "cam-unknown" << 12 << false;
}

void TestRecordSegmentStore::recordDaysFollowThePlans()
{
    QFETCH(QString, channel);
    QFETCH(int, month);
    QFETCH(bool, hasDays);
    QCOMPARE(!fixtureStore().recordDays(channel, 2026, month).isEmpty(), hasDays);
}

void TestRecordSegmentStore::recordDaysMatchTheSegments()
{
    const RecordSegmentStore store = fixtureStore();
    QStringList expected;
    for (QDate day(2026, 12, 1); day.month() == 12; day = day.addDays(1)) {
        const QDateTime begin(day, QTime(0, 0), Qt::UTC);
        if (!store.segments("cam-recording", begin, begin.addSecs(86399)).isEmpty())
            expected.append(day.toString("yyyy-MM-dd"));
    }
    // The days must come in ascending order as yyyy-MM-dd text, and each must have a segment in
    // the store's own answer.
    QCOMPARE(store.recordDays("cam-recording", 2026, 12), expected);
    QVERIFY(expected.contains("2026-12-07"));
    // The current day counts although it is recorded only up to 10:30:15. The day after it does
    // not.
    QVERIFY(expected.contains("2026-12-13"));
    QVERIFY(!expected.contains("2026-12-14"));
}

void TestRecordSegmentStore::pagesAddUpToTheTotal()
{
    const RecordSegmentStore store = fixtureStore();
    const QDateTime begin = at("2026-10-15 00:00:00"), end = at("2026-12-13 23:59:59");
    // Page number 0 is answered with the first page, which reports itself as 1.
    const RecordSegmentStore::Page first = store.page("cam-recording", begin, end, { 0 }, 0, 500);
    QCOMPARE(first.pageNo, 1);
    QCOMPARE(first.pageSize, 500);
    QVERIFY(first.totalCount > 500);
    // Rounds up, so a part-filled last page counts: 1000 segments make 2 pages, 1001 make 3.
    QCOMPARE(first.pageCount, (first.totalCount + 499) / 500);
    QCOMPARE(first.segments.size(), 500);
    int seen = 0;
    // Reads each page once. If pages overlapped or left segments out, the sum would differ from
    // the total.
    for (int pageNo = 1; pageNo <= first.pageCount; ++pageNo)
        seen += store.page("cam-recording", begin, end, { 0 }, pageNo, 500).segments.size();
    QCOMPARE(seen, first.totalCount);
    // A page past the last one is empty and does not repeat the last.
    QVERIFY(store.page("cam-recording", begin, end, { 0 }, first.pageCount + 1, 500).segments.isEmpty());
}

void TestRecordSegmentStore::recordTypesFilter()
{
    const RecordSegmentStore store = fixtureStore();
    const QDateTime begin = at("2026-12-07 00:00:00"), end = at("2026-12-13 23:59:59");
    const QVector<RecordSegment> alarms = store.segments("cam-recording", begin, end, { 2 });
    QVERIFY(!alarms.isEmpty());
    for (const RecordSegment &segment : alarms)
        QCOMPARE(segment.recordType, 2);
    // As a filter, 0 means every type. Segments can carry type 0 too, so { 0 } does not pick out
    // just those.
    QCOMPARE(store.segments("cam-recording", begin, end, { 0 }), store.segments("cam-recording", begin, end));
}

void TestRecordSegmentStore::stagedSegmentsReplaceThePlan()
{
    RecordSegmentStore store = fixtureStore();
    // The later day is staged first, so the checks below also show that days and segments come
    // back in order of time.
    store.stageSegment("cam-recording", RecordSegment { at("2026-05-05 10:00:00"), at("2026-05-05 11:00:00"), 2 });
    store.stageSegment("cam-recording", RecordSegment { at("2026-05-03 10:00:00"), at("2026-05-03 10:30:00"), 1 });
    QCOMPARE(store.recordDays("cam-recording", 2026, 5), QStringList({ "2026-05-03", "2026-05-05" }));
    const QVector<RecordSegment> may = store.segments("cam-recording", at("2026-05-01 00:00:00"), at("2026-05-31 00:00:00"));
    QCOMPARE(may.size(), 2);
    QCOMPARE(may.first().begin, at("2026-05-03 10:00:00"));
    QCOMPARE(may.last().recordType, 2);
    // The plan's own days are gone.
    QVERIFY(store.recordDays("cam-recording", 2026, 12).isEmpty());
    // With a date, only what was staged for that day goes. Without one, as below, everything
    // staged for the channel goes.
    store.clearStaged("cam-recording", QDate(2026, 5, 3));
    QCOMPARE(store.recordDays("cam-recording", 2026, 5), QStringList({ "2026-05-05" }));
    store.clearStaged("cam-recording");
    // Clearing the staged segments does not bring the plan back: the channel now counts as having
    // nothing recorded.
    QVERIFY(!store.hasRecorded("cam-recording"));
}

CORVANE_TEST_GUILESS_MAIN(TestRecordSegmentStore)
#include "tst_recordsegmentstore.moc"
