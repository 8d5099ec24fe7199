#pragma once

#include "OstrelWire.h"

#include <QJsonObject>

#include <memory>

// The JSON form of a message: the map of the wire form with texts as JSON
// strings when their bytes are valid UTF-8, else {"base64": "..."}. Integers
// beyond 2^53 are decimal strings; non-finite floats are "nan", "inf" or
// "-inf". Map keys are texts (integer keys in decimal); a key that is not
// valid UTF-8 (or itself begins with "base64:") is written as "base64:" and
// its bytes in Base64. The demo platform keeps its journal and its control
// commands in this form.
namespace ostrel {

enum class SecretMode {
    Reveal, // every field in full (control commands, round trips)
    Mask, // secret fields as "***" (journals, logs)
};

QJsonObject toJson(const OstrelMessage &message, SecretMode mode = SecretMode::Reveal);
std::unique_ptr<OstrelMessage> fromJson(
    const QJsonObject &json, WireError *error, UnknownClassPolicy policy = UnknownClassPolicy::Reject);

// A record or structure as the JSON object of its fields, and back.
QJsonObject recordToJson(const QuorObject &record, SecretMode mode = SecretMode::Reveal);
bool recordFromJson(const QJsonObject &json, QuorObject &record, WireError *error);

} // namespace ostrel
