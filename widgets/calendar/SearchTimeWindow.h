#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>

class QDateTimeEdit;

// The time range of a search page, held by its start and end edits: at most
// 28 days apart (changing one edit moves the other) and never beyond
// tomorrow. Until the operator changes an edit the range is "the last day"
// and follows the clock: refresh(), called as a search starts, moves it to
// end at that moment, so that a page left open for hours still finds the
// latest snapshots. reset() goes back to that range. GUI thread only.
class SearchTimeWindow : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxDays = 28;

    SearchTimeWindow(QDateTimeEdit *start, QDateTimeEdit *end, QObject *parent);

    // The last day up to now, following the clock again.
    void reset();
    // Before a search: a range that follows the clock ends now.
    void refresh();
    bool isFollowingClock() const { return m_isFollowingClock; }

    // Test seam: the clock the range follows.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    void adjust(const QDateTime &changed);
    void setRange(const QDateTime &start, const QDateTime &end);
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    QPointer<QDateTimeEdit> m_start;
    QPointer<QDateTimeEdit> m_end;
    std::function<QDateTime()> m_clock;
    bool m_isFollowingClock = true;
    bool m_isSetting = false; // the edits change by this class, not by the operator
};
