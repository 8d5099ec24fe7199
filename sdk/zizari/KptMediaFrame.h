#pragma once

// The SDK's frame record, as the stream callbacks hand it over, and its
// conversion to and from the player library's record.

#include "PemqPlayerSDK.h"

#include <cstdint>

// One frame of a live or record stream, or one stream event. Laid out for
// 64-bit builds (the data pointer naturally aligned); read it by field name.
// A negative sequenceId marks a stream event: the value is the event code and
// the record carries no frame. The data belongs to the SDK and is valid only
// during the callback.
struct ST_SDKAVFrameInfo {
    int32_t streamFormat;
    int32_t mediaType; // 1 video, 2 audio
    int32_t codecType; // 1 H.264, 2 H.265, 101 G.711 µ-law, 102 G.711 A-law
    int32_t channelNo;
    int32_t sequenceId; // negative: a stream event code
    int32_t frameType; // 1 key frame
    int64_t timeStampUs; // microseconds since 1970
    int32_t frameRate; // as the device states it: 0 or -1 from some devices
    int32_t width;
    int32_t height;
    int32_t sampleRate;
    int32_t audioChannels;
    const uint8_t *data;
    int32_t dataLength;
};

// Frames in: the SDK's record as the player library takes it.
ST_AVFrameData toPlayerFrame(const ST_SDKAVFrameInfo &frame);
// Talk frames out: the player library's record as the SDK sends it.
ST_SDKAVFrameInfo toSdkFrame(const ST_AVFrameData &frame);
