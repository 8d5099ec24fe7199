/*
 * Translates media status codes into what the window shows, and passes the play position on at a
 * steady pace. managerPlaybackTime() only stores the latest position and event second; the timer
 * started in initForm() reads them back through slot_updateTime(), which decides whether a report
 * is due. The status that refreshPlayStatus() stores for normal and failed playback also decides
 * which entries contextMenu() enables. The menu object comes from initForm(), but its entries are
 * added on the first contextMenu() call, so the methods touching them allow for null.
 */
#include "AlarmSearchVideoSubWin.h"

#include "AppConfigHelper.h"
#include "PlayTimeChangeEvent.h"

#include <QActionGroup>
#include <QDebug>
#include <QMenu>
#include <QTimer>

namespace {
// Codes that refreshPlayStatus() singles out; other failures get the showErrorText() text and
// happenError(0).
constexpr int kNoRecord = -7013;
constexpr int kReadFinished = -5020;
constexpr int kSocketBroken = -4011;
constexpr int kSocketTimeout = -4005;
constexpr int kTimeReportMs = 1000;
} // namespace

AlarmSearchVideoSubWin::AlarmSearchVideoSubWin(QWidget *parent)
    : VideoSubWin(parent)
{
    setPlayerType(8);
}

AlarmSearchVideoSubWin::~AlarmSearchVideoSubWin()
{
    if (m_pTimeTimer)
        m_pTimeTimer->stop();
}

void AlarmSearchVideoSubWin::initForm()
{
    VideoSubWin::initForm();
    setZoomAllowed(false);
    // The two guards keep a repeated initForm() from adding a second menu or a second timer.
    if (!m_pMenu)
        m_pMenu = new QMenu(this);
    if (!m_pTimeTimer) {
        m_pTimeTimer = new QTimer(this);
        connect(m_pTimeTimer, &QTimer::timeout, this, &AlarmSearchVideoSubWin::slot_updateTime);
        m_pTimeTimer->start(kTimeReportMs);
    }
}

void AlarmSearchVideoSubWin::initTranslation()
{
    // Entries not built yet need no update: contextMenu() calls tr() when it creates them.
    if (m_pRatioMenu)
        m_pRatioMenu->setTitle(tr("TK_WindowRatio"));
    if (m_pDefaultRatio)
        m_pDefaultRatio->setText(tr("TK_DefultRatio"));
    if (m_pStretch)
        m_pStretch->setText(tr("TK_Strentch"));
    if (m_pHardware)
        m_pHardware->setText(tr("TK_HardwareAcceleration"));
}

void AlarmSearchVideoSubWin::setSelected(bool selected)
{
    if (selected != m_bSelected)
        VideoSubWin::setSelected(selected);
}

bool AlarmSearchVideoSubWin::refreshPlayStatus(const int &status, const int &errorCode)
{
    if (status == MEDIAPLAY_STATUS_ABNORMAL || status == MEDIAPLAY_STATUS_ERROR) {
        m_nPlayStatus = status;
        setPlayRectUpdatesEnabled(true);
        emit showNoVideoWidget(QStringLiteral("playing"));
        hideLoading();
        // The lambda copies errorCode, so the text does not depend on the caller's variable. Code
        // -7013 gives the translated text followed by "(-7013)".
        if (errorCode == kNoRecord)
            showErrorLabel(TextMaker([errorCode] {
                return tr("TK_NoRecord") + QLatin1Char('(') + QString::number(errorCode) + QLatin1Char(')');
            }));
        else
            showErrorText(errorCode);
        // Assigned on each failure, so a later one with another code, such as -5020, clears the
        // mark again.
        m_bStreamLost = errorCode == kSocketBroken || errorCode == kSocketTimeout;
        if (errorCode == kReadFinished)
            emit readFileFinish();
        else
            emit happenError(0);
        return true;
    }
    if (status == MEDIAPLAY_STATUS_NORMAL) {
        m_nPlayStatus = status;
        hideLoading();
        hideErrorLabel();
        emit showNoVideoWidget(QStringLiteral("playing"));
        setPlayRectUpdatesEnabled(false);
        emit setDecodeMode(m_nWinId);
        emit refreshCtrlState(MEDIAPLAY_STATUS_NORMAL);
        return true;
    }
    return VideoSubWin::refreshPlayStatus(status, errorCode);
}

// setChecked() emits toggled(), not triggered(), so the ratio slots do not run from here. Before
// the menu is built the value is dropped, and contextMenu() takes the configured one.
void AlarmSearchVideoSubWin::setStretch(bool stretch)
{
    if (m_pStretch)
        m_pStretch->setChecked(stretch);
    if (m_pDefaultRatio)
        m_pDefaultRatio->setChecked(!stretch);
}

QMenu *AlarmSearchVideoSubWin::contextMenu()
{
    if (!m_pMenu)
        return nullptr;
    if (!m_pRatioMenu) {
        m_pRatioMenu = m_pMenu->addMenu(tr("TK_WindowRatio"));
        auto *group = new QActionGroup(m_pRatioMenu);
        group->setExclusive(true);
        m_pDefaultRatio = m_pRatioMenu->addAction(tr("TK_DefultRatio"));
        m_pStretch = m_pRatioMenu->addAction(tr("TK_Strentch"));
        for (QAction *action : { m_pDefaultRatio, m_pStretch }) {
            action->setCheckable(true);
            group->addAction(action);
        }
        const bool stretch = AppConfigHelper::getInstance()->getLiveStreamConfig().FullScreenProportion;
        m_pDefaultRatio->setChecked(!stretch);
        m_pStretch->setChecked(stretch);
        connect(m_pDefaultRatio, &QAction::triggered, this, &VideoSubWin::slot_defultRatio);
        connect(m_pStretch, &QAction::triggered, this, &VideoSubWin::slot_stretch);
    }
    if (!m_pHardware) {
        m_pHardware = m_pMenu->addAction(tr("TK_HardwareAcceleration"));
        m_pHardware->setCheckable(true);
        connect(m_pHardware, &QAction::triggered, this, &VideoSubWin::slot_hardwareAcceleration);
    }
    const bool playing = m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL;
    m_pRatioMenu->setEnabled(playing);
    // Read from the configuration on each call, unlike the ratio checks, which are read once and
    // then follow setStretch() and the operator's clicks.
    m_pHardware->setChecked(AppConfigHelper::getInstance()->getLoginConfig().HardwareAcceleration);
    m_pHardware->setEnabled(playing);
    return m_pMenu;
}

void AlarmSearchVideoSubWin::managerPlaybackTime(QEvent *event)
{
    auto *timeEvent = dynamic_cast<PlayTimeChangeEvent *>(event);
    if (!timeEvent) {
        qDebug() << "AlarmSearchVideoSubWin::managerPlaybackTime event is NULL!";
        return;
    }
    m_nEventSecond = quint32(timeEvent->m_nCreateTime);
    // Zero or less keeps the last position, as 0 means "none yet" to slot_updateTime(). Only the
    // low 32 bits are kept: 4294967301 becomes 5.
    if (timeEvent->m_playTime.playTime > 0)
        m_nPlayTime = quint32(quint64(timeEvent->m_playTime.playTime) & 0xffffffffu);
}

void AlarmSearchVideoSubWin::slot_updateTime()
{
    if (m_nPlayTime == 0)
        return;
    // Holds reports until an event newer than the locate arrives: with stamp 1000, event second
    // 1000 is still held and 1001 passes. Stamp 0 means no locate is pending.
    if (m_nLocateStamp != 0 && m_nLocateStamp >= m_nEventSecond)
        return;
    // An unchanged position is reported once, not on every tick.
    if (m_nPlayTime == m_nLastReported)
        return;
    m_nLastReported = m_nPlayTime;
    emit playbackTime(m_nPlayTime, m_nEventSecond);
}
