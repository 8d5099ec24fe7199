#include "CorvaneTestMain.h"
#include "PlaybackDirection.h"
#include "RecordSegments.h"

#include <QtTest>

Q_DECLARE_METATYPE(RecordSegment)

class TestRecordSegments : public QObject
{
    Q_OBJECT

private slots:
    void insert_data();
    void insert();
    void skips_data();
    void skips();
    void direction();
};

void TestRecordSegments::insert_data()
{
    QTest::addColumn<RecordSegments>("list");
    QTest::addColumn<RecordSegment>("segment");
    QTest::addColumn<RecordSegments>("expected");
    QTest::newRow("touches the next begin")
        << RecordSegments { { 21, 30 } } << RecordSegment(10, 20) << RecordSegments { { 10, 30 } };
    QTest::newRow("one second apart") << RecordSegments { { 21, 30 } } << RecordSegment(10, 19)
                                      << RecordSegments { { 10, 19 }, { 21, 30 } };
    QTest::newRow("swallows all") << RecordSegments { { 10, 20 }, { 30, 40 }, { 101, 120 } }
                                  << RecordSegment(5, 100) << RecordSegments { { 5, 120 } };
    QTest::newRow("between two") << RecordSegments { { 10, 20 }, { 30, 40 } } << RecordSegment(25, 28)
                                 << RecordSegments { { 10, 20 }, { 25, 28 }, { 30, 40 } };
    QTest::newRow("end before begin")
        << RecordSegments { { 10, 20 } } << RecordSegment(50, 40) << RecordSegments { { 10, 20 } };
    QTest::newRow("empty list") << RecordSegments() << RecordSegment(1, 2) << RecordSegments { { 1, 2 } };
    QTest::newRow("after the last") << RecordSegments { { 10, 20 } } << RecordSegment(30, 40)
                                    << RecordSegments { { 10, 20 }, { 30, 40 } };
    QTest::newRow("touches the last end")
        << RecordSegments { { 10, 20 } } << RecordSegment(21, 40) << RecordSegments { { 10, 40 } };
    QTest::newRow("inside") << RecordSegments { { 10, 20 } } << RecordSegment(12, 15)
                            << RecordSegments { { 10, 20 } };
    QTest::newRow("bridges two") << RecordSegments { { 10, 20 }, { 30, 40 } } << RecordSegment(15, 35)
                                 << RecordSegments { { 10, 40 } };
    QTest::newRow("reaches a begin") << RecordSegments { { 10, 20 }, { 30, 40 } } << RecordSegment(25, 30)
                                     << RecordSegments { { 10, 20 }, { 25, 40 } };
    QTest::newRow("largest times") << RecordSegments { { 0xfffffff0u, 0xfffffffeu } }
                                   << RecordSegment(0xffffffffu, 0xffffffffu)
                                   << RecordSegments { { 0xfffffff0u, 0xffffffffu } };
}

void TestRecordSegments::insert()
{
    QFETCH(RecordSegments, list);
    QFETCH(RecordSegment, segment);
    QFETCH(RecordSegments, expected);
    insertRecordSegment(segment, list);
    QCOMPARE(list, expected);
}

void TestRecordSegments::skips_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<quint32>("begin");
    QTest::addColumn<quint32>("end");
    QTest::addColumn<quint32>("target");
    QTest::addColumn<RecordSegments>("merged");
    const RecordSegments merged { { 100, 200 }, { 300, 400 } };
    QTest::newRow("forward over the gap") << true << 240u << 250u << 300u << merged;
    QTest::newRow("forward inside a segment") << true << 140u << 150u << 0u << merged;
    QTest::newRow("forward after the last") << true << 440u << 450u << 0u << merged;
    // The piece itself is in the merged list: [301, 400].
    QTest::newRow("reverse over the gap")
        << false << 301u << 310u << 200u << RecordSegments { { 100, 200 }, { 301, 400 } };
    QTest::newRow("reverse, second before is recorded") << false << 301u << 310u << 0u << merged;
    QTest::newRow("reverse inside a segment") << false << 150u << 160u << 0u << merged;
    QTest::newRow("reverse before the first") << false << 50u << 60u << 0u << merged;
    QTest::newRow("reverse from the first begin") << false << 100u << 110u << 0u << merged;
}

void TestRecordSegments::skips()
{
    QFETCH(bool, forward);
    QFETCH(quint32, begin);
    QFETCH(quint32, end);
    QFETCH(quint32, target);
    QFETCH(RecordSegments, merged);
    QCOMPARE(forward ? forwardSkipTarget(end, merged) : reverseSkipTarget(begin, merged), target);
}

void TestRecordSegments::direction()
{
    QVERIFY(PlaybackDirection::isForwardPlay());
    bool forward = false;
    PlaybackDirection::setSource([&forward] { return forward; });
    QVERIFY(!PlaybackDirection::isForwardPlay());
    forward = true;
    QVERIFY(PlaybackDirection::isForwardPlay());
    PlaybackDirection::setSource(nullptr);
    QVERIFY(PlaybackDirection::isForwardPlay());
}

CORVANE_TEST_GUILESS_MAIN(TestRecordSegments)
#include "tst_recordsegments.moc"
