#include "FrameStamper.h"

FrameStamper::FrameStamper(const StreamProfile &profile)
    : m_profile(profile)
{
}

MediaFrame FrameStamper::stamp(const QByteArray &data, bool isKey, int64_t timeStampUs)
{
    ++m_frameCount;
    m_sequenceId
        += (m_profile.sequenceJumpEvery > 0 && m_frameCount % m_profile.sequenceJumpEvery == 0) ? 11 : 1;
    MediaFrame frame;
    frame.data = data;
    frame.isKey = isKey && m_profile.hasKeyFrames;
    frame.timeStampUs = timeStampUs;
    frame.sequenceId = m_sequenceId;
    frame.frameRate = m_profile.statedFrameRate == StreamProfile::kFrameRateAsIs ? m_profile.frameRate
                                                                                 : m_profile.statedFrameRate;
    frame.isHevc = m_profile.codec == StreamProfile::Codec::H265;
    frame.width = m_profile.size.width();
    frame.height = m_profile.size.height();
    return frame;
}
