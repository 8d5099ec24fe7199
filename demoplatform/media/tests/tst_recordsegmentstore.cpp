#include "RecordSegmentStore.h"

#include <QtTest>

namespace {
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30, 15), Qt::UTC);

QDateTime at(const char *text)
{
    return recordtime::fromText(QString::fromLatin1(text));
}

// The store holds a mutex, so the fixture is made in place.
struct FixtureStore : RecordSegmentStore {
    FixtureStore()
        : RecordSegmentStore([] { return kNow; })
    {
        setPlan("cam-recording", RecordPlan {});
        setPlan("cam-last-month", RecordPlan { RecordPlan::Kind::PreviousMonthOnly });
        setPlan("cam-never", RecordPlan { RecordPlan::Kind::Never });
    }
};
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
    void generatedSegmentsKeepTheirTimes();
    void latestSegmentIsTheLastOfTheWindow_data();
    void latestSegmentIsTheLastOfTheWindow();
};

void TestRecordSegmentStore::timeTextsAreReadAsUtc()
{
    const QDateTime time = at("2026-03-01 08:00:00");
    QCOMPARE(time.timeSpec(), Qt::UTC);
    QCOMPARE(recordtime::toMicroseconds(time), int64_t(1772352000) * 1000000);
    QCOMPARE(recordtime::toText(time), QString("2026-03-01 08:00:00"));
    QVERIFY(!recordtime::fromText("2026-03-01T08:00:00").isValid());
    QVERIFY(!recordtime::fromText("").isValid());
}

void TestRecordSegmentStore::lastDaysAreContinuousUpToNow()
{
    const FixtureStore store;
    const QVector<RecordSegment> week
        = store.segments("cam-recording", at("2026-12-07 00:00:00"), at("2026-12-13 23:59:59"));
    QVERIFY(!week.isEmpty());
    QCOMPARE(week.first().begin, at("2026-12-07 00:00:00"));
    QCOMPARE(week.last().end, kNow);
    for (int i = 1; i < week.size(); ++i)
        QCOMPARE(week.at(i).begin, week.at(i - 1).end);
    QSet<int> kinds;
    for (const RecordSegment &segment : week)
        kinds.insert(segment.recordType);
    QCOMPARE(kinds, (QSet<int> { 1, 2, 3, 4 }));
    // Nothing after now.
    QVERIFY(store.segments("cam-recording", at("2026-12-13 10:30:15"), at("2026-12-14 00:00:00")).isEmpty());
}

void TestRecordSegmentStore::olderDaysHaveKindsGapsAndEmptyDays()
{
    const FixtureStore store;
    int emptyDays = 0, gaps = 0;
    QSet<int> kinds;
    for (QDate day(2026, 10, 20); day < QDate(2026, 12, 6); day = day.addDays(1)) {
        const QDateTime begin(day, QTime(0, 0), Qt::UTC);
        const QVector<RecordSegment> segments = store.segments("cam-recording", begin, begin.addSecs(86399));
        emptyDays += segments.isEmpty();
        for (int i = 1; i < segments.size(); ++i)
            gaps += segments.at(i).begin > segments.at(i - 1).end;
        for (const RecordSegment &segment : segments) {
            QVERIFY(segment.begin < segment.end);
            kinds.insert(segment.recordType);
        }
    }
    QVERIFY(emptyDays > 0);
    QVERIFY(gaps > 0);
    QCOMPARE(kinds, (QSet<int> { 1, 2, 3, 4 }));
    // Beyond the history, nothing.
    QVERIFY(store.segments("cam-recording", at("2026-01-01 00:00:00"), at("2026-01-31 23:59:59")).isEmpty());
}

void TestRecordSegmentStore::segmentsAreTheSameAtEveryCall()
{
    const QDateTime begin = at("2026-11-01 00:00:00"), end = at("2026-11-30 23:59:59");
    QCOMPARE(FixtureStore().segments("cam-recording", begin, end),
        FixtureStore().segments("cam-recording", begin, end));
}

void TestRecordSegmentStore::recordDaysFollowThePlans_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("hasDays");
    QTest::newRow("recording, this month") << "cam-recording" << 12 << true;
    QTest::newRow("last month only, this month") << "cam-last-month" << 12 << false;
    QTest::newRow("last month only, last month") << "cam-last-month" << 11 << true;
    QTest::newRow("never") << "cam-never" << 11 << false;
    QTest::newRow("unknown channel") << "cam-unknown" << 12 << false;
}

void TestRecordSegmentStore::recordDaysFollowThePlans()
{
    QFETCH(QString, channel);
    QFETCH(int, month);
    QFETCH(bool, hasDays);
    QCOMPARE(!FixtureStore().recordDays(channel, 2026, month).isEmpty(), hasDays);
}

void TestRecordSegmentStore::recordDaysMatchTheSegments()
{
    const FixtureStore store;
    QStringList expected;
    for (QDate day(2026, 12, 1); day.month() == 12; day = day.addDays(1)) {
        const QDateTime begin(day, QTime(0, 0), Qt::UTC);
        if (!store.segments("cam-recording", begin, begin.addSecs(86399)).isEmpty())
            expected.append(day.toString("yyyy-MM-dd"));
    }
    QCOMPARE(store.recordDays("cam-recording", 2026, 12), expected);
    QVERIFY(expected.contains("2026-12-07"));
    QVERIFY(expected.contains("2026-12-13"));
    QVERIFY(!expected.contains("2026-12-14"));
}

void TestRecordSegmentStore::pagesAddUpToTheTotal()
{
    const FixtureStore store;
    const QDateTime begin = at("2026-10-15 00:00:00"), end = at("2026-12-13 23:59:59");
    const RecordSegmentStore::Page first = store.page("cam-recording", begin, end, { 0 }, 0, 500);
    QCOMPARE(first.pageNo, 1);
    QCOMPARE(first.pageSize, 500);
    QVERIFY(first.totalCount > 500);
    QCOMPARE(first.pageCount, (first.totalCount + 499) / 500);
    QCOMPARE(first.segments.size(), 500);
    int seen = 0;
    for (int pageNo = 1; pageNo <= first.pageCount; ++pageNo)
        seen += store.page("cam-recording", begin, end, { 0 }, pageNo, 500).segments.size();
    QCOMPARE(seen, first.totalCount);
    QVERIFY(store.page("cam-recording", begin, end, { 0 }, first.pageCount + 1, 500).segments.isEmpty());
}

void TestRecordSegmentStore::recordTypesFilter()
{
    const FixtureStore store;
    const QDateTime begin = at("2026-12-07 00:00:00"), end = at("2026-12-13 23:59:59");
    const QVector<RecordSegment> alarms = store.segments("cam-recording", begin, end, { 2 });
    QVERIFY(!alarms.isEmpty());
    for (const RecordSegment &segment : alarms)
        QCOMPARE(segment.recordType, 2);
    QCOMPARE(store.segments("cam-recording", begin, end, { 0 }), store.segments("cam-recording", begin, end));
}


// The generated times are part of what tests and fixtures expect: a change
// of the generator must not move them.
void TestRecordSegmentStore::generatedSegmentsKeepTheirTimes()
{
    const FixtureStore store;
    const QVector<RecordSegment> day
        = store.segments("cam-recording", at("2026-11-02 00:00:00"), at("2026-11-02 23:59:59"));
    QStringList texts;
    for (const RecordSegment &segment : day.mid(0, 3))
        texts.append(QString("%1 %2 %3").arg(recordtime::toText(segment.begin), recordtime::toText(segment.end))
                         .arg(segment.recordType));
    QCOMPARE(day.size(), 18);
    QCOMPARE(texts,
        (QStringList { "2026-11-02 00:01:51 2026-11-02 00:58:54 1", "2026-11-02 01:04:09 2026-11-02 01:54:38 2",
            "2026-11-02 03:04:49 2026-11-02 03:50:54 4" }));
}

void TestRecordSegmentStore::latestSegmentIsTheLastOfTheWindow_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("recording, up to now") << "cam-recording" << kNow.addDays(-62) << kNow;
    QTest::newRow("recording, older window") << "cam-recording" << at("2026-11-01 00:00:00")
                                             << at("2026-11-20 12:00:00");
    QTest::newRow("recording, inside one segment")
        << "cam-recording" << at("2026-12-13 08:10:00") << at("2026-12-13 08:20:00");
    QTest::newRow("previous month only") << "cam-last-month" << kNow.addDays(-62) << kNow;
    QTest::newRow("never") << "cam-never" << kNow.addDays(-62) << kNow;
    QTest::newRow("before any record") << "cam-recording" << at("2020-01-01 00:00:00") << at("2020-02-01 00:00:00");
    QTest::newRow("end before begin") << "cam-recording" << kNow << kNow.addDays(-1);
}

void TestRecordSegmentStore::latestSegmentIsTheLastOfTheWindow()
{
    QFETCH(QString, channel);
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, end);
    const FixtureStore store;
    const QVector<RecordSegment> all = store.segments(channel, begin, end);
    RecordSegment latest;
    QCOMPARE(store.latestSegment(channel, begin, end, latest), !all.isEmpty());
    if (all.isEmpty())
        return;
    QCOMPARE(latest.begin, all.last().begin);
    QCOMPARE(latest.end, all.last().end);
    QCOMPARE(latest.recordType, all.last().recordType);
}

QTEST_GUILESS_MAIN(TestRecordSegmentStore)
#include "tst_recordsegmentstore.moc"
