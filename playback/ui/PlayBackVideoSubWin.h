#pragma once

#include "OperatorRecordTime.h"
#include "VideoSubWin.h"

#include <QMap>

class QAction;
class QMenu;
class QTimer;

// A window of the playback grid (window kind 2). For each time the grid
// moves to, its OperatorRecordTime decides whether to locate inside the
// playing segment, open the segment that holds the time, or stop. It
// reports each new second of its play time to the time bar, makes a window
// that starts playing follow the control bar's pause and speed, and asks
// the grid to skip a segment that ended or holds no data. Grid playback
// derives its picture cells from it. GUI thread only.
class PlayBackVideoSubWin : public VideoSubWin
{
    Q_OBJECT

public:
    explicit PlayBackVideoSubWin(QWidget *parent = nullptr);
    ~PlayBackVideoSubWin() override;

    void setSelected(bool selected) override;
    bool refreshPlayStatus(const int &status, const int &errorCode) override;
    void resetControls() override;
    void setAudioState(bool on) override;
    void setPlaybackEnded(bool broken) override { m_bStreamBroken = broken; }
    bool isPlaybackEnded() override { return m_bStreamBroken; }
    void setLocateValue(quint32 barrier) override { m_nLocateBarrier = barrier; }
    void clearPlaybackRecords() override { m_objRecordTime.reset(); }
    void clearPlaybackWindow() override;
    void setPlaybackDay(const RecordSegments &segments) override { m_objRecordTime.setSegments(segments); }
    void setRecordSegments(
        bool emitLocate, bool forward, bool writeLog, quint32 time, const RecordSegments &merged) override;
    bool hasRecordAt(quint32 time) override { return m_objRecordTime.contains(time); }
    void setStretch(bool stretch) override;
    void resetPlayback() override;
    void setFullScreenFlag(bool fullScreen) override { m_bFullScreen = fullScreen; }
    void showPlaybackError(const int &status, const int &errorCode) override;
    QMenu *contextMenu() override;
    void managerPlaybackTime(QEvent *event) override;

    void initForm() override;
    void initTranslation() override;

    void setGridCell(bool isGridCell) { m_bGridCell = isGridCell; }
    bool isGridCell() const { return m_bGridCell; }
    bool isStreamBroken() const { return m_bStreamBroken; }
    quint32 locateBarrier() const { return m_nLocateBarrier; }
    OperatorRecordTime &recordTime() { return m_objRecordTime; }
    QAction *menuAction(const QString &key) const { return m_actions.value(key); }

public slots:
    void slot_updateTime();
    void slot_play(const unsigned long &p_nCurrTime, const unsigned long &p_nBeginTime,
        const unsigned long &p_nEndTime, const bool &p_bWriteLog);
    void slot_stop();
    void slot_locateTime(
        const unsigned long &p_nTime, const unsigned long &p_nBeginSegment, const unsigned long &p_nEndSegment);
    void slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type) override;
    void slot_close() override;
    void slot_closeAll();
    void slot_startAudio() override;
    void slot_snapshoot();
    void slot_showTitle();
    void slot_streamInfo();
    void slot_fullscreen();
    void slot_StreamInfoTimerOut();

protected:
    // Shows an error state and its text (the first half of the error case).
    void showErrorState(int status, int code);
    QAction *addEntry(QMenu *menu, const char *key, bool checkable);

    OperatorRecordTime m_objRecordTime;
    bool m_bGridCell = false;
    quint32 m_nPlayTime = 0;
    quint32 m_nLastSentTime = 0;
    quint32 m_nLocateBarrier = 0;
    quint32 m_nEventTime = 0;
    QTimer *m_pStreamInfoTimer = nullptr;
    bool m_bStreamBroken = false;
    bool m_bFullScreen = false;
    QMenu *m_pMenu = nullptr;
    QMenu *m_pRatioMenu = nullptr;
    QMap<QString, QAction *> m_actions;
};
