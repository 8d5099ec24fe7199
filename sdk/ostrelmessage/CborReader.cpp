/*
 * Decodes CBOR from a byte range one item at a time. next() reads a head, checks its claim against
 * the bytes left and moves m_pos, the position that all reading shares. String bytes are not
 * copied: item.data points into the input, which must outlive the item. For an array or map next()
 * gives only the count; the caller reads the elements with further calls or lets skipContents()
 * pass over them. After a failure m_pos is not set back, so reading cannot resume from there.
 */
#include "CborReader.h"

#include <cmath>
#include <cstring>

namespace ostrel {

namespace {

// Widens a 16-bit float: 1 sign bit, 5 exponent bits, 10 mantissa bits. Normal values have a
// hidden leading 1, hence the 1024: 0x3c00 has exponent 15 and mantissa 0, so 1024 * 2^-10 = 1.
// Exponent 0 has no hidden bit, so 0x0001 is 2^-24. Exponent 31 stands for infinity or, with a
// mantissa, NaN.
double halfToDouble(uint16_t half)
{
    const int exponent = (half >> 10) & 0x1f;
    const int mantissa = half & 0x3ff;
    double value;
    if (exponent == 0)
        value = std::ldexp(mantissa, -24);
    else if (exponent != 31)
        value = std::ldexp(mantissa + 1024, exponent - 25);
    else
        value = mantissa == 0 ? INFINITY : NAN;
    return (half & 0x8000) ? -value : value;
}

} // namespace

const char *CborReader::typeName(Type type)
{
    switch (type) {
    case Type::Unsigned:
    case Type::Negative:
        return "an integer";
    case Type::Bytes:
        return "a byte string";
    case Type::Text:
        return "a text";
    case Type::Array:
        return "an array";
    case Type::Map:
        return "a map";
    case Type::False:
    case Type::True:
        return "a boolean";
    case Type::Null:
        return "null";
    case Type::Float:
        return "a float";
    }
    return "an item";
}

// Returns false so that callers can fill in the error and leave in one statement.
bool CborReader::fail(WireError &error, WireErrorKind kind, const QString &reason)
{
    error.kind = kind;
    error.reason = reason;
    return false;
}

bool CborReader::next(Item &item, WireError &error)
{
    if (m_pos >= m_size)
        return fail(
            error, WireErrorKind::Truncated, QStringLiteral("the input ended where an item was expected"));
    const auto initial = uint8_t(m_data[m_pos]);
    // The top three bits give the kind of item, the low five its argument or the size of it: 0x19
    // is major 0 with info 25, an integer in the next two bytes.
    const unsigned major = initial >> 5;
    const unsigned info = initial & 0x1f;
    const size_t headAt = m_pos++;
    uint64_t argument = info;
    if (info >= 24 && info <= 27) {
        // Info 24, 25, 26 and 27 mean 1, 2, 4 and 8 argument bytes.
        const size_t n = size_t(1) << (info - 24);
        if (remaining() < n)
            return fail(
                error, WireErrorKind::Truncated, QStringLiteral("the input ended inside an item head"));
        argument = 0;
        // The most significant byte comes first: 0x01 0xf4 gives 500.
        for (size_t i = 0; i < n; ++i)
            argument = (argument << 8) | uint8_t(m_data[m_pos + i]);
        m_pos += n;
    } else if (info > 27) {
        return fail(error, WireErrorKind::Malformed,
            info == 31 ? QStringLiteral("indefinite lengths are not accepted (offset %1)").arg(headAt)
                       : QStringLiteral("reserved item head 0x%1 at offset %2")
                             .arg(initial, 2, 16, QLatin1Char('0'))
                             .arg(headAt));
    }
    item.value = argument;
    switch (major) {
    case 0:
        item.type = Type::Unsigned;
        return true;
    case 1:
        // The value is left as encoded: a negative integer is -1 - value, so 499 stands for -500.
        item.type = Type::Negative;
        return true;
    case 2:
    case 3:
        item.type = major == 2 ? Type::Bytes : Type::Text;
        // Compared as 64-bit numbers before the cast to size_t, so a huge length cannot be cut
        // down to one that seems to fit.
        if (argument > remaining())
            return fail(error, WireErrorKind::Truncated,
                QStringLiteral("a string of %1 bytes with %2 bytes left").arg(argument).arg(remaining()));
        item.data = m_data + m_pos;
        m_pos += size_t(argument);
        return true;
    case 4:
    case 5: {
        item.type = major == 4 ? Type::Array : Type::Map;
        // Every element takes at least one byte, every map entry two.
        const uint64_t minBytes = major == 4 ? argument : argument * 2;
        // The first comparison is needed for maps: a count of 2^63 doubled wraps to 0 and would
        // pass the second one alone.
        if (argument > remaining() || minBytes > remaining())
            return fail(error, WireErrorKind::TooManyElements,
                QStringLiteral("%1 claims %2 elements with %3 bytes left")
                    .arg(QLatin1String(major == 4 ? "an array" : "a map"))
                    .arg(argument)
                    .arg(remaining()));
        return true;
    }
    case 6:
        return fail(
            error, WireErrorKind::Malformed, QStringLiteral("tags are not accepted (offset %1)").arg(headAt));
    default:
        break;
    }
    // Major type 7 remains. Info 25 to 27 are floats whose bits are already in argument; memcpy()
    // below reinterprets them without converting the number.
    switch (info) {
    case 20:
        item.type = Type::False;
        return true;
    case 21:
        item.type = Type::True;
        return true;
    case 22:
        item.type = Type::Null;
        return true;
    case 25:
        item.type = Type::Float;
        item.floatValue = halfToDouble(uint16_t(argument));
        return true;
    case 26: {
        const auto bits = uint32_t(argument);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        item.type = Type::Float;
        item.floatValue = f;
        return true;
    }
    case 27: {
        double d;
        std::memcpy(&d, &argument, sizeof d);
        item.type = Type::Float;
        item.floatValue = d;
        return true;
    }
    default:
        return fail(error, WireErrorKind::Malformed,
            QStringLiteral("simple value %1 is not accepted (offset %2)").arg(argument).arg(headAt));
    }
}

// Expects the position right after the item's head. Strings and plain values are already consumed,
// so only arrays and maps have anything to skip.
bool CborReader::skipContents(const Item &item, int depth, WireError &error)
{
    if (item.type != Type::Array && item.type != Type::Map)
        return true;
    // Bounds the recursion, since nested containers cost the input only one byte per level.
    if (depth > kMaxDepth)
        return fail(
            error, WireErrorKind::TooDeep, QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
    // A map entry is two items, key and value. Doubling cannot overflow, as next() has refused
    // counts that the remaining bytes cannot hold.
    const uint64_t count = item.type == Type::Map ? item.value * 2 : item.value;
    for (uint64_t i = 0; i < count; ++i) {
        Item inner;
        if (!next(inner, error) || !skipContents(inner, depth + 1, error))
            return false;
    }
    return true;
}

} // namespace ostrel
