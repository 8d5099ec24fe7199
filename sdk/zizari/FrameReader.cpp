/*
 * Reassembles frames from a stream whose pieces may be cut anywhere. append() stores what arrived,
 * and each next() call takes out at most one payload. Both share m_buffer and m_offset, the count
 * of leading bytes already consumed.
 */
#include "FrameReader.h"

#include <QtEndian>

namespace zizari {

void FrameReader::append(const QByteArray &bytes)
{
    if (m_hasError)
        return;
    // Drop what was handed out before growing the buffer.
    if (m_offset > 0 && m_offset >= m_buffer.size() / 2) {
        // Waiting until half is consumed keeps moves rare: with 100 bytes held, an offset of 50
        // triggers the shift, 49 does not.
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

FrameReader::Status FrameReader::next(QByteArray &payload)
{
    if (m_hasError)
        return Status::Error;
    const int available = m_buffer.size() - m_offset;
    if (available < 4)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    if (length == 0 || length > kMaxFrameBytes) {
        m_hasError = true;
        m_errorText = QStringLiteral("frame length %1 outside 1..%2").arg(length).arg(kMaxFrameBytes);
        m_buffer.clear();
        m_offset = 0;
        return Status::Error;
    }
    // Nothing is consumed here, so the next call reads the same prefix again; available is at
    // least 4, so the cast cannot wrap.
    if (quint32(available - 4) < length)
        return Status::NeedMore;
    payload = m_buffer.mid(m_offset + 4, int(length));
    m_offset += 4 + int(length);
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    }
    return Status::Frame;
}

QByteArray FrameReader::frame(const QByteArray &payload)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    out.append(payload);
    return out;
}

} // namespace zizari
