/*
 * Chooses what a window does for a requested time: the time is first snapped to the grid's merged
 * segments, then looked up in the window's own. The segment found is remembered, with 0 and 0 for
 * none, so a later time inside it becomes a locate and not a new play.
 */
#include "OperatorRecordTime.h"

#include "PlaybackTime.h"

#include <QDebug>

quint32 OperatorRecordTime::snap(quint32 time, bool forward, const RecordSegments &merged)
{
    if (forward) {
        // Needs the segments in ascending order. The end counts as outside: with 100-200 and
        // 300-400, time 200 moves to 300.
        for (const RecordSegment &segment : merged) {
            if (segment.first > time)
                return segment.first;
            if (segment.first <= time && time < segment.second)
                return time;
        }
        return time;
    }
    for (int i = merged.size() - 1; i >= 0; --i) {
        const RecordSegment &segment = merged.at(i);
        if (segment.first < time && time <= segment.second)
            return time;
        // A piece shorter than two seconds cannot be played backwards.
        if (segment.second >= segment.first + 2 && segment.second < time)
            return segment.second - 2;
    }
    return time;
}

void OperatorRecordTime::locate(
    bool emitLocate, bool forward, bool writeLog, quint32 time, const RecordSegments &merged)
{
    time = snap(time, forward, merged);
    if (m_nBeginSegment != 0 && m_nEndSegment != 0 && m_nBeginSegment <= time && time <= m_nEndSegment) {
        if (emitLocate)
            emit locateTime(time, m_nBeginSegment, m_nEndSegment);
        return;
    }
    for (const RecordSegment &segment : qAsConst(m_vecSegments)) {
        if (segment.first <= time && time <= segment.second) {
            // Stored before play goes out, so its receivers already read the new segment.
            m_nBeginSegment = segment.first;
            m_nEndSegment = segment.second;
            qInfo().noquote() << "++++++++++play, nCurrTime = " + playbacktime::toText(time)
                    + ", BeginSegment = " + playbacktime::toText(segment.first)
                    + ", EndSegment = " + playbacktime::toText(segment.second);
            emit play(time, segment.first, segment.second, writeLog);
            return;
        }
    }
    m_nBeginSegment = 0;
    m_nEndSegment = 0;
    emit stop();
}

bool OperatorRecordTime::contains(quint32 time) const
{
    // With no current segment both ends are 0 and only time 0 passes.
    return m_nBeginSegment <= time && time <= m_nEndSegment;
}

void OperatorRecordTime::reset()
{
    m_nBeginSegment = 0;
    m_nEndSegment = 0;
    m_vecSegments.clear();
}
