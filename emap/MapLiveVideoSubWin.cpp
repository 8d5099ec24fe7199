/*
 * Builds the context menu on demand. An entry is created when its pointer is still null, and the
 * enabled states are then refreshed from the play state and the zoom, so later calls reuse the
 * same actions and connections. The close operations report by signals, which the receiver must
 * act on.
 */
#include "MapLiveVideoSubWin.h"

#include "AppConfigHelper.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

MapLiveVideoSubWin::MapLiveVideoSubWin(QWidget *parent)
    : LiveViewVideoSubWin(parent)
{
    m_pMenu = new QMenu(this);
}

void MapLiveVideoSubWin::initForm()
{
    // Calls VideoSubWin's version by name, which passes over any override in LiveViewVideoSubWin.
    VideoSubWin::initForm();
    if (!m_pMenu)
        m_pMenu = new QMenu(this);
}

void MapLiveVideoSubWin::initTranslation()
{
    if (m_pRatioMenu)
        m_pRatioMenu->setTitle(tr("TK_WindowRatio"));
    // QT_TR_NOOP only marks the keys for the translation tools; tr() below looks them up. Before
    // the first contextMenu() call these actions are null and skipped, and they get their text
    // when they are made.
    const QPair<QAction *, const char *> texts[] = {
        { m_pDefaultRatio, QT_TR_NOOP("TK_DefultRatio") },
        { m_pStretch, QT_TR_NOOP("TK_Strentch") },
        { m_pClose, QT_TR_NOOP("TK_Close") },
        { m_pCloseAll, QT_TR_NOOP("TK_CloseAll") },
        { m_pRestore, QT_TR_NOOP("TK_Restore") },
        { m_pHardware, QT_TR_NOOP("TK_HardwareAcceleration") },
    };
    for (const auto &entry : texts) {
        if (entry.first)
            entry.first->setText(tr(entry.second));
    }
}

QMenu *MapLiveVideoSubWin::contextMenu()
{
    if (!m_pMenu)
        return nullptr;
    // m_pClose stands for both close entries and the separator, which are made together. The order
    // of these blocks on the first call is the order of the menu.
    if (!m_pClose) {
        m_pClose = m_pMenu->addAction(tr("TK_Close"));
        m_pCloseAll = m_pMenu->addAction(tr("TK_CloseAll"));
        connect(m_pClose, &QAction::triggered, this, &MapLiveVideoSubWin::slot_close, Qt::UniqueConnection);
        connect(
            m_pCloseAll, &QAction::triggered, this, &MapLiveVideoSubWin::slot_closeAll, Qt::UniqueConnection);
        m_pMenu->addSeparator();
    }
    const bool isPlaying = getPlayState() == MEDIAPLAY_STATUS_NORMAL;
    const AppConfigLiveStream stream = AppConfigHelper::getInstance()->getLiveStreamConfig();
    if (!m_pRatioMenu) {
        m_pRatioMenu = m_pMenu->addMenu(tr("TK_WindowRatio"));
        auto *group = new QActionGroup(this);
        group->setExclusive(true);
        m_pDefaultRatio = m_pRatioMenu->addAction(tr("TK_DefultRatio"));
        m_pStretch = m_pRatioMenu->addAction(tr("TK_Strentch"));
        for (QAction *action : { m_pDefaultRatio, m_pStretch }) {
            action->setCheckable(true);
            group->addAction(action);
        }
        // The configuration sets the mark when the submenu is made; after that the exclusive group
        // moves it with the user's choice.
        m_pDefaultRatio->setChecked(!stream.FullScreenProportion);
        m_pStretch->setChecked(stream.FullScreenProportion);
        connect(m_pDefaultRatio, &QAction::triggered, this, &VideoSubWin::slot_defultRatio);
        connect(m_pStretch, &QAction::triggered, this, &VideoSubWin::slot_stretch);
    }
    m_pRatioMenu->setEnabled(isPlaying);
    if (!m_pRestore) {
        m_pRestore = m_pMenu->addAction(tr("TK_Restore"));
        connect(m_pRestore, &QAction::triggered, this, &VideoSubWin::restoreVideo);
    }
    m_pRestore->setEnabled(isZoomed());
    if (!m_pHardware) {
        m_pHardware = m_pMenu->addAction(tr("TK_HardwareAcceleration"));
        connect(m_pHardware, &QAction::triggered, this, &VideoSubWin::slot_hardwareAcceleration);
    }
    m_pHardware->setCheckable(true);
    // Read again at each call, so a setting changed elsewhere shows the next time the menu is
    // asked for.
    m_pHardware->setChecked(AppConfigHelper::getInstance()->getLoginConfig().HardwareAcceleration);
    m_pHardware->setEnabled(isPlaying);
    return m_pMenu;
}

void MapLiveVideoSubWin::slot_close()
{
    VideoSubWin::slot_close(); // the window is free again
    resetControls();
    // The signals go out after the window has reset itself, so a directly connected receiver finds
    // it already released. Only the window id is filled in here.
    PlayCtrlParam param;
    param.nWinId = getWinId();
    emit stop(param);
    emit close(getWinId());
}

void MapLiveVideoSubWin::slot_closeAll()
{
    // The request to stop the players goes out before the notice that all windows close.
    emit stopAllPlayerVideo(LivePlayer, true, false);
    emit closeAll();
}
