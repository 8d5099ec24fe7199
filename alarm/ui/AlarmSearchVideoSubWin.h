#pragma once

#include "VideoSubWin.h"

class QAction;
class QMenu;
class QTimer;

// The video window of the alarm clip dialog and the alarm processing dialog
// (window kinds 8 and 11): an alarm's recorded clip or its channel's live
// picture. It reports the play position once a second while no locate is
// pending, shows "no record" with the code, turns the end of a recording into
// readFileFinish(), and marks the stream lost on socket errors so that the
// factory reopens the recording at the next locate instead of seeking.
// The drawn zoom rectangle is off. GUI thread only.
class AlarmSearchVideoSubWin : public VideoSubWin
{
    Q_OBJECT

public:
    explicit AlarmSearchVideoSubWin(QWidget *parent = nullptr);
    ~AlarmSearchVideoSubWin() override;

    void initForm() override;
    void initTranslation() override;
    void setSelected(bool selected) override;
    bool refreshPlayStatus(const int &status, const int &errorCode) override;
    void setTalkState(bool talking) override { m_bTalking = talking; }
    void setPlaybackEnded(bool lost) override { m_bStreamLost = lost; }
    bool isPlaybackEnded() override { return m_bStreamLost; }
    void setLocateValue(quint32 stamp) override { m_nLocateStamp = stamp; }
    bool isTalking() override { return m_bTalking; }
    void setStretch(bool stretch) override;
    QMenu *contextMenu() override;
    void managerPlaybackTime(QEvent *event) override;

    quint32 playTime() const { return m_nPlayTime; }
    quint32 locateStamp() const { return m_nLocateStamp; }
    QAction *defaultRatioAction() const { return m_pDefaultRatio; }
    QAction *stretchAction() const { return m_pStretch; }
    QAction *hardwareAction() const { return m_pHardware; }
    QMenu *ratioMenu() const { return m_pRatioMenu; }

public slots:
    void slot_updateTime();

private:
    quint32 m_nPlayTime = 0;
    quint32 m_nLastReported = 0;
    quint32 m_nLocateStamp = 0;
    quint32 m_nEventSecond = 0;
    QTimer *m_pTimeTimer = nullptr;
    bool m_bStreamLost = false;
    bool m_bTalking = false;
    QMenu *m_pMenu = nullptr;
    QMenu *m_pRatioMenu = nullptr;
    QAction *m_pDefaultRatio = nullptr;
    QAction *m_pStretch = nullptr;
    QAction *m_pHardware = nullptr;
};
