#include "CameraRecordInfoThread.h"
#include "CorvaneTestMain.h"
#include "FormGridRecordResultList.h"
#include "FormGridUnit.h"
#include "FormGridWidget.h"
#include "GridLocateSuccessEvent.h"
#include "GridPixmapLabel.h"
#include "PlatformHarness.h"
#include "PlaybackTime.h"
#include "RecordingCommandSink.h"
#include "RegisterPlaybackPages.h"
#include "TimeConvert.h"
#include "VideoSubWinFactory.h"

#include <QMouseEvent>
#include <QUrl>
#include <QtTest>

namespace {
const QString kUid = QStringLiteral("DEV00002_001");

quint32 at(const QDate &date, int h, int m, int s = 0)
{
    unsigned long seconds = 0;
    return TimeConvert::getInstance()->dateTimeToSeconds(seconds, QDateTime(date, QTime(h, m, s)));
}

RecordList segment(quint32 begin, quint32 end)
{
    RecordList record;
    record.channelUid = kUid;
    record.beginTime = playbacktime::toText(begin);
    record.endTime = playbacktime::toText(end);
    return record;
}

QStringList labelsOf(const FormGridWidget &grid)
{
    QStringList labels;
    for (FormGridUnit *unit : grid.units())
        labels.append(unit->labelText());
    return labels;
}

void mouse(QWidget *target, QEvent::Type type, int x)
{
    const QPoint pos(x, 30);
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void locateResult(GridPixmapLabel *window, bool success)
{
    GridLocateSuccessEvent event;
    event.setSuccess(success);
    QApplication::sendEvent(window, &event);
}
} // namespace

// Grid playback: the slices, the zoom, the fill of the twelve pictures and
// the strip under them.
class TestGridPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typeTwoLabelsNameTheirLines();
    void slicesOfADay();
    void zoomInAndOut();
    void pictureTime_data();
    void pictureTime();
    void twelveSlicesInOneSegment();
    void failedLocateMarksThatCell();
    void streamEndAfterTheLastPictureChangesNothing();
    void failingStreamStopsRetrying();
    void oneAnswerPerLocate();
    void reopenRefillsWindowOneLast();
    void reportOfTheReplacedStreamIsNotTheReopenedOnes();
    void unansweredLocateIsTriedAgain();
    void dragsMoveInWholeCells();
    void typeChangeQueriesWithTheOldGranularity();

private:
    GridPixmapLabel *cell(int id) const { return m_grid->units().at(id - 1)->window(); }
    // Starts the grid at time on one segment covering the whole day.
    void fillOneSegment(quint32 time);
    QVector<PlayerCommand> gridCommands(int code) const;

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormGridWidget> m_grid;
    RecordingCommandSink m_sink;
};

void TestGridPlayback::initTestCase()
{
    registerPlaybackWindowKind();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    RecordInfoBySegment::registerMetaType();
}

void TestGridPlayback::init()
{
    m_grid = std::make_unique<FormGridWidget>();
    m_grid->factory()->setCommandSink(&m_sink);
    m_grid->resize(1200, 700);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QTRY_VERIFY(cell(12)->titleWidget() != nullptr);
    m_sink.clear();
}

void TestGridPlayback::cleanup()
{
    m_grid->doBeforeWidgetClose();
    m_grid.reset();
    m_platform->control({ "answer", "--class", "OstrelRecordQueryRequestMessage", "--clear" });
}

QVector<PlayerCommand> TestGridPlayback::gridCommands(int code) const
{
    return m_sink.commandsOf(code);
}

void TestGridPlayback::typeTwoLabelsNameTheirLines()
{
    FormGridRecordResultList list;
    list.setShownTime(at(QDate(2018, 6, 14), 10, 4));
    list.setGridType(2);
    QCOMPARE(list.labelTexts(), QStringList({ "56", "10:00", "04", "08", "12" }));
    list.setGridType(1);
    QCOMPARE(list.labelTexts(), QStringList({ "09", "10", "11" }));
}

void TestGridPlayback::slicesOfADay()
{
    const QDate day(2018, 6, 14);
    m_grid->startGridPlayback(at(day, 14, 35), QString());
    QCOMPARE(m_grid->gridType(), 0);
    const QStringList labels = labelsOf(*m_grid);
    QCOMPARE(labels.first(), QStringLiteral("14:00:00"));
    QCOMPARE(labels.last(), QStringLiteral("12:00:00"));
    QCOMPARE(m_grid->getUnitBeginTime(12), at(day.addDays(1), 12, 0));
    QCOMPARE(m_grid->recordList()->shownTime(), at(day, 14, 0));
    QCOMPARE(m_grid->getUnitBeginTime(0), 0u);
    QCOMPARE(m_grid->getUnitBeginTime(13), 0u);
}

void TestGridPlayback::zoomInAndOut()
{
    const QDate day(2018, 6, 14);
    m_grid->startGridPlayback(at(day, 14, 35), QString());
    m_grid->slot_doubleClickItem(2); // "16:00:00"
    QCOMPARE(labelsOf(*m_grid).first(), QStringLiteral("16:00:00"));
    QCOMPARE(labelsOf(*m_grid).last(), QStringLiteral("17:50:00"));
    QVERIFY(m_grid->recordList()->isReturnEnabled());
    m_grid->slot_doubleClickItem(3); // "16:20:00"
    QCOMPARE(m_grid->gridType(), 2);
    QCOMPARE(labelsOf(*m_grid).first(), QStringLiteral("16:20:00"));
    QCOMPARE(labelsOf(*m_grid).last(), QStringLiteral("16:31:00"));
    // A double-click in a type-2 grid does nothing.
    m_grid->slot_doubleClickItem(8); // "16:27:00"
    QCOMPARE(labelsOf(*m_grid).first(), QStringLiteral("16:20:00"));
    // From a grid starting 16:27:00, out to 16:20:00, then to 16:00:00.
    m_grid->slot_updateCurTime(at(day, 16, 27));
    QCOMPARE(labelsOf(*m_grid).first(), QStringLiteral("16:27:00"));
    m_grid->recordList()->slot_return();
    QCOMPARE(m_grid->gridType(), 1);
    QCOMPARE(labelsOf(*m_grid).first(), QStringLiteral("16:20:00"));
    m_grid->recordList()->slot_return();
    QCOMPARE(m_grid->gridType(), 0);
    QCOMPARE(labelsOf(*m_grid).first(), QStringLiteral("16:00:00"));
    QVERIFY(!m_grid->recordList()->isReturnEnabled());
}

void TestGridPlayback::pictureTime_data()
{
    const QDate day(2018, 6, 14);
    QTest::addColumn<RecordList>("recorded");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("inside a long segment") << segment(at(day, 9, 0), at(day, 12, 0)) << at(day, 10, 0, 3);
    QTest::newRow("segment starting later") << segment(at(day, 10, 7), at(day, 12, 0)) << at(day, 10, 7);
    QTest::newRow("segment ending too early") << segment(at(day, 9, 0), at(day, 10, 0, 2)) << 0u;
}

void TestGridPlayback::pictureTime()
{
    QFETCH(RecordList, recorded);
    QFETCH(quint32, expected);
    const QDate day(2018, 6, 14);
    quint32 begin = 0;
    quint32 end = 0;
    QCOMPARE(FormGridWidget::pictureTime(at(day, 10, 0), at(day, 10, 10), { recorded }, begin, end), expected);
}

void TestGridPlayback::fillOneSegment(quint32 time)
{
    const QDate day = QDate(2018, 6, 14);
    m_grid->startGridPlayback(time, QString());
    m_sink.clear();
    m_grid->slot_addRecordList(time, { segment(at(day, 0, 0), at(day.addDays(2), 0, 0)) });
}

void TestGridPlayback::twelveSlicesInOneSegment()
{
    const QDate day(2018, 6, 14);
    fillOneSegment(at(day, 14, 35));
    // Twelve grid plays from the shown time, only window 1 starting the
    // stream, then the reopen at the first cell's picture time.
    const QVector<PlayerCommand> plays = gridCommands(COMMAND_TYPE_PLAY);
    QCOMPARE(plays.size(), 13);
    int starting = 0;
    for (int i = 0; i < 12; ++i)
        starting += plays.at(i).m_bStartWorker ? 1 : 0;
    QCOMPARE(starting, 1);
    QVERIFY(QUrl::fromPercentEncoding(QByteArray::fromStdString(plays.last().m_strUrl))
                .contains(QStringLiteral("playRecTime=2018-06-14 14:00:03")));
    QCOMPARE(m_grid->streamBegin(), at(day, 0, 0));
    // Window 1 reports playing: twelve locates follow, one per success.
    m_sink.clear();
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    for (int id = 1; id <= 12; ++id) {
        const QVector<PlayerCommand> locates = gridCommands(COMMAND_TYPE_GRID_LOCATE);
        QCOMPARE(locates.size(), id);
        QCOMPARE(locates.last().m_nTime, m_grid->getUnitBeginTime(id) + 3);
        QCOMPARE(locates.last().m_nBeginTime, m_grid->getUnitBeginTime(id));
        locateResult(cell(id), true);
        QCOMPARE(cell(id)->noVideoPage(), QStringLiteral("playing"));
    }
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).size(), 12);
    QCOMPARE(gridCommands(COMMAND_TYPE_PLAY).size(), 0);
}

void TestGridPlayback::failedLocateMarksThatCell()
{
    fillOneSegment(at(QDate(2018, 6, 14), 14, 35));
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    locateResult(cell(1), true);
    locateResult(cell(2), false);
    QVERIFY(cell(2)->getErrorText().contains(QStringLiteral("(-5021)")));
    QVERIFY(cell(1)->getErrorText().isEmpty() || !cell(1)->isErrorShown());
    // The fill went on to cell 3.
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).last().m_nBeginTime, m_grid->getUnitBeginTime(3));
}

void TestGridPlayback::streamEndAfterTheLastPictureChangesNothing()
{
    fillOneSegment(at(QDate(2018, 6, 14), 14, 35));
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    for (int id = 1; id <= 12; ++id)
        locateResult(cell(id), true);
    m_sink.clear();
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_ABNORMAL, -5020);
    for (int id = 1; id <= 12; ++id) {
        QVERIFY2(!cell(id)->isErrorShown(), qPrintable(QString::number(id)));
        QCOMPARE(cell(id)->noVideoPage(), QStringLiteral("playing"));
    }
    QCOMPARE(gridCommands(COMMAND_TYPE_PLAY).size(), 0);
    QVERIFY(cell(1)->isStreamBroken());
}

void TestGridPlayback::failingStreamStopsRetrying()
{
    fillOneSegment(at(QDate(2018, 6, 14), 14, 35));
    // Every open of window 1's stream fails.
    int opens = 1; // the reopen already sent for cell 1
    for (int round = 0; round < 100; ++round) {
        const int before = gridCommands(COMMAND_TYPE_PLAY).size();
        cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_ERROR, -5021);
        const int after = gridCommands(COMMAND_TYPE_PLAY).size();
        if (after == before)
            break;
        opens += after - before;
    }
    // Twelve plays of the start, then at most three opens per cell.
    QVERIFY2(opens - 12 <= 12 * FormGridWidget::kMaxOpensPerCell, qPrintable(QString::number(opens)));
    for (int id = 1; id <= 12; ++id) {
        QVERIFY2(cell(id)->getErrorText().contains(QStringLiteral("(-5021)")), qPrintable(QString::number(id)));
        QVERIFY(!m_grid->units().at(id - 1)->needPixmap());
    }
}

void TestGridPlayback::oneAnswerPerLocate()
{
    // The stream hands a located cell more frames than one, and answers come
    // late: only the awaited answer moves the fill on, one cell at a time.
    fillOneSegment(at(QDate(2018, 6, 14), 14, 35));
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).size(), 1);
    locateResult(cell(1), true);
    // The located picture is drawn once more, in case the window came into
    // view just before and dropped the first drawing.
    QCOMPARE(gridCommands(COMMAND_TYPE_RESHOW).size(), 1);
    QCOMPARE(gridCommands(COMMAND_TYPE_RESHOW).first().m_pReceiver, static_cast<QObject *>(cell(1)));
    locateResult(cell(1), true);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).size(), 2);
    locateResult(cell(1), false);
    locateResult(cell(3), true);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).size(), 2);
    QVERIFY(!cell(1)->isErrorShown());
    QVERIFY(m_grid->units().at(2)->needPixmap());
    locateResult(cell(2), true);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).size(), 3);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).last().m_nBeginTime, m_grid->getUnitBeginTime(3));
}

void TestGridPlayback::reopenRefillsWindowOneLast()
{
    // Cells 1-5 (14:00-22:00) lie in one segment, 6-12 in the next: the
    // stream is opened again for cell 6, which gives window 1 a new player
    // without its picture; window 1 is filled again after the others.
    const QDate day(2018, 6, 14);
    const quint32 split = at(day, 23, 0);
    m_grid->startGridPlayback(at(day, 14, 35), QString());
    m_sink.clear();
    m_grid->slot_addRecordList(at(day, 14, 35),
        { segment(at(day, 0, 0), split), segment(split, at(day.addDays(2), 0, 0)) });
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    for (int id = 1; id <= 5; ++id)
        locateResult(cell(id), true);
    QVERIFY(QUrl::fromPercentEncoding(QByteArray::fromStdString(gridCommands(COMMAND_TYPE_PLAY).last().m_strUrl))
                .contains(QStringLiteral("playRecTime=2018-06-15 00:00:03")));
    QVERIFY(m_grid->units().at(0)->needPixmap());
    m_sink.clear();
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    for (int id = 6; id <= 12; ++id) {
        QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).last().m_nBeginTime, m_grid->getUnitBeginTime(id));
        locateResult(cell(id), true);
    }
    // The last open goes back to window 1's own slice.
    QCOMPARE(gridCommands(COMMAND_TYPE_PLAY).size(), 1);
    QVERIFY(QUrl::fromPercentEncoding(QByteArray::fromStdString(gridCommands(COMMAND_TYPE_PLAY).last().m_strUrl))
                .contains(QStringLiteral("playRecTime=2018-06-14 14:00:03")));
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).last().m_nBeginTime, m_grid->getUnitBeginTime(1));
    locateResult(cell(1), true);
    for (FormGridUnit *unit : m_grid->units())
        QVERIFY2(!unit->needPixmap(), qPrintable(unit->labelText()));
    QCOMPARE(gridCommands(COMMAND_TYPE_PLAY).size(), 1);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).size(), 8);
}

void TestGridPlayback::reportOfTheReplacedStreamIsNotTheReopenedOnes()
{
    // Opening the stream again asks the platform, which serves events: the
    // stream being replaced may report playing (or failing) meanwhile. That
    // report is not the reopened stream's; a locate sent on it would go to
    // the stream being stopped and never be answered.
    const QDate day(2018, 6, 14);
    m_grid->startGridPlayback(at(day, 14, 35), QString());
    m_sink.clear();
    int reopens = 0; // window 1's stops after the twelve plays of the start
    m_sink.onCommand = [&](const PlayerCommand &command) {
        if (command.m_nCommandType != COMMAND_TYPE_PLAY_STOP || command.m_pReceiver != cell(1)
            || gridCommands(COMMAND_TYPE_PLAY).size() != 12 || reopens++ > 0)
            return;
        cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
        cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_ABNORMAL, -5020);
    };
    m_grid->slot_addRecordList(at(day, 14, 35), { segment(at(day, 0, 0), at(day.addDays(2), 0, 0)) });
    m_sink.onCommand = nullptr;
    QCOMPARE(reopens, 1);
    QCOMPARE(gridCommands(COMMAND_TYPE_PLAY).size(), 13);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).size(), 0);
    // The reopened stream's own report starts the fill.
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).size(), 1);
    QCOMPARE(gridCommands(COMMAND_TYPE_GRID_LOCATE).last().m_nTime, m_grid->getUnitBeginTime(1) + 3);
    for (int id = 1; id <= 12; ++id)
        locateResult(cell(id), true);
    for (FormGridUnit *unit : m_grid->units())
        QVERIFY2(!unit->needPixmap(), qPrintable(unit->labelText()));
    QCOMPARE(gridCommands(COMMAND_TYPE_PLAY).size(), 13);
}

void TestGridPlayback::unansweredLocateIsTriedAgain()
{
    // Nothing ever answers (the stream stalled): a locate without answer
    // opens the stream again for its cell; after three tries without answer
    // the cell shows the time-out and the fill goes on, so it ends.
    m_grid->setAnswerTimeout(100);
    fillOneSegment(at(QDate(2018, 6, 14), 14, 35));
    // The opens of cell 1's own slice: the fill's last play is one. Its
    // answer's clock runs from that open, and the open and the locate may
    // serve events while they ask the platform, so on a loaded machine the
    // tries may come at any point from here: they are counted whole.
    const auto cellOneOpens = [this] {
        int opens = 0;
        for (const PlayerCommand &play : gridCommands(COMMAND_TYPE_PLAY)) {
            if (QUrl::fromPercentEncoding(QByteArray::fromStdString(play.m_strUrl))
                    .contains(QStringLiteral("playRecTime=2018-06-14 14:00:03")))
                ++opens;
        }
        return opens;
    };
    cell(1)->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    // Cell 1's stream is opened again, up to three times.
    QTRY_VERIFY_WITH_TIMEOUT(cellOneOpens() >= 2, 20000);
    for (int id = 1; id <= 12; ++id) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_grid->units().at(id - 1)->needPixmap(), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(
            cell(id)->getErrorText().contains(QStringLiteral("(-4010)")), qPrintable(QString::number(id)), 20000);
    }
    // The fill's twelve plays and window 1's open, then at most three tries
    // a cell.
    QVERIFY(gridCommands(COMMAND_TYPE_PLAY).size() <= 13 + 12 * FormGridWidget::kMaxOpensPerCell);
}

void TestGridPlayback::dragsMoveInWholeCells()
{
    FormGridRecordResultList *list = m_grid->recordList();
    m_grid->startGridPlayback(at(QDate(2018, 6, 14), 14, 35), QString());
    const int w = list->findChild<QWidget *>(QStringLiteral("labelTimeScale"))->width();
    QVERIFY(w > 100);
    QSignalSpy shown(list, &FormGridRecordResultList::showtime);
    const quint32 start = list->shownTime();
    // Type 0: 2 s per pixel over 2 x 86400 s.
    const double perPixel = 2.0 * 86400 / w;
    const int pressX = list->width() - 10;
    auto drag = [&](int seconds) {
        mouse(list, QEvent::MouseButtonPress, pressX);
        QTest::qWait(150);
        mouse(list, QEvent::MouseMove, pressX - int(seconds / perPixel) - 1);
        mouse(list, QEvent::MouseButtonRelease, pressX - int(seconds / perPixel) - 1);
        QTest::qWait(600);
    };
    drag(7000);
    QCOMPARE(list->shownTime(), start);
    QCOMPARE(shown.size(), 0);
    drag(9000);
    QCOMPARE(list->shownTime(), start + 7200);
    QCOMPARE(shown.size(), 1);

    // Type 1: a double-click a quarter width right of the middle moves one hour.
    m_grid->slot_doubleClickItem(1);
    QTRY_VERIFY(list->queryThread()->isQueueEmpty());
    QTest::qWait(600);
    const quint32 before = list->shownTime();
    const int x = list->width() / 2 + (w + 3) / 4;
    mouse(list, QEvent::MouseButtonPress, x);
    mouse(list, QEvent::MouseButtonDblClick, x);
    mouse(list, QEvent::MouseButtonRelease, x);
    QCOMPARE(list->shownTime(), before + 3600);
}

void TestGridPlayback::typeChangeQueriesWithTheOldGranularity()
{
    const QDateTime now = QDateTime::currentDateTime();
    unsigned long seconds = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(seconds, now.addSecs(-2 * 86400));
    QSignalSpy answers(m_grid->recordList(), &FormGridRecordResultList::addRecordData);
    m_grid->startGridPlayback(quint32(seconds), kUid);
    QVERIFY(answers.wait(60000));
    const int before = m_platform->journalOf("OstrelRecordQueryRequestMessage").size();
    m_grid->slot_doubleClickItem(1);
    QVERIFY(answers.wait(60000));
    const QJsonArray journal = m_platform->journalOf("OstrelRecordQueryRequestMessage");
    QCOMPARE(journal.size(), before + 1);
    const QJsonObject record = journal.last().toObject().value("fields").toObject().value("record").toObject();
    // The granularity travels in the record's stream_type field.
    QCOMPARE(record.value("stream_type").toInt(), 295);
    QCOMPARE(m_grid->recordList()->span(), 7200u);
}

CORVANE_TEST_MAIN(TestGridPlayback)
#include "tst_gridplayback.moc"
