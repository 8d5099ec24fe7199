#pragma once

#include "RecordSegments.h"

#include <QObject>

// The record segments of one playback window and the segment it plays.
// For a requested time it decides: locate inside the playing segment, open
// the segment that holds the time, or stop. GUI thread only.
class OperatorRecordTime : public QObject
{
    Q_OBJECT

public:
    OperatorRecordTime() = default;

    // Snaps time to the merged segments of the grid in the play direction,
    // then emits locateTime (inside the current segment, when emitLocate),
    // play (inside another own segment) or stop (outside them all).
    void locate(bool emitLocate, bool forward, bool writeLog, quint32 time, const RecordSegments &merged);
    bool contains(quint32 time) const;
    void reset();
    void setSegments(const RecordSegments &segments) { m_vecSegments = segments; }
    quint32 beginSegment() const { return m_nBeginSegment; }
    quint32 endSegment() const { return m_nEndSegment; }

    // The time forward or reverse play continues from.
    static quint32 snap(quint32 time, bool forward, const RecordSegments &merged);

signals:
    void locateTime(const unsigned long &time, const unsigned long &begin, const unsigned long &end);
    void play(const unsigned long &time, const unsigned long &begin, const unsigned long &end, const bool &writeLog);
    void stop();

private:
    quint32 m_nBeginSegment = 0;
    quint32 m_nEndSegment = 0;
    RecordSegments m_vecSegments;
};
