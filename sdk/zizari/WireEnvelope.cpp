/*
 * Converts session envelopes to length-prefixed CBOR frames and back. For sending, toFrame builds
 * a map, encodes it and puts the length in front. For receiving, next takes one payload from the
 * caller's FrameReader and hands it to fromPayload, which checks syntax, nesting, trailing bytes
 * and field types. Both directions share one table of kind names, and nothing is kept between
 * calls in this code.
 */
#include "WireEnvelope.h"

#include "FrameReader.h"
#include "OstrelWire.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QtEndian>

namespace zizari {

namespace {

struct KindName {
    WireEnvelope::Kind kind;
    const char *name;
};

// Both lookups scan this table. Invalid has no row, so kindName gives an empty text for it; a kind
// added to the enum without a row here would be sent with an empty "k", which fromPayload refuses.
constexpr KindName kKindNames[] = {
    { WireEnvelope::Kind::Hello, "hello" },
    { WireEnvelope::Kind::Login, "login" },
    { WireEnvelope::Kind::Request, "request" },
    { WireEnvelope::Kind::Answer, "answer" },
    { WireEnvelope::Kind::Notify, "notify" },
    { WireEnvelope::Kind::State, "state" },
    { WireEnvelope::Kind::Search, "search" },
    { WireEnvelope::Kind::File, "file" },
    { WireEnvelope::Kind::Stream, "stream" },
};

// Depth limit of the payload, so a hostile frame cannot exhaust the stack of
// the decoder.
constexpr int kMaxDepth = 40;

// Whether no item of the value lies deeper than kMaxDepth (the value itself
// at depth 0, a container's items, map keys included, one deeper).
bool depthWithin(const QCborValue &value, int depth)
{
    // 41 nested arrays pass, since the innermost sits at depth 40; a 42nd sits at 41 and fails.
    if (depth > kMaxDepth)
        return false;
    if (value.isArray()) {
        const QCborArray array = value.toArray();
        for (const QCborValue &item : array) {
            if (!depthWithin(item, depth + 1))
                return false;
        }
    } else if (value.isMap()) {
        const QCborMap map = value.toMap();
        // CBOR lets a key be an array or a map itself, so keys can nest as deeply as values.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!depthWithin(it.key(), depth + 1) || !depthWithin(it.value(), depth + 1))
                return false;
        }
    }
    return true;
}

} // namespace

WireEnvelope::ReadStatus WireEnvelope::next(
    ostrel::FrameReader &reader, WireEnvelope &out, QString *errorText)
{
    QByteArray payload;
    ostrel::WireError frameError;
    const ostrel::FrameReader::Status status = reader.next(&payload, &frameError);
    // Not a failure: out and errorText stay untouched.
    if (status == ostrel::FrameReader::Status::NeedMore)
        return ReadStatus::NeedMore;
    if (status == ostrel::FrameReader::Status::Error) {
        if (errorText)
            *errorText = frameError.reason;
        return ReadStatus::Error;
    }
    return fromPayload(payload, out, errorText) ? ReadStatus::Envelope : ReadStatus::Error;
}

QString WireEnvelope::kindName(Kind kind)
{
    for (const KindName &k : kKindNames) {
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    }
    return QString();
}

WireEnvelope::Kind WireEnvelope::kindFromName(const QString &name)
{
    for (const KindName &k : kKindNames) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return Kind::Invalid;
}

// Zero id, zero code and an undefined msg are left out; fromPayload reads the missing keys back as
// the same values, so the round trip loses nothing.
QByteArray WireEnvelope::toFrame() const
{
    QCborMap map;
    map.insert(QStringLiteral("k"), kindName(kind));
    if (id != 0)
        map.insert(QStringLiteral("id"), id);
    if (code != 0)
        map.insert(QStringLiteral("code"), code);
    if (!msg.isUndefined())
        map.insert(QStringLiteral("msg"), msg);
    const QByteArray payload = map.toCborValue().toCbor();
    QByteArray frame(4, Qt::Uninitialized);
    // Big-endian length of the payload alone: 300 bytes give 00 00 01 2C and a frame of 304 bytes.
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    return frame + payload;
}

bool WireEnvelope::isOversize(const QByteArray &frame)
{
    // Expects the whole frame as toFrame returns it; a payload of exactly the limit still passes.
    return frame.size() - ostrel::kFrameHeaderBytes > qint64(ostrel::kMaxFrameBytes);
}

bool WireEnvelope::fromPayload(const QByteArray &payload, WireEnvelope &out, QString *errorText)
{
    auto fail = [errorText](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    // One pass over the payload: Qt's decoder stops at its own nesting
    // limit (far above ours) and the tree is checked against ours after.
    QCborStreamReader reader(payload);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError || !depthWithin(value, 0))
        return fail(QStringLiteral("payload is not CBOR or nests too deep"));
    // The decoder stops after the first complete item without an error, so only the offset reveals
    // extra bytes.
    if (reader.currentOffset() != payload.size())
        return fail(QStringLiteral("bytes after the envelope"));
    if (!value.isMap())
        return fail(QStringLiteral("envelope is not a map"));
    const QCborMap map = value.toMap();
    const QCborValue kind = map.value(QStringLiteral("k"));
    if (!kind.isString())
        return fail(QStringLiteral("envelope without kind"));
    // Written before id and code are checked, so out must not be used after a false result.
    out.kind = kindFromName(kind.toString());
    if (out.kind == Kind::Invalid)
        return fail(QStringLiteral("unknown envelope kind %1").arg(kind.toString()));
    const QCborValue id = map.value(QStringLiteral("id"));
    const QCborValue code = map.value(QStringLiteral("code"));
    // Missing keys are fine, but a text such as "5" must be refused here, because toInteger would
    // turn it into 0.
    if ((!id.isUndefined() && !id.isInteger()) || (!code.isUndefined() && !code.isInteger()))
        return fail(QStringLiteral("envelope id or code is not an integer"));
    const qint64 codeValue = code.toInteger();
    // Checked before narrowing: 4294967296 cut to 32 bits would become 0 and read as success.
    if (codeValue < INT_MIN || codeValue > INT_MAX)
        return fail(QStringLiteral("envelope code out of range"));
    out.id = id.toInteger();
    out.code = int(codeValue);
    out.msg = map.value(QStringLiteral("msg"));
    return true;
}

} // namespace zizari
