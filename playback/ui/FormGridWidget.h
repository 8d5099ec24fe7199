#pragma once

#include "BaseWidget.h"
#include "RecordList.h"

#include <QVector>

class FormGridRecordResultList;
class FormGridUnit;
class GridPixmapLabel;
class QGridLayout;
class QTimer;
class VideoSubWinFactory;

// Grid playback: one channel's recording as twelve pictures of time slices
// (two hours, ten minutes or one minute each) over the grid record list.
// All pictures come from one record stream opened in window 1; the other
// cells get single frames by grid locates. Cells fill one after another:
// each success or failure starts the next, until no cell waits. One step is
// outstanding at a time: only the answer of the cell last located counts
// (a second or late answer starts no second fill), and a locate or reopen
// that gets no answer within kAnswerTimeoutMs is tried again, at most
// kMaxOpensPerCell times for one cell. A reopen hands window 1 a new
// player, which loses window 1's own picture: that cell is then filled
// again once every other cell is done. A double-
// click zooms into a cell, the list's return button zooms out, a cell's
// locate button leaves for normal playback there. GUI thread only.
class FormGridWidget : public BaseWidget
{
    Q_OBJECT

public:
    // Opens of the stream one waiting cell gets before it shows the error.
    static constexpr int kMaxOpensPerCell = 3;
    // How long a locate or a reopen may go without an answer.
    static constexpr int kAnswerTimeoutMs = 10000;

    explicit FormGridWidget(QWidget *parent = nullptr);
    ~FormGridWidget() override;

    void initForm() override;
    void doBeforeWidgetClose() override;
    void startGridPlayback(quint32 time, const QString &channelUid);
    // The start of the cell's slice; 0 for an id outside 1..12.
    quint32 getUnitBeginTime(int winId) const;
    int gridType() const { return m_nGridType; }
    VideoSubWinFactory *factory() const { return m_pVideoSubWinFactory; }
    FormGridRecordResultList *recordList() const { return m_pRecordList; }
    const QVector<FormGridUnit *> &units() const { return m_vecGridUnit; }
    quint32 streamBegin() const { return m_ulStreamBegin; }
    quint32 streamEnd() const { return m_ulStreamEnd; }
    // kAnswerTimeoutMs unless changed (tests).
    void setAnswerTimeout(int ms);

    // The picture time of a slice [begin, end) in the segments: the first
    // recorded second at or after begin + 3; 0 (and segment 0, 0) when the
    // slice holds none.
    static quint32 pictureTime(quint32 begin, quint32 end, const QVector<RecordList> &segments,
        quint32 &segmentBegin, quint32 &segmentEnd);

signals:
    void dragTime(const int &winId, const unsigned long &time, const unsigned long &begin, const unsigned long &end);
    void showtime(const unsigned long &time);
    void dateChanged(const QDate &date);
    void locateTime(const unsigned long &time);
    void queryError(const QString &text, const QString &channelUid);
    void locate(const int &winId);

public slots:
    void slot_updateGridType(const int &p_nType);
    void slot_selectItem(const int &p_nId);
    void slot_doubleClickItem(const int &p_nId);
    void slot_reloaddingPixmap();
    void slot_play(const unsigned long &p_nCurrTime, const unsigned long &p_nBeginTime,
        const unsigned long &p_nEndTime, const bool &p_bWriteLog);
    void slot_stop();
    void slot_updateCurTime(const unsigned long &p_nTime);
    void slot_addRecordList(const unsigned long &p_ulCurTime, const QVector<RecordList> &p_vecRecordList);
    void slot_happenError(const int &p_nError);
    void slot_queryError(const QString &p_strError, const QString &p_strChannelUid);

private:
    enum class ZoomForm { In, Out };
    void layOut(quint32 time, ZoomForm form = ZoomForm::In);
    void writeCells(quint32 firstStart, quint32 cellLength, bool withMinutes);
    void resetGrid();
    GridPixmapLabel *windowOf(FormGridUnit *unit) const;
    FormGridUnit *unitOf(const QObject *window) const;
    void streamFailed(int code);
    void streamPlaying();
    void locateAnswered(FormGridUnit *unit, bool success, int code);
    void answerTimedOut();
    void giveUp(FormGridUnit *unit, int code);
    void clearOutstanding();

    int m_nGridType = 2;
    quint32 m_ulStreamBegin = 0;
    quint32 m_ulStreamEnd = 0;
    VideoSubWinFactory *m_pVideoSubWinFactory;
    QVector<FormGridUnit *> m_vecGridUnit;
    QVector<RecordList> m_vecRecordList;
    QGridLayout *m_pGridLayout = nullptr;
    FormGridRecordResultList *m_pRecordList = nullptr;
    int countFailure(FormGridUnit *unit);

    // The cell whose picture waits for the reopened stream.
    FormGridUnit *m_pReopenUnit = nullptr;
    // The reopen is on its way: asking for the new stream serves events, and
    // a report of window 1's stream that comes meanwhile is the old one's.
    bool m_bReopenSending = false;
    // The cell whose picture failed to come (failed opens, unanswered
    // locates), and how often.
    FormGridUnit *m_pFailingUnit = nullptr;
    int m_nFailures = 0;
    // The cell whose locate answer is awaited (null: none).
    FormGridUnit *m_pLocateUnit = nullptr;
    // Window 1's cell lost its picture to a reopen and waits to be filled
    // after the others.
    bool m_bFirstCellLast = false;
    bool m_bFirstCellShown = false;
    QTimer *m_pAnswerTimer = nullptr;
};
