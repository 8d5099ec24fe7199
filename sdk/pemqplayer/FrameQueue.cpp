/*
 * Copies each frame on push() and keeps a running byte total, which pop() and clear() must keep in
 * step with the frames held.
 */
#include "FrameQueue.h"

bool FrameQueue::push(const ST_AVFrameData &frame)
{
    const size_t length = frame.dataLength > 0 ? size_t(frame.dataLength) : 0;
    // Checked before anything changes, so a refused frame leaves the queue as it was.
    if (m_frames.size() >= kMaxFrames || m_byteCount + length > kMaxBytes)
        return false;
    QueuedFrame queued;
    queued.record = frame;
    if (length > 0)
        queued.bytes.assign(frame.data, frame.data + length);
    // Until here the copied record still points at the caller's buffer.
    queued.record.data = queued.bytes.data();
    queued.record.dataLength = int32_t(length);
    m_byteCount += length;
    m_frames.push_back(std::move(queued));
    return true;
}

QueuedFrame FrameQueue::pop()
{
    QueuedFrame frame = std::move(m_frames.front());
    m_frames.pop_front();
    m_byteCount -= frame.bytes.size();
    // The vector moved with its buffer, but keep the pointer honest anyway.
    frame.record.data = frame.bytes.data();
    return frame;
}

void FrameQueue::clear()
{
    m_frames.clear();
    m_byteCount = 0;
}
