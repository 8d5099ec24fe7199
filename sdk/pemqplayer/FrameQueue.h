#pragma once

#include "PemqPlayerSDK.h"

#include <cstddef>
#include <deque>
#include <vector>

// A frame record with its own copy of the data, as it waits for the decode
// thread. data points into bytes.
struct QueuedFrame {
    ST_AVFrameData record {};
    std::vector<uint8_t> bytes;
};

// Bounded first-in first-out queue of frames: at most kMaxFrames frames and
// kMaxBytes bytes. Not locked: the player guards it with its own mutex.
class FrameQueue
{
public:
    static constexpr size_t kMaxFrames = 100;
    static constexpr size_t kMaxBytes = 16 * 1024 * 1024;

    // Copies the record and its data; false when the frame does not fit.
    bool push(const ST_AVFrameData &frame);
    // The oldest frame; the queue must not be empty.
    QueuedFrame pop();
    void clear();
    bool isEmpty() const { return m_frames.empty(); }
    size_t size() const { return m_frames.size(); }
    size_t byteCount() const { return m_byteCount; }

private:
    std::deque<QueuedFrame> m_frames;
    size_t m_byteCount = 0;
};
