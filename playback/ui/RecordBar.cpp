/*
 * Keeps one channel's recorded segments and the operator's marked ranges, and paints both along a
 * time axis centred on the shown time. Segment texts are turned into second counts when a record
 * arrives, so painting only compares numbers and maps them to pixels with timeToX. Marked ranges
 * are intersected with the segments to give the highlighted parts, which are painted over the
 * plain ones. Centre, span and offset come from outside and steer both the mapping and the choice
 * of segments worth drawing.
 */
#include "RecordBar.h"

#include "KptClient.h"
#include "PlaybackTime.h"
#include "RecordBarTextItem.h"

#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace {
const QColor kHighlight(53, 188, 218);
}

RecordBar::RecordBar(QGraphicsScene *scene, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
    , m_pLabel(new RecordBarTextItem)
{
    if (scene)
        scene->addItem(m_pLabel);
    // The base-class call sets the rectangle alone; this class's own setRect would also move the
    // label.
    QGraphicsRectItem::setRect(0, 0, 2000, 20);
    setPen(Qt::NoPen);
}

QColor RecordBar::colorOfType(int recordType)
{
    switch (recordType) {
    case 1:
        return QColor(0, 255, 0);
    case 2:
        return QColor(240, 64, 64);
    case 3:
        return QColor(252, 233, 20);
    default:
        return QColor(48, 80, 248);
    }
}

void RecordBar::selectionRange(quint32 &begin, quint32 &end)
{
    begin = m_nAnchor;
    // Zero stands for "no end yet". The centre is then stored, not just returned, so later calls
    // give the same end until setSelecting(false) or clear changes it.
    if (m_nSelectionEnd == 0)
        m_nSelectionEnd = m_nCenter;
    end = m_nSelectionEnd;
}

void RecordBar::setRecordInfo(const RecordInfoBySegment &record)
{
    m_record = record;
    m_recordSpans = spansOf(m_record.segments);
    // With a blank uid or an unknown channel the record is still stored, and the label keeps its
    // old text.
    const QString uid = record.channelUid.trimmed();
    if (uid.isEmpty())
        return;
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelByUid(uid.toStdString());
    if (!channel)
        return;
    QString name = QString::fromStdString(channel->get_channel_name());
    const OstrelDevice *device = client->getDevicesById(channel->get_device_id());
    if (!device) {
        setLabelText(name);
        return;
    }
    if (client->isNamedByDevice(*device))
        name = QString::fromStdString(device->get_device_name());
    setLabelText(QString::fromStdString(device->get_device_ip()) + QLatin1Char('-') + name);
}

void RecordBar::updateRecordInfo(const RecordInfoBySegment &record)
{
    m_record = record;
    m_recordSpans = spansOf(m_record.segments);
    // Without marked ranges there are no highlighted parts to bring up to date.
    if (!m_ranges.isEmpty())
        recomputeHighlighted();
    update();
}

void RecordBar::refresh()
{
    if (!m_ranges.isEmpty())
        recomputeHighlighted();
    update();
}

// Drops the marked ranges, their highlighted parts and the cuts, but keeps the record, the label
// and the time position. A zero anchor also tells paint that no range is running.
void RecordBar::clear()
{
    m_bSelecting = false;
    m_ranges.clear();
    m_highlighted.clear();
    m_highlightedSpans.clear();
    m_cuts.clear();
    m_nAnchor = 0;
    m_nSelectionEnd = 0;
    update();
}

void RecordBar::setRect(qreal x, qreal y, qreal width, qreal height)
{
    QGraphicsRectItem::setRect(x, y, width, height);
    m_pLabel->placeAt(QRectF(x, y, width, height));
    if (!m_pLabel->text().isEmpty())
        m_pLabel->setRowText(m_pLabel->text(), rect());
}

void RecordBar::setLabelText(const QString &text)
{
    m_pLabel->setRowText(text, rect());
}

QString RecordBar::labelText() const
{
    return m_pLabel->text();
}

// The colour lasts until the next setLabelText, or setRect with a label present, because
// setRowText turns the text white again.
void RecordBar::setLabelColor(const QColor &color)
{
    m_pLabel->setLabelColor(color);
}

// Starting takes the centre as the anchor, and stopping takes it as the end, so setCenterTime has
// to come first in both cases. Marking backwards works too: anchor 5000 and centre 4000 are
// swapped into the range 4000 to 5000.
void RecordBar::setSelecting(bool on)
{
    m_bSelecting = on;
    if (on) {
        m_nAnchor = m_nCenter;
        // The growing range repaints on every move.
        setCacheMode(QGraphicsItem::NoCache);
        return;
    }
    m_nSelectionEnd = m_nCenter;
    if (m_nSelectionEnd < m_nAnchor)
        std::swap(m_nSelectionEnd, m_nAnchor);
    if (m_nSelectionEnd == m_nAnchor)
        return;
    RecordList range;
    range.beginTime = playbacktime::toText(m_nAnchor);
    range.endTime = playbacktime::toText(m_nSelectionEnd);
    m_ranges.append(range);
    recomputeHighlighted();
    // The row is now drawn from a cached picture, so later changes to its data need update() to
    // show.
    setCacheMode(QGraphicsItem::ItemCoordinateCache);
}

// Cuts pile up over several calls until clear, without a check for duplicates. The result tells
// whether this record brought any segments.
bool RecordBar::appendCut(const RecordInfoBySegment &record)
{
    m_cuts += record.segments;
    return !record.segments.isEmpty();
}

// Maps a time to a pixel, with the visible span starting at 0 when the offset is 0. For width
// 3000, span 3600 and centre 10000, one pixel is 3.6 seconds and the base is 8200, so 10000 lands
// on 500 and 6400 on -500. The span must not be zero, since it ends up in the divisor.
int RecordBar::timeToX(quint32 time) const
{
    const double perPixel = double(m_nSpan) * 3.0 / rect().width();
    const quint32 base = m_nCenter - m_nSpan / 2;
    // The times are unsigned, so the smaller is taken from the larger and the sign is put back
    // afterwards.
    double d = (time >= base ? double(time - base) : double(base - time)) / perPixel;
    if (time < base)
        d = -d;
    return int(std::trunc(d)) - m_nOffset;
}

void RecordBar::recomputeHighlighted()
{
    m_highlighted.clear();
    for (const RecordList &segment : qAsConst(m_record.segments)) {
        const quint32 b = playbacktime::fromText(segment.beginTime);
        const quint32 e = playbacktime::fromText(segment.endTime);
        for (const RecordList &range : qAsConst(m_ranges)) {
            const quint32 sb = playbacktime::fromText(range.beginTime);
            const quint32 se = playbacktime::fromText(range.endTime);
            // Strict comparisons leave out ranges that merely touch. Segment 100 to 200 with range
            // 150 to 300 gives 150 to 200, but with range 200 to 300 it gives nothing.
            if (b < se && sb < e) {
                RecordList part;
                part.beginTime = playbacktime::toText(qMax(b, sb));
                part.endTime = playbacktime::toText(qMin(e, se));
                m_highlighted.append(part);
            }
        }
    }
    m_highlightedSpans = spansOf(m_highlighted);
}

QVector<RecordBar::SegmentSpan> RecordBar::spansOf(const QVector<RecordList> &segments)
{
    QVector<SegmentSpan> spans;
    spans.reserve(segments.size());
    for (const RecordList &segment : segments) {
        SegmentSpan span;
        span.begin = playbacktime::fromText(segment.beginTime);
        span.end = playbacktime::fromText(segment.endTime);
        span.recordType = segment.recordType;
        spans.append(span);
    }
    return spans;
}

void RecordBar::drawSegments(QPainter *painter, const QVector<SegmentSpan> &segments, bool highlight) const
{
    if (segments.isEmpty())
        return;
    // While marking, only the visible span is considered, as the row repaints on every move.
    // Otherwise all three widths are: span 3600 reaches 5400 seconds to each side of the centre.
    // The centre must be at least this large, because the subtraction below is unsigned.
    const quint32 half = m_bSelecting ? m_nSpan / 2 : m_nSpan * 3 / 2;
    const quint32 first = m_nCenter - half;
    const quint32 last = m_nCenter + half;
    const QRectF row = rect();
    for (const SegmentSpan &segment : segments) {
        const quint32 b = segment.begin;
        const quint32 e = segment.end;
        if (e < first || b > last)
            continue;
        const int x1 = timeToX(b);
        const int x2 = timeToX(e);
        painter->fillRect(QRectF(x1 - 1, row.top(), x2 - x1, row.height()),
            highlight ? kHighlight : colorOfType(segment.recordType));
    }
}

void RecordBar::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    drawSegments(painter, m_recordSpans, false);
    drawSegments(painter, m_highlightedSpans, true);
    // The running range is built afresh for each paint and is not stored. The operator may have
    // moved to either side of the anchor, hence the minimum and maximum.
    if (m_bSelecting && m_nAnchor != 0) {
        RecordList running;
        running.beginTime = playbacktime::toText(qMin(m_nAnchor, m_nCenter));
        running.endTime = playbacktime::toText(qMax(m_nAnchor, m_nCenter));
        drawSegments(painter, spansOf({ running }), true);
    }
}
