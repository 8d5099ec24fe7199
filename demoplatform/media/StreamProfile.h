#pragma once

#include <QSize>

// What one stream of one channel looks like: picture size, frame rate and
// codec, with the fixture's options for the odd streams the client must cope
// with.
struct StreamProfile {
    enum class Codec { H264, H265 };

    QSize size { 1280, 720 };
    int frameRate = 25;
    Codec codec = Codec::H264;
    // Filler data appended to every frame up to this bit rate; 0: none.
    int fillerBitRateKbps = 0;

    // Oddities of some devices, from the fixture:
    // the frame rate the frames state (0 or -1 from some devices); kFrameRateAsIs: the real one.
    static constexpr int kFrameRateAsIs = -1000;
    int statedFrameRate = kFrameRateAsIs;
    // false: no frame is marked as a key frame.
    bool hasKeyFrames = true;
    // Every this many frames the sequence id jumps by 11; 0: never.
    int sequenceJumpEvery = 0;

    // The defaults of stream ids 1 (main), 2 (sub) and 3 (third).
    static StreamProfile defaultFor(int streamId);
};
