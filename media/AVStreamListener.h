#pragma once

#include "PemqPlayerSDK.h"

// What a stream source hands its frames, events and delivery ticks to: the
// stream worker. Frames and events arrive on the platform SDK's stream
// threads, ticks and isStopped on the worker's pool thread.
class AVStreamListener
{
public:
    virtual ~AVStreamListener() = default;

    // The frame and its data are valid during the call only.
    virtual void handleAVFrame(const ST_AVFrameData &frame) = 0;
    // A stream event: a negative code from the frame callback, or a socket
    // event (4: the connection closed).
    virtual void handleAVEvent(int code) = 0;
    // Every 100 ms of the delivery loop.
    virtual void handleTick() = 0;
    // True once the stream is to end; the delivery loop then returns.
    virtual bool isStopped() = 0;
};
