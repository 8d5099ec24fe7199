#pragma once

#include "OstrelWireError.h"

#include <QByteArray>

namespace ostrel {

// Splits a byte stream into frame payloads. Feed it what the socket
// delivers; take frames with next(). A declared length of 0 or above
// kMaxFrameBytes is refused as soon as its header has arrived: no byte after
// such a header is kept, and the stream stays failed.
class FrameReader
{
public:
    enum class Status { Frame, NeedMore, Error };

    void append(const QByteArray &bytes);
    // The next whole payload, NeedMore, or the error of the stream.
    Status next(QByteArray *payload, WireError *error);
    // To call at the end of the stream: an error when a frame was cut off
    // (or the stream had failed), else no error.
    WireError finish() const;

    int bufferedBytes() const { return m_buffer.size(); }

private:
    void checkHeaders();

    QByteArray m_buffer;
    int m_checkedUpTo = 0; // headers before this offset passed the length check
    int m_badHeaderAt = -1; // offset of a refused header, -1 when none
    WireError m_error;
};

} // namespace ostrel
