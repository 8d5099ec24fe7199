/*
 * Turns one viewer's playback position into finished media frames. The clock decides the next step
 * and its delay; a frame to send is then drawn, encoded and stamped in that order. open and
 * control change the clock under the mutex, and next holds it just for the clock step, so a
 * control call does not wait for a picture to be encoded.
 */
#include "RecordStream.h"

RecordStream::RecordStream(const QString &channelName, int streamId, const StreamProfile &profile,
    const QVector<RecordSegment> &segments, const QDateTime &rangeBegin, const QDateTime &rangeEnd,
    bool isDownload)
    : m_profile(profile)
    , m_renderer(profile.size, channelName, streamId)
    , m_encoder(profile)
    , m_stamper(profile)
    , m_clock(segments, rangeBegin, rangeEnd, profile.frameRate, isDownload)
{
}

int RecordStream::open(const QDateTime &playRecordTime)
{
    QMutexLocker lock(&m_mutex);
    return m_clock.open(playRecordTime);
}

int RecordStream::control(int code, const QString &playRecordTime, int speedCode)
{
    QMutexLocker lock(&m_mutex);
    const int result = m_clock.control(code, playRecordTime, speedCode);
    // After a seek or a change of direction the picture must restart cleanly.
    if (result == 0 && code != PlaybackClock::Pause)
        m_isKeyOwed = true;
    return result;
}

RecordStream::Next RecordStream::next()
{
    Next next;
    PlaybackClock::Next step;
    bool isKeyForced;
    {
        QMutexLocker lock(&m_mutex);
        step = m_clock.next();
        // A step that sends nothing leaves the owed key frame standing for the next picture.
        if (step.step == PlaybackClock::Step::Send) {
            isKeyForced = step.frame.isKey || m_clock.isKeyFramesOnly() || m_isKeyOwed;
            m_isKeyOwed = false;
        } else {
            isKeyForced = false;
        }
    }
    next.step = step.step;
    next.delayUs = step.delayUs;
    if (step.step != PlaybackClock::Step::Send)
        return next;
    const QImage picture
        = m_renderer.render(step.frame.second, step.frame.frameInSecond, m_profile.frameRate);
    const StreamEncoder::Packet packet = m_encoder.encode(picture, isKeyForced);
    // The key flag comes from the encoder's packet, not from the request, so the stamper is told
    // what was really encoded.
    next.frame = m_stamper.stamp(packet.data, packet.isKey, step.frame.timeStampUs);
    return next;
}
