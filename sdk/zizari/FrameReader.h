#pragma once

#include <QByteArray>
#include <QString>

namespace zizari {

// Splits a byte stream into frames: a 4-byte big-endian length N, then N
// payload bytes, 1 <= N <= kMaxFrameBytes. A declared length outside that
// range is refused before any payload byte is buffered, so a peer can never
// make the reader allocate more than one maximal frame.
class FrameReader
{
public:
    static constexpr quint32 kMaxFrameBytes = 16u * 1024u * 1024u;

    enum class Status { NeedMore, Frame, Error };

    // Appends received bytes. Bytes are kept only up to the end of the
    // current frame plus what arrived behind it.
    void append(const QByteArray &bytes);

    // Takes the next complete frame's payload into payload. After an Error
    // the reader stays in error; errorText() says why.
    Status next(QByteArray &payload);

    QString errorText() const { return m_errorText; }
    // Bytes received but not yet handed out as a frame.
    int pendingBytes() const { return int(m_buffer.size() - m_offset); }

    // The frame of a payload: length prefix and payload.
    static QByteArray frame(const QByteArray &payload);

private:
    QByteArray m_buffer;
    int m_offset = 0;
    bool m_hasError = false;
    QString m_errorText;
};

} // namespace zizari
