#pragma once

#include "RecordInfoBySegment.h"

#include <QGraphicsRectItem>
#include <QVector>

class QGraphicsScene;
class RecordBarTextItem;

// One row of the time bar: a channel's recorded segments as coloured spans
// over three list widths (-W..2W), so the visible middle third can scroll a
// whole width either way by moving the row, without repainting. While the
// operator marks a range it draws the range growing from its anchor to the
// shown time; marked ranges show the recorded parts inside them
// highlighted. Times are TimeConvert second counts. GUI thread only.
class RecordBar : public QGraphicsRectItem
{
public:
    // The label goes into the scene as an item of its own (the scene owns
    // it).
    explicit RecordBar(QGraphicsScene *scene, QGraphicsItem *parent = nullptr);

    static QColor colorOfType(int recordType);

    // Store only; the owner repaints when it needs to.
    void setCenterTime(quint32 center) { m_nCenter = center; }
    void setSpan(quint32 span) { m_nSpan = span; }
    void setOffset(int offset) { m_nOffset = offset; }
    void setAnchor(quint32 anchor) { m_nAnchor = anchor; }
    quint32 centerTime() const { return m_nCenter; }
    quint32 span() const { return m_nSpan; }
    int offset() const { return m_nOffset; }
    quint32 anchor() const { return m_nAnchor; }
    bool isSelecting() const { return m_bSelecting; }
    // The running selection: from the anchor to its end (the shown time when
    // it has none yet).
    void selectionRange(quint32 &begin, quint32 &end);

    // Copies the record and labels the row from the channel caches.
    void setRecordInfo(const RecordInfoBySegment &record);
    void updateRecordInfo(const RecordInfoBySegment &record);
    const RecordInfoBySegment &recordInfo() const { return m_record; }
    void refresh();
    // Hands a channel's answer to its bar, placed at the list's centre, span
    // and offset, and redraws every other bar.
    template <typename Bars>
    static void deliverRecordInfo(
        const Bars &bars, const RecordInfoBySegment &record, int offset, quint32 center, quint32 span)
    {
        for (RecordBar *bar : bars) {
            if (bar->recordInfo().channelUid == record.channelUid) {
                bar->setOffset(offset);
                bar->setCenterTime(center);
                bar->setSpan(span);
                bar->updateRecordInfo(record);
            } else {
                bar->refresh();
            }
        }
    }
    void clear();
    void setRect(qreal x, qreal y, qreal width, qreal height);
    void setLabelText(const QString &text);
    QString labelText() const;
    void setLabelColor(const QColor &color);
    RecordBarTextItem *label() const { return m_pLabel; }
    void setSelecting(bool on);
    bool appendCut(const RecordInfoBySegment &record);
    const QVector<RecordList> &cutList() const { return m_cuts; }
    const QVector<RecordList> &selectionRanges() const { return m_ranges; }
    const QVector<RecordList> &highlightedParts() const { return m_highlighted; }

    virtual int timeToX(quint32 time) const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    // A segment's times as seconds, read from its texts once when the
    // segments change rather than at every paint.
    struct SegmentSpan {
        quint32 begin = 0;
        quint32 end = 0;
        int recordType = 0;
    };
    static QVector<SegmentSpan> spansOf(const QVector<RecordList> &segments);
    void drawSegments(QPainter *painter, const QVector<SegmentSpan> &segments, bool highlight) const;
    void recomputeHighlighted();

    quint32 m_nCenter = 0;
    quint32 m_nSpan = 3600;
    int m_nOffset = 0;
    RecordInfoBySegment m_record;
    QVector<RecordList> m_ranges;
    QVector<RecordList> m_highlighted;
    QVector<SegmentSpan> m_recordSpans; // of m_record.segments
    QVector<SegmentSpan> m_highlightedSpans; // of m_highlighted
    QVector<RecordList> m_cuts;
    quint32 m_nAnchor = 0;
    quint32 m_nSelectionEnd = 0;
    bool m_bSelecting = false;
    RecordBarTextItem *m_pLabel;
};
