/*
 * Cuts a byte stream into frames, each a big-endian length followed by that many bytes. append()
 * buffers what arrives, in pieces of any size, and checkHeaders() tests the lengths at once;
 * next() hands out whole frames from the front. A refused length is remembered in m_badHeaderAt,
 * and next() still delivers the frames before it. finish() tells whether the stream ended cleanly,
 * and is meant for when next() has no more frames to give.
 */
#include "FrameReader.h"

#include "OstrelWire.h"

namespace ostrel {

namespace {

// Four bytes from position at must be in the buffer. The bytes are read as unsigned, so 00 00 01
// 02 gives 258.
quint32 readLength(const QByteArray &buffer, int at)
{
    const auto *p = reinterpret_cast<const uchar *>(buffer.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

} // namespace

void FrameReader::append(const QByteArray &bytes)
{
    // Frame limits cannot be found again after a refused length, so later bytes are ignored.
    if (m_badHeaderAt >= 0)
        return;
    m_buffer.append(bytes);
    checkHeaders();
}

// Walks the frame headers that have arrived; at the first refused length the
// bytes after that header are dropped.
void FrameReader::checkHeaders()
{
    // m_checkedUpTo is the start of the first frame that is incomplete or refused; everything
    // before it is whole frames with accepted lengths.
    while (m_buffer.size() - m_checkedUpTo >= kFrameHeaderBytes) {
        const quint32 length = readLength(m_buffer, m_checkedUpTo);
        if (length == 0 || length > kMaxFrameBytes) {
            m_error.kind = length == 0 ? WireErrorKind::EmptyFrame : WireErrorKind::FrameTooLarge;
            m_error.reason = length == 0 ? QStringLiteral("a frame of length 0")
                                         : QStringLiteral("a frame of %1 bytes; at most %2 are accepted")
                                               .arg(length)
                                               .arg(kMaxFrameBytes);
            m_badHeaderAt = m_checkedUpTo;
            m_buffer.truncate(m_checkedUpTo + kFrameHeaderBytes);
            return;
        }
        // Summed in 64 bits, because the end of a frame still to come may lie beyond the range of
        // int.
        const qint64 next = qint64(m_checkedUpTo) + kFrameHeaderBytes + length;
        if (next > m_buffer.size())
            return; // the next header has not arrived
        m_checkedUpTo = int(next);
    }
}

FrameReader::Status FrameReader::next(QByteArray *payload, WireError *error)
{
    // At 0 the frames before the refused header have all been taken. Nothing is changed here, so
    // each further call reports the same error.
    if (m_badHeaderAt == 0) {
        if (error)
            *error = m_error;
        return Status::Error;
    }
    if (m_buffer.size() < kFrameHeaderBytes)
        return Status::NeedMore;
    const quint32 length = readLength(m_buffer, 0);
    // checkHeaders() has already limited this length to kMaxFrameBytes, on which the cast to int
    // relies.
    const int total = kFrameHeaderBytes + int(length);
    if (m_buffer.size() < total)
        return Status::NeedMore;
    if (payload)
        *payload = m_buffer.mid(kFrameHeaderBytes, int(length));
    m_buffer.remove(0, total);
    // Both offsets count from the start of the buffer, so they move back with the bytes just
    // removed.
    m_checkedUpTo -= total;
    if (m_badHeaderAt > 0)
        m_badHeaderAt -= total;
    checkHeaders();
    return Status::Frame;
}

WireError FrameReader::finish() const
{
    if (m_badHeaderAt >= 0)
        return m_error;
    WireError error;
    // Any bytes left count as an unfinished frame, even a whole one that next() has not yet taken.
    if (!m_buffer.isEmpty()) {
        error.kind = WireErrorKind::Truncated;
        if (m_buffer.size() < kFrameHeaderBytes)
            error.reason = QStringLiteral("the stream ended inside a frame header");
        else
            error.reason = QStringLiteral("the stream ended inside a frame (%1 of %2 bytes)")
                               .arg(m_buffer.size() - kFrameHeaderBytes)
                               .arg(readLength(m_buffer, 0));
    }
    return error;
}

} // namespace ostrel
