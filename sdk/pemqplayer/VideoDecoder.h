#pragma once

#include "PemqPlayerSDK.h"

#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Software H.264/H.265 decoding with libavcodec. After construction and after
// reset() it ignores frames until a key frame arrives, so a picture never
// starts from a broken reference. Used by one decode thread only.
class VideoDecoder
{
public:
    enum class Result { Decoded, Waiting, Undecodable, Unsupported };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    static bool isSupported(int32_t codecType);

    // Decodes one frame and hands every picture that comes out, with the time
    // stamp of the frame it came from, to onPicture. A change of codec starts
    // a new decoder.
    Result decode(const ST_AVFrameData &frame, const std::function<void(AVFrame *)> &onPicture);
    // Forgets the decoder state; the next picture needs a key frame.
    void reset();

private:
    bool open(int32_t codecType);
    void close();

    AVCodecContext *m_context = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_picture = nullptr;
    int32_t m_codecType = 0;
    bool m_isWaitingForKeyFrame = true;
};
