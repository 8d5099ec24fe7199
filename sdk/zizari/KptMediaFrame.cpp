/*
 * Copies frame records field by field in both directions, without converting units or codes. Only
 * the data pointer is copied, so a result must not outlive the buffer its source points to. Event
 * records with a negative sequenceId pass through unchanged.
 */
#include "KptMediaFrame.h"

ST_AVFrameData toPlayerFrame(const ST_SDKAVFrameInfo &frame)
{
    ST_AVFrameData out {};
    out.streamFormat = frame.streamFormat;
    out.mediaType = frame.mediaType;
    out.codecType = frame.codecType;
    out.channelNo = frame.channelNo;
    out.sequenceId = frame.sequenceId;
    out.frameType = frame.frameType;
    out.timeStampUs = frame.timeStampUs;
    out.data = frame.data;
    out.dataLength = frame.dataLength;
    out.frameRate = frame.frameRate;
    out.width = frame.width;
    // The SDK's record has no such field; audio frames get 1 as well.
    out.decodeFlag = 1;
    out.height = frame.height;
    out.sampleRate = frame.sampleRate;
    out.isVideo = frame.mediaType == PEMQ_MEDIA_VIDEO ? 1 : 0;
    out.audioChannels = frame.audioChannels;
    return out;
}

// decodeFlag and isVideo have no counterpart and are dropped; mediaType still tells video from
// audio.
ST_SDKAVFrameInfo toSdkFrame(const ST_AVFrameData &frame)
{
    ST_SDKAVFrameInfo out {};
    out.streamFormat = frame.streamFormat;
    out.mediaType = frame.mediaType;
    out.codecType = frame.codecType;
    out.channelNo = frame.channelNo;
    out.sequenceId = frame.sequenceId;
    out.frameType = frame.frameType;
    out.timeStampUs = frame.timeStampUs;
    out.frameRate = frame.frameRate;
    out.width = frame.width;
    out.height = frame.height;
    out.sampleRate = frame.sampleRate;
    out.audioChannels = frame.audioChannels;
    out.data = frame.data;
    out.dataLength = frame.dataLength;
    return out;
}
