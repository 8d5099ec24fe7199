/*
 * Drives the FormRecordResultList widget with a live query thread behind it, from adding a channel
 * to scrubbing, changing the span, cutting and downloading. Each test gets a fresh, visible list,
 * while the platform and its login are shared by all. Most tests first add one channel and wait
 * for its answer, then act through slots or mouse events and read the result from signals, the
 * rows and the platform's journal. Center time and span tie these together: the query window and
 * the time under the mouse both follow from them.
 */
#include "CameraRecordInfoThread.h"
#include "CorvaneTestMain.h"
#include "FormRecordResultList.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "PlaybackTime.h"
#include "RecordBar.h"
#include "ToolBarRect.h"

#include <QMouseEvent>
#include <QtTest>

namespace {
const char kSegmentQuery[] = "OstrelRecordQueryRequestMessage";

// The list's slots take channel ids, while the tests name channels by uid. The lookup works only
// after login and gives 0 for a uid the client does not know.
int channelId(const char *uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
    return channel ? channel->get_id() : 0;
}

// Delivers the event synchronously, so its effect can be checked on the next line. On a release
// the button is named as the cause but no longer as held, as Qt reports it.
void send(QWidget *target, QEvent::Type type, int x, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint pos(x, 40);
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
} // namespace

// The record result list: rows, queries, scrubbing, spans, cut and download.
class TestFormRecordResultList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addingAChannelQueriesThreeSpans();
    void doubleClickThenReleaseLocates();
    void spanChangeRequeriesWithTheOldGranularity();
    void cutAndApply_data();
    void cutAndApply();
    void failedQueryKeepsTheBars();
    void channelRemovedBeforeItsAnswerGetsNoRow();
    void playTimesAfterALocate();

private:
    QJsonObject lastQueryRecord() const;
    // Adds the recording channel and waits for its answer.
    bool addAndAnswer(const char *uid = "DEV00002_001");

    // Declared before the list, so it is destroyed after it and the platform outlives the list's
    // query thread.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormRecordResultList> m_list;
};

void TestFormRecordResultList::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // Lets QSignalSpy record the PlayerType argument of stopAllChannel, which the span test reads
    // back.
    qRegisterMetaType<PlayerType>("PlayerType");
    RecordInfoBySegment::registerMetaType();
}

void TestFormRecordResultList::init()
{
    m_list = std::make_unique<FormRecordResultList>();
    m_list->resize(1200, 93);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // The click test turns pixels into seconds using this width, so a window manager that forced
    // another size has to fail here.
    QCOMPARE(m_list->width(), 1200);
}

void TestFormRecordResultList::cleanup()
{
    m_list.reset();
    m_platform->control({ "answer", "--class", kSegmentQuery, "--clear" });
}

// The record of the newest query in the journal. With an empty journal it is an empty object, so
// the comparisons fail instead of reading a missing entry.
QJsonObject TestFormRecordResultList::lastQueryRecord() const
{
    const QJsonArray journal = m_platform->journalOf(kSegmentQuery);
    return journal.isEmpty() ? QJsonObject()
                             : journal.last().toObject().value("fields").toObject().value("record").toObject();
}

bool TestFormRecordResultList::addAndAnswer(const char *uid)
{
    // The spy exists before the channel is added, so even a quick answer is counted. False means
    // that no answer came within 20 s.
    QSignalSpy answers(m_list.get(), &FormRecordResultList::addRecordData);
    m_list->slot_addChannel({ channelId(uid) });
    return answers.wait(20000);
}

void TestFormRecordResultList::addingAChannelQueriesThreeSpans()
{
    const int before = m_platform->journalOf(kSegmentQuery).size();
    QVERIFY(addAndAnswer());
    QCOMPARE(m_list->shownRows().size(), 1);
    QCOMPARE(m_platform->journalOf(kSegmentQuery).size(), before + 1);
    const QJsonObject record = lastQueryRecord();
    const quint32 center = m_list->centerTime();
    // The default span is a day, so three spans reach 129600 s (86400 * 3 / 2) to each side of the
    // center.
    QCOMPARE(record.value("begin_time").toString(), playbacktime::toText(center - 129600));
    QCOMPARE(record.value("end_time").toString(), playbacktime::toText(center + 129600));
    // stream_type carries the granularity here: 295 is what granularityOf gives for 86400.
    QCOMPARE(record.value("stream_type").toInt(), 295);
    QVERIFY(!m_list->shownRows().first()->recordInfo().segments.isEmpty());
}

void TestFormRecordResultList::doubleClickThenReleaseLocates()
{
    QVERIFY(addAndAnswer());
    QTRY_VERIFY(m_list->queryThread()->isQueueEmpty());
    const quint32 center = m_list->centerTime();
    QSignalSpy shown(m_list.get(), &FormRecordResultList::showtime);
    // The order in which Qt delivers a double-click: press, release, double-click, release.
    // Neither the first click nor the double-click event moves the center; the last release does.
    send(m_list.get(), QEvent::MouseButtonPress, 900);
    send(m_list.get(), QEvent::MouseButtonRelease, 900);
    send(m_list.get(), QEvent::MouseButtonDblClick, 900);
    QCOMPARE(m_list->centerTime(), center);
    send(m_list.get(), QEvent::MouseButtonRelease, 900);
    // The click is 300 px right of the middle (900 - 600). One span of 86400 s fills 1200 px,
    // which is 72 s per pixel, so the center moves by 300 * 72 = 21600 s.
    QCOMPARE(m_list->centerTime(), center + 21600);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().value<unsigned long>(), (unsigned long)(center + 21600));
}

void TestFormRecordResultList::spanChangeRequeriesWithTheOldGranularity()
{
    QVERIFY(addAndAnswer());
    QSignalSpy stops(m_list.get(), &FormRecordResultList::stopAllChannel);
    // Created after the first answer, so the wait below can end only on an answer to the span
    // change.
    QSignalSpy answers(m_list.get(), &FormRecordResultList::addRecordData);
    m_list->slot_setSpanTime(900);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.first().at(0).value<PlayerType>(), RecordPlayer);
    QCOMPARE(stops.first().at(1).toBool(), false);
    QCOMPARE(stops.first().at(2).toBool(), false);
    QVERIFY(answers.wait(60000));
    const QJsonObject record = lastQueryRecord();
    const quint32 center = m_list->centerTime();
    QCOMPARE(record.value("begin_time").toString(), playbacktime::toText(center - 1350));
    QCOMPARE(record.value("end_time").toString(), playbacktime::toText(center + 1350));
    // The window already follows the new span, 900 * 3 / 2 = 1350 s to each side, but the
    // granularity is still that of the day. For 900 it would be 10.
    QCOMPARE(record.value("stream_type").toInt(), 295);
    QCOMPARE(m_list->span(), 900u);
}

void TestFormRecordResultList::cutAndApply_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("error");
    QTest::newRow("60 s") << true << 60 << QString();
    // The error text is a name followed by its code in brackets, and the test compares the whole
    // string. Three seconds is too short a cut, while 60 passes.
    QTest::newRow("3 s") << true << 3 << QStringLiteral("TK_DOWNLOAD_LESS_5SEC(-10005)");
    QTest::newRow("no box checked") << false << 60 << QStringLiteral("TK_NoSelectedChannel(-10004)");
}

void TestFormRecordResultList::cutAndApply()
{
    QFETCH(bool, checkBox);
    QFETCH(int, seconds);
    QFETCH(QString, error);
    QVERIFY(addAndAnswer());
    QSignalSpy downloads(m_list.get(), &FormRecordResultList::download);
    QSignalSpy errors(m_list.get(), &FormRecordResultList::showDownloadError);
    const quint32 start = m_list->centerTime();
    // The cut begins at the center time, which is why start is read before it. The boxes are
    // cleared only afterwards, so the cut itself begins the same way in every row.
    m_list->slot_cutRecord();
    if (!checkBox)
        m_list->checkColumn()->uncheckAll();
    // Takes an offset in seconds, not a time: 60 puts the end of the cut at start + 60.
    m_list->slot_locateTime(seconds);
    m_list->slot_startDownload();
    if (error.isEmpty()) {
        QCOMPARE(errors.size(), 0);
        QCOMPARE(downloads.size(), 1);
        const auto records = downloads.first().first().value<QVector<RecordInfoBySegment>>();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().channelUid, QStringLiteral("DEV00002_001"));
        // The download carries the bounds of the cut and not those of the recorded segment it lies
        // in.
        QCOMPARE(records.first().segments.first().beginTime, playbacktime::toText(start));
        QCOMPARE(records.first().segments.first().endTime, playbacktime::toText(start + quint32(seconds)));
    } else {
        QCOMPARE(downloads.size(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), error);
    }
    // The marks are gone either way.
    QVERIFY(m_list->shownRows().first()->selectionRanges().isEmpty());
    QVERIFY(m_list->shownRows().first()->cutList().isEmpty());
    QVERIFY(!m_list->isCutMode());
}

void TestFormRecordResultList::failedQueryKeepsTheBars()
{
    QVERIFY(addAndAnswer());
    const int segments = m_list->shownRows().first()->recordInfo().segments.size();
    // Without segments to begin with, the comparison at the end would hold even if the bars had
    // been lost.
    QVERIFY(segments > 0);
    QVERIFY(m_platform->control({ "answer", "--class", kSegmentQuery, "--code", "7" }));
    QSignalSpy errors(m_list.get(), &FormRecordResultList::queryError);
    // Any span other than the current one sends a query. This one meets the scripted code 7, which
    // must show up at the end of the error text.
    m_list->slot_setSpanTime(3600);
    QVERIFY(errors.wait(60000));
    QCOMPARE(errors.first().at(1).toString(), QStringLiteral("DEV00002_001"));
    QVERIFY(errors.first().at(0).toString().endsWith(QStringLiteral("(7)")));
    QCOMPARE(m_list->shownRows().first()->recordInfo().segments.size(), segments);
}

void TestFormRecordResultList::channelRemovedBeforeItsAnswerGetsNoRow()
{
    QVERIFY(m_platform->control({ "answer", "--class", kSegmentQuery, "--late", "2000" }));
    const int before = m_platform->journalOf(kSegmentQuery).size();
    QSignalSpy answers(m_list.get(), &FormRecordResultList::addRecordData);
    m_list->slot_addChannel({ channelId("DEV00002_001") });
    // Waits until the request has reached the platform. Removed any earlier, the channel might
    // never be queried, and no late answer would come to be dropped.
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->journalOf(kSegmentQuery).size(), before + 1, 20000);
    LogCapture log;
    m_list->slot_deleteChannel({ channelId("DEV00002_001") });
    QCOMPARE(m_list->shownRows().size(), 0);
    // The answer arrives and is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("answer of a removed channel dropped")), 1, 20000);
    QCoreApplication::processEvents(); // a relayed answer would be here now
    QCOMPARE(answers.size(), 0);
    // Checked again after the late answer: the list was empty right after the removal, and the
    // answer must not bring the row back.
    QCOMPARE(m_list->shownRows().size(), 0);
}

void TestFormRecordResultList::playTimesAfterALocate()
{
    QVERIFY(addAndAnswer());
    QSignalSpy shown(m_list.get(), &FormRecordResultList::showtime);
    const quint32 center = m_list->centerTime();
    m_list->slot_handleTime(center + 60);
    QCOMPARE(shown.size(), 1);
    // Read after the locate, so it is the second of the locate or the one after. Therefore now - 1
    // is never later than the locate, even when the clock ticks in between.
    const quint32 now = playbacktime::now();
    // Reported in the second of the locate: dropped.
    m_list->slot_playbackTime(center + 10, now - 1);
    QCOMPARE(m_list->centerTime(), center + 60);
    // A later report clears the guard, even going back.
    m_list->slot_playbackTime(center + 61, now + 5);
    QCOMPARE(m_list->centerTime(), center + 61);
    // Forward play ignores a time not after the shown one.
    m_list->slot_playbackTime(center + 30, now + 6);
    QCOMPARE(m_list->centerTime(), center + 61);
    // One for the locate and one for the accepted report at center + 61. The two dropped reports
    // emit nothing.
    QCOMPARE(shown.size(), 2);
}

CORVANE_TEST_MAIN(TestFormRecordResultList)
#include "tst_formrecordresultlist.moc"
