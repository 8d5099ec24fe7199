#pragma once

#include "FrameStamper.h"
#include "MediaFrame.h"
#include "PlaybackClock.h"
#include "StreamEncoder.h"
#include "StreamPictureRenderer.h"

#include <QMutex>

// One viewer's record stream: the playback clock's frames drawn, encoded and
// stamped. Frames at a key position are encoded as key frames, so every seek
// and every key-frames-only speed starts cleanly. next() runs on the stream's
// sender thread; control() may come from any thread.
class RecordStream
{
public:
    struct Next {
        PlaybackClock::Step step = PlaybackClock::Step::End;
        MediaFrame frame;
        int64_t delayUs = 0; // wait this long after sending the frame
    };

    RecordStream(const QString &channelName, int streamId, const StreamProfile &profile,
        const QVector<RecordSegment> &segments, const QDateTime &rangeBegin, const QDateTime &rangeEnd,
        bool isDownload);

    // 0, or PlaybackClock::kRangeWithoutRecords.
    int open(const QDateTime &playRecordTime);
    int control(int code, const QString &playRecordTime, int speedCode);
    Next next();

private:
    const StreamProfile m_profile;
    const StreamPictureRenderer m_renderer;
    StreamEncoder m_encoder;
    FrameStamper m_stamper;
    QMutex m_mutex; // guards m_clock and m_isKeyOwed between control() and next()
    PlaybackClock m_clock;
    bool m_isKeyOwed = true;
};
