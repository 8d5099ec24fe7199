/*
 * Connects the channel tree, the calendar panel and the two playback views, and keeps the
 * calendar's record marks in step with the checked channels. A checked channel goes through
 * slot_addChannel to queryRecordDays, which sends one asynchronous request per uid. The answers
 * arrive as events in event(), are stored per uid in m_mapRecordDays and are merged by mergeMarks.
 * m_nQueryCount counts the open requests, and the tree is enabled when none is left. Switching to
 * the grid pauses normal playback and cuts its time display; slot_backToPlayback restores both.
 */
#include "PlaybackWidget.h"

#include "FormDeviceWidget.h"
#include "FormGridWidget.h"
#include "FormPlaybackVideoWidget.h"
#include "FormRecordSearchWidget.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientPlaybackManager.h"
#include "KptClient.h"
#include "RecordDateQueryParam.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "widgetCtrlPlay.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them: m_pStack has to stay ahead of
// m_pVideo and m_pGrid, which take it as their parent.
PlaybackWidget::PlaybackWidget(QWidget *parent)
    : BaseWidget(parent)
    , m_pDevice(new FormDeviceWidget(this))
    , m_pSearch(new FormRecordSearchWidget(this))
    , m_pStack(new QStackedWidget(this))
    , m_pVideo(new FormPlaybackVideoWidget(m_pStack))
    , m_pGrid(new FormGridWidget(m_pStack))
{
    setObjectName(QStringLiteral("PlaybackWidget"));
    resize(594, 296);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 5, 0, 5);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->setContentsMargins(0, 0, 11, 0);
    m_pDevice->setObjectName(QStringLiteral("pageDeviceWidget"));
    m_pSearch->setObjectName(QStringLiteral("pageCalendar"));
    left->addWidget(m_pDevice, 1);
    left->addWidget(m_pSearch);
    layout->addLayout(left, 1);
    m_pStack->setObjectName(QStringLiteral("stackedWidget"));
    m_pVideo->setObjectName(QStringLiteral("playbackVideoWidget"));
    m_pGrid->setObjectName(QStringLiteral("gridWidget"));
    // slot_gridHandle and slot_backToPlayback address the pages by index, and the order of these
    // two calls sets it: 0 is normal playback, 1 the grid.
    m_pStack->addWidget(m_pVideo);
    m_pStack->addWidget(m_pGrid);
    layout->addWidget(m_pStack, 5);
    m_pVideo->setPlayerType(2);
    RecordInfoBySegment::registerMetaType();
}

void PlaybackWidget::doAfterWidgetShow()
{
    // initForm makes connections, so a second run would have each signal handled twice.
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    initForm();
    setFocus();
}

void PlaybackWidget::initForm()
{
    m_pStack->setCurrentIndex(0);
    FormDeviceWidget *d = m_pDevice;
    FormRecordSearchWidget *s = m_pSearch;
    FormPlaybackVideoWidget *v = m_pVideo;
    FormGridWidget *g = m_pGrid;
    connect(v, &FormPlaybackVideoWidget::selectedLayoutMode, d, &FormDeviceWidget::slot_selectedLayoutMode);
    // Slots run in the order of their connect calls: the video widget takes the channels before
    // this page asks for their record days. For clearAllChannel the order is the other way round.
    connect(d, &FormDeviceWidget::addChannel, v, &FormPlaybackVideoWidget::addChannel);
    connect(d, &FormDeviceWidget::addChannel, this, &PlaybackWidget::slot_addChannel);
    connect(d, &FormDeviceWidget::deleteChannel, v, &FormPlaybackVideoWidget::deleteChannel);
    connect(d, &FormDeviceWidget::deleteChannel, this, &PlaybackWidget::slot_refreshRecordDays);
    connect(d, &FormDeviceWidget::clearAllChannel, this, &PlaybackWidget::slot_clearAllChannel);
    connect(d, &FormDeviceWidget::clearAllChannel, v, &FormPlaybackVideoWidget::clearAllChannel);
    connect(d, &FormDeviceWidget::checkedCountIsFull, this, &PlaybackWidget::slot_checkedCountIsFull);
    connect(v, &FormPlaybackVideoWidget::stop, d, &FormDeviceWidget::slot_resetNodesChecked);
    connect(v, &FormPlaybackVideoWidget::close, d, &FormDeviceWidget::slot_cancelCheckedByChannelId);
    connect(v, &FormPlaybackVideoWidget::winSelected, d, &FormDeviceWidget::slot_winSelected);
    connect(this, &PlaybackWidget::treeEnabled, d, &FormDeviceWidget::slot_treeEnabled);
    connect(this, &PlaybackWidget::pause, v, &FormPlaybackVideoWidget::pause);
    connect(s, &FormRecordSearchWidget::yearChanged, this, &PlaybackWidget::slot_queryRecordDays);
    connect(s, &FormRecordSearchWidget::monthChanged, this, &PlaybackWidget::slot_queryRecordDays);
    connect(s, &FormRecordSearchWidget::dateChanged, v, &FormPlaybackVideoWidget::dateChanged);
    connect(s, &FormRecordSearchWidget::dateChanged, g, &FormGridWidget::dateChanged);
    connect(s, &FormRecordSearchWidget::locateTime, v, &FormPlaybackVideoWidget::locateTime);
    connect(s, &FormRecordSearchWidget::locateTime, g, &FormGridWidget::locateTime);
    connect(this, &PlaybackWidget::locateTime, v, &FormPlaybackVideoWidget::locateTime);
    // Kept so that grid playback can cut this one connection: the grid's own showtime drives the
    // same slot, and otherwise both would set the shown time.
    m_showtimeConnection
        = connect(v, &FormPlaybackVideoWidget::showtime, s, &FormRecordSearchWidget::slot_handleTime);
    connect(v, &FormPlaybackVideoWidget::browse, s, &FormRecordSearchWidget::slot_handleTime);
    connect(s, &FormRecordSearchWidget::gridHandle, this, &PlaybackWidget::slot_gridHandle);
    connect(v, &FormPlaybackVideoWidget::queryError, this, &PlaybackWidget::slot_queryError);
    connect(v, &FormPlaybackVideoWidget::download, this, &PlaybackWidget::download);
    connect(v, &FormPlaybackVideoWidget::lockscreen, this, &PlaybackWidget::lockscreen);
    connect(this, &PlaybackWidget::fullScreen, v, &FormPlaybackVideoWidget::slot_fullScreen);
    connect(g, &FormGridWidget::showtime, s, &FormRecordSearchWidget::slot_handleTime);
    connect(g, &FormGridWidget::queryError, this, &PlaybackWidget::slot_queryError);
    connect(g, &FormGridWidget::locate, this, &PlaybackWidget::slot_backToPlayback);
    d->setTreeCheckable(true);
}

void PlaybackWidget::doBeforeWidgetClose()
{
    m_pVideo->doBeforeWidgetClose();
    m_pGrid->doBeforeWidgetClose();
}

// --- Record days -------------------------------------------------------------

QStringList PlaybackWidget::uidsOf(const QVector<int> &channelIds) const
{
    QStringList uids;
    for (int id : channelIds) {
        // An id found neither in the map nor in the client's cache is left out, so the result may
        // be shorter than the input and cannot be matched to it by index.
        if (m_uidOfChannel.contains(id))
            uids.append(m_uidOfChannel.value(id));
        else if (const OstrelChannel *channel = KptClient::getInstance()->getChannelById(id))
            uids.append(QString::fromStdString(channel->get_channel_uid()));
    }
    return uids;
}

void PlaybackWidget::queryRecordDays(const QStringList &uids)
{
    const QDate date = m_pSearch->getCurrentDate();
    // Stored even if invalid: year() and month() are then 0, so no late answer for a real month
    // passes the test in event().
    m_objQueryDate = date;
    if (!date.isValid())
        return;
    // Both callers pass uids that slot_addChannel let into the list, where empty ones are refused,
    // so the size equals the number of requests.
    m_nQueryCount = uids.size();
    for (const QString &uid : uids) {
        if (uid.isEmpty())
            continue;
        RecordDateQueryParam param;
        param.setReceiver(this);
        param.setChannelUid(uid);
        param.setYear(date.year());
        param.setMonth(date.month());
        param.setQueryMode(1);
        param.setRecordTypes({ 0 });
        param.setAlarmTypes({ 0 });
        // A request that fails to start is taken off the count here. With three uids and one
        // failure the count goes from 3 to 2, and two answers bring it to 0 and enable the tree.
        if (!KPTClientPlaybackManager::getInstance()->queryRecordDateAsync(param)) {
            qDebug() << "OstrelQueryRecordDateResponseMessage::event fail";
            ZqMessageBoxFlowDownWidget::showMessage(
                tr("TK_GetRecordDateFail"), this, ZqMessageBoxFlowDownWidget::Error);
            if (--m_nQueryCount < 1)
                emit treeEnabled(true);
        }
    }
}

void PlaybackWidget::slot_queryRecordDays()
{
    queryRecordDays(m_listChannelUid);
}

void PlaybackWidget::slot_addChannel(const QVector<int> &channelIds)
{
    QStringList added;
    for (int id : channelIds) {
        if (const OstrelChannel *channel = KptClient::getInstance()->getChannelById(id))
            m_uidOfChannel.insert(id, QString::fromStdString(channel->get_channel_uid()));
    }
    for (const QString &uid : uidsOf(channelIds)) {
        if (uid.isEmpty() || m_listChannelUid.contains(uid))
            continue;
        m_listChannelUid.append(uid);
        added.append(uid);
    }
    if (!added.isEmpty())
        queryRecordDays(added);
}

void PlaybackWidget::slot_refreshRecordDays(const QVector<int> &channelIds)
{
    if (channelIds.isEmpty())
        return;
    // The uids have to be looked up before the ids leave the map, since a channel the client no
    // longer finds is known only there.
    const QStringList uids = uidsOf(channelIds);
    for (int id : channelIds)
        m_uidOfChannel.remove(id);
    if (uids.isEmpty())
        return;
    for (const QString &uid : uids) {
        // Leaving the list also makes event() drop an answer still on its way for this channel.
        m_listChannelUid.removeOne(uid);
        m_mapRecordDays.remove(uid);
    }
    // An empty list makes mergeMarks redraw even if the union of the remaining channels has not
    // changed.
    m_listMarkedDays.clear();
    mergeMarks();
}

void PlaybackWidget::slot_clearAllChannel()
{
    m_nQueryCount = 0;
    m_listMarkedDays.clear();
    m_listChannelUid.clear();
    m_uidOfChannel.clear();
    m_mapRecordDays.clear();
    mergeMarks();
    emit treeEnabled(true);
}

// Answers that arrive after slot_clearAllChannel has set the count to 0 take it to -1 and lower,
// so the test is for 0 or less, not for exactly 0.
void PlaybackWidget::countAnswer()
{
    if (--m_nQueryCount <= 0)
        emit treeEnabled(true);
}

// Receives the answers to queryRecordDateAsync, for which this page is set as receiver. An answer
// is counted once whether it succeeded, failed or was dropped; a path that skipped countAnswer
// could leave the count above 0 for good.
bool PlaybackWidget::event(QEvent *event)
{
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return BaseWidget::event(event);
    auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    if (!answer->m_pRespMsg) {
        qDebug() << "OstrelResponseMessage return NULL";
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_QueryFail") + QStringLiteral("(%1)").arg(answer->m_nResult),
            this, ZqMessageBoxFlowDownWidget::Error);
        event->accept();
        countAnswer();
        return true;
    }
    if (answer->m_pRespMsg->getClassName() == "OstrelQueryRecordDateResponseMessage") {
        auto *dates = dynamic_cast<OstrelQueryRecordDateResponseMessage *>(answer->m_pRespMsg);
        if (!dates || answer->m_nResult != 0) {
            qDebug() << "OstrelQueryRecordDateResponseMessage::event fail, ResultCode =" << answer->m_nResult;
            ZqMessageBoxFlowDownWidget::showMessage(
                tr("TK_GetRecordDateFail") + QStringLiteral("(%1)").arg(answer->m_nResult), this,
                ZqMessageBoxFlowDownWidget::Error);
        } else {
            const QString uid = QString::fromStdString(dates->getChannelUID());
            // Only an answer for a channel still checked and for the month
            // asked last may mark days: a late answer after Stop, or one of
            // an earlier month, is counted and dropped.
            const bool isCurrent = m_listChannelUid.contains(uid) && dates->year == m_objQueryDate.year()
                && dates->month == m_objQueryDate.month();
            QStringList days;
            for (int32_t day : dates->record_days) {
                const QDate date(dates->year, dates->month, day);
                if (date.isValid())
                    days.append(date.toString(QStringLiteral("yyyy-MM-dd")));
            }
            if (isCurrent && !uid.isEmpty() && !days.isEmpty()) {
                // insert replaces the channel's earlier days, so the days of a new month are not
                // added to those of the old one.
                m_mapRecordDays.insert(uid, days);
                mergeMarks();
            }
        }
    }
    countAnswer();
    return BaseWidget::event(event);
}

// Builds the union of all channels' days without duplicates: days {1, 2} and {2, 3} give three
// marks.
void PlaybackWidget::mergeMarks()
{
    QStringList merged;
    for (auto it = m_mapRecordDays.constBegin(); it != m_mapRecordDays.constEnd(); ++it) {
        for (const QString &day : it.value()) {
            if (!merged.contains(day))
                merged.append(day);
        }
    }
    if (merged.isEmpty()) {
        m_pSearch->clearMarkedDays();
        return;
    }
    // Neither list holds duplicates, so equal size and every new day found in the old list mean
    // the same set, whatever the order.
    bool differs = m_listMarkedDays.isEmpty() || merged.size() != m_listMarkedDays.size();
    for (const QString &day : qAsConst(merged))
        differs = differs || !m_listMarkedDays.contains(day);
    if (!differs && !m_pSearch->isMonthTurned())
        return;
    m_listMarkedDays = merged;
    QVector<QDate> dates;
    for (const QString &day : qAsConst(merged))
        dates.append(QDate::fromString(day, QStringLiteral("yyyy-MM-dd")));
    // Clearing first leaves no mark on a day that dropped out of the union, without relying on
    // setMarkedDays to remove it.
    m_pSearch->clearMarkedDays();
    m_pSearch->setMarkedDays(dates);
}

// --- Toasts and full screen ----------------------------------------------------

void PlaybackWidget::slot_checkedCountIsFull()
{
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_CheckedCountIsFull"), this, ZqMessageBoxFlowDownWidget::Warning);
}

void PlaybackWidget::slot_queryError(const QString &text, const QString &)
{
    if (!text.isEmpty())
        ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::Error);
}

void PlaybackWidget::slot_fullScreen()
{
    if (isActiveWindow() && isVisible())
        emit fullScreen();
}

// --- Grid playback -------------------------------------------------------------

void PlaybackWidget::slot_gridHandle()
{
    // The signal toggles: with the grid shown it goes back to normal playback at cell 1.
    if (m_pStack->currentIndex() == 1) {
        slot_backToPlayback(1);
        return;
    }
    // Cut before the pause, so that a late time of the normal stream cannot move the panel while
    // the grid is shown.
    disconnect(m_showtimeConnection);
    emit treeEnabled(false);
    emit pause(false);
    m_pStack->setCurrentIndex(1);
    m_pGrid->startGridPlayback(m_pVideo->getShownTime(), m_pVideo->getSelectedChannelUid());
}

void PlaybackWidget::slot_backToPlayback(const int &winId)
{
    m_pGrid->slot_stop();
    // After an entry through slot_gridHandle the connection is already gone, and disconnecting it
    // again does nothing. Without this line, a call while it is live would connect the slot twice.
    disconnect(m_showtimeConnection);
    m_showtimeConnection
        = connect(m_pVideo, &FormPlaybackVideoWidget::showtime, m_pSearch, &FormRecordSearchWidget::slot_handleTime);
    emit treeEnabled(true);
    const quint32 time = m_pGrid->getUnitBeginTime(winId);
    m_pStack->setCurrentIndex(0);
    // With time 0 there is no cell to go to: the page switches back, but playback is neither
    // resumed nor moved.
    if (time != 0) {
        // Entering the grid paused normal playback: it resumes, then moves to
        // the cell. (A resume after the locate would take the stream back to
        // the picture it paused on.)
        m_pVideo->controlBar()->slot_play();
        emit locateTime(time);
    }
}
