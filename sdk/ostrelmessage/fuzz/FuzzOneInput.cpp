/*
 * Drives the decoder with arbitrary bytes and checks that whatever it accepts survives being
 * written out and read back. The input is first split into frames, then decoded a second time as
 * one bare item. Both paths hand accepted messages to the same check, which stops the process with
 * qFatal on a difference.
 */
#include "FuzzOneInput.h"

#include "FrameReader.h"
#include "OstrelJson.h"
#include "OstrelUnknownMessage.h"
#include "OstrelWire.h"

#include <QtGlobal>

namespace {

// Log text in a form that can be compared: "x=-nan" becomes "x=nan". Both sides of a comparison
// must go through here.
std::string logText(const OstrelMessage &message)
{
    std::string text;
    message.toString(text);
    // The JSON form keeps NaN but not its sign.
    for (size_t at; (at = text.find("-nan")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

void checkRoundTrip(const OstrelMessage &message)
{
    using namespace ostrel;
    // The first re-encoding is the reference, not the input, which may hold unknown fields that
    // decoding ignores.
    const QByteArray once = encodeMessage(message);
    WireError error;
    // The message may itself be of an unknown class, which the Reject policy would refuse here.
    std::unique_ptr<OstrelMessage> again = decodeMessage(once, &error, UnknownClassPolicy::KeepAsUnknown);
    if (!again)
        qFatal("a decoded message does not decode after re-encoding: %s", qPrintable(error.reason));
    if (encodeMessage(*again) != once || logText(*again) != logText(message))
        qFatal("a decoded message changed on its way through the wire form: %s", logText(message).c_str());
    if (&message.classInfo() == &OstrelUnknownMessage::staticClassInfo())
        return; // its raw fields are kept as bytes, not as typed values
    std::unique_ptr<OstrelMessage> viaJson = fromJson(toJson(message), &error);
    if (!viaJson || logText(*viaJson) != logText(message))
        qFatal("a decoded message changed on its way through the JSON form: %s", logText(message).c_str());
}

} // namespace

void ostrelFuzzOneInput(const uint8_t *data, size_t size)
{
    using namespace ostrel;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    FrameReader reader;
    reader.append(bytes);
    QByteArray payload;
    WireError error;
    // A payload that does not decode does not end the loop, as the length prefix still marks where
    // the next frame starts.
    while (reader.next(&payload, &error) == FrameReader::Status::Frame) {
        if (std::unique_ptr<OstrelMessage> m
            = decodeMessage(payload, &error, UnknownClassPolicy::KeepAsUnknown))
            checkRoundTrip(*m);
    }
    (void)reader.finish();
    // Lets inputs without a valid length prefix reach the decoder too.
    if (std::unique_ptr<OstrelMessage> m = decodeMessage(bytes, &error, UnknownClassPolicy::KeepAsUnknown))
        checkRoundTrip(*m);
}
