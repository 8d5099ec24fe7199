/*
 * Encodes values as CBOR and appends them to the string given by the caller, which must outlive
 * the writer. Integers, strings and containers share writeHead(), which picks the shortest head.
 * Nothing checks that as many items follow a container head as it announces; that is up to the
 * caller.
 */
#include "CborWriter.h"

#include <cstring>

namespace ostrel {

// The value sits in the first byte if below 24, else in 1, 2, 4 or 8 bytes after it: 500 under
// major 0 gives 19 01 f4.
void CborWriter::writeHead(unsigned major, uint64_t value)
{
    const char type = char(major << 5);
    char buf[9];
    int n;
    if (value < 24) {
        buf[0] = char(type | char(value));
        n = 1;
    } else if (value <= 0xff) {
        buf[0] = char(type | 24);
        buf[1] = char(value);
        n = 2;
    } else if (value <= 0xffff) {
        buf[0] = char(type | 25);
        n = 3;
    } else if (value <= 0xffffffffu) {
        buf[0] = char(type | 26);
        n = 5;
    } else {
        buf[0] = char(type | 27);
        n = 9;
    }
    // Fills the bytes from the last to the first, so the most significant comes first; the
    // one-byte and two-byte heads are already complete.
    for (int i = n - 1; i >= 1 && n > 2; --i) {
        buf[i] = char(value & 0xff);
        value >>= 8;
    }
    m_out.append(buf, n);
}

void CborWriter::writeInt(int64_t value)
{
    // CBOR stores a negative number n as -1 - n, so -500 becomes 499. Adding 1 before negating
    // keeps the smallest int64_t from overflowing.
    if (value >= 0)
        writeHead(0, uint64_t(value));
    else
        writeHead(1, uint64_t(-(value + 1)));
}

void CborWriter::writeFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char buf[5] = { char(0xfa), char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits) };
    m_out.append(buf, 5);
}

void CborWriter::writeDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char buf[9];
    buf[0] = char(0xfb);
    for (int i = 8; i >= 1; --i) {
        buf[i] = char(bits & 0xff);
        bits >>= 8;
    }
    m_out.append(buf, 9);
}

void CborWriter::writeBytes(const char *data, size_t size)
{
    writeHead(2, size);
    m_out.append(data, size);
}

void CborWriter::writeText(const char *data, size_t size)
{
    writeHead(3, size);
    m_out.append(data, size);
}

} // namespace ostrel
