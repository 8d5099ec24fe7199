#pragma once

#include "PemqPlayerSDK.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class G711Codec;
class QAudioInput;
class QIODevice;
class QTimer;

// The library's one talk capture: it captures the operator's voice, encodes
// it as G.711 and hands a frame of kFrameSamples bytes every kFrameMs to the
// capture callbacks, on the library's audio thread. The source is the default
// input device, or a generated tone when PEMQPLAYER_AUDIO_SOURCE=tone or no
// device exists.
//
// There is one microphone, so there is one capture for the process: starting
// it on several player handles shares it, and it ends when the last handle
// that started it stops. Each captured frame is handed once to every distinct
// callback and user pointer registered on a handle that has started it (so
// one callback registered through two handles gets each frame once).
class TalkCapture
{
public:
    static constexpr int kFrameSamples = 320; // 40 ms at 8 kHz
    static constexpr int kFrameMs = 40;

    // Made on first use and never destroyed (the process's end stops it).
    static TalkCapture &instance();

    TalkCapture(const TalkCapture &) = delete;
    TalkCapture &operator=(const TalkCapture &) = delete;

    // Settings of the capture; they take effect at its next start.
    void setStreamFormat(int streamFormat);
    // PEMQ_CODEC_G711A or PEMQ_CODEC_G711U; other types give
    // PEMQ_ERR_UNSUPPORTED_CODEC.
    int setEncoderType(int encoderType);
    void setCallback(int handle, PemqAudioCaptureCallBack callback, void *user);
    int start(int handle);
    // Once it returns, no capture callback of handle's runs or follows
    // (called from inside a callback: once that callback returns).
    int stop(int handle);
    // The player of handle is closed: stop it and drop its callback.
    void forget(int handle);
    bool isCapturing() const;

private:
    TalkCapture() = default;
    ~TalkCapture() = default;

    struct Registration {
        PemqAudioCaptureCallBack callback = nullptr;
        void *user = nullptr;
    };

    void begin(); // audio thread
    void end(); // audio thread
    void tick(); // audio thread
    void deliver(const int16_t *samples); // audio thread

    mutable std::mutex m_mutex; // guards the settings, the handles and the callbacks
    int m_streamFormat = 1;
    int32_t m_encoderType = PEMQ_CODEC_G711A;
    std::map<int, Registration> m_callbacks;
    std::set<int> m_capturingHandles;

    // Audio thread only.
    QTimer *m_timer = nullptr;
    QAudioInput *m_input = nullptr;
    QIODevice *m_device = nullptr;
    std::unique_ptr<G711Codec> m_encoder;
    int32_t m_activeEncoderType = PEMQ_CODEC_G711A;
    std::vector<int16_t> m_pending;
    double m_tonePhase = 0;
    int32_t m_sequenceId = 0;
    int64_t m_captureStartUs = 0;
};
