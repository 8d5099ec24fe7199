/*
 * Divides a span of recording into twelve cells and fetches a picture for each waiting cell that
 * has recorded data, one request at a time. The record list reports segments or a new time, the
 * cells get their slices, and the fill then looks for the next waiting cell. If the picture time
 * lies in the open stream the cell is located directly, otherwise window 1 opens the stream again
 * first. Answers, errors and timeouts all lead back to the same fill step, which picks its next
 * move from the waiting flags, the stream bounds and the awaited cell.
 */
#include "FormGridWidget.h"

#include "FormGridRecordResultList.h"
#include "FormGridUnit.h"
#include "GridPixmapLabel.h"
#include "KptClient.h"
#include "PlaybackTime.h"
#include "TimeConvert.h"
#include "VideoSubWinFactory.h"

#include <QDebug>
#include <QGridLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Twelve cells cover 24 hours at 7200 seconds each, two hours at 600 and twelve minutes at 60.
constexpr int kCellCount = 12;
constexpr quint32 kPictureDelay = 3;
// Stands in for a missing code when a failure is reported with code 0.
constexpr int kNoRecordData = -5021;
constexpr int kNoAnswer = -4010; // OSTREL_ERROR_SOCKET_TIMEOUT

QDateTime toDateTime(quint32 seconds)
{
    QDateTime dateTime;
    TimeConvert::getInstance()->secondsToDateTime(seconds, dateTime);
    return dateTime;
}

quint32 toSeconds(const QDateTime &dateTime)
{
    unsigned long seconds = 0;
    return TimeConvert::getInstance()->dateTimeToSeconds(seconds, dateTime);
}
} // namespace

// The grid layout and the record list must exist before initForm runs, since it puts the cells
// into the one and connects the signals of the other.
FormGridWidget::FormGridWidget(QWidget *parent)
    : BaseWidget(parent)
    , m_pVideoSubWinFactory(new VideoSubWinFactory(this))
    , m_pAnswerTimer(new QTimer(this))
{
    m_pAnswerTimer->setSingleShot(true);
    m_pAnswerTimer->setInterval(kAnswerTimeoutMs);
    connect(m_pAnswerTimer, &QTimer::timeout, this, &FormGridWidget::answerTimedOut);
    setObjectName(QStringLiteral("FormGridWidget"));
    resize(626, 407);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pGridLayout = new QGridLayout;
    m_pGridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_pGridLayout->setSpacing(10);
    layout->addLayout(m_pGridLayout, 1);
    m_pRecordList = new FormGridRecordResultList(this);
    m_pRecordList->setObjectName(QStringLiteral("widgetRecordList"));
    layout->addWidget(m_pRecordList);
    initForm();
}

FormGridWidget::~FormGridWidget() = default;

void FormGridWidget::initForm()
{
    if (!m_pVideoSubWinFactory)
        return;
    for (int k = 1; k <= kCellCount; ++k) {
        auto *unit = new FormGridUnit(this);
        unit->setWinId(k);
        // Four cells to a row: k = 6 gives row 1, column 1, both counted from 0. The same k is
        // window id, factory key and vector index plus one, and getUnitBeginTime relies on that
        // match.
        m_pGridLayout->addWidget(unit, (k - 1) / 4, (k - 1) % 4);
        m_vecGridUnit.append(unit);
        GridPixmapLabel *window = unit->window();
        m_pVideoSubWinFactory->insertSubWin(k, window);
        connect(unit, &FormGridUnit::doubleClickItem, this, &FormGridWidget::slot_doubleClickItem);
        connect(unit, &FormGridUnit::selectItem, this, &FormGridWidget::slot_selectItem);
        // One signal serves two reports, so the window is asked which it is sending: the stream
        // has started playing, or a located picture has arrived.
        connect(unit, &FormGridUnit::connectSuccess, this, [this, unit, window] {
            if (window->isReportingStreamPlaying())
                streamPlaying();
            else
                locateAnswered(unit, true, 0);
        });
        connect(unit, &FormGridUnit::locate, this, &FormGridWidget::locate);
        connect(window, &VideoSubWin::happenError, this, &FormGridWidget::slot_happenError);
    }
    connect(m_pRecordList, &FormGridRecordResultList::updateGridType, this, &FormGridWidget::slot_updateGridType);
    connect(m_pRecordList, &FormGridRecordResultList::addRecordData, this, &FormGridWidget::slot_addRecordList);
    connect(m_pRecordList, &FormGridRecordResultList::queryError, this, &FormGridWidget::slot_queryError);
    connect(m_pRecordList, &FormGridRecordResultList::updateCurTime, this, &FormGridWidget::slot_updateCurTime);
    connect(m_pRecordList, &FormGridRecordResultList::showtime, this, &FormGridWidget::showtime);
    connect(this, &FormGridWidget::dateChanged, m_pRecordList, &FormGridRecordResultList::slot_setDate);
    connect(this, &FormGridWidget::locateTime, m_pRecordList, &FormGridRecordResultList::slot_handleTime);
    // Within one thread this connection runs the factory's slot inside the emit, so the state a
    // locate answer is checked against has to be set before dragTime is emitted.
    connect(this, &FormGridWidget::dragTime, m_pVideoSubWinFactory,
        QOverload<int, unsigned long, unsigned long, unsigned long>::of(&VideoSubWinFactory::slot_dragTime));
}

void FormGridWidget::doBeforeWidgetClose()
{
    resetGrid();
    m_pRecordList->emptyBars();
    m_pRecordList->release();
}

GridPixmapLabel *FormGridWidget::windowOf(FormGridUnit *unit) const
{
    return unit ? unit->window() : nullptr;
}

FormGridUnit *FormGridWidget::unitOf(const QObject *window) const
{
    for (FormGridUnit *unit : m_vecGridUnit) {
        if (unit->window() == window)
            return unit;
    }
    return nullptr;
}

// --- Layout ----------------------------------------------------------------

void FormGridWidget::writeCells(quint32 firstStart, quint32 cellLength, bool withMinutes)
{
    for (int k = 0; k < m_vecGridUnit.size(); ++k) {
        FormGridUnit *unit = m_vecGridUnit.at(k);
        // Slices join without gaps, as each end is the next begin. With a first start of 14:30 and
        // 600 seconds per cell, k = 3 covers 15:00 to 15:10.
        const quint32 begin = firstStart + quint32(k) * cellLength;
        const QTime time = toDateTime(begin).time();
        unit->setLabelText(withMinutes ? QString::asprintf("%02d:%02d:00", time.hour(), time.minute())
                                       : QString::asprintf("%02d:00:00", time.hour()));
        unit->setBeginTime(toDateTime(begin));
        unit->setEndTime(toDateTime(begin + cellLength));
    }
}

// Writes the slices for the current m_nGridType, which callers must set first, and gives the list
// the matching time and span. The form matters only for type 1.
void FormGridWidget::layOut(quint32 time, ZoomForm form)
{
    const QDateTime shown = toDateTime(time);
    const QTime clock = shown.time();
    switch (m_nGridType) {
    case 0: {
        // Cuts to the full hour: 14:35 makes the first cell start at 14:00 and the last one end at
        // 14:00 the next day.
        const quint32 first = toSeconds(QDateTime(shown.date(), QTime(clock.hour(), 0, 0)));
        writeCells(first, 7200, false);
        m_pRecordList->setShownTime(first);
        m_pRecordList->applySpan();
        break;
    }
    case 1: {
        const quint32 cut = toSeconds(QDateTime(shown.date(), QTime(clock.hour(), clock.minute(), 0)));
        if (form == ZoomForm::Out) {
            // Going out, the first cell snaps back to a ten-minute mark: at 14:37 the remainder is
            // 7, so it starts at 14:30. Going in keeps the minute as it is.
            const quint32 first = cut - quint32(clock.minute() % 10) * 60;
            writeCells(first, 600, true);
            m_pRecordList->setShownTime(first);
        } else {
            writeCells(cut, 600, true);
            m_pRecordList->setReturnEnabled(true);
            m_pRecordList->setGridType(1);
            m_pRecordList->setShownTime(time);
        }
        m_pRecordList->applySpan();
        break;
    }
    case 2: {
        const quint32 cut = toSeconds(QDateTime(shown.date(), QTime(clock.hour(), clock.minute(), 0)));
        writeCells(cut, 60, true);
        m_pRecordList->setGridType(2);
        m_pRecordList->setShownTime(time);
        m_pRecordList->applySpan();
        break;
    }
    default:
        break;
    }
}

void FormGridWidget::setAnswerTimeout(int ms)
{
    m_pAnswerTimer->setInterval(ms);
}

quint32 FormGridWidget::getUnitBeginTime(int winId) const
{
    if (winId < 1 || winId > m_vecGridUnit.size())
        return 0;
    return toSeconds(m_vecGridUnit.at(winId - 1)->beginTime());
}

// --- Start, answers and the fill -------------------------------------------

void FormGridWidget::startGridPlayback(quint32 time, const QString &channelUid)
{
    // Drops the previous segments, stream bounds and awaited cell first, so that no late answer is
    // taken for one of the new channel.
    resetGrid();
    m_pRecordList->emptyBars();
    m_pRecordList->setAxisVisible(false);
    m_pRecordList->setGridType(0);
    m_nGridType = 0;
    layOut(time);
    // Without a channel the cells keep their time labels, but the axis stays hidden and nothing is
    // queried.
    if (channelUid.isEmpty()) {
        qWarning() << "m_pCameraRecordInfoManager or ChannelUID is null";
        return;
    }
    m_pRecordList->setAxisVisible(true);
    m_pRecordList->addChannel(channelUid);
    m_pRecordList->setReturnEnabled(false);
}

// Takes the query result: binds the channel to all windows, keeps the segments and starts the
// fill. An empty list, an empty uid or an unknown channel leaves the grid as it was.
void FormGridWidget::slot_addRecordList(const unsigned long &p_ulCurTime, const QVector<RecordList> &p_vecRecordList)
{
    if (p_vecRecordList.isEmpty())
        return;
    const QString uid = p_vecRecordList.first().channelUid;
    if (uid.isEmpty()) {
        qWarning() << "m_pCameraRecordInfoManager or ChannelUID is null";
        return;
    }
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    if (!channel)
        return;
    const int channelId = channel->get_id();
    for (FormGridUnit *unit : qAsConst(m_vecGridUnit)) {
        unit->setChannelId(channelId);
        unit->window()->slot_play(p_ulCurTime, p_ulCurTime, p_ulCurTime + 10, false);
    }
    // Must be stored before the next call, because the fill looks up its picture times in these
    // segments.
    m_vecRecordList = p_vecRecordList;
    slot_updateCurTime(p_ulCurTime);
}

void FormGridWidget::slot_updateCurTime(const unsigned long &p_nTime)
{
    for (FormGridUnit *unit : qAsConst(m_vecGridUnit))
        unit->setNeedPixmap(true);
    // A cell still awaited from the old time would make the fill return at once. The stream bounds
    // are kept, so pictures inside the segment already open need no reopen.
    clearOutstanding();
    layOut(quint32(p_nTime));
    bool hasFirst = false;
    for (FormGridUnit *unit : qAsConst(m_vecGridUnit)) {
        GridPixmapLabel *window = windowOf(unit);
        if (!window)
            continue;
        window->setGridRefresh(true);
        window->refreshPlayStatus(MEDIAPLAY_STATUS_STOP, 0);
        hasFirst = hasFirst || window->getWinId() == 1;
    }
    if (hasFirst)
        slot_reloaddingPixmap();
}

quint32 FormGridWidget::pictureTime(quint32 begin, quint32 end, const QVector<RecordList> &segments,
    quint32 &segmentBegin, quint32 &segmentEnd)
{
    const quint32 want = begin + kPictureDelay;
    for (const RecordList &segment : segments) {
        const quint32 sb = playbacktime::fromText(segment.beginTime);
        const quint32 se = playbacktime::fromText(segment.endTime);
        // A segment counts if it ends inside the slice, begins inside it or spans it, measured
        // from the wanted second. For the slice 7200 to 14400 that second is 7203: a segment from
        // 7000 to 8000 gives 7203, one from 9000 to 15000 gives 9000, and one ending at 7202 gives
        // nothing. The first match in list order wins.
        if ((se >= want && se < end) || (sb >= want && sb < end) || (sb <= want && se >= end)) {
            segmentBegin = sb;
            segmentEnd = se;
            return qMax(sb, want);
        }
    }
    segmentBegin = 0;
    segmentEnd = 0;
    return 0;
}

// The single step of the fill: finds the next waiting cell with recorded data, then either reopens
// the stream for it or sends its locate. It returns without waiting, and the answer or the timer
// calls it again.
void FormGridWidget::slot_reloaddingPixmap()
{
    if (!m_pVideoSubWinFactory) {
        qWarning() << "m_pVideoSubWinFactory is NULL";
        return;
    }
    if (m_pLocateUnit)
        return; // one locate at a time: its answer continues the fill
    FormGridUnit *first = nullptr;
    for (FormGridUnit *unit : qAsConst(m_vecGridUnit)) {
        if (windowOf(unit)) {
            first = unit;
            break;
        }
    }
    if (!first)
        return;
    const bool failed = first->window()->isStreamBroken();
    quint32 pos = 0;
    quint32 segmentBegin = 0;
    quint32 segmentEnd = 0;
    // Besides the cell, this leaves its picture time and segment in pos, segmentBegin and
    // segmentEnd. Cells whose slice holds no recording are passed over and keep their waiting
    // flag.
    auto nextWaiting = [&](bool withFirst) -> FormGridUnit * {
        for (FormGridUnit *unit : qAsConst(m_vecGridUnit)) {
            if (!windowOf(unit) || !unit->needPixmap() || (unit == first && !withFirst))
                continue;
            pos = pictureTime(toSeconds(unit->beginTime()), toSeconds(unit->endTime()), m_vecRecordList,
                segmentBegin, segmentEnd);
            if (pos != 0)
                return unit;
        }
        return nullptr;
    };
    // Window 1 normally takes its turn in order. Once it has lost its picture it is left out here
    // and tried only when no other cell can be filled.
    FormGridUnit *found = nextWaiting(!m_bFirstCellLast);
    if (!found && m_bFirstCellLast)
        found = nextWaiting(true);
    if (!found)
        return;
    // After a reset both bounds are 0, so a real picture time such as 7203 lies past the end and
    // the stream is opened.
    if (failed || pos < m_ulStreamBegin || pos > m_ulStreamEnd) {
        // The picture lies outside the streamed segment (or the stream
        // broke): window 1 opens the stream again at the picture time.
        m_pReopenUnit = found;
        if (found != first && m_bFirstCellShown) {
            // Window 1 gets a new player for the stream, which does not
            // hold its picture: its cell is filled again after the others.
            first->setNeedPixmap(true);
            m_bFirstCellShown = false;
            m_bFirstCellLast = true;
        }
        PlayCtrlParam param;
        // The request is sent through the window of the waiting cell, but it names window 1 as the
        // one to play.
        param.nWinId = 1;
        param.nPlayType = 1;
        param.strCurrTime = playbacktime::toText(pos);
        param.strBeginTime = playbacktime::toText(segmentBegin);
        param.strEndTime = playbacktime::toText(segmentEnd);
        param.bWriteLog = false;
        param.bGridFlag = found->window()->isGridCell();
        // The stop before the open hands window 1 a fresh grid player, whose
        // decoder must be opened again.
        param.bOpenStream = true;
        // Noted before the request goes out: when the stream reports playing, the fill finds the
        // same cell still waiting, now with its picture time inside the bounds, and locates it.
        m_ulStreamBegin = segmentBegin;
        m_ulStreamEnd = segmentEnd;
        m_pAnswerTimer->start();
        // While this is set, streamPlaying and streamFailed both return at once. The timer is
        // already running, so a request that brings no report still ends in answerTimedOut.
        m_bReopenSending = true;
        emit found->window()->play(param);
        m_bReopenSending = false;
        return;
    }
    m_pReopenUnit = nullptr;
    // Flag, awaited cell and timer are set before the emit, so an answer that arrives during the
    // call is already matched to its cell.
    found->setNeedPixmap(false);
    m_pLocateUnit = found;
    m_pAnswerTimer->start();
    emit dragTime(found->winId(), pos, toSeconds(found->beginTime()), toSeconds(found->endTime()));
}

// Counts failures in a row for one cell: failures of cells A, A, B, A count 1, 2, 1, 1.
int FormGridWidget::countFailure(FormGridUnit *unit)
{
    if (unit != m_pFailingUnit) {
        m_pFailingUnit = unit;
        m_nFailures = 0;
    }
    return ++m_nFailures;
}

// Clearing the waiting flag lets the fill move on to other cells. Forgetting the failing cell
// makes its count start from 1 if it is asked for again later.
void FormGridWidget::giveUp(FormGridUnit *unit, int code)
{
    if (unit == m_pFailingUnit)
        m_pFailingUnit = nullptr;
    if (unit == m_pReopenUnit)
        m_pReopenUnit = nullptr;
    unit->setNeedPixmap(false);
    GridPixmapLabel *window = windowOf(unit);
    window->setGridRefresh(true);
    window->refreshPlayStatus(MEDIAPLAY_STATUS_ABNORMAL, code);
}

// Forgets the step under way and its failure count. The waiting flags and stream bounds are left
// alone, and callers that need those changed do it themselves.
void FormGridWidget::clearOutstanding()
{
    m_pAnswerTimer->stop();
    m_pLocateUnit = nullptr;
    m_pReopenUnit = nullptr;
    m_pFailingUnit = nullptr;
    m_nFailures = 0;
    m_bFirstCellLast = false;
    m_bFirstCellShown = false;
}

void FormGridWidget::streamPlaying()
{
    // Window 1's stream also reports playing after a locate; only a reopen
    // waits for that report, else a second fill would run beside the one a
    // located picture continues.
    if (!m_pReopenUnit || m_pLocateUnit || m_bReopenSending)
        return;
    m_pAnswerTimer->stop();
    // The reopened cell is still marked as waiting, so this call finds it again and sends its
    // locate.
    slot_reloaddingPixmap();
}

void FormGridWidget::locateAnswered(FormGridUnit *unit, bool success, int code)
{
    // The stream hands a located cell more than one frame, and an answer
    // may come after the grid moved on: only the awaited answer counts.
    if (!unit || unit != m_pLocateUnit)
        return;
    m_pAnswerTimer->stop();
    m_pLocateUnit = nullptr;
    if (unit == m_pFailingUnit)
        m_pFailingUnit = nullptr;
    if (success) {
        if (unit == m_vecGridUnit.value(0))
            m_bFirstCellShown = true;
    } else {
        // A locate answered with an error is not repeated: the waiting flag was cleared when it
        // was sent, so the fill goes on to the next cell.
        GridPixmapLabel *window = windowOf(unit);
        window->setGridRefresh(true);
        window->refreshPlayStatus(MEDIAPLAY_STATUS_ABNORMAL, code != 0 ? code : kNoRecordData);
    }
    slot_reloaddingPixmap();
}

void FormGridWidget::streamFailed(int code)
{
    // The stream of window 1 failed. Only a cell waiting for it is
    // concerned: the one waiting for the reopened stream, or the one whose
    // locate the stream can no longer answer. Without one (the stream ran
    // out after the last picture) nothing changes but the broken mark the
    // window keeps.
    if (m_bReopenSending)
        return;
    FormGridUnit *unit = m_pLocateUnit ? m_pLocateUnit : m_pReopenUnit;
    if (!unit || (unit == m_pReopenUnit && !unit->needPixmap())) {
        m_pReopenUnit = nullptr;
        return;
    }
    m_pAnswerTimer->stop();
    m_pLocateUnit = nullptr;
    // Sending the locate had cleared this flag. It is set again so that the fill picks the cell up
    // once more, until the third failure gives it up.
    unit->setNeedPixmap(true);
    m_pReopenUnit = unit;
    if (countFailure(unit) >= kMaxOpensPerCell)
        giveUp(unit, code != 0 ? code : kNoRecordData);
    slot_reloaddingPixmap();
}

void FormGridWidget::answerTimedOut()
{
    FormGridUnit *unit = m_pLocateUnit ? m_pLocateUnit : m_pReopenUnit;
    m_pLocateUnit = nullptr;
    if (!unit)
        return;
    qWarning() << "Grid playback: no answer for cell" << unit->winId() << ", the stream is opened again";
    unit->setNeedPixmap(true);
    // Zero bounds put the picture time outside the stream, so the next step opens it again instead
    // of sending another locate into a stream that did not answer.
    m_ulStreamBegin = 0;
    m_ulStreamEnd = 0;
    if (countFailure(unit) >= kMaxOpensPerCell)
        giveUp(unit, kNoAnswer);
    slot_reloaddingPixmap();
}

void FormGridWidget::slot_happenError(const int &p_nError)
{
    // The window tells whether its stream or a locate failed. When the sender is not a picture
    // window, the error is taken as the answer to the awaited locate.
    auto *source = qobject_cast<GridPixmapLabel *>(sender());
    if (source && source->isReportingStreamError()) {
        streamFailed(p_nError);
        return;
    }
    // A failed locate marks the cell just located.
    locateAnswered(source ? unitOf(source) : m_pLocateUnit, false, p_nError);
}

// --- Zoom, selection, reset -------------------------------------------------

void FormGridWidget::slot_doubleClickItem(const int &p_nId)
{
    if (m_nGridType == 2)
        return;
    // Read before layOut overwrites the slices. If the first two-hour cell starts at 08:00, cell 3
    // starts at 12:00, and zooming in spreads 12:00 to 14:00 over the twelve cells.
    const quint32 start = getUnitBeginTime(p_nId);
    m_nGridType = m_nGridType == 0 ? 1 : 2;
    layOut(start, ZoomForm::In);
}

// Zooms out around the start of cell 1. The list names the new type, and layOut rounds that start
// down to the larger step.
void FormGridWidget::slot_updateGridType(const int &p_nType)
{
    m_nGridType = p_nType;
    const quint32 start = getUnitBeginTime(1);
    layOut(start, ZoomForm::Out);
}

void FormGridWidget::slot_selectItem(const int &p_nId)
{
    // Deselects the other cells in the same pass. An id that matches no cell clears the selection.
    for (FormGridUnit *unit : qAsConst(m_vecGridUnit))
        unit->setSelected(unit->winId() == p_nId);
}

void FormGridWidget::slot_play(const unsigned long &p_nCurrTime, const unsigned long &p_nBeginTime,
    const unsigned long &p_nEndTime, const bool &p_bWriteLog)
{
    // Hands the same times to all windows and leaves the fill state untouched.
    for (FormGridUnit *unit : qAsConst(m_vecGridUnit))
        unit->window()->slot_play(p_nCurrTime, p_nBeginTime, p_nEndTime, p_bWriteLog);
}

void FormGridWidget::resetGrid()
{
    m_ulStreamBegin = 0;
    m_ulStreamEnd = 0;
    m_vecRecordList.clear();
    // Done before the windows are stopped, so a report raised by stopping finds no awaited cell
    // and cannot start the fill again.
    clearOutstanding();
    for (FormGridUnit *unit : qAsConst(m_vecGridUnit)) {
        unit->setNeedPixmap(false);
        GridPixmapLabel *window = windowOf(unit);
        if (!window)
            continue;
        window->slot_stop();
        window->setGridRefresh(true);
        window->refreshPlayStatus(MEDIAPLAY_STATUS_STOP, 0);
    }
}

void FormGridWidget::slot_stop()
{
    resetGrid();
    m_pRecordList->emptyBars();
}

void FormGridWidget::slot_queryError(const QString &p_strError, const QString &p_strChannelUid)
{
    // Unlike slot_stop, this does not empty the list's bars. The grid is reset before the error is
    // passed on, so receivers see it already stopped.
    resetGrid();
    emit queryError(p_strError, p_strChannelUid);
}
