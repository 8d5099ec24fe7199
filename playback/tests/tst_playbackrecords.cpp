/*
 * Checks that the playback records start empty and that a segment answer survives the trip between
 * threads. A worker thread emits the answer through a relay object, and a queued connection
 * delivers a copy to the test's own thread, where the contents are compared.
 */
#include "CorvaneTestMain.h"
#include "RecordDateQueryParam.h"
#include "RecordInfoBySegment.h"

#include <QThread>
#include <QtTest>

class Relay : public QObject
{
    Q_OBJECT
signals:
    void answered(const RecordInfoBySegment &answer);
};

class TestPlaybackRecords : public QObject
{
    Q_OBJECT

private slots:
    void newRecordsAreEmpty();
    void segmentAnswerCrossesThreads();
};

void TestPlaybackRecords::newRecordsAreEmpty()
{
    const RecordList segment;
    QVERIFY(segment.beginTime.isEmpty() && segment.endTime.isEmpty() && segment.channelUid.isEmpty());
    QCOMPARE(
        segment.platformValue1 + segment.recordType + segment.platformValue2 + segment.platformValue3, 0);

    const RecordInfoBySegment query;
    QVERIFY(query.segments.isEmpty() && query.recordTypes.isEmpty() && query.alarmTypes.isEmpty());
    QCOMPARE(query.pageNo + query.pageCount + query.pageSize + query.totalCount + query.queryOption, 0);

    RecordDateQueryParam param;
    QCOMPARE(param.getReceiver(), nullptr);
    QCOMPARE(param.getQueryMode(), 0);
    param.setRecordTypes({ 0, 1 });
    QVector<int> types = param.getRecordTypes();
    types.append(9); // a copy: the record keeps its own list
    QCOMPARE(param.getRecordTypes(), (QVector<int> { 0, 1 }));
}

void TestPlaybackRecords::segmentAnswerCrossesThreads()
{
    RecordInfoBySegment::registerMetaType();
    // Looking up the name must give the same id as the compile-time type; a name that is not
    // registered gives 0.
    QCOMPARE(QMetaType::type("RecordInfoBySegment"), qMetaTypeId<RecordInfoBySegment>());

    Relay relay;
    RecordInfoBySegment received;
    // With this object as context and a queued connection, the lambda runs in the test's thread,
    // so "received" is touched by one thread only and needs no lock.
    connect(
        &relay, &Relay::answered, this, [&](const RecordInfoBySegment &answer) { received = answer; },
        Qt::QueuedConnection);
    QThread *worker = QThread::create([&relay] {
        RecordInfoBySegment answer;
        answer.channelUid = QStringLiteral("dev_001");
        answer.totalCount = 1;
        RecordList segment;
        segment.beginTime = QStringLiteral("2024-01-01 10:00:00");
        segment.recordType = 2;
        answer.segments.append(segment);
        emit relay.answered(answer);
    });
    worker->start();
    // Blocks without running events, so the answer is still queued when the worker ends. The
    // thread must have finished before it is deleted.
    QVERIFY(worker->wait(10000));
    delete worker;
    // Runs the event loop until the queued answer arrives. The worker's own answer is gone by
    // then, so what is compared is the copy.
    QTRY_COMPARE(received.channelUid, QStringLiteral("dev_001"));
    QCOMPARE(received.segments.size(), 1);
    QCOMPARE(received.segments.at(0).recordType, 2);
    QCOMPARE(received.segments.at(0).beginTime, QStringLiteral("2024-01-01 10:00:00"));
}

CORVANE_TEST_GUILESS_MAIN(TestPlaybackRecords)
#include "tst_playbackrecords.moc"
