#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>

namespace ostrel {
class FrameReader;
}

namespace zizari {

// Version of the session protocol between the SDK and the platform. A hello
// of another version is answered with the platform's version, then closed.
constexpr int kProtocolVersion = 1;

// One frame of the session protocol: a CBOR map
// {"k": kind, "id": request id, "code": result, "msg": payload}.
//
// Kinds and their payloads:
//   hello    client: {"version", "client", "handle"}; platform: {"version"}
//   login    client: {"user", "password"} or {"logout": true};
//            platform answer: code, {"userId", "cmuId"}
//   request  client: a message item; answer: code and a message item
//   notify   platform: a message item
//   state    both: code 0 is a heartbeat; platform: a connection-state type
//            (4 = the platform closes the session)
//   search   client: {"op": "start", "req": item} or {"op": "stop"};
//            platform: {"devices": [items]}
//   file     transfer control and data, see SdkTransfer and FileService
//   stream   platform, on a media-server session: one frame of the session's
//            stream, {"seq", "key", "ts", "rate", "codec", "w", "h", "data"},
//            or with a negative code a stream event and no payload;
//            client, on a live stream's session with talk open: one talk
//            frame, {"seq", "codec", "ts", "data"}
struct WireEnvelope {
    enum class Kind { Invalid, Hello, Login, Request, Answer, Notify, State, Search, File, Stream };

    Kind kind = Kind::Invalid;
    qint64 id = 0;
    int code = 0;
    QCborValue msg;

    WireEnvelope() = default;
    WireEnvelope(Kind k, qint64 requestId, int resultCode, QCborValue payload = QCborValue())
        : kind(k)
        , id(requestId)
        , code(resultCode)
        , msg(std::move(payload))
    {
    }

    // The frame (length prefix and CBOR) of this envelope.
    QByteArray toFrame() const;
    // Whether a frame is over the frame limit (16 MiB of payload), which
    // the receiving side would refuse by closing the connection: the sender
    // keeps it and answers with kOversizeCode instead.
    static bool isOversize(const QByteArray &frame);
    static constexpr int kOversizeCode = -4007;

    // Reads one frame payload. False, with a reason, for anything that is
    // not a well-formed envelope of a known kind.
    static bool fromPayload(const QByteArray &payload, WireEnvelope &out, QString *errorText);

    enum class ReadStatus { Envelope, NeedMore, Error };
    // Takes the next frame of a stream and reads it as an envelope.
    static ReadStatus next(ostrel::FrameReader &reader, WireEnvelope &out, QString *errorText);

    static QString kindName(Kind kind);
    static Kind kindFromName(const QString &name);
};

} // namespace zizari
