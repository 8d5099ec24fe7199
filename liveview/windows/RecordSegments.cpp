/*
 * Keeps recorded seconds as a sorted list of inclusive ranges and finds where play jumps across
 * the gaps between them. Insertion looks for the first range the new one can precede, touch or
 * overlap; both skip searches rely on the order it leaves. An answer of 0 means that there is no
 * jump.
 */
#include "RecordSegments.h"

void insertRecordSegment(const RecordSegment &segment, RecordSegments &segments)
{
    const quint32 a = segment.first;
    const quint32 b = segment.second;
    if (b < a)
        return;
    for (int i = 0; i < segments.size(); ++i) {
        RecordSegment &p = segments[i];
        if (b < p.first) {
            if (quint64(b) + 1 == p.first)
                p.first = a;
            else
                segments.insert(i, segment);
            return;
        }
        if (b <= p.second) {
            if (a < p.first)
                p.first = a;
            return;
        }
        // With p = (10, 20), a = 21 touches and merges, while a = 22 leaves second 21 free and
        // moves on.
        if (quint64(a) > quint64(p.second) + 1)
            continue;
        // Overlaps or touches the end of p: p grows and swallows what follows.
        if (a < p.first)
            p.first = a;
        p.second = b;
        // Inserting (15, 29) into (10, 20), (30, 40) first gives (10, 29); 29 + 1 meets 30, so
        // (10, 40) remains.
        while (i + 1 < segments.size()) {
            const RecordSegment q = segments.at(i + 1);
            if (b < q.first) {
                if (quint64(b) + 1 == q.first) {
                    segments[i].second = q.second;
                    segments.remove(i + 1);
                }
                return;
            }
            if (b <= q.second) {
                segments[i].second = q.second;
                segments.remove(i + 1);
                return;
            }
            segments.remove(i + 1);
        }
        return;
    }
    segments.append(segment);
}

quint32 forwardSkipTarget(quint32 end, const RecordSegments &merged)
{
    // In 64 bits the largest end does not wrap to 0.
    const quint64 t = quint64(end) + 1;
    for (const RecordSegment &segment : merged) {
        if (segment.second < t)
            continue;
        return segment.first <= t ? 0 : segment.first;
    }
    return 0;
}

quint32 reverseSkipTarget(quint32 begin, const RecordSegments &merged)
{
    if (begin == 0)
        return 0;
    // The check for 0 above keeps this from wrapping.
    const quint32 t = begin - 1;
    for (int i = merged.size() - 1; i >= 0; --i) {
        const RecordSegment &segment = merged.at(i);
        if (segment.first > t)
            continue;
        return t <= segment.second ? 0 : segment.second;
    }
    return 0;
}

bool segmentsContain(const RecordSegments &segments, quint32 time)
{
    for (const RecordSegment &segment : segments) {
        if (time >= segment.first && time <= segment.second)
            return true;
    }
    return false;
}
