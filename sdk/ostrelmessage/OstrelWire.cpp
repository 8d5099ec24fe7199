/*
 * Encodes messages and records as CBOR and decodes them again, driven by the field tables of the
 * classes. writeFields and writeValue recurse through an object on the way out;
 * Decoder::readFields and readValue mirror them on the way in, sharing one reader position, one
 * error and one memory budget. decodeMessage reads the outer map itself and hands the field set to
 * the Decoder, at once when the class is known, or after the loop from remembered offsets. The
 * frame functions add and check a four-byte length in front of the message. A decode stops at the
 * first error.
 */
#include "OstrelWire.h"

#include "CborReader.h"
#include "CborWriter.h"
#include "OstrelMessageRegistry.h"
#include "OstrelUnknownMessage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ostrel {

namespace {

using quor::Kind;
using quor::TypeInfo;
using Item = CborReader::Item;
using Type = CborReader::Type;

// ---- Encoding -------------------------------------------------------------

void writeValue(CborWriter &w, const TypeInfo &type, const void *value);

// A CBOR map states its number of entries before the first one, so the fields are counted first.
// Both loops must skip the same fields, or the count would be wrong and the rest of the output
// would be misread.
void writeFields(CborWriter &w, const QuorObject &object)
{
    const quor::ClassInfo &info = object.classInfo();
    size_t count = 0;
    for (const quor::FieldInfo &f : info.fields)
        count += f.isEnvelope() ? 0 : 1;
    w.beginMap(count);
    for (const quor::FieldInfo &f : info.fields) {
        if (f.isEnvelope())
            continue;
        w.writeText(f.name, f.nameLength);
        writeValue(w, *f.type, f.get(&object));
    }
}

void writeValue(CborWriter &w, const TypeInfo &type, const void *value)
{
    switch (type.kind) {
    case Kind::Int32:
    case Kind::Enum:
        w.writeInt(*static_cast<const int32_t *>(value));
        break;
    case Kind::Int64:
        w.writeInt(*static_cast<const int64_t *>(value));
        break;
    case Kind::Float:
        w.writeFloat(*static_cast<const float *>(value));
        break;
    case Kind::Double:
        w.writeDouble(*static_cast<const double *>(value));
        break;
    case Kind::Bool:
        w.writeBool(*static_cast<const bool *>(value));
        break;
    case Kind::String: {
        const auto &s = *static_cast<const std::string *>(value);
        // Written as a byte string and not as CBOR text, which must be UTF-8, because a
        // std::string field may hold arbitrary bytes. Decoder::readString accepts both.
        w.writeBytes(s.data(), s.size());
        break;
    }
    case Kind::List: {
        const size_t n = type.size(value);
        w.beginArray(n);
        for (size_t i = 0; i < n; ++i)
            writeValue(w, *type.element, type.at(value, i));
        break;
    }
    case Kind::Map: {
        // The header announces size() entries, so forEach has to deliver exactly that many, key
        // first and then value.
        w.beginMap(type.size(value));
        struct Context {
            CborWriter *w;
            const TypeInfo *type;
        } context { &w, &type };
        type.forEach(value, &context, [](void *c, const void *key, const void *mapped) {
            auto *ctx = static_cast<Context *>(c);
            writeValue(*ctx->w, *ctx->type->key, key);
            writeValue(*ctx->w, *ctx->type->element, mapped);
        });
        break;
    }
    case Kind::Record:
        writeFields(w, *type.asConstObject(value));
        break;
    }
}

// ---- Decoding -------------------------------------------------------------

// Decodes values into objects. Every value read costs its in-memory size
// from a budget proportional to the input, so a small input cannot expand
// into a large allocation (for example a list of thousands of empty record
// maps).
class Decoder
{
public:
    Decoder(const char *data, size_t size, WireError &error)
        : reader(data, size)
        , m_error(error)
        , m_budget(size * kBytesPerInputByte + kBudgetSlack)
    {
    }

    bool readValue(const TypeInfo &type, void *value, int depth, const char *what);
    bool readFields(QuorObject &object, const Item &map, int depth);
    bool fail(WireErrorKind kind, const QString &reason)
    {
        m_error.kind = kind;
        m_error.reason = reason;
        return false;
    }

    // Public so that decodeMessage and decodeRecord can read the outer map and then let readFields
    // continue from the same position.
    CborReader reader;

private:
    // With these numbers an input of 100 bytes may spend 100 * 16 + 65536 = 67136 bytes; the slack
    // lets short messages through whatever their ratio.
    static constexpr size_t kBytesPerInputByte = 16;
    static constexpr size_t kBudgetSlack = 64 * 1024;

    bool spend(size_t bytes)
    {
        // Comparing before subtracting matters: m_budget is unsigned and would wrap to a huge
        // allowance if it went below zero.
        if (bytes > m_budget)
            return fail(WireErrorKind::TooManyElements,
                QStringLiteral("the message would expand beyond the size its frame allows"));
        m_budget -= bytes;
        return true;
    }
    bool readInteger(const TypeInfo &type, const Item &item, void *value, const char *what);
    bool readString(const Item &item, std::string &out, const char *what);
    bool wrongType(const char *what, const char *expected, const Item &item)
    {
        return fail(WireErrorKind::WrongType,
            QStringLiteral("%1: expected %2, found %3")
                .arg(QLatin1String(what), QLatin1String(expected),
                    QLatin1String(CborReader::typeName(item.type))));
    }

    WireError &m_error;
    size_t m_budget;
};

// CBOR stores a negative number n as the unsigned value -1 - n, so a Negative item with value 4
// means -5. The conversion back is -1 - value.
bool Decoder::readInteger(const TypeInfo &type, const Item &item, void *value, const char *what)
{
    if (item.type != Type::Unsigned && item.type != Type::Negative)
        return wrongType(what, "an integer", item);
    // The error text prints the stored value behind this prefix, for example "-1-4" for -5,
    // because the real number may not fit any integer type here.
    const char *sign = item.type == Type::Negative ? "-1-" : "";
    // This test has to come first, since it makes the casts below exact. The largest value it lets
    // through, 2^63 - 1, gives the smallest int64_t, -2^63, for a Negative item, so no 64-bit
    // number is lost.
    if (item.value > uint64_t(std::numeric_limits<int64_t>::max())
        || !quor::storeInteger(
            type, value, item.type == Type::Unsigned ? int64_t(item.value) : -1 - int64_t(item.value)))
        return fail(WireErrorKind::OutOfRange,
            QStringLiteral("%1: %2%3 does not fit %4 bits")
                .arg(QLatin1String(what), QLatin1String(sign))
                .arg(item.value)
                .arg(type.kind == Kind::Int64 ? 64 : 32));
    return true;
}

bool Decoder::readString(const Item &item, std::string &out, const char *what)
{
    if (item.type != Type::Bytes && item.type != Type::Text)
        return wrongType(what, "a byte string", item);
    // The length comes from the input, so it is charged before the copy is made.
    if (!spend(item.value))
        return false;
    out.assign(item.data, size_t(item.value));
    return true;
}

// Takes one item from the reader and, for containers, their contents as well, so after success the
// reader stands behind the whole value. After a failure the position has no use and the value may
// be partly filled.
bool Decoder::readValue(const TypeInfo &type, void *value, int depth, const char *what)
{
    Item item;
    if (!reader.next(item, m_error))
        return false;
    switch (type.kind) {
    case Kind::Int32:
    case Kind::Enum:
    case Kind::Int64:
        return readInteger(type, item, value, what);
    case Kind::Float:
    case Kind::Double:
        // The item must be a CBOR float; an integer item is a type error here, unlike in the JSON
        // form, where both are plain numbers.
        if (item.type != Type::Float)
            return wrongType(what, "a float", item);
        if (type.kind == Kind::Float)
            *static_cast<float *>(value) = float(item.floatValue);
        else
            *static_cast<double *>(value) = item.floatValue;
        return true;
    case Kind::Bool:
        if (item.type != Type::True && item.type != Type::False)
            return wrongType(what, "a boolean", item);
        *static_cast<bool *>(value) = item.type == Type::True;
        return true;
    case Kind::String:
        return readString(item, *static_cast<std::string *>(value), what);
    case Kind::List: {
        if (item.type != Type::Array)
            return wrongType(what, "an array", item);
        // Checked before the old contents are cleared. An array or map one level too deep is
        // refused even when it is empty.
        if (depth + 1 > kMaxDepth)
            return fail(
                WireErrorKind::TooDeep, QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
        type.clear(value);
        // item.value is the count the input claims, so nothing is reserved from it. Each element
        // is paid for before append() creates it, and a count larger than the data ends in a read
        // error at the first missing element.
        for (uint64_t i = 0; i < item.value; ++i) {
            if (!spend(type.element->valueSize))
                return false;
            if (!readValue(*type.element, type.append(value), depth + 1, what))
                return false;
        }
        return true;
    }
    case Kind::Map: {
        if (item.type != Type::Map)
            return wrongType(what, "a map", item);
        if (depth + 1 > kMaxDepth)
            return fail(
                WireErrorKind::TooDeep, QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
        type.clear(value);
        for (uint64_t i = 0; i < item.value; ++i) {
            // The key is read into this temporary slot first, because insert() needs the finished
            // key to give the place for the mapped value.
            quor::MapKeySlot slot;
            void *key = slot.slotFor(*type.key);
            // Every entry costs the sizes of its key and value plus a fixed 32, so entries with
            // tiny types still use up the budget. String contents are charged on top by
            // readString.
            if (!spend(type.element->valueSize + type.key->valueSize + 32))
                return false;
            if (!readValue(*type.key, key, depth + 1, what)
                || !readValue(*type.element, type.insert(value, key), depth + 1, what))
                return false;
        }
        return true;
    }
    case Kind::Record:
        if (item.type != Type::Map)
            return wrongType(what, "a map", item);
        // No depth check is needed in this case because readFields starts with its own.
        return readFields(*type.asObject(value), item, depth + 1);
    }
    return false;
}

// Follows the entries of the input and finds the field for each. Fields that do not appear keep
// their values. Names may come as text or byte strings, and the order is free, though layout order
// is the fastest.
bool Decoder::readFields(QuorObject &object, const Item &map, int depth)
{
    if (depth > kMaxDepth)
        return fail(WireErrorKind::TooDeep, QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
    const quor::ClassInfo &info = object.classInfo();
    // Index at which the search for the next name starts. With the fields a, b, c and an input of
    // a and c, finding a sets it to 1; the search for c then tries b and c, matches at k = 1 and
    // sets it to (1 + 1 + 1) % 3 = 0. A class without fields never enters the search loop, so
    // there is no division by zero.
    size_t next = 0;
    for (uint64_t i = 0; i < map.value; ++i) {
        Item key;
        if (!reader.next(key, m_error))
            return false;
        if (key.type != Type::Text && key.type != Type::Bytes)
            return fail(WireErrorKind::Malformed,
                QStringLiteral("%1: a field name is %2")
                    .arg(QLatin1String(info.name), QLatin1String(CborReader::typeName(key.type))));
        // Encoders write the fields in layout order, so the field after the
        // previous one is tried first.
        const quor::FieldInfo *field = nullptr;
        const size_t count = info.fields.size();
        for (size_t k = 0; k < count; ++k) {
            const quor::FieldInfo &f = info.fields[(next + k) % count];
            // Equal lengths are required before memcmp, so it reads inside both names. Envelope
            // fields are passed over, so an entry called "cmd" in the field set cannot change the
            // command word.
            if (f.nameLength == key.value && !f.isEnvelope()
                && std::memcmp(f.name, key.data, key.value) == 0) {
                field = &f;
                next = (next + k + 1) % count;
                break;
            }
        }
        // An unknown name is not an error, but its value must be consumed completely, nested
        // contents included, or the next read would take a part of it for a field name.
        if (!field) {
            Item skipped;
            if (!reader.next(skipped, m_error) || !reader.skipContents(skipped, depth + 1, m_error))
                return false;
            continue;
        }
        if (!readValue(*field->type, field->get(&object), depth, field->name))
            return false;
    }
    return true;
}

} // namespace

namespace {

// Appends to out and leaves what is already there, which encodeFrame needs for its header. The
// class name goes first so that decodeMessage can decode the fields as it meets them.
void appendMessage(std::string &out, const OstrelMessage &message)
{
    CborWriter w(out);
    const std::string &cmd = message.getCmd();
    const std::string className = message.getClassName();
    // The count must match the entries written below: "c" and "f", plus "m" when there is a
    // command word.
    w.beginMap(cmd.empty() ? 2 : 3);
    w.writeText("c", 1);
    w.writeText(className.data(), className.size());
    if (!cmd.empty()) {
        w.writeText("m", 1);
        w.writeText(cmd.data(), cmd.size());
    }
    w.writeText("f", 1);
    if (&message.classInfo() == &OstrelUnknownMessage::staticClassInfo()) {
        const std::string &raw = static_cast<const OstrelUnknownMessage &>(message).rawFields();
        // The key "f" has been written and needs a value, so empty raw bytes become an empty map.
        // Other raw bytes are copied as they are and must therefore be exactly one encoded map.
        if (raw.empty())
            w.beginMap(0);
        else
            w.writeRaw(raw.data(), raw.size());
    } else {
        writeFields(w, message);
    }
}

} // namespace

QByteArray encodeMessage(const OstrelMessage &message)
{
    std::string out;
    out.reserve(256);
    appendMessage(out, message);
    return QByteArray(out.data(), int(out.size()));
}

// Reserves the header, appends the message behind it and fills in the length last, when it is
// known. A message above kMaxFrameBytes gives an empty array, which the caller must check for,
// since there is no error argument.
QByteArray encodeFrame(const OstrelMessage &message)
{
    std::string out(kFrameHeaderBytes, '\0');
    out.reserve(256);
    appendMessage(out, message);
    const size_t n = out.size() - kFrameHeaderBytes;
    if (n > kMaxFrameBytes)
        return QByteArray();
    // The length counts the payload without the header, highest byte first: 300 bytes are 0x012c
    // and give 00 00 01 2c.
    out[0] = char(n >> 24);
    out[1] = char(n >> 16);
    out[2] = char(n >> 8);
    out[3] = char(n);
    return QByteArray(out.data(), int(out.size()));
}

// Accepts the keys of the outer map in any order. If "f" comes after a class name that can be
// created, its fields are decoded straight into the object; otherwise their place is noted and
// they are decoded, or kept raw, after the loop. Other keys are ignored.
std::unique_ptr<OstrelMessage> decodeMessage(
    const QByteArray &bytes, WireError *errorOut, UnknownClassPolicy policy)
{
    WireError localError;
    WireError &error = clearedError(errorOut, localError);
    Decoder d(bytes.constData(), size_t(bytes.size()), error);
    Item top;
    if (!d.reader.next(top, error))
        return nullptr;
    if (top.type != Type::Map) {
        d.fail(WireErrorKind::NotAMap,
            QStringLiteral("the message is %1, not a map")
                .arg(QLatin1String(CborReader::typeName(top.type))));
        return nullptr;
    }
    std::string className, cmd;
    bool hasClass = false, fieldsDecoded = false;
    // Byte range of a field set that was put off, with its map header; both stay 0 when there was
    // none.
    size_t fieldsAt = 0, fieldsEnd = 0;
    std::unique_ptr<OstrelMessage> message;
    for (uint64_t i = 0; i < top.value; ++i) {
        Item key, value;
        if (!d.reader.next(key, error))
            return nullptr;
        if (key.type != Type::Text) {
            d.fail(WireErrorKind::Malformed,
                QStringLiteral("a key of the message map is %1")
                    .arg(QLatin1String(CborReader::typeName(key.type))));
            return nullptr;
        }
        const std::string name(key.data, size_t(key.value));
        // Taken before the value is read, so that the range starts at the map header. The second
        // Decoder and the raw bytes of an unknown message both need it.
        const size_t valueAt = d.reader.offset();
        if (!d.reader.next(value, error))
            return nullptr;
        // A second name cannot be honoured, because the fields may already sit in an object of the
        // first class.
        if (name == "c" && hasClass) {
            d.fail(WireErrorKind::Malformed, QStringLiteral("the message map names its class twice"));
            return nullptr;
        }
        if (name == "c" || name == "m") {
            if (value.type != Type::Text && value.type != Type::Bytes) {
                d.fail(WireErrorKind::WrongType,
                    QStringLiteral("the %1 is %2, not a text")
                        .arg(QLatin1String(name == "c" ? "class name" : "command word"),
                            QLatin1String(CborReader::typeName(value.type))));
                return nullptr;
            }
            (name == "c" ? className : cmd).assign(value.data, size_t(value.value));
            hasClass = hasClass || name == "c";
        } else if (name == "f") {
            if (value.type != Type::Map) {
                d.fail(WireErrorKind::WrongType,
                    QStringLiteral("the field set is %1, not a map")
                        .arg(QLatin1String(CborReader::typeName(value.type))));
                return nullptr;
            }
            // The usual order ("c" first) lets the fields be decoded in one pass.
            if (hasClass && !message && (message = createMessage(className))) {
                // The depth is 2 because the message map is level 1 and the field set level 2, as
                // in the JSON form.
                if (!d.readFields(*message, value, 2))
                    return nullptr;
                // Keeps the step after the loop from decoding again. A further "f" is then
                // skipped, since message is already set.
                fieldsDecoded = true;
                continue;
            }
            // Reached when the class name has not come yet, when createMessage cannot make the
            // class, or when "f" is repeated. A missing class is no error yet, as the policy is
            // applied after the loop.
            fieldsAt = valueAt;
            if (!d.reader.skipContents(value, 2, error))
                return nullptr;
            fieldsEnd = d.reader.offset();
        } else if (!d.reader.skipContents(value, 2, error)) {
            return nullptr;
        }
    }
    // A message must fill its input exactly. This also has to pass before a field set that was put
    // off is decoded.
    if (d.reader.remaining() != 0) {
        d.fail(WireErrorKind::TrailingBytes,
            QStringLiteral("%1 bytes follow the message map").arg(d.reader.remaining()));
        return nullptr;
    }
    if (!hasClass) {
        d.fail(WireErrorKind::Malformed, QStringLiteral("the message map has no class name"));
        return nullptr;
    }
    if (message) {
        // Set after the loop because "m" may follow "f". A message that came without "m" ends with
        // an empty word, the same result as in createReceivedMessage.
        message->setCmd(cmd);
    } else {
        message = createReceivedMessage(className, cmd, policy, error);
        if (!message)
            return nullptr;
        // The shortest encoding of an empty map is the single byte a0, so a noted range of one
        // byte or none leaves the raw fields empty. Longer ranges are copied, header included, and
        // can be sent on byte for byte.
        if (&message->classInfo() == &OstrelUnknownMessage::staticClassInfo()) {
            // An empty map and a missing one both mean "no fields" and are kept as "".
            if (fieldsEnd > fieldsAt + 1)
                static_cast<OstrelUnknownMessage &>(*message).setRawFields(
                    std::string(bytes.constData() + fieldsAt, fieldsEnd - fieldsAt));
            return message;
        }
    }
    // Happens when "f" came before "c". The range gets a new Decoder, whose budget is worked out
    // from the size of the field set alone. That its first item is a map was already checked in
    // the loop.
    if (!fieldsDecoded && fieldsEnd > fieldsAt) {
        Decoder fields(bytes.constData() + fieldsAt, fieldsEnd - fieldsAt, error);
        Item map;
        if (!fields.reader.next(map, error) || !fields.readFields(*message, map, 2))
            return nullptr;
    }
    return message;
}

// Expects exactly one frame: fewer bytes than the length says are Truncated, more are
// TrailingBytes. The payload then goes to decodeMessage with the same policy.
std::unique_ptr<OstrelMessage> decodeFrame(
    const QByteArray &frame, WireError *errorOut, UnknownClassPolicy policy)
{
    WireError localError;
    WireError &error = clearedError(errorOut, localError);
    // Must come first, as the length below is put together from the first four bytes.
    if (frame.size() < kFrameHeaderBytes) {
        error = { WireErrorKind::Truncated, QStringLiteral("a frame shorter than its header") };
        return nullptr;
    }
    // Read as unsigned bytes, since a plain char of 0x80 or more may be negative and would spread
    // its sign over the higher bits.
    const auto *p = reinterpret_cast<const uchar *>(frame.constData());
    const quint32 length
        = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    if (length == 0) {
        error = { WireErrorKind::EmptyFrame, QStringLiteral("a frame of length 0") };
        return nullptr;
    }
    if (length > kMaxFrameBytes) {
        error = { WireErrorKind::FrameTooLarge,
            QStringLiteral("a frame of %1 bytes; at most %2 are accepted").arg(length).arg(kMaxFrameBytes) };
        return nullptr;
    }
    const qint64 available = frame.size() - kFrameHeaderBytes;
    if (available < qint64(length)) {
        error = { WireErrorKind::Truncated,
            QStringLiteral("a frame of %1 bytes with %2 bytes given").arg(length).arg(available) };
        return nullptr;
    }
    if (available > qint64(length)) {
        error = { WireErrorKind::TrailingBytes,
            QStringLiteral("%1 bytes follow the frame").arg(available - qint64(length)) };
        return nullptr;
    }
    // fromRawData does not copy but points into frame. That holds because frame outlives the call
    // and the decoded message keeps its own copies of strings and raw fields.
    return decodeMessage(
        QByteArray::fromRawData(frame.constData() + kFrameHeaderBytes, int(length)), &error, policy);
}

// Writes the bare field map with no class name, so the reader has to know the class and pass a
// matching object to decodeRecord.
QByteArray encodeRecord(const QuorObject &record)
{
    std::string out;
    CborWriter w(out);
    writeFields(w, record);
    return QByteArray(out.data(), int(out.size()));
}

// Decodes into the caller's object without resetting it, so absent fields keep their values. After
// a failure the record may hold new values, and with trailing bytes it has already been filled
// when false is returned.
bool decodeRecord(const QByteArray &bytes, QuorObject &record, WireError *errorOut)
{
    WireError localError;
    WireError &error = clearedError(errorOut, localError);
    Decoder d(bytes.constData(), size_t(bytes.size()), error);
    Item map;
    if (!d.reader.next(map, error))
        return false;
    if (map.type != Type::Map)
        return d.fail(WireErrorKind::NotAMap,
            QStringLiteral("the record is %1, not a map").arg(QLatin1String(CborReader::typeName(map.type))));
    // Depth 1, because the record's own map is the outermost level here.
    if (!d.readFields(record, map, 1))
        return false;
    if (d.reader.remaining() != 0)
        return d.fail(WireErrorKind::TrailingBytes,
            QStringLiteral("%1 bytes follow the record").arg(d.reader.remaining()));
    return true;
}

} // namespace ostrel
