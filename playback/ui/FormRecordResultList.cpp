/*
 * Draws one row of recorded segments per channel under a time ruler whose middle is the shown
 * time, and moves that time on playback reports, drags and jumps. Channels are registered with a
 * query thread, and its results come back queued, fill the rows and go on to the player. A change
 * of time shifts the whole row group by pixels counted from a layout anchor; a relayout puts the
 * group back and makes the current centre the new anchor. When a time needs other records,
 * playback is stopped and the query window is moved around it. In cut mode the rows mark ranges
 * from a shared anchor, which become the download list.
 */
#include "FormRecordResultList.h"

#include "CameraRecordInfoThread.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "PlaybackTime.h"
#include "RecordBar.h"
#include "RecordBarListView.h"
#include "RecordBarTextItem.h"
#include "TimeConvert.h"
#include "TimeScale.h"
#include "ToolBarRect.h"
#include "widgetCtrlPlay.h"

#include <QDateTime>
#include <QDebug>
#include <QFrame>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A pitch of 14 leaves one pixel between rows of 13. Five rows take 5 * 14 - 1 = 69 pixels, the
// scene height used at first show.
constexpr int kRowHeight = 13;
constexpr int kRowPitch = 14;
// 25 ticks bound 24 equal steps, which puts tick 12 exactly in the middle, at the shown time.
constexpr int kTickCount = 25;
constexpr int kGuardMs = 500;
constexpr int kMoveEveryMs = 100;
} // namespace

FormRecordResultList::FormRecordResultList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormRecordResultList"));
    resize(400, 50);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pFrame = new QWidget(this);
    m_pFrame->setObjectName(QStringLiteral("m_pRecordResultFrame"));
    outer->addWidget(m_pFrame);
    auto *inner = new QVBoxLayout(m_pFrame);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *rulerFrame = new QFrame(m_pFrame);
    rulerFrame->setObjectName(QStringLiteral("RecordResultFrame"));
    rulerFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    rulerFrame->setFixedHeight(20);
    auto *rulerLayout = new QVBoxLayout(rulerFrame);
    rulerLayout->setSpacing(0);
    rulerLayout->setContentsMargins(0, 0, 0, 0);
    m_pRuler = new TimeScale(rulerFrame);
    rulerLayout->addWidget(m_pRuler);
    inner->addWidget(rulerFrame, 0);
    setStyleSheet(QStringLiteral("#m_pRecordResultFrame{background: transparent;}"
                                 "#RecordResultFrame{border: none;}"
                                 "#TimeHLine{background-color: #a8a8a8;}"
                                 "#RecordBarListView{padding: 0px; border: none;}"));

    // Starts one hour before now, held within the allowed time range.
    m_nCenter = qBound(kLowerBound, playbacktime::now() - 3600, kUpperBound);
    m_nLayoutAnchor = m_nCenter;
    m_nDragDelta = 0;

    m_pRuler->setRepaintAlways(1);
    m_pRuler->setTime(m_nCenter);
    m_pRuler->setSpan(m_nSpan);
    m_pScene = new QGraphicsScene(this);
    // The row group moves on every play-time report: an index of the few
    // items would be rebuilt on each move for nothing.
    m_pScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_pView = new RecordBarListView(m_pScene, m_pFrame);
    m_pView->setObjectName(QStringLiteral("RecordBarListView"));
    m_pView->setFixedHeight(73);
    m_pView->setDragMode(QGraphicsView::NoDrag);
    m_pView->setRowCount(m_nRowLimit);
    m_pView->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    m_pView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pView->setOptimizationFlag(QGraphicsView::IndirectPainting);
    m_pView->setCacheMode(QGraphicsView::CacheBackground);
    m_pView->setTransformationAnchor(QGraphicsView::NoAnchor);
    m_pView->setFocusPolicy(Qt::NoFocus);
    m_pView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inner->addWidget(m_pView, 1);
    // The limit is in kilobytes, so this is 20 MB, and it holds for the whole application. The
    // cached row items below draw on this cache.
    QPixmapCache::setCacheLimit(20480);

    m_pRowGroup = new QGraphicsItemGroup;
    m_pRowGroup->setPos(m_groupOrigin);
    m_pScene->addItem(m_pRowGroup);
    m_pCheckColumn = new ToolBarRect;
    // The column is added to the scene and not to the row group, so it stays in place and above
    // the rows while the group moves.
    m_pCheckColumn->setZValue(2);
    m_pCheckColumn->setPos(0, 0);
    m_pScene->addItem(m_pCheckColumn);
    m_pCheckColumn->hide();
    connect(m_pCheckColumn, &ToolBarRect::selectRecordUid, this, &FormRecordResultList::slot_selectRecordUid);
    m_pPreviewTimer = new QTimer(this);
    m_pPreviewTimer->setInterval(1000);
    connect(m_pPreviewTimer, &QTimer::timeout, this, &FormRecordResultList::slot_dragPreview);

    // Rows are created once and reused: a hidden row is free, a shown one belongs to a channel.
    // addRow and removeRow rely on this.
    for (int i = 0; i < m_nRowLimit; ++i) {
        auto *row = new RecordBar(m_pScene);
        row->setCacheMode(QGraphicsItem::ItemCoordinateCache);
        row->hide();
        m_pRowGroup->addToGroup(row);
        m_rowPool.append(row);
    }
    m_pCheckColumn->createBoxes(m_nRowLimit);

    for (int i = 0; i < kTickCount; ++i) {
        auto *tick = new QWidget(m_pFrame);
        tick->setFocusPolicy(Qt::NoFocus);
        tick->setFocusProxy(this);
        // The ticks lie over the view, so they must let mouse events through or a drag could not
        // start on them.
        tick->setAttribute(Qt::WA_TransparentForMouseEvents);
        tick->setAttribute(Qt::WA_StyledBackground);
        tick->hide();
        m_ticks.append(tick);
    }
    m_pLineLabel = new QLabel(m_pFrame);
    m_pLineLabel->setObjectName(QStringLiteral("TimeHLine"));
    m_pLineLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Has no parent, so the destructor must delete it. Span and window are set before start so
    // that they are in place when the thread begins to run.
    m_pQueryThread = new CameraRecordInfoThread;
    m_pQueryThread->setSpan(m_nSpan);
    setQueryWindowAround(m_nCenter);
    // Emitted for work done in the thread; the queued connection makes the slot run in the GUI
    // thread, where widgets may be touched. Queued arguments need types registered with Qt's
    // meta-type system.
    connect(m_pQueryThread, &CameraRecordInfoThread::querySuccess, this,
        &FormRecordResultList::slot_queryRecordInfoSuccess, Qt::QueuedConnection);
    connect(m_pQueryThread, &CameraRecordInfoThread::queryFailed, this, &FormRecordResultList::slot_queryFailed,
        Qt::QueuedConnection);
    m_pQueryThread->start(QThread::InheritPriority);
}

FormRecordResultList::~FormRecordResultList()
{
    // Runs before QWidget deletes the children, so rows and view still exist while the thread goes
    // away.
    delete m_pQueryThread;
    m_pQueryThread = nullptr;
}

void FormRecordResultList::setQueryWindowAround(quint32 center)
{
    // The window is three spans wide, one and a half on each side, the same stretch that a row
    // covers from -w to 2w. With a span of 86400 it reaches 129600 seconds either way. The thread
    // must exist; callers check that first.
    m_pQueryThread->setBeginTime(center - m_nSpan * 3 / 2);
    m_pQueryThread->setEndTime(center + m_nSpan * 3 / 2);
}

// --- Geometry -----------------------------------------------------------

void FormRecordResultList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const int w = width();
    // The real width is known only now, so the scene and the ticks are laid out here and not in
    // the constructor.
    if (m_bFirstShow) {
        m_pScene->setSceneRect(-w, 0, 3 * w, 69);
        m_pView->horizontalScrollBar()->setValue(0);
        // Rest position of the group; later shifts are added to it.
        m_groupOrigin = m_pRowGroup->pos();
        m_pView->setContentsMargins(0, 0, 0, 0);
        m_nLayoutAnchor = m_nCenter;
        placeTicks();
        m_pCheckColumn->setRect(0, 0, 14, 69);
        m_bFirstShow = false;
    }
    // Reference for the ratio in resizeEvent, which does not update it.
    m_nLastWidth = w;
    for (QWidget *tick : qAsConst(m_ticks))
        tick->show();
    m_pLineLabel->show();
}

void FormRecordResultList::placeTicks()
{
    const int w = width();
    const int rulerHeight = 20;
    const double step = w / 24.0;
    for (int i = 0; i < kTickCount; ++i) {
        QWidget *tick = m_ticks.at(i);
        // At width 1200 the step is 50, so tick 3 stands at 150 and tick 12 at 600. The last tick
        // would land on 1200, just outside, and is pulled back to 1199.
        int x = int(std::trunc(i * step));
        if (i == kTickCount - 1)
            x = w - 1;
        // The middle tick runs down across the rows to mark the shown time; the others stay in the
        // ruler.
        if (i == 12) {
            tick->setGeometry(x, rulerHeight - 8, 1, height() - rulerHeight + 7);
            tick->setStyleSheet(QStringLiteral("QWidget{border: 0; background-color: #29b6f6}"));
        } else {
            tick->setGeometry(x, rulerHeight - 8, 1, 8);
            tick->setStyleSheet(QStringLiteral("QWidget{border: 0; background-color: #77787a;}"));
        }
        tick->raise();
    }
    m_pLineLabel->setGeometry(0, rulerHeight, int(std::trunc(24 * step)) + 1, 1);
}

int FormRecordResultList::rowOffset(double secondsPerPixel) const
{
    // The times are unsigned, so the larger one must come first or the difference would wrap. With
    // 72 seconds per pixel, a centre 3600 seconds after the anchor gives -50: later times move the
    // rows left.
    const quint32 distance = m_nCenter >= m_nLayoutAnchor ? m_nCenter - m_nLayoutAnchor : m_nLayoutAnchor - m_nCenter;
    const int a = secondsPerPixel > 0 ? int(std::trunc(distance / secondsPerPixel)) : 0;
    return m_nLayoutAnchor < m_nCenter ? -a : a;
}

void FormRecordResultList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_bFirstShow)
        placeTicks();
    const int w = width();
    // A zero width would end up as a divisor below.
    if (w == 0 || m_nLastWidth == 0)
        return;
    const double ratio = double(w) / m_nLastWidth;
    const QRectF candidate(-w * ratio, 0, 3 * w * ratio, m_nRowLimit * kRowPitch - 1);
    // The scene grows here but does not shrink.
    if (candidate.width() > m_pScene->sceneRect().width())
        m_pScene->setSceneRect(candidate);
    m_pView->horizontalScrollBar()->setValue(0);
    m_pCheckColumn->setRect(0, 0, 14, m_nRowLimit * kRowPitch - 1);
    int offset = 0;
    // A pressed mouse means the group may be displaced, so its anchor is kept and the rows get a
    // matching offset. Otherwise the layout starts afresh with offset 0.
    if (m_bPressed) {
        const double q = (double(m_nSpan) / w) * (double(m_nLastWidth) / w);
        offset = rowOffset(q);
    } else {
        relayout();
    }
    for (int k = 0; k < m_shownRows.size(); ++k) {
        RecordBar *row = m_shownRows.at(k);
        row->setRect(-w, kRowPitch * k, 3 * w, kRowHeight);
        row->setOffset(offset);
        row->setCenterTime(m_nCenter);
        row->setSpan(m_nSpan);
        row->refresh();
    }
}

// --- Rows and the shown time ---------------------------------------------

void FormRecordResultList::moveShownTime(quint32 time)
{
    // Shows a time without storing it in m_nCenter. locate and slot_playbackTime set the centre
    // first, while preview leaves it alone so that a drag stays relative to where it began.
    m_pRuler->setTime(time);
    for (RecordBar *row : qAsConst(m_shownRows)) {
        row->setCenterTime(time);
        // A row in selection reports the range from its anchor to the new time, so the range
        // follows the shown time.
        if (row->isSelecting())
            emit selectrecordtimesegment(row->recordInfo().channelUid, row->anchor(), time);
    }
    const int w = qMax(1, width());
    const double perPixel = double(m_nSpan) / w;
    // Counting from the anchor and not from the last position keeps rounding errors from adding
    // up. With 72 seconds per pixel, 100 seconds move the group by one pixel.
    const quint32 distance = time >= m_nLayoutAnchor ? time - m_nLayoutAnchor : m_nLayoutAnchor - time;
    int a = int(std::trunc(distance / perPixel));
    if (m_nLayoutAnchor < time)
        a = -a;
    for (RecordBar *row : qAsConst(m_shownRows))
        row->setOffset(a);
    m_pRowGroup->setPos(m_groupOrigin.x() + a, m_groupOrigin.y());
}

void FormRecordResultList::relayout()
{
    // Puts the group back and makes the centre the new anchor. It does not refresh the rows;
    // addRow and resizeEvent do that themselves afterwards. Hidden pool rows are reset too, so
    // they carry no old offset when reused.
    m_pRowGroup->setPos(m_groupOrigin);
    for (RecordBar *row : qAsConst(m_rowPool))
        row->setOffset(0);
    m_nLayoutAnchor = m_nCenter;
}

void FormRecordResultList::addRow(const RecordInfoBySegment &record)
{
    // At the limit the channel gets no row, although slot_addChannel has already registered it
    // with the query thread.
    if (m_shownRows.size() >= m_nRowLimit)
        return;
    const QPointF pos = m_pRowGroup->pos();
    // A row added to a displaced group would inherit the shift, so the group goes back first and
    // the shown rows are redrawn for the current centre.
    if (std::abs(pos.x() - m_groupOrigin.x()) > 1e-12 || std::abs(pos.y() - m_groupOrigin.y()) > 1e-12) {
        relayout();
        for (RecordBar *row : qAsConst(m_shownRows)) {
            row->setCenterTime(m_nCenter);
            row->refresh();
        }
    }
    RecordBar *free = nullptr;
    for (RecordBar *row : qAsConst(m_rowPool)) {
        // Visibility of a graphics item does not depend on the view being on screen, so this test
        // also works before the widget is shown.
        if (!row->isVisible()) {
            free = row;
            break;
        }
    }
    if (!free)
        return;
    const int w = width();
    free->setRect(-w, kRowPitch * m_shownRows.size(), 3 * w, kRowHeight);
    free->setSpan(m_nSpan);
    free->setCenterTime(m_nCenter);
    free->setOffset(0);
    free->setRecordInfo(record);
    free->updateRecordInfo(record);
    free->show();
    free->label()->show();
    m_shownRows.append(free);
    if (m_pCheckColumn)
        m_pCheckColumn->addRow(record.channelUid, m_bCutMode, m_nRowLimit, kRowHeight);
}

void FormRecordResultList::removeRow(const QString &uid)
{
    for (int i = 0; i < m_shownRows.size(); ++i) {
        RecordBar *row = m_shownRows.at(i);
        if (row->recordInfo().channelUid != uid)
            continue;
        // Emptied and hidden, the row is free for addRow again. The rows below keep their places
        // until placeRows closes the gap.
        row->setLabelText(QString());
        row->clear();
        row->hide();
        row->updateRecordInfo(RecordInfoBySegment());
        m_shownRows.removeAt(i);
        return;
    }
}

void FormRecordResultList::placeRows()
{
    const int w = width();
    // After row 1 of four is removed, the row at y = 28 moves up to 14 and the one at 42 to 28.
    for (int k = 0; k < m_shownRows.size(); ++k)
        m_shownRows.at(k)->setRect(-w, kRowPitch * k, 3 * w, kRowHeight);
}

void FormRecordResultList::locate(quint32 time)
{
    // Clock time of the jump; slot_playbackTime uses it to drop reports that were made before the
    // jump took effect.
    m_nLastLocate = playbacktime::now();
    m_nCenter = time;
    moveShownTime(time);
    // After a requery playback has been stopped, so there is no current time to pass on;
    // addRecordData follows when the results arrive.
    if (requeryIfNeeded(time))
        return;
    emit updateCurTime(true, int(time));
}

bool FormRecordResultList::requeryIfNeeded(quint32 time)
{
    if (!m_pQueryThread || !m_pQueryThread->needRequery(time, false))
        return false;
    // Stop first, then move the window, then query: requeryAll must find the new window. True
    // tells the caller that a query was started and updateCurTime is to be left out.
    emit stopAllChannel(RecordPlayer, false, false);
    setQueryWindowAround(time);
    m_pQueryThread->requeryAll();
    return true;
}

// --- Channels ------------------------------------------------------------

void FormRecordResultList::slot_addChannel(const QVector<int> &channelIds)
{
    // Ids the client does not know are skipped; the rest of the list is still handled.
    if (!m_pQueryThread)
        return;
    KptClient *client = KptClient::getInstance();
    for (int id : channelIds) {
        const OstrelChannel *channel = client->getChannelById(id);
        if (!channel)
            continue;
        const QString uid = QString::fromStdString(channel->get_channel_uid());
        // Remembered so that slot_deleteChannel can find the uid even when the client no longer
        // returns the channel.
        m_uidOfChannel.insert(id, uid);
        // The shown time may have moved since the last query, so the window is centred again
        // before the channel is added.
        setQueryWindowAround(m_nCenter);
        m_pQueryThread->addChannel(uid, 1, playbacktime::granularityOf(m_nSpan), { 0 }, { 0 });
        RecordInfoBySegment record;
        if (!m_pQueryThread->getChannelInfo(uid, record))
            qDebug() << "it can not find the camera info of" << uid;
        addRow(record);
    }
}

void FormRecordResultList::slot_deleteChannel(const QVector<int> &channelIds)
{
    if (!m_pQueryThread || channelIds.isEmpty())
        return;
    KptClient *client = KptClient::getInstance();
    for (int id : channelIds) {
        const OstrelChannel *channel = client->getChannelById(id);
        const QString uid = m_uidOfChannel.contains(id)
            ? m_uidOfChannel.take(id)
            : QString::fromStdString(channel ? channel->get_channel_uid() : std::string());
        // Read before removeChannel, because the record's uid is needed afterwards to find the row
        // and its check box.
        RecordInfoBySegment record;
        if (!m_pQueryThread->getChannelInfo(uid, record))
            qDebug() << "it can not find the camera info of" << uid;
        if (uid.isEmpty()) {
            qDebug() << "FormRecordResultList::slot_deleteChannel channel UID is NULL!";
            continue;
        }
        m_pQueryThread->removeChannel(uid);
        m_pQueryThread->removeQuery(uid);
        if (m_strSelectedUid == uid)
            m_strSelectedUid.clear();
        if (!record.channelUid.isEmpty()) {
            removeRow(record.channelUid);
            m_pCheckColumn->removeRow(record.channelUid);
        }
        placeRows();
        // The removed row may have been the last one with an anchor.
        clearSharedAnchorIfUnused();
    }
    // Sent once after the loop with the full id list, including ids skipped above for want of a
    // uid.
    emit deleteChannel(channelIds);
}

void FormRecordResultList::slot_clearAllChannel()
{
    m_bCutMode = false;
    if (!m_pQueryThread)
        return;
    emit stopAllChannel(RecordPlayer, true, true);
    // Gives the rows back to the pool as removeRow does; the list is emptied after the loop so
    // that it is not changed while being walked.
    for (RecordBar *row : qAsConst(m_shownRows)) {
        row->setLabelText(QString());
        row->clear();
        row->hide();
        row->updateRecordInfo(RecordInfoBySegment());
    }
    m_shownRows.clear();
    m_nSharedAnchor = 0;
    m_strSelectedUid.clear();
    m_uidOfChannel.clear();
    m_pQueryThread->clearChannels();
    m_pCheckColumn->clearAll();
    m_pCheckColumn->hide();
}

void FormRecordResultList::slot_queryRecordInfoSuccess(const RecordInfoBySegment &record)
{
    int offset = 0;
    // During a drag the group stays where it is and the new records are drawn with the matching
    // offset. Otherwise the group goes back to its origin, for which offset 0 is right.
    if (m_bPressed)
        offset = rowOffset(double(m_nSpan) / qMax(1, width()));
    else
        relayout();
    RecordBar::deliverRecordInfo(m_shownRows, record, offset, m_nCenter, m_nSpan);
    emit addRecordData(m_nCenter, record.segments);
}

void FormRecordResultList::slot_queryFailed(const int &code, const QString &channelUid)
{
    emit queryError(KPTErrorCodeTranslator::getInstance()->translateErrorCode(code), channelUid);
}

void FormRecordResultList::slot_blankLayoutSelected(int layout)
{
    int rows = 0;
    switch (layout) {
    case 0:
        rows = 1;
        break;
    case 1:
        rows = 4;
        break;
    case 5:
        rows = 9;
        break;
    case 6:
        rows = 16;
        break;
    default:
        // No row count belongs to other layouts: nothing changes.
        return;
    }
    m_nRowLimit = rows;
    // The scene keeps room for at least five rows: one row gives 69 pixels, sixteen give 223.
    const int height = qMax(rows, 5) * kRowPitch - 1;
    m_pView->setRowCount(m_nRowLimit);
    const int w = width();
    m_pScene->setSceneRect(-w, 0, 3 * w, height);
    m_pView->horizontalScrollBar()->setValue(0);
    m_pCheckColumn->setRect(0, 0, 14, height);
}

void FormRecordResultList::slot_winSelected(const QString &uid)
{
    // An empty uid matches no row, so all labels turn white while the last selected uid is kept.
    const QString trimmed = uid.trimmed();
    for (RecordBar *row : qAsConst(m_shownRows)) {
        if (!trimmed.isEmpty() && trimmed == row->recordInfo().channelUid) {
            m_strSelectedUid = uid;
            row->setLabelColor(QColor(QStringLiteral("#29b6f6")));
        } else {
            row->setLabelColor(Qt::white);
        }
    }
}

// --- Time ----------------------------------------------------------------

void FormRecordResultList::slot_setDate(const QDate &date)
{
    QDateTime shown;
    // Keeps the time of day and changes just the date: 14:30 shown on the 3rd becomes 14:30 on the
    // 9th.
    TimeConvert::getInstance()->secondsToDateTime(m_nCenter, shown);
    unsigned long seconds = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(seconds, QDateTime(date, shown.time()));
    locate(quint32(seconds));
}

void FormRecordResultList::slot_setSpanTime(const unsigned long &span)
{
    if (m_pQueryThread) {
        emit stopAllChannel(RecordPlayer, false, false);
        m_pQueryThread->setSpan(quint32(span));
        // The granularity of the span in effect before the change.
        m_pQueryThread->setQueryWindow(m_nCenter, quint32(span), playbacktime::granularityOf(m_nSpan));
    }
    m_pRuler->setSpan(quint32(span));
    relayout();
    // Set last because the query above still needs the old value. The rows are handed the new span
    // when results reach slot_queryRecordInfoSuccess.
    m_nSpan = quint32(span);
}

void FormRecordResultList::slot_locateTime(const long &delta)
{
    // Widened to a signed 64-bit sum so that a negative step works: centre 1000 and delta -60 give
    // 940.
    const quint32 time = quint32(qint64(m_nCenter) + delta);
    locate(time);
    emit showtime(time);
}

void FormRecordResultList::slot_handleTime(const unsigned long &time)
{
    locate(quint32(time));
    emit showtime(time);
}

void FormRecordResultList::slot_playbackTime(const unsigned long &playTime, const unsigned long &reportTime)
{
    // A drag owns the shown time, so play reports must not pull the ruler away meanwhile.
    if (m_bPreviewing || m_shownRows.isEmpty())
        return;
    quint32 time = 0;
    if (m_nLastLocate != 0) {
        // After a jump at clock 5000, a report made at 5000 still belongs to the old position and
        // is dropped. One made at 5001 is taken as it is, even if it lies before the centre.
        if (reportTime <= m_nLastLocate)
            return;
        time = quint32(playTime);
    } else if (widgetCtrlPlay::isForwardPlay()) {
        // In forward play the time does not step back, so a late report with an older time is
        // ignored.
        if (playTime <= m_nCenter)
            return;
        time = quint32(playTime);
    } else {
        // In backward play the smaller time wins: with centre 500, a report of 480 moves it to 480
        // and one of 510 leaves it at 500.
        time = qMin(m_nCenter, quint32(playTime));
    }
    m_nCenter = time;
    // The jump has been confirmed by a report, so from here on the direction rules above apply
    // again.
    m_nLastLocate = 0;
    moveShownTime(time);
    if (!requeryIfNeeded(time))
        emit updateCurTime(false, int(time));
    emit showtime(time);
}

void FormRecordResultList::slot_dragPreview()
{
    // Zero means there is nothing to preview. The timer limits browse requests to one a second,
    // while the ruler follows the pointer more often.
    if (m_nPreviewTime != 0)
        emit browse(m_nPreviewTime);
}

void FormRecordResultList::preview(quint32 time)
{
    moveShownTime(time);
    m_nPreviewTime = time;
    m_bPreviewing = true;
    // Starting a running QTimer begins its interval anew. With moves about every 100 ms, the
    // one-second timeout would not be reached while the pointer keeps moving.
    if (!m_pPreviewTimer->isActive())
        m_pPreviewTimer->start();
}

// --- Mouse ---------------------------------------------------------------

void FormRecordResultList::mousePressEvent(QMouseEvent *event)
{
    if (m_pressClock.isValid() && m_pressClock.elapsed() < kGuardMs)
        return;
    // While queries are waiting, a drag is not begun.
    if (m_pQueryThread && !m_pQueryThread->isQueueEmpty())
        return;
    if (event->button() == Qt::RightButton)
        return;
    m_bPressed = true;
    m_nPressX = event->pos().x();
    m_pressClock.restart();
}

void FormRecordResultList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bPressed)
        return;
    const qint64 now = TimeConvert::getInstance()->currentMSecsSinceEpoch();
    // Moves that come within 100 ms of the last handled one are skipped, to spare the redraw.
    if (now - m_nLastMoveMs <= kMoveEveryMs)
        return;
    m_nLastMoveMs = now;
    if (!rect().contains(event->pos()) || m_nPressX == 0)
        return;
    // Dragging left goes to later times. At width 1200 and span 86400, a move from x = 700 to 650
    // gives 50 * 72 = 3600 seconds. The distance is taken from the press point, so each move
    // replaces the delta of the one before.
    const int delta = int(std::trunc(double(m_nPressX - event->pos().x()) * m_nSpan / qMax(1, width())));
    // Signed 64-bit, so a drag below zero fails the range check and does not wrap. Outside the
    // range the last good delta stays in force.
    const qint64 time = qint64(m_nCenter) + delta;
    if (time < kLowerBound || time > kUpperBound)
        return;
    m_nDragDelta = delta;
    preview(quint32(time));
}

void FormRecordResultList::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_doubleClickClock.isValid() && m_doubleClickClock.elapsed() < kGuardMs)
        return;
    if (m_pQueryThread && !m_pQueryThread->isQueueEmpty())
        return;
    if (event->button() == Qt::RightButton || !rect().contains(event->pos()))
        return;
    const int w = qMax(1, width());
    // Stores the distance from the middle to the clicked point; the jump itself happens in the
    // release that follows. At width 1200 and span 86400, a click at x = 900 gives 300 * 72 =
    // 21600 seconds.
    const int delta = int(std::trunc(double(event->pos().x() - w / 2) * m_nSpan / w));
    const qint64 time = qint64(m_nCenter) + delta;
    if (time < kLowerBound || time > kUpperBound)
        return;
    m_nDragDelta = delta;
    m_doubleClickClock.restart();
}

void FormRecordResultList::mouseReleaseEvent(QMouseEvent *event)
{
    // A plain click has no delta and returns here with m_bPressed still set. The second release of
    // a double click relies on that to pass this test.
    if (event->button() != Qt::LeftButton || !m_bPressed || m_nDragDelta == 0)
        return;
    m_pPreviewTimer->stop();
    const quint32 time = quint32(qint64(m_nCenter) + m_nDragDelta);
    // m_bPreviewing is cleared after the jump, so play reports that arrive during these calls are
    // still ignored.
    locate(time);
    emit showtime(time);
    m_bPreviewing = false;
    m_nPreviewTime = 0;
    m_bPressed = false;
    m_nPressX = 0;
    // A delta left over here would turn the next plain click into a jump.
    m_nDragDelta = 0;
}

// --- Cut and download ----------------------------------------------------

void FormRecordResultList::selectUid(const QString &uid)
{
    for (RecordBar *row : qAsConst(m_shownRows)) {
        if (row->recordInfo().channelUid != uid || row->recordInfo().segments.isEmpty())
            continue;
        row->setSelecting(true);
        // The first row selected supplies the anchor and later rows take it over, so all cuts
        // begin at the same time. The anchor is read after setSelecting.
        if (m_nSharedAnchor != 0)
            row->setAnchor(m_nSharedAnchor);
        else
            m_nSharedAnchor = row->anchor();
    }
}

void FormRecordResultList::endUid(const QString &uid)
{
    for (RecordBar *row : qAsConst(m_shownRows)) {
        if (row->recordInfo().channelUid != uid || row->recordInfo().segments.isEmpty())
            continue;
        // Ends the selection and then turns its range into one cut segment. Times are stored as
        // text, which slot_startDownload parses back.
        row->setSelecting(false);
        quint32 begin = 0;
        quint32 end = 0;
        row->selectionRange(begin, end);
        RecordInfoBySegment range;
        RecordList segment;
        segment.beginTime = playbacktime::toText(begin);
        segment.endTime = playbacktime::toText(end);
        range.segments.append(segment);
        row->appendCut(range);
    }
}

void FormRecordResultList::clearSharedAnchorIfUnused()
{
    // Zero stands for no anchor. As long as one row still has one, rows selected later must go on
    // sharing it.
    for (RecordBar *row : qAsConst(m_shownRows)) {
        if (row->anchor() != 0)
            return;
    }
    m_nSharedAnchor = 0;
}

void FormRecordResultList::slot_cutRecord()
{
    m_bCutMode = true;
    for (RecordBar *row : qAsConst(m_shownRows)) {
        const QString uid = row->recordInfo().channelUid;
        // A row without a uid or without records has nothing to cut and stays unchecked.
        if (uid.trimmed().isEmpty() || row->recordInfo().segments.isEmpty())
            continue;
        selectUid(uid);
        m_pCheckColumn->setChecked(uid);
    }
    m_pCheckColumn->setAllEnabled(true);
    m_pCheckColumn->show();
}

void FormRecordResultList::slot_selectRecordUid(const QString &uid, const bool &on)
{
    if (on) {
        selectUid(uid);
        return;
    }
    for (RecordBar *row : qAsConst(m_shownRows)) {
        if (row->recordInfo().channelUid == uid) {
            // Unchecking drops this row's marks; the shared anchor goes too if no other row holds
            // one.
            row->clear();
            break;
        }
    }
    clearSharedAnchorIfUnused();
}

void FormRecordResultList::showDownloadErrorOf(int code)
{
    emit showDownloadError(KPTErrorCodeTranslator::getInstance()->translateErrorCode(code));
}

void FormRecordResultList::slot_startDownload()
{
    m_bCutMode = false;
    const QVector<QString> uids = m_pCheckColumn->checkedUids();
    m_pCheckColumn->hide();
    // The same code is reported when nothing is checked and, further down, when no row has a cut.
    if (uids.isEmpty()) {
        showDownloadErrorOf(-10004);
        return;
    }
    for (const QString &uid : uids)
        endUid(uid);
    QVector<RecordInfoBySegment> records;
    for (RecordBar *row : qAsConst(m_shownRows)) {
        if (row->cutList().isEmpty())
            continue;
        // A copy, so replacing the segments with the cuts leaves the row's own record as it was.
        RecordInfoBySegment record = row->recordInfo();
        record.segments = row->cutList();
        records.append(record);
    }
    if (records.isEmpty()) {
        showDownloadErrorOf(-10004);
        return;
    }
    for (const RecordInfoBySegment &record : qAsConst(records)) {
        // Rows without cuts were left out above, so first() has an element. The first cut of one
        // record is enough to decide for the whole list: 5 seconds starts the download of all
        // records, 4 seconds does not.
        const RecordList &first = record.segments.first();
        if (playbacktime::fromText(first.endTime) - playbacktime::fromText(first.beginTime) > 4) {
            emit download(records);
            // The records are a local list, so the marks can be cleared once the signal has been
            // sent.
            slot_clearSelectedRecord();
            return;
        }
    }
    slot_clearSelectedRecord();
    showDownloadErrorOf(-10005);
}

void FormRecordResultList::slot_clearSelectedRecord()
{
    for (RecordBar *row : qAsConst(m_shownRows))
        row->clear();
    // Every shown row has just been cleared, so the anchor is reset without asking the rows.
    m_nSharedAnchor = 0;
    m_pCheckColumn->uncheckAll();
    m_pCheckColumn->hide();
}
