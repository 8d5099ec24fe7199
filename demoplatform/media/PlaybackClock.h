#pragma once

#include "RecordSegment.h"

#include <QString>

// The time line of one record stream: which frame comes next, whether it is
// a key frame, and how long to wait before sending it. Frames exist only
// inside the record segments; gaps are skipped. Controlled by the playback
// codes that the client sends. Not locked: the stream's sender owns it and
// applies control codes between frames.
class PlaybackClock
{
public:
    // Playback control codes.
    enum Code {
        Pause = 12,
        Continue = 13,
        Locate = 14,
        Drag = 15,
        ForwardSpeed = 16,
        ReverseSpeed = 17,
        StepFrame = 18,
        StepFrameOther = 19,
        GridLocate = 20,
    };
    static constexpr int kRangeWithoutRecords = -5021;
    static constexpr int kUnsupportedControl = -7009;

    struct Frame {
        QDateTime second; // the whole second the frame lies in
        int frameInSecond = 0;
        int64_t timeStampUs = 0;
        bool isKey = false;
    };
    enum class Step {
        Send, // send frame, then wait delayUs before asking again
        Wait, // paused: nothing to send until a control code comes
        End, // the end (or, in reverse, the start) of the range
    };
    struct Next {
        Step step = Step::End;
        Frame frame;
        int64_t delayUs = 0;
    };

    // segments: the channel's segments overlapping the range, ascending.
    PlaybackClock(const QVector<RecordSegment> &segments, const QDateTime &rangeBegin,
        const QDateTime &rangeEnd, int frameRate, bool isDownload);

    // Places the clock at the play-record time (the range's start when it is
    // invalid). kRangeWithoutRecords when no segment overlaps the range.
    int open(const QDateTime &playRecordTime);
    // Applies one control code; 0, or kUnsupportedControl.
    int control(int code, const QString &playRecordTime, int speedCode);
    // The next frame; advances the clock past it.
    Next next();

    bool isPaused() const { return m_isPaused; }
    bool isReverse() const { return m_direction < 0; }
    double speed() const { return m_speed; }
    bool isKeyFramesOnly() const { return m_direction < 0 || m_speed > 4.0; }

private:
    int64_t frameIntervalUs() const;
    int64_t secondUs(int64_t positionUs) const;
    // Moves the position into a segment in the current direction; false when none is left.
    bool settleInSegment();
    void seek(const QDateTime &time);

    QVector<RecordSegment> m_segments; // clipped to the range
    const int64_t m_rangeBeginUs;
    const int64_t m_rangeEndUs;
    const int m_frameRate;
    const bool m_isDownload;
    int64_t m_positionUs = 0;
    int m_direction = 1;
    double m_speed = 1.0;
    bool m_isPaused = false;
    int m_stepsAsked = 0;
};
