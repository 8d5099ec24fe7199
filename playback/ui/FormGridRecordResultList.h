#pragma once

#include "PlayCtrlParam.h"
#include "RecordInfoBySegment.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QVector>
#include <QWidget>

class CameraRecordInfoThread;
class GridRecordBar;
class QGraphicsItemGroup;
class QGraphicsScene;
class QLabel;
class QPushButton;
class RecordBar;
class RecordBarListView;
class TimeScale;

// The strip under grid playback: a time axis whose span, ticks and labels
// follow the grid type (two hours, ten minutes or one minute per cell), the
// one grid channel's segments as a bar, and the return button that zooms
// out. Dragging or double-clicking moves the shown time in whole cells; the
// list then queries the segments around the new time and hands them, with
// the time, to the grid. GUI thread only.
class FormGridRecordResultList : public QWidget
{
    Q_OBJECT

public:
    explicit FormGridRecordResultList(QWidget *parent = nullptr);
    ~FormGridRecordResultList() override;

    void setGridType(int type);
    int gridType() const { return m_nGridType; }
    void setShownTime(quint32 time);
    quint32 shownTime() const { return m_nShownTime; }
    quint32 span() const { return m_nSpan; }
    void applySpan();
    void addChannel(const QString &channelUid);
    void emptyBars();
    void setAxisVisible(bool visible);
    void setReturnEnabled(bool enabled);
    bool isReturnEnabled() const;
    // The label texts in axis order.
    QStringList labelTexts() const;
    CameraRecordInfoThread *queryThread() const { return m_pQueryThread; }
    QList<RecordBar *> shownBars() const;
    // Stops the query thread before the page closes.
    void release();

    // The grid type's span and drag step.
    static quint32 spanOfType(int type);
    static quint32 stepOfType(int type);

signals:
    void addRecordData(const unsigned long &time, const QVector<RecordList> &segments);
    void stopAllChannel(const PlayerType &type, const bool &clearState, const bool &p_bWriteLog);
    void showtime(const unsigned long &time);
    void deleteChannel(const QVector<int> &channelIds);
    void queryError(const QString &text, const QString &channelUid);
    void updateCurTime(const unsigned long &time);
    void updateGridType(const int &type);

public slots:
    void slot_deleteChannel(const QVector<int> &p_vecChannel);
    void slot_queryRecordInfoSuccess(const RecordInfoBySegment &p_objRecordInfo);
    void slot_queryFailed(const int &p_nError, const QString &p_strChannelUid);
    void slot_setDate(const QDate &p_Date);
    void slot_clearAllChannel();
    void slot_locateTime(const long &p_nTime);
    void slot_handleTime(const unsigned long &p_ulTime);
    void slot_return();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void initForm();
    void drawAxis();
    void writeLabels();
    void showAt(quint32 time);
    void moveShownTime(quint32 time, bool emitShowtime);
    void resetGroup();
    int axisWidth() const;
    int groupOffset(quint32 time, double ratio = 1.0) const;
    void placeBars();

    quint32 m_nSpan = 86400;
    quint32 m_nShownTime = 0;
    int m_nDragOffset = 0;
    bool m_bPressed = false;
    int m_nPressX = 0;
    qint64 m_nLastMoveMs = 0;
    QList<GridRecordBar *> m_shownBars;
    QList<GridRecordBar *> m_barPool;
    int m_nChannelLimit = 1;
    int m_nLastWidth = 0;
    int m_nVLineCount = 23;
    int m_nGridType = 0;
    quint32 m_nAnchorTime = 0;
    bool m_bFirstShow = true;
    bool m_bAxisVisible = true;
    QElapsedTimer m_pressClock;
    QElapsedTimer m_doubleClickClock;
    RecordBarListView *m_pView = nullptr;
    QGraphicsScene *m_pScene = nullptr;
    QGraphicsItemGroup *m_pGroup = nullptr;
    QPointF m_groupOrigin;
    QVector<QLabel *> m_lines;
    QVector<QLabel *> m_remarks;
    QLabel *m_pTimeHLine = nullptr;
    QPushButton *m_pReturn = nullptr;
    TimeScale *m_pTimeScale = nullptr;
    CameraRecordInfoThread *m_pQueryThread = nullptr;
};
