/*
 * Drives the whole playback page against a test platform whose recordings and answers are set by
 * control commands. A test adds channels or turns the calendar, the page sends its queries, and
 * the outcome is read from the marked days, the page's signals or the toast text, while the
 * platform's journal shows what was asked. Recordings are set once for the run; the page is made
 * anew for each test, and prepared answers are cleared after it. Answers arrive through the event
 * loop, so tests that count queries note the journal's size before they act and then wait for it
 * to grow.
 */
#include "CorvaneTestMain.h"
#include "FormDeviceWidget.h"
#include "FormGridRecordResultList.h"
#include "FormGridWidget.h"
#include "FormPlaybackVideoWidget.h"
#include "FormPlayer.h"
#include "FormRecordResultList.h"
#include "FormRecordSearchWidget.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlaybackTime.h"
#include "PlaybackWidget.h"
#include "RecordBar.h"
#include "RegisterPlaybackPages.h"
#include "ToastSeen.h"
#include "ZqCalendarCtrl.h"
#include "ZqDayButton.h"
#include "ZqTreeView.h"

#include <QStackedWidget>
#include <QtTest>

namespace {
const char kDateQuery[] = "OstrelQueryRecordDateRequestMessage";
const char kSegmentQuery[] = "OstrelRecordQueryRequestMessage";
const QString kFirst = QStringLiteral("DEV00002_003");
const QString kSecond = QStringLiteral("DEV00002_004");

// Gives 0 for a uid the client does not know, instead of reading through a null pointer.
int idOf(const QString &uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    return channel ? channel->get_id() : 0;
}

// Counts the platform's answers that reach a widget; each is handled there
// right after the count.
class AnswerCounter : public QObject
{
public:
    // Qt drops the filter when this object is destroyed, so a counter local to a test may go
    // before the page does.
    explicit AnswerCounter(QObject *target) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Goes by the event type alone, so an answer to any kind of query is counted.
        if (event->type() == KPTAsyncMessageRecvEvent::EventType)
            ++count;
        // Returning false lets the event go on to the target within the same delivery. A test that
        // waits for the count therefore finds the answer already handled.
        return false;
    }
};

// Reads the cells on show, which can include days of the neighbouring months, in the order of the
// calendar's buttons.
QVector<QDate> statedDays(const ZqCalendarCtrl *calendar)
{
    QVector<QDate> days;
    for (ZqDayButton *button : calendar->dayButtons()) {
        if (button->isStated())
            days.append(button->getDate());
    }
    return days;
}
} // namespace

// The playback page: record days of the checked channels, grid switching
// and the tab's end.
class TestPlaybackWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordDaysAreTheUnion();
    void turningTheMonthQueriesEveryChannel();
    void failedDayQueryShowsItsCode();
    void failedSegmentQueryShowsItsError_data();
    void failedSegmentQueryShowsItsError();
    void lateAnswerAfterStopMarksNothing();
    void answerOfAnEarlierMonthChangesNothing();
    void gridPausesAndReturns();

private:
    // The journal's size has to be read into before ahead of the action that sends the queries, or
    // their entries are missed.
    bool waitForAnswers(int before, int count);
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<PlaybackWidget> m_page;
    // In this month either channel has one recorded day: 3 May for kFirst, 5 May for kSecond.
    const QDate m_may { 2025, 5, 10 };
};

void TestPlaybackWidget::initTestCase()
{
    registerPlaybackPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // Whatever the two channels already hold is removed, so the days expected in the tests come
    // from the three recordings added below.
    for (const QString &uid : { kFirst, kSecond })
        QVERIFY(m_platform->control({ "records", "--channel", uid, "--clear" }));
    QVERIFY(m_platform->control(
        { "records", "--channel", kFirst, "--add", "2025-05-03 10:00:00", "2025-05-03 11:00:00" }));
    QVERIFY(m_platform->control(
        { "records", "--channel", kSecond, "--add", "2025-05-05 10:00:00", "2025-05-05 11:00:00" }));
    // A day in April lets the tests tell an answer for April from one for May.
    QVERIFY(m_platform->control(
        { "records", "--channel", kSecond, "--add", "2025-04-20 10:00:00", "2025-04-20 11:00:00" }));
}

void TestPlaybackWidget::init()
{
    m_page = std::make_unique<PlaybackWidget>();
    m_page->resize(1400, 900);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->deviceWidget()->treeView()->isEmpty(), 10000);
    // A fixed month makes the queries independent of today's date.
    m_page->searchWidget()->calendar()->setCurrentDate(m_may);
}

void TestPlaybackWidget::cleanup()
{
    // The page is told to close while it is still whole, and is deleted after that. The error
    // codes and delays are withdrawn last, also after a failed test, so the next one starts with
    // normal answers.
    m_page->doBeforeWidgetClose();
    m_page.reset();
    m_platform->control({ "answer", "--class", kDateQuery, "--clear" });
    m_platform->control({ "answer", "--class", kSegmentQuery, "--clear" });
}

bool TestPlaybackWidget::waitForAnswers(int before, int count)
{
    return PlatformHarness::waitFor([&] {
        // Both halves are needed. The number of pending queries can be 0 before the first one has
        // gone out, and a journal entry shows that the platform got a query, not that the page has
        // its answer.
        return m_platform->journalOf(kDateQuery).size() >= before + count && m_page->pendingQueries() <= 0;
    });
}

void TestPlaybackWidget::recordDaysAreTheUnion()
{
    const int before = m_platform->journalOf(kDateQuery).size();
    m_page->slot_addChannel({ idOf(kFirst), idOf(kSecond) });
    QVERIFY(waitForAnswers(before, 2));
    QTRY_COMPARE(statedDays(m_page->searchWidget()->calendar()), QVector<QDate>({ QDate(2025, 5, 3), QDate(2025, 5, 5) }));
    const QJsonObject fields = m_platform->journalOf(kDateQuery).last().toObject().value("fields").toObject();
    QCOMPARE(fields.value("year").toInt(), 2025);
    QCOMPARE(fields.value("month").toInt(), 5);
    // Takes kFirst's days away again: 3 May came from that channel alone, so 5 May remains. No
    // answer is awaited for this, hence the plain comparison.
    m_page->slot_refreshRecordDays({ idOf(kFirst) });
    QCOMPARE(statedDays(m_page->searchWidget()->calendar()), QVector<QDate>({ QDate(2025, 5, 5) }));
    // Made this late so that the single treeEnabled(true) belongs to slot_clearAllChannel.
    QSignalSpy enabled(m_page.get(), &PlaybackWidget::treeEnabled);
    m_page->slot_clearAllChannel();
    QVERIFY(statedDays(m_page->searchWidget()->calendar()).isEmpty());
    QCOMPARE(enabled.size(), 1);
    QCOMPARE(enabled.first().first().toBool(), true);
}

void TestPlaybackWidget::turningTheMonthQueriesEveryChannel()
{
    const int before = m_platform->journalOf(kDateQuery).size();
    m_page->slot_addChannel({ idOf(kFirst), idOf(kSecond) });
    QVERIFY(waitForAnswers(before, 2));
    // A date in another month is enough to send the queries again; before + 2 steps over the two
    // already made for May.
    m_page->searchWidget()->calendar()->setCurrentDate(QDate(2025, 4, 1));
    QVERIFY(waitForAnswers(before + 2, 2));
    const QJsonArray journal = m_platform->journalOf(kDateQuery);
    // waitForAnswers is content with more entries than asked for, so the exact number is checked
    // here to catch a query sent twice.
    QCOMPARE(journal.size(), before + 4);
    QStringList uids;
    for (int i = before + 2; i < journal.size(); ++i) {
        const QJsonObject fields = journal.at(i).toObject().value("fields").toObject();
        QCOMPARE(fields.value("month").toInt(), 4);
        uids.append(fields.value("channel_uid").toString());
    }
    // The channels are asked in the order in which they were added.
    QCOMPARE(uids, QStringList({ kFirst, kSecond }));
    // April's own day; the first channel's 3 May, shown among April's
    // trailing cells, keeps its mark from May's answer.
    QTRY_VERIFY(statedDays(m_page->searchWidget()->calendar()).contains(QDate(2025, 4, 20)));
}

void TestPlaybackWidget::failedDayQueryShowsItsCode()
{
    // The code has to be in place before the query comes in.
    QVERIFY(m_platform->control({ "answer", "--class", kDateQuery, "--code", "-1" }));
    const int before = m_platform->journalOf(kDateQuery).size();
    m_page->slot_addChannel({ idOf(kFirst) });
    QVERIFY(waitForAnswers(before, 1));
    // A failed day query shows the bare code, while the segment queries below show the text of
    // KPTErrorCodeTranslator.
    QTRY_COMPARE(toastText(), QStringLiteral("TK_GetRecordDateFail(-1)"));
    QVERIFY(statedDays(m_page->searchWidget()->calendar()).isEmpty());
}

void TestPlaybackWidget::failedSegmentQueryShowsItsError_data()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("record list") << false;
    QTest::newRow("grid") << true;
}

void TestPlaybackWidget::failedSegmentQueryShowsItsError()
{
    QFETCH(bool, grid);
    const QString expected = KPTErrorCodeTranslator::getInstance()->translateErrorCode(7);
    // With the code as part of the text, the toast cannot be mistaken for that of another error.
    QVERIFY(expected.endsWith(QStringLiteral("(7)")));
    // A toast left from an earlier test could otherwise satisfy the waits below.
    forgetToasts();
    // The middle of kFirst's recording from 10:00 to 11:00, so the queried range holds something
    // to show.
    quint32 shown = playbacktime::fromText(QStringLiteral("2025-05-03 10:30:00"));
    if (grid) {
        QVERIFY(m_platform->control({ "answer", "--class", kSegmentQuery, "--code", "7" }));
        m_page->gridWidget()->startGridPlayback(shown, kFirst);
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), expected, 20000);
        return;
    }
    // The row gets its bars; a failed re-query shows the error and keeps them.
    FormRecordResultList *list = m_page->videoWidget()->resultList();
    list->slot_handleTime(shown);
    // The spy has to exist before the channel is added, or it could miss the answer.
    QSignalSpy answers(list, &FormRecordResultList::addRecordData);
    list->slot_addChannel({ idOf(kFirst) });
    QVERIFY(answers.wait(60000));
    QTRY_COMPARE(list->shownRows().size(), 1);
    const int segments = list->shownRows().first()->recordInfo().segments.size();
    QVERIFY(segments > 0);
    // Shows that the first query succeeded; the wait further down would prove nothing if this
    // toast were already there.
    QVERIFY(toastText() != expected);
    QVERIFY(m_platform->control({ "answer", "--class", kSegmentQuery, "--code", "7" }));
    // A new span makes the list query again, this time with code 7 prepared. The equal number of
    // segments afterwards shows that the failure did not empty the row.
    list->slot_setSpanTime(3600);
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), expected, 20000);
    QCOMPARE(list->shownRows().first()->recordInfo().segments.size(), segments);
}

void TestPlaybackWidget::lateAnswerAfterStopMarksNothing()
{
    QVERIFY(m_platform->control({ "answer", "--class", kDateQuery, "--late", "2000" }));
    const int before = m_platform->journalOf(kDateQuery).size();
    AnswerCounter answers(m_page.get());
    m_page->slot_addChannel({ idOf(kFirst) });
    // The query must have reached the platform before the channels are cleared, otherwise no late
    // answer would be on its way.
    QTRY_COMPARE(m_platform->journalOf(kDateQuery).size(), before + 1);
    m_page->slot_clearAllChannel();
    // Days that are unmarked before the answer arrives would prove nothing, so the test waits
    // until it has been delivered.
    QTRY_COMPARE_WITH_TIMEOUT(answers.count, 1, 20000);
    QVERIFY(statedDays(m_page->searchWidget()->calendar()).isEmpty());
    QVERIFY(m_page->markedDays().isEmpty());
}

void TestPlaybackWidget::answerOfAnEarlierMonthChangesNothing()
{
    // April's answer is held back and arrives after May's.
    m_page->searchWidget()->calendar()->setCurrentDate(QDate(2025, 4, 1));
    QVERIFY(m_platform->control({ "answer", "--class", kDateQuery, "--late", "2500" }));
    const int before = m_platform->journalOf(kDateQuery).size();
    AnswerCounter answers(m_page.get());
    m_page->slot_addChannel({ idOf(kSecond) });
    // April's query has to be out before the month turns, or there would be no outdated answer to
    // ignore.
    QTRY_COMPARE(m_platform->journalOf(kDateQuery).size(), before + 1);
    m_page->searchWidget()->calendar()->setCurrentDate(m_may);
    QTRY_COMPARE(statedDays(m_page->searchWidget()->calendar()), QVector<QDate>({ QDate(2025, 5, 5) }));
    // Every query answered, April's last.
    QTRY_COMPARE_WITH_TIMEOUT(answers.count, m_platform->journalOf(kDateQuery).size() - before, 20000);
    QCOMPARE(statedDays(m_page->searchWidget()->calendar()), QVector<QDate>({ QDate(2025, 5, 5) }));
    // The calendar shows only its own cells, and 20 April may lie outside those for May. The
    // page's list would still give away an April answer that was taken in.
    QCOMPARE(m_page->markedDays(), QStringList({ "2025-05-05" }));
}

void TestPlaybackWidget::gridPausesAndReturns()
{
    QSignalSpy pauses(m_page.get(), &PlaybackWidget::pause);
    QSignalSpy enabled(m_page.get(), &PlaybackWidget::treeEnabled);
    // Going to the grid pauses normal playback and locks the device tree; coming back below
    // unlocks it.
    m_page->slot_gridHandle();
    QCOMPARE(m_page->stackedWidget()->currentIndex(), 1);
    QCOMPARE(pauses.size(), 1);
    QCOMPARE(enabled.last().first().toBool(), false);
    QCOMPARE(m_page->gridWidget()->gridType(), 0);
    QSignalSpy located(m_page.get(), &PlaybackWidget::locateTime);
    m_page->slot_backToPlayback(3);
    QCOMPARE(m_page->stackedWidget()->currentIndex(), 0);
    QCOMPARE(located.size(), 1);
    // Unit 3 of the grid decides the time: its begin is sent out as the time to locate.
    QCOMPARE(quint32(located.first().first().value<unsigned long>()), m_page->gridWidget()->getUnitBeginTime(3));
    QCOMPARE(enabled.last().first().toBool(), true);
    // The shown time of normal playback follows.
    QCOMPARE(m_page->videoWidget()->getShownTime(), m_page->gridWidget()->getUnitBeginTime(3));
}

CORVANE_TEST_MAIN(TestPlaybackWidget)
#include "tst_playbackwidget.moc"
