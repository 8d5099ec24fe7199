#pragma once

#include "LiveViewVideoSubWin.h"

class QAction;
class QActionGroup;
class QMenu;

// The live window of the e-map page's video area (window kind 7): a live
// window with a short context menu (close, close all, ratio, restore,
// hardware acceleration) whose close operations also tell the page, so it
// hides its camera-to-window line. GUI thread only.
class MapLiveVideoSubWin : public LiveViewVideoSubWin
{
    Q_OBJECT

public:
    explicit MapLiveVideoSubWin(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    QMenu *contextMenu() override;

    QMenu *ratioMenu() const { return m_pRatioMenu; }

public slots:
    void slot_close() override;
    void slot_closeAll() override;

private:
    QMenu *m_pMenu = nullptr;
    QMenu *m_pRatioMenu = nullptr;
    QAction *m_pDefaultRatio = nullptr;
    QAction *m_pStretch = nullptr;
    QAction *m_pCloseAll = nullptr;
    QAction *m_pClose = nullptr;
    QAction *m_pRestore = nullptr;
    QAction *m_pHardware = nullptr;
};
