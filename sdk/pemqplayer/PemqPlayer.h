#pragma once

#include "FrameQueue.h"
#include "PemqPlayerSDK.h"
#include "PresentationClock.h"

#include <condition_variable>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFrame;
class SoundOutput;
class VideoDecoder;
class XcbRenderer;

// One player of the library: a bounded input queue, a decode thread that
// decodes, paces and presents pictures (drawing them into the window given to
// play(), when there is a display), the last picture for snapshots and sound (talk
// capture is the process's one TalkCapture). Every method may be called from any thread; the decode
// callback runs on the decode thread.
class PemqPlayer : public std::enable_shared_from_this<PemqPlayer>
{
public:
    PemqPlayer(int handle, int openMode);
    ~PemqPlayer();
    PemqPlayer(const PemqPlayer &) = delete;
    PemqPlayer &operator=(const PemqPlayer &) = delete;

    // Starts the decode thread; it keeps the player alive until it ends.
    void startDecoding();
    // Ends the decode thread. Once it returns no decode callback runs (when
    // called from the decode callback itself: once that callback returns).
    void shutdown();

    int input(const ST_AVFrameData &frame);
    int reset();
    int play(uint64_t window);
    int stop();
    int pause(bool isPaused);
    void setSpeed(float speed);
    void setUsingTimeStamps(bool isUsing);
    void setLive(bool isLive);
    void setMaxDelayMs(int maxDelayMs);
    // Returns once no call of the previous callback runs (when called from
    // the decode callback itself: that call ends when it returns).
    void setDecodeCallback(PemqDecodeCallBack callback, void *user);
    void setStretched(bool isStretched);
    void setDrawing(bool isDrawing);
    void setZoomArea(int x, int y, int width, int height);
    void setDrawArea(int x, int y, int width, int height);
    // Draws the picture on screen again (refresh, re-show, restore).
    void redraw();
    int64_t currentTimeStampUs() const;
    int snapshot(const char *path, const char *format) const;

    SoundOutput &sound() { return *m_sound; }

    // The arguments last given to an export that only records them.
    void recordArguments(const char *exportName, std::initializer_list<double> values);
    int lastArguments(const char *exportName, double *values, int maxCount) const;
    void setDecodingHeld(bool isHeld);
    void counters(ST_PemqPlayerTestCounters *out) const;

private:
    void decodeLoop();
    void present(AVFrame *picture, bool isStep, uint64_t generation);

    const int m_handle;
    const int m_openMode;

    mutable std::mutex m_mutex; // guards the state below
    std::condition_variable m_wake;
    FrameQueue m_queue;
    PresentationClock m_clock;
    bool m_isStopping = false;
    bool m_isHeld = false;
    bool m_isPaused = false;
    int m_stepCredits = 0;
    uint64_t m_generation = 0; // raised by reset: pictures of older frames are discarded
    uint64_t m_decodedGeneration = 0; // the generation the decoder last started on
    bool m_isDrawing = true;
    int64_t m_newestInputUs = 0;
    PemqDecodeCallBack m_callback = nullptr;
    void *m_callbackUser = nullptr;
    uint64_t m_callbackSerial = 0; // raised by every setDecodeCallback
    uint64_t m_runningCallbackSerial = 0; // the serial of the callback being called
    bool m_isCallbackRunning = false;
    std::thread::id m_decodeThreadId;
    std::condition_variable m_callbackDone;
    std::map<std::string, std::vector<double>> m_lastArguments;
    ST_PemqPlayerTestCounters m_counters {};

    mutable std::mutex m_pictureMutex; // guards the last picture and the renderer
    AVFrame *m_lastPicture = nullptr;
    std::unique_ptr<XcbRenderer> m_renderer;

    std::unique_ptr<VideoDecoder> m_decoder; // decode thread only
    std::unique_ptr<SoundOutput> m_sound;
    std::thread m_thread;
};
