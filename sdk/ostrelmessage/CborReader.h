#pragma once

#include "OstrelWireError.h"

#include <cstddef>
#include <cstdint>

namespace ostrel {

// Reads the CBOR this protocol uses, strictly and within the bytes given:
// definite-length integers, byte and text strings, arrays, maps, booleans,
// null and floats. Tags, indefinite lengths and other simple values are
// refused. A string or container head that claims more than the remaining
// bytes can hold is refused before anything is allocated for it.
class CborReader
{
public:
    enum class Type { Unsigned, Negative, Bytes, Text, Array, Map, False, True, Null, Float };

    struct Item {
        Type type;
        uint64_t value = 0; // integer argument, string length or element count
        double floatValue = 0; // floats of any width
        const char *data = nullptr; // strings: the bytes (value of them)
    };

    CborReader(const char *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // Reads the next head; strings are consumed whole (data points at them).
    bool next(Item &item, WireError &error);
    // Skips the contents of an item just read by next(); depth is the item's level.
    bool skipContents(const Item &item, int depth, WireError &error);

    size_t offset() const { return m_pos; }
    size_t remaining() const { return m_size - m_pos; }
    const char *data() const { return m_data; }

    static const char *typeName(Type type);

private:
    bool fail(WireError &error, WireErrorKind kind, const QString &reason);

    const char *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace ostrel
