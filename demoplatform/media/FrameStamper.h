#pragma once

#include "MediaFrame.h"
#include "StreamProfile.h"

// Numbers a stream's frames and marks them as its profile says: sequence ids
// counting from 1 (with the profile's periodic jump of 11), the stated frame
// rate, key-frame marks unless the stream has none. One per viewer's stream.
class FrameStamper
{
public:
    explicit FrameStamper(const StreamProfile &profile);

    MediaFrame stamp(const QByteArray &data, bool isKey, int64_t timeStampUs);

private:
    const StreamProfile m_profile;
    int m_frameCount = 0;
    int m_sequenceId = 0;
};
