#pragma once

#include "PemqPlayerSDK.h"

#include <functional>

class EncodedClip;

// What decoding a clip costs libavcodec alone, on one thread, with nothing
// around it: the figure the player library and the media engine are held
// against. CPU milliseconds per frame of the calling thread's process.
class RawDecodeCost
{
public:
    // The clip decoded straight through, as fast as it goes.
    static double straightMs(const EncodedClip &clip);
    // `streams` decoders fed as live streams arrive: every 40 ms one frame
    // of each, for `seconds`. Between two frames of a stream the others run,
    // so each decoder starts with its state out of the caches, as in a grid.
    static double pacedMs(const EncodedClip &clip, int streams, int seconds);
    // Hands feed one frame of each of `streams` streams every 40 ms, for
    // `seconds`; the process's CPU milliseconds per frame handed over.
    static double feedAsLive(const EncodedClip &clip, int streams, int seconds,
        const std::function<void(int stream, const ST_AVFrameData &record)> &feed);
};
