#pragma once

#include <QPair>
#include <QVector>
#include <QtGlobal>

// Seconds of TimeConvert (dateTimeToSeconds): begin and end, both included.
using RecordSegment = QPair<quint32, quint32>;
// Ascending, disjoint and never touching: between two segments lies at
// least one second without records.
using RecordSegments = QVector<RecordSegment>;

// Inserts the segment, merging it with every segment it overlaps or touches.
// A segment whose end lies before its begin is not inserted.
void insertRecordSegment(const RecordSegment &segment, RecordSegments &segments);

// Where forward play continues after a piece that ended at end: 0 when the
// second after it is recorded or nothing follows, else the begin of the next
// segment.
quint32 forwardSkipTarget(quint32 end, const RecordSegments &merged);

// Where reverse play continues after a piece that began at begin: walking
// from the last segment, the first one that begins at or before begin - 1
// decides: 0 when begin - 1 lies inside it, else its end. 0 when none does.
quint32 reverseSkipTarget(quint32 begin, const RecordSegments &merged);

// Whether a second lies inside one of the segments.
bool segmentsContain(const RecordSegments &segments, quint32 time);
