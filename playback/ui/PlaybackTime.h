#pragma once

#include <QString>
#include <QtGlobal>

class QDate;

// Second counts of TimeConvert and the time texts the platform exchanges
// ("yyyy-MM-dd HH:mm:ss"). Safe on any thread.
namespace playbacktime {

QString toText(quint32 seconds);
// 0 for a text that is not a valid time.
quint32 fromText(const QString &text);
// The wall clock's local fields now, as a second count.
quint32 now();
// 00:00:00 of the date.
quint32 dayStart(const QDate &date);
// Span / 300 + 7, limited to 3..3600: the segment granularity asked for a
// span of span seconds.
int granularityOf(quint32 span);

} // namespace playbacktime
