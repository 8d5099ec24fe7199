#pragma once

#include "RecordSegment.h"

#include <QString>

// Makes a channel's record segments of one day from its plan, the same ones
// at every call: a day's segments depend only on the channel uid, the day,
// the plan and, for the last days, how far "now" has come.
class RecordSegmentGenerator
{
public:
    static QVector<RecordSegment> segmentsOn(
        const QString &channelUid, const RecordPlan &plan, const QDate &day, const QDateTime &now);

private:
    static QVector<RecordSegment> mixedDay(const QString &channelUid, const QDate &day);
    static QVector<RecordSegment> continuousDay(
        const QString &channelUid, const QDate &day, const QDateTime &now);
};
