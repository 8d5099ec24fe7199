#pragma once

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// G.711 (A-law or µ-law, 8 kHz mono) through libavcodec, one direction per
// object. Not locked: one thread uses an object at a time.
class G711Codec
{
public:
    enum class Direction { Encode, Decode };

    // codecType is PEMQ_CODEC_G711A or PEMQ_CODEC_G711U; isValid() tells
    // whether libavcodec had the codec.
    G711Codec(int32_t codecType, Direction direction);
    ~G711Codec();
    G711Codec(const G711Codec &) = delete;
    G711Codec &operator=(const G711Codec &) = delete;

    bool isValid() const { return m_context != nullptr; }
    // 16-bit samples in, one byte per sample out.
    std::vector<uint8_t> encode(const int16_t *samples, int sampleCount);
    // One byte per sample in, 16-bit samples out.
    std::vector<int16_t> decode(const uint8_t *bytes, int byteCount);

private:
    AVCodecContext *m_context = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
};
