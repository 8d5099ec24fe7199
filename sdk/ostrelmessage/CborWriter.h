#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel {

// Appends definite-length CBOR items to a byte string: integers, floats,
// booleans, byte and text strings, array and map heads.
class CborWriter
{
public:
    explicit CborWriter(std::string &out)
        : m_out(out)
    {
    }

    void writeInt(int64_t value);
    void writeFloat(float value);
    void writeDouble(double value);
    void writeBool(bool value) { m_out.push_back(char(value ? 0xf5 : 0xf4)); }
    void writeBytes(const char *data, size_t size);
    void writeText(const char *data, size_t size);
    void beginArray(size_t count) { writeHead(4, count); }
    void beginMap(size_t count) { writeHead(5, count); }
    // Appends an already encoded item unchanged.
    void writeRaw(const char *data, size_t size) { m_out.append(data, size); }

private:
    void writeHead(unsigned major, uint64_t value);

    std::string &m_out;
};

} // namespace ostrel
