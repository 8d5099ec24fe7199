/*
 * Turns messages and records into Qt JSON objects and back by walking the field tables that
 * classInfo() gives, so no class needs JSON code of its own. On the way out fieldsToJson and
 * valueToJson call each other down through nested values; on the way in JsonReader does the same
 * with readFields and readValue, carrying a depth that is checked against kMaxDepth. toJson and
 * fromJson put the message envelope around this: "c" for the class name, "m" for the command word
 * and "f" for the fields. A read stops at the first failure, which is stored in the WireError the
 * reader refers to, and false travels back up. Objects are filled in place, so a failed read can
 * leave a record partly changed.
 */
#include "OstrelJson.h"

#include "OstrelMessageRegistry.h"
#include "OstrelUnknownMessage.h"

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>

#include <cmath>
#include <limits>

namespace ostrel {

namespace {

using quor::Kind;
using quor::TypeInfo;

// Values and map keys need different markers: a value can become a one-member object with this
// key, but a JSON object key has to be a string, so keys carry the prefix below instead.
const QString kBase64Key = QStringLiteral("base64");
const QString kBase64Prefix = QStringLiteral("base64:");
// Up to this magnitude a double holds every integer exactly; 2^53 + 1 is the first that it rounds.
constexpr double kMaxExactJsonInteger = 9007199254740992.0; // 2^53
// 2^63 is exact as a double while the largest int64_t, 2^63 - 1, is not, so range checks compare
// against this value and exclude it.
constexpr double kMaxJsonInteger64 = 9223372036854775808.0; // 2^63

// Decodes code point by code point and accepts strict UTF-8 only; an empty string is valid. The
// callers rely on it because QString::fromUtf8 does not fail on bad bytes but puts replacement
// characters in their place, which would lose the original bytes.
bool isValidUtf8(const std::string &s)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = uint8_t(s[i]);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the last byte of the sequence. With the two bytes e2 82 at the
        // end of the text, i = 0, extra = 2 and n = 2, so the sequence is cut off and refused
        // before s[i + k] could run past the end.
        if (i + extra >= n)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = uint8_t(s[i + k]);
            if ((cc & 0xc0) != 0x80)
                return false;
            // Appends six payload bits per continuation byte. For e2 82 ac, cp goes from 0x2 to
            // 0x82 to 0x20ac.
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Indexed by extra: the smallest code point that needs that many continuation bytes. It
        // refuses overlong forms, such as c0 80, which decodes to 0 and is below 0x80. The test
        // below also refuses surrogates and code points above 0x10ffff.
        static const uint32_t minimum[] = { 0, 0x80, 0x800, 0x10000 };
        if (cp < minimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

QByteArray bytesOf(const std::string &s)
{
    return QByteArray(s.data(), int(s.size()));
}

QJsonValue textToJson(const std::string &s)
{
    if (isValidUtf8(s))
        return QString::fromUtf8(s.data(), int(s.size()));
    return QJsonObject { { kBase64Key, QString::fromLatin1(bytesOf(s).toBase64()) } };
}

// The inverse of JsonReader::readKey. Kinds other than the integer ones fall to the default
// branch, which reads the key as a std::string, so a new key kind needs its own case here.
QString keyToJson(const TypeInfo &type, const void *key)
{
    switch (type.kind) {
    case Kind::Int32:
    case Kind::Enum:
        return QString::number(*static_cast<const int32_t *>(key));
    case Kind::Int64:
        return QString::number(qlonglong(*static_cast<const int64_t *>(key)));
    default: {
        const auto &s = *static_cast<const std::string *>(key);
        const QString text = QString::fromUtf8(s.data(), int(s.size()));
        // readKey decodes whatever follows the prefix, so a key that is plain text but starts with
        // it has to be encoded as well. The key "base64:x" becomes "base64:YmFzZTY0Ong=" and reads
        // back as the same eight bytes.
        if (isValidUtf8(s) && !text.startsWith(kBase64Prefix))
            return text;
        return kBase64Prefix + QString::fromLatin1(bytesOf(s).toBase64());
    }
    }
}

// JSON numbers cannot express NaN or the infinities, so they become strings that
// JsonReader::readValue recognises for float and double fields.
QJsonValue floatToJson(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return v;
}

QJsonObject fieldsToJson(const QuorObject &object, SecretMode mode);

QJsonValue valueToJson(const TypeInfo &type, const void *value, SecretMode mode)
{
    switch (type.kind) {
    case Kind::Int32:
    case Kind::Enum:
        return *static_cast<const int32_t *>(value);
    case Kind::Int64: {
        const int64_t v = *static_cast<const int64_t *>(value);
        // The bound is strict because 2^53 + 1 also converts to 2^53. So 9007199254740991 is
        // written as a number, while 9007199254740993 rounds to the bound, fails the test and is
        // written as a string with its digits intact.
        if (std::fabs(double(v)) < kMaxExactJsonInteger)
            return double(v);
        return QString::number(qlonglong(v));
    }
    case Kind::Float:
        return floatToJson(*static_cast<const float *>(value));
    case Kind::Double:
        return floatToJson(*static_cast<const double *>(value));
    case Kind::Bool:
        return *static_cast<const bool *>(value);
    case Kind::String:
        return textToJson(*static_cast<const std::string *>(value));
    case Kind::List: {
        QJsonArray array;
        const size_t n = type.size(value);
        for (size_t i = 0; i < n; ++i)
            array.append(valueToJson(*type.element, type.at(value, i), mode));
        return array;
    }
    case Kind::Map: {
        QJsonObject object;
        // forEach takes a plain function and a context pointer, and a lambda with captures does
        // not convert to a plain function, so what the lambda needs travels in this struct. It
        // lives on the stack and is used during the forEach call.
        struct Context {
            QJsonObject *object;
            const TypeInfo *type;
            SecretMode mode;
        } context { &object, &type, mode };
        type.forEach(value, &context, [](void *c, const void *key, const void *mapped) {
            auto *ctx = static_cast<Context *>(c);
            ctx->object->insert(
                keyToJson(*ctx->type->key, key), valueToJson(*ctx->type->element, mapped, ctx->mode));
        });
        return object;
    }
    case Kind::Record:
        return fieldsToJson(*type.asConstObject(value), mode);
    }
    return QJsonValue();
}

// Envelope fields are left out because they do not belong to the field set: toJson writes the
// class name and command word itself, beside "f".
QJsonObject fieldsToJson(const QuorObject &object, SecretMode mode)
{
    QJsonObject fields;
    for (const quor::FieldInfo &f : object.classInfo().fields) {
        if (f.isEnvelope())
            continue;
        // The mask replaces the value whatever its type, so a secret integer also becomes the
        // string "***", and masked output cannot restore the object. The mode is passed down
        // through valueToJson, so secret fields of nested records are masked too.
        if (f.isSecret() && mode == SecretMode::Mask)
            fields.insert(QLatin1String(f.name), QStringLiteral("***"));
        else
            fields.insert(QLatin1String(f.name), valueToJson(*f.type, f.get(&object), mode));
    }
    return fields;
}

// ---- Reading --------------------------------------------------------------

class JsonReader
{
public:
    explicit JsonReader(WireError &error)
        : m_error(error)
    {
    }

    bool readFields(const QJsonObject &json, QuorObject &object, int depth);
    bool readValue(const QJsonValue &json, const TypeInfo &type, void *value, int depth, const char *what);
    // Returns false in every case, so a caller can record the error and give up in one return
    // statement.
    bool fail(WireErrorKind kind, const QString &reason)
    {
        m_error.kind = kind;
        m_error.reason = reason;
        return false;
    }

private:
    bool wrongType(const char *what, const char *expected)
    {
        return fail(WireErrorKind::WrongType,
            QStringLiteral("%1: expected %2").arg(QLatin1String(what), QLatin1String(expected)));
    }
    bool readInteger(const QJsonValue &json, const TypeInfo &type, void *value, const char *what);
    bool readText(const QJsonValue &json, std::string &out, const char *what);
    bool readKey(const QString &text, const TypeInfo &type, void *key, const char *what);

    WireError &m_error;
};

// Accepts a whole number or a decimal string, for integer fields of every width, because
// valueToJson writes large 64-bit values as strings. A fraction such as 1.5 differs from its floor
// and is a type error, not rounded.
bool JsonReader::readInteger(const QJsonValue &json, const TypeInfo &type, void *value, const char *what)
{
    int64_t integer;
    if (json.isString()) {
        bool ok = false;
        integer = json.toString().toLongLong(&ok);
        if (!ok)
            return wrongType(what, "an integer");
    } else if (json.isDouble() && json.toDouble() == std::floor(json.toDouble())) {
        const double d = json.toDouble();
        // Converting a double outside the int64_t range is undefined in C++, so this check has to
        // come before the cast. -2^63 itself fits and passes; 2^63 does not and is refused.
        if (d < -kMaxJsonInteger64 || d >= kMaxJsonInteger64)
            return fail(WireErrorKind::OutOfRange,
                QStringLiteral("%1: %2 does not fit").arg(QLatin1String(what)).arg(d));
        integer = int64_t(d);
    } else {
        return wrongType(what, "an integer");
    }
    // The value fits 64 bits here; storeInteger decides whether it also fits the field's own type,
    // and its refusal becomes OutOfRange.
    if (!quor::storeInteger(type, value, integer))
        return fail(WireErrorKind::OutOfRange,
            QStringLiteral("%1: %2 does not fit").arg(QLatin1String(what)).arg(integer));
    return true;
}

bool JsonReader::readText(const QJsonValue &json, std::string &out, const char *what)
{
    if (json.isString()) {
        const QByteArray utf8 = json.toString().toUtf8();
        out.assign(utf8.constData(), size_t(utf8.size()));
        return true;
    }
    const QJsonObject object = json.toObject();
    // The object form must have exactly one member, and that member must be a string; an object
    // with further members is a type error and not partly used.
    if (json.isObject() && object.size() == 1 && object.value(kBase64Key).isString()) {
        const QByteArray bytes = QByteArray::fromBase64(object.value(kBase64Key).toString().toLatin1());
        out.assign(bytes.constData(), size_t(bytes.size()));
        return true;
    }
    return wrongType(what, "a text");
}

// Reads what keyToJson wrote: "base64:/w==" gives a string key of the single byte ff, and a key
// without the prefix gives its UTF-8 bytes. Keys of other kinds must be decimal integers that fit
// the key type.
bool JsonReader::readKey(const QString &text, const TypeInfo &type, void *key, const char *what)
{
    if (type.kind == Kind::String) {
        const QByteArray bytes = text.startsWith(kBase64Prefix)
            ? QByteArray::fromBase64(text.mid(kBase64Prefix.size()).toLatin1())
            : text.toUtf8();
        static_cast<std::string *>(key)->assign(bytes.constData(), size_t(bytes.size()));
        return true;
    }
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok)
        return wrongType(what, "an integer key");
    if (!quor::storeInteger(type, key, v))
        return fail(WireErrorKind::OutOfRange,
            QStringLiteral("%1: key %2 does not fit").arg(QLatin1String(what)).arg(v));
    return true;
}

// Fills value in place from one JSON value. Elements of lists and maps are read one level deeper,
// and the enclosing field's name is passed down as what, so an error inside a list names the field
// that holds the list. A list or map is cleared once its JSON type has matched, so a mismatch
// leaves the old contents while a bad element leaves those read before it.
bool JsonReader::readValue(
    const QJsonValue &json, const TypeInfo &type, void *value, int depth, const char *what)
{
    if (depth > kMaxDepth)
        return fail(WireErrorKind::TooDeep, QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
    switch (type.kind) {
    case Kind::Int32:
    case Kind::Enum:
    case Kind::Int64:
        return readInteger(json, type, value, what);
    case Kind::Float:
    case Kind::Double: {
        double d;
        // toString() gives an empty string for a value that is not a string, so booleans, null and
        // containers match none of the names and end in the type error.
        const QString s = json.toString();
        if (json.isDouble())
            d = json.toDouble();
        else if (s == QLatin1String("nan"))
            d = std::numeric_limits<double>::quiet_NaN();
        else if (s == QLatin1String("inf") || s == QLatin1String("-inf"))
            d = s.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
        else
            return wrongType(what, "a number");
        if (type.kind == Kind::Float)
            *static_cast<float *>(value) = float(d);
        else
            *static_cast<double *>(value) = d;
        return true;
    }
    case Kind::Bool:
        if (!json.isBool())
            return wrongType(what, "a boolean");
        *static_cast<bool *>(value) = json.toBool();
        return true;
    case Kind::String:
        return readText(json, *static_cast<std::string *>(value), what);
    case Kind::List: {
        if (!json.isArray())
            return wrongType(what, "an array");
        type.clear(value);
        for (const QJsonValue &element : json.toArray()) {
            if (!readValue(element, *type.element, type.append(value), depth + 1, what))
                return false;
        }
        return true;
    }
    case Kind::Map: {
        if (!json.isObject())
            return wrongType(what, "an object");
        type.clear(value);
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            quor::MapKeySlot slot;
            void *key = slot.slotFor(*type.key);
            // The order matters: || guarantees that the key has been read into the slot before
            // insert uses it, and that nothing is inserted for a key that failed.
            if (!readKey(it.key(), *type.key, key, what)
                || !readValue(it.value(), *type.element, type.insert(value, key), depth + 1, what))
                return false;
        }
        return true;
    }
    case Kind::Record:
        if (!json.isObject())
            return wrongType(what, "an object");
        return readFields(json.toObject(), *type.asObject(value), depth + 1);
    }
    return false;
}

// Goes through the class's fields and looks each one up in the JSON. A field missing from the JSON
// keeps its present value, and JSON names that the class does not have are ignored without an
// error. Envelope fields cannot be set from here.
bool JsonReader::readFields(const QJsonObject &json, QuorObject &object, int depth)
{
    if (depth > kMaxDepth)
        return fail(WireErrorKind::TooDeep, QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
    for (const quor::FieldInfo &f : object.classInfo().fields) {
        if (f.isEnvelope())
            continue;
        auto it = json.find(QLatin1String(f.name));
        if (it == json.end())
            continue;
        if (!readValue(it.value(), *f.type, f.get(&object), depth, f.name))
            return false;
    }
    return true;
}

} // namespace

QJsonObject toJson(const OstrelMessage &message, SecretMode mode)
{
    QJsonObject json;
    // getClassName() and not classInfo().name, because an unknown message answers with the name it
    // was received under.
    const std::string className = message.getClassName();
    json.insert(QStringLiteral("c"), textToJson(className));
    if (!message.getCmd().empty())
        json.insert(QStringLiteral("m"), textToJson(message.getCmd()));
    // Each class has a single static table, so equal addresses mean exactly this class, which
    // makes the static_cast below valid.
    if (&message.classInfo() == &OstrelUnknownMessage::staticClassInfo()) {
        const std::string &raw = static_cast<const OstrelUnknownMessage &>(message).rawFields();
        // There is no field table to walk for an unknown class, so Qt's generic conversion from
        // CBOR to JSON is used. Empty raw bytes hold no map and come out as an empty object.
        json.insert(QStringLiteral("f"), QCborValue::fromCbor(bytesOf(raw)).toMap().toJsonObject());
    } else {
        json.insert(QStringLiteral("f"), fieldsToJson(message, mode));
    }
    return json;
}

std::unique_ptr<OstrelMessage> fromJson(
    const QJsonObject &json, WireError *errorOut, UnknownClassPolicy policy)
{
    WireError localError;
    WireError &error = clearedError(errorOut, localError);
    JsonReader reader(error);
    std::string className, cmd;
    // A missing "c" gives an undefined value, which passes neither test. An object is let through
    // because textToJson writes a name that is not valid UTF-8 that way.
    if (!json.value(QStringLiteral("c")).isString() && !json.value(QStringLiteral("c")).isObject()) {
        reader.fail(WireErrorKind::WrongType, QStringLiteral("the class name is missing or not a text"));
        return nullptr;
    }
    if (!reader.readValue(json.value(QStringLiteral("c")), *quor::typeOf<std::string>(), &className, 1, "c"))
        return nullptr;
    if (json.contains(QStringLiteral("m"))
        && !reader.readValue(json.value(QStringLiteral("m")), *quor::typeOf<std::string>(), &cmd, 1, "m"))
        return nullptr;
    // A missing "f" is allowed and means that no fields were sent: toObject() then gives an empty
    // object, and the message keeps its initial values.
    const QJsonValue fields = json.value(QStringLiteral("f"));
    if (!fields.isUndefined() && !fields.isObject()) {
        reader.fail(WireErrorKind::WrongType, QStringLiteral("the field set is not an object"));
        return nullptr;
    }
    std::unique_ptr<OstrelMessage> message = createReceivedMessage(className, cmd, policy, error);
    if (!message)
        return nullptr;
    if (&message->classInfo() == &OstrelUnknownMessage::staticClassInfo()) {
        // An empty field set is kept as empty raw bytes, the same form that decodeMessage uses for
        // it, so both ways of reading give equal messages.
        if (!fields.toObject().isEmpty()) {
            const QByteArray raw = QCborValue::fromJsonValue(fields.toObject()).toCbor();
            static_cast<OstrelUnknownMessage &>(*message).setRawFields(
                std::string(raw.constData(), size_t(raw.size())));
        }
        return message;
    }
    // Starts at depth 2 because the message object is level 1 and "f" is level 2. An element of a
    // list field is then read at 3, and the fields of a record in that list at 4.
    if (!reader.readFields(fields.toObject(), *message, 2))
        return nullptr;
    return message;
}

QJsonObject recordToJson(const QuorObject &record, SecretMode mode)
{
    return fieldsToJson(record, mode);
}

// Updates the caller's record and does not reset it first, so fields absent from the JSON keep
// their values. The record is the outermost object here, hence depth 1.
bool recordFromJson(const QJsonObject &json, QuorObject &record, WireError *errorOut)
{
    WireError localError;
    WireError &error = clearedError(errorOut, localError);
    return JsonReader(error).readFields(json, record, 1);
}

} // namespace ostrel
