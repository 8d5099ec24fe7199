#include "PlaybackClock.h"

#include <cmath>

namespace {
constexpr int64_t kSecondUs = 1'000'000;

// Speed codes 0 to 8 play forward at 1/8 to 32 times, 9 to 13 in reverse at 2
// to 32 times; any other code plays forward at normal speed.
struct Speed {
    double magnitude;
    int direction;
};
Speed speedOf(int code)
{
    static const double kForward[] = { 0.125, 0.25, 0.5, 1, 2, 4, 8, 16, 32 };
    static const double kReverse[] = { 2, 4, 8, 16, 32 };
    if (code >= 0 && code <= 8)
        return { kForward[code], 1 };
    if (code >= 9 && code <= 13)
        return { kReverse[code - 9], -1 };
    return { 1, 1 };
}

int64_t toUs(const QDateTime &time)
{
    return recordtime::toMicroseconds(time);
}
} // namespace

PlaybackClock::PlaybackClock(const QVector<RecordSegment> &segments, const QDateTime &rangeBegin,
    const QDateTime &rangeEnd, int frameRate, bool isDownload)
    : m_rangeBeginUs(toUs(rangeBegin))
    , m_rangeEndUs(toUs(rangeEnd))
    , m_frameRate(frameRate > 0 ? frameRate : 25)
    , m_isDownload(isDownload)
{
    for (RecordSegment segment : segments) {
        segment.begin = qMax(segment.begin, rangeBegin);
        segment.end = qMin(segment.end, rangeEnd);
        if (segment.begin < segment.end)
            m_segments.append(segment);
    }
}

int PlaybackClock::open(const QDateTime &playRecordTime)
{
    if (m_segments.isEmpty())
        return kRangeWithoutRecords;
    seek(playRecordTime.isValid() ? playRecordTime
                                  : QDateTime::fromMSecsSinceEpoch(m_rangeBeginUs / 1000, Qt::UTC));
    return 0;
}

void PlaybackClock::seek(const QDateTime &time)
{
    // Whole seconds: the first frame after a seek is the key frame of the
    // second asked for.
    m_positionUs = secondUs(qBound(m_rangeBeginUs, toUs(time), m_rangeEndUs));
}

int64_t PlaybackClock::frameIntervalUs() const
{
    return kSecondUs / m_frameRate;
}

int64_t PlaybackClock::secondUs(int64_t positionUs) const
{
    return positionUs - positionUs % kSecondUs;
}

int PlaybackClock::control(int code, const QString &playRecordTime, int speedCode)
{
    const QDateTime time = recordtime::fromText(playRecordTime);
    switch (code) {
    case Pause:
        m_isPaused = true;
        m_stepsAsked = 0;
        return 0;
    case Continue:
        // Continue is normal play: forward at 1x, as the client's bar shows
        // it after play (a reversed or faster stream would contradict it).
        if (time.isValid())
            seek(time);
        else if (m_direction < 0)
            m_positionUs = secondUs(m_positionUs); // a turn starts on a key frame
        m_direction = 1;
        m_speed = 1.0;
        m_isPaused = false;
        return 0;
    case Locate:
    case Drag:
    case GridLocate:
        if (!time.isValid())
            return kUnsupportedControl;
        seek(time);
        return 0;
    case ForwardSpeed:
    case ReverseSpeed: {
        const Speed speed = speedOf(speedCode);
        if (speed.direction != m_direction)
            m_positionUs = secondUs(m_positionUs); // a turn starts on a key frame
        m_speed = speed.magnitude;
        m_direction = speed.direction;
        return 0;
    }
    case StepFrame:
    case StepFrameOther:
        m_isPaused = true; // a step while playing pauses first
        ++m_stepsAsked;
        return 0;
    default:
        return kUnsupportedControl;
    }
}

bool PlaybackClock::settleInSegment()
{
    if (m_direction > 0) {
        for (const RecordSegment &segment : m_segments) {
            const int64_t end = toUs(segment.end);
            if (m_positionUs < end) {
                const int64_t begin = toUs(segment.begin);
                if (m_positionUs < begin)
                    m_positionUs = begin % kSecondUs ? secondUs(begin) + kSecondUs : begin;
                return m_positionUs < end;
            }
        }
        return false;
    }
    for (int i = m_segments.size() - 1; i >= 0; --i) {
        const int64_t begin = toUs(m_segments.at(i).begin);
        if (m_positionUs >= begin) {
            const int64_t end = toUs(m_segments.at(i).end);
            if (m_positionUs >= end)
                m_positionUs = secondUs(end - 1);
            return m_positionUs >= begin;
        }
    }
    return false;
}

PlaybackClock::Next PlaybackClock::next()
{
    Next next;
    const bool isStep = m_isPaused && m_stepsAsked > 0;
    if (m_isPaused && !isStep) {
        next.step = Step::Wait;
        return next;
    }
    if (!settleInSegment()) {
        next.step = Step::End;
        return next;
    }
    const int64_t second = secondUs(m_positionUs);
    next.step = Step::Send;
    next.frame.second = QDateTime::fromMSecsSinceEpoch(second / 1000, Qt::UTC);
    next.frame.frameInSecond = int((m_positionUs - second) / frameIntervalUs());
    next.frame.timeStampUs = m_positionUs;
    next.frame.isKey = m_positionUs == second;

    const int64_t stepUs = isKeyFramesOnly() ? kSecondUs : frameIntervalUs();
    const int64_t advanceUs = m_direction > 0 ? stepUs : -stepUs;
    m_positionUs = isKeyFramesOnly() ? second + advanceUs : m_positionUs + advanceUs;
    // Frame times inside a second are whole multiples of the interval.
    if (!isKeyFramesOnly() && m_positionUs - secondUs(m_positionUs) > kSecondUs - frameIntervalUs())
        m_positionUs = secondUs(m_positionUs) + kSecondUs;

    if (isStep) {
        --m_stepsAsked;
        next.delayUs = 0;
    } else {
        next.delayUs = m_isDownload ? 0 : int64_t(std::llround(double(stepUs) / m_speed));
    }
    return next;
}
