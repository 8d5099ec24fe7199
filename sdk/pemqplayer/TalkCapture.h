#pragma once

#include "PemqPlayerSDK.h"

#include <memory>
#include <mutex>
#include <vector>

class G711Codec;
class QAudioInput;
class QIODevice;
class QTimer;

// Captures the operator's voice for talk, encodes it as G.711 and hands a
// frame of kFrameBytes bytes every kFrameMs to the capture callback, on the
// library's audio thread. The source is the default input device, or a
// generated tone when PEMQPLAYER_AUDIO_SOURCE=tone or no device exists.
class TalkCapture
{
public:
    static constexpr int kFrameSamples = 320; // 40 ms at 8 kHz
    static constexpr int kFrameMs = 40;

    explicit TalkCapture(int handle);
    ~TalkCapture();
    TalkCapture(const TalkCapture &) = delete;
    TalkCapture &operator=(const TalkCapture &) = delete;

    void setStreamFormat(int streamFormat);
    // PEMQ_CODEC_G711A or PEMQ_CODEC_G711U; other types give
    // PEMQ_ERR_UNSUPPORTED_CODEC.
    int setEncoderType(int encoderType);
    void setCallback(PemqAudioCaptureCallBack callback, void *user);
    int start();
    // Once stop() returns, no capture callback runs or follows.
    int stop();
    bool isCapturing() const;

private:
    void begin(); // audio thread
    void end(); // audio thread
    void tick(); // audio thread
    void deliver(const int16_t *samples); // audio thread

    const int m_handle;
    mutable std::mutex m_mutex; // guards the settings
    int m_streamFormat = 1;
    int32_t m_encoderType = PEMQ_CODEC_G711A;
    PemqAudioCaptureCallBack m_callback = nullptr;
    void *m_user = nullptr;
    bool m_isCapturing = false;

    // Audio thread only.
    QTimer *m_timer = nullptr;
    QAudioInput *m_input = nullptr;
    QIODevice *m_device = nullptr;
    std::unique_ptr<G711Codec> m_encoder;
    std::vector<int16_t> m_pending;
    double m_tonePhase = 0;
    int32_t m_sequenceId = 0;
    int64_t m_captureStartUs = 0;
};
