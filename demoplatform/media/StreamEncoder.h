#pragma once

#include "StreamProfile.h"

#include <QByteArray>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
class QImage;

// Encodes the pictures of one stream with libx264 or libx265 through
// libavcodec: ultrafast, zero latency (one packet out per picture in), a key
// frame every second, parameter sets repeated before each key frame. Used by
// one thread at a time.
class StreamEncoder
{
public:
    struct Packet {
        QByteArray data; // Annex B
        bool isKey = false;
    };

    explicit StreamEncoder(const StreamProfile &profile);
    ~StreamEncoder();
    StreamEncoder(const StreamEncoder &) = delete;
    StreamEncoder &operator=(const StreamEncoder &) = delete;

    bool isValid() const { return m_context != nullptr; }
    const StreamProfile &profile() const { return m_profile; }
    // Encodes one picture of the profile's size; a forced key frame is an
    // IDR frame. Returns an empty packet on failure.
    Packet encode(const QImage &picture, bool isKeyForced);

private:
    void appendFiller(QByteArray *data) const;

    const StreamProfile m_profile;
    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_converter = nullptr;
    int64_t m_frameIndex = 0;
};
