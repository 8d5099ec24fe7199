#pragma once

#include "OstrelMessage.h"
#include "OstrelWireError.h"

#include <QByteArray>

#include <memory>

// The wire form of messages, shared by the client SDK stand-in and the demo
// platform. A frame is a 4-byte big-endian length N (1 <= N <= 16 MiB)
// followed by N bytes holding exactly one CBOR item, the message map
//   {"c": class name, "m": command word (left out when empty), "f": {field: value}}.
// Integers are CBOR integers, floats CBOR floats, texts CBOR byte strings
// (8-bit texts travel byte for byte), lists arrays, maps maps and records
// maps of their fields. Unknown field names are ignored on decoding and
// missing fields keep their defaults.
namespace ostrel {

constexpr int kFrameHeaderBytes = 4;
constexpr quint32 kMaxFrameBytes = 16u * 1024u * 1024u;

// The message map alone.
QByteArray encodeMessage(const OstrelMessage &message);
// Length prefix and message map; empty when the map exceeds kMaxFrameBytes.
QByteArray encodeFrame(const OstrelMessage &message);

// Decodes one message map that must fill `item` exactly. Null on error, with
// the reason in *error (when error is given).
std::unique_ptr<OstrelMessage> decodeMessage(
    const QByteArray &item, WireError *error, UnknownClassPolicy policy = UnknownClassPolicy::Reject);
// Decodes exactly one whole frame.
std::unique_ptr<OstrelMessage> decodeFrame(
    const QByteArray &frame, WireError *error, UnknownClassPolicy policy = UnknownClassPolicy::Reject);

// A record or structure as the CBOR map of its fields (as nested in messages).
QByteArray encodeRecord(const QuorObject &record);
// Fills `record` from such a map; false with the reason on error (the record
// may then be partly filled).
bool decodeRecord(const QByteArray &item, QuorObject &record, WireError *error);

} // namespace ostrel
