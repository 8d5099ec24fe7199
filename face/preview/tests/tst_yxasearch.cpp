/*
 * Drives a YXASearch task with hand-made upload events and checks which signals, state, map and
 * timer each sequence leaves behind. A test attaches the map from smallMap() to the task first,
 * then post() delivers events whose data pointer says which map they belong to. The data rows
 * cover how an upload ends; the other tests cover the answer limit and events that carry no map or
 * a different one.
 */
#include "CorvaneTestMain.h"
#include "FileTransStateChangedEvent.h"
#include "YXASearch.h"

#include <OstrelMessages.h>

#include <QSignalSpy>
#include <QtTest>

using Steps = QList<QPair<int, int>>; // (file index, progress)
Q_DECLARE_METATYPE(Steps)

// The per-server task of a search by picture: how the upload's events end
// it, and its answer time limit.
class TestYXASearch : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each test and data row. The limit is static, so the 50 ms set by
    // answerLimitFiresOnce() would otherwise carry over.
    void init() { YXASearch::setAnswerLimitMs(YXASearch::kDefaultAnswerLimitMs); }
    void uploadOutcome_data();
    void uploadOutcome();
    void answerLimitFiresOnce();
    void eventWithoutUserDataChangesNothing();
    void foreignMapIsIgnored();

private:
    static YXAChannelMap *smallMap()
    {
        auto *map = new YXAChannelMap;
        map->insert(7, { "DEV00013_001" });
        return map;
    }
    // sendEvent() calls the handler before it returns, so the event can live on the stack and
    // callers can check the task at once. The result is the handler's own.
    static bool post(YXASearch &task, int kind, int count, int index, int progress, void *data)
    {
        FileTransStateChangedEvent event(kind, 1, count, index, progress, data);
        return QCoreApplication::sendEvent(&task, &event);
    }
};

void TestYXASearch::uploadOutcome_data()
{
    // Each row: the progress of a two-file upload, event by event.
    QTest::addColumn<Steps>("events");
    QTest::addColumn<int>("successes");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("isMapKept");
    QTest::newRow("intermediate only") << Steps { { 1, 30 }, { 1, 100 }, { 2, 50 } } << 0 << 0
                                       << 0 << true;
    QTest::newRow("last file done") << Steps { { 1, 40 }, { 1, 100 }, { 2, 60 }, { 2, 100 } }
                                    << 1 << 0 << 0 << false;
    QTest::newRow("failed") << Steps { { 1, 40 }, { 1, -1 } } << 0 << 1 << 1 << false;
    // File 2 of 2 at 100 ends the upload; the repeated 100 and the late -1 must add no second
    // success and no failure.
    QTest::newRow("reports after the end") << Steps { { 2, 100 }, { 2, 100 }, { 2, -1 } } << 1
                                           << 0 << 0 << false;
}

void TestYXASearch::uploadOutcome()
{
    QFETCH(Steps, events);
    QFETCH(int, successes);
    QFETCH(int, failures);
    QFETCH(int, state);
    QFETCH(bool, isMapKept);
    YXASearch task;
    YXAChannelMap *map = smallMap();
    task.setYXAChannelMap(map);
    QSignalSpy success(&task, &YXASearch::upLoadSuccess);
    QSignalSpy failure(&task, &YXASearch::upLoadFail);
    bool isMapWhole = false;
    // The map is checked while the signal is being delivered, because the task no longer holds it
    // once the upload has ended.
    connect(&task, &YXASearch::upLoadSuccess, this, [&](YXAChannelMap *given) {
        isMapWhole = given == map && given->value(7) == std::vector<std::string> { "DEV00013_001" };
    });
    for (const auto &event : events)
        QVERIFY(post(task, 1, 2, event.first, event.second, map));
    QCOMPARE(success.count(), successes);
    QCOMPARE(failure.count(), failures);
    QCOMPARE(task.getState(), state);
    QCOMPARE(task.getChannelMap() != nullptr, isMapKept);
    QCOMPARE(isMapWhole, successes == 1);
    // The answer timer starts with a successful upload, so it must be idle while files are still
    // under way and after a failure.
    QCOMPARE(task.isTimerActive(), successes == 1);
}

void TestYXASearch::answerLimitFiresOnce()
{
    YXASearch::setAnswerLimitMs(50);
    YXASearch task;
    YXAChannelMap *map = smallMap();
    task.setYXAChannelMap(map);
    QSignalSpy timeOut(&task, &YXASearch::signalTimeOut);
    post(task, 1, 1, 1, 100, map);
    // 60000 is only a ceiling for slow machines: wait() returns at the first signal, about 50 ms
    // after the upload ends.
    QVERIFY(timeOut.wait(60000));
    // Its timer stopped: nothing is left to time out again.
    QVERIFY(!task.isTimerActive());
    QCOMPARE(timeOut.count(), 1);
    QCOMPARE(task.getState(), int(YXASearch::Failed));
}

void TestYXASearch::eventWithoutUserDataChangesNothing()
{
    YXASearch task;
    YXAChannelMap *map = smallMap();
    task.setYXAChannelMap(map);
    QSignalSpy success(&task, &YXASearch::upLoadSuccess);
    QSignalSpy failure(&task, &YXASearch::upLoadFail);
    QVERIFY(post(task, 1, 1, 1, 100, nullptr));
    QVERIFY(post(task, 0, 1, 1, -1, nullptr));
    QCOMPARE(success.count() + failure.count(), 0);
    QCOMPARE(task.getState(), 0);
    QCOMPARE(task.getChannelMap(), map);
}

void TestYXASearch::foreignMapIsIgnored()
{
    // Tasks are told apart by their own map only while it exists: another
    // server's upload never ends this one.
    YXASearch task;
    task.setYXAChannelMap(smallMap());
    YXAChannelMap other;
    QSignalSpy success(&task, &YXASearch::upLoadSuccess);
    // With the task's own map this event, file 1 of 1 at 100, would end the upload.
    post(task, 1, 1, 1, 100, &other);
    QCOMPARE(success.count(), 0);
    QVERIFY(task.getChannelMap());
}

CORVANE_TEST_GUILESS_MAIN(TestYXASearch)
#include "tst_yxasearch.moc"
