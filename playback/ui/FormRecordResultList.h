#pragma once

#include "PlayCtrlParam.h"
#include "RecordInfoBySegment.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointF>
#include <QVector>
#include <QWidget>

class CameraRecordInfoThread;
class QGraphicsItemGroup;
class QGraphicsScene;
class QLabel;
class QTimer;
class RecordBar;
class RecordBarListView;
class TimeScale;
class ToolBarRect;

// The time bar under the playback windows: the ruler with the shown time,
// up to 16 channel rows with their recorded segments, the blue cursor line
// in the middle, and the check column of the cut mode. It keeps the shown
// time (center) and the span, feeds its query thread with the channels the
// page adds, follows the windows' play time, scrubs by drag and
// double-click, re-queries when the shown time nears the edge of the
// queried window, and hands marked ranges out for download.
//
// Moving the shown time repaints nothing: the rows (three widths wide,
// cached) move as one group; they repaint when an answer arrives, on
// resize, after a re-layout and while a range is drawn. GUI thread only.
class FormRecordResultList : public QWidget
{
    Q_OBJECT

public:
    static constexpr quint32 kLowerBound = 915148800; // 1999-01-01 00:00:00
    static constexpr quint32 kUpperBound = 2082672000; // 2035-12-31 00:00:00

    explicit FormRecordResultList(QWidget *parent = nullptr);
    ~FormRecordResultList() override;

    QString selectedChannelUid() const { return m_strSelectedUid; }
    quint32 centerTime() const { return m_nCenter; }
    quint32 span() const { return m_nSpan; }
    int rowLimit() const { return m_nRowLimit; }
    bool isCutMode() const { return m_bCutMode; }
    CameraRecordInfoThread *queryThread() const { return m_pQueryThread; }
    QList<RecordBar *> shownRows() const { return m_shownRows; }
    ToolBarRect *checkColumn() const { return m_pCheckColumn; }
    QGraphicsScene *scene() const { return m_pScene; }
    TimeScale *ruler() const { return m_pRuler; }

signals:
    void browse(const unsigned long &time);
    void selectrecordtimesegment(const QString &uid, const unsigned long &anchor, const unsigned long &time);
    void stopAllChannel(const PlayerType &type, const bool &clearState, const bool &writeLog = false);
    void showtime(const unsigned long &time);
    void deleteChannel(const QVector<int> &channelIds);
    void queryError(const QString &text, const QString &channelUid);
    void download(const QVector<RecordInfoBySegment> &records);
    void addRecordData(const unsigned long &center, const QVector<RecordList> &segments);
    void updateCurTime(const bool &isLocate, const int &time);
    void showDownloadError(const QString &text);

public slots:
    void slot_clearSelectedRecord();
    void slot_startDownload();
    void slot_cutRecord();
    void slot_selectRecordUid(const QString &uid, const bool &on);
    void slot_winSelected(const QString &uid);
    void slot_addChannel(const QVector<int> &channelIds);
    void slot_deleteChannel(const QVector<int> &channelIds);
    void slot_queryRecordInfoSuccess(const RecordInfoBySegment &record);
    void slot_queryFailed(const int &code, const QString &channelUid);
    void slot_blankLayoutSelected(int layout);
    void slot_setDate(const QDate &date);
    void slot_setSpanTime(const unsigned long &span);
    void slot_playbackTime(const unsigned long &playTime, const unsigned long &reportTime);
    void slot_clearAllChannel();
    void slot_locateTime(const long &delta);
    void slot_handleTime(const unsigned long &time);
    void slot_dragPreview();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void placeTicks();
    void setQueryWindowAround(quint32 center);
    void moveShownTime(quint32 time);
    void relayout();
    int rowOffset(double secondsPerPixel) const;
    void addRow(const RecordInfoBySegment &record);
    void removeRow(const QString &uid);
    void placeRows();
    void locate(quint32 time);
    bool requeryIfNeeded(quint32 time);
    void preview(quint32 time);
    void selectUid(const QString &uid);
    void endUid(const QString &uid);
    void clearSharedAnchorIfUnused();
    void showDownloadErrorOf(int code);

    quint32 m_nSpan = 86400;
    quint32 m_nCenter = 0;
    quint32 m_nPreviewTime = 0;
    bool m_bPreviewing = false;
    int m_nDragDelta = 0;
    bool m_bPressed = false;
    int m_nPressX = 0;
    qint64 m_nLastMoveMs = 0;
    quint32 m_nLastLocate = 0;
    QList<RecordBar *> m_shownRows;
    QList<RecordBar *> m_rowPool;
    int m_nRowLimit = 16;
    int m_nLastWidth = 0;
    quint32 m_nLayoutAnchor = 0;
    quint32 m_nSharedAnchor = 0;
    bool m_bFirstShow = true;
    bool m_bCutMode = false;
    TimeScale *m_pRuler = nullptr;
    QElapsedTimer m_pressClock;
    QElapsedTimer m_doubleClickClock;
    QTimer *m_pPreviewTimer = nullptr;
    QGraphicsScene *m_pScene = nullptr;
    QGraphicsItemGroup *m_pRowGroup = nullptr;
    RecordBarListView *m_pView = nullptr;
    QPointF m_groupOrigin;
    QVector<QWidget *> m_ticks;
    QLabel *m_pLineLabel = nullptr;
    QWidget *m_pFrame = nullptr;
    CameraRecordInfoThread *m_pQueryThread = nullptr;
    ToolBarRect *m_pCheckColumn = nullptr;
    QString m_strSelectedUid;
    // The uid of each channel added, by id: a channel whose right the
    // platform took away is no longer found by id in the client's cache.
    QHash<int, QString> m_uidOfChannel;
};
