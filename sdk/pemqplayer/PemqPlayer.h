#pragma once

#include "FrameQueue.h"
#include "PemqPlayerSDK.h"
#include "PresentationClock.h"

#include <atomic>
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
// capture is the process's one TalkCapture). Every method may be called from any thread.
//
// A live player that is idle (nothing queued, nothing waiting for its time,
// not paused) decodes a frame on the thread that puts it in and shows its
// picture there when it is due at once; a picture due later goes to the
// decode thread, which waits for its time. So a live stream costs no thread
// wake-up per frame. The decode callback runs on whichever thread shows the
// picture, one call at a time.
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
    // Decodes on the calling thread, which holds the decoder.
    void decodeHere(const ST_AVFrameData &frame, bool isStep, uint64_t generation, bool isResetAsked);
    // Schedules a decoded picture; waits for its time on the decode thread,
    // elsewhere hands a picture that is not yet due to the decode thread.
    void present(AVFrame *picture, bool isStep, uint64_t generation);
    // Shows the picture and calls the callback, unless a reset or close came
    // since it was decoded. lock holds m_mutex; it is released while drawing.
    void show(AVFrame *picture, uint64_t generation, std::unique_lock<std::mutex> &lock);
    void showWhenDue(AVFrame *picture, PresentationClock::Clock::time_point dueAt, uint64_t generation);
    // Marks the decoder taken by this thread; true when the decoder must be
    // reset first (a reset came since it last decoded).
    bool takeDecoderLocked(uint64_t &generation);
    void releaseDecoder();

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
    std::thread::id m_callbackThreadId; // the thread of the running callback
    bool m_isDecoderBusy = false; // a thread decodes or shows a picture
    std::thread::id m_decoderThreadId; // that thread
    std::thread::id m_decodeThreadId;
    AVFrame *m_duePicture = nullptr; // decoded elsewhere, waits for the decode thread to show it
    PresentationClock::Clock::time_point m_duePictureAt;
    uint64_t m_duePictureGeneration = 0;
    std::condition_variable m_callbackDone;
    std::map<std::string, std::vector<double>> m_lastArguments;
    ST_PemqPlayerTestCounters m_counters {};

    mutable std::mutex m_pictureMutex; // guards the last picture and the renderer
    AVFrame *m_lastPicture = nullptr;
    std::unique_ptr<XcbRenderer> m_renderer;
    std::atomic<int64_t> m_framesDrawn { 0 };

    std::unique_ptr<VideoDecoder> m_decoder; // the thread that holds m_isDecoderBusy only
    std::unique_ptr<SoundOutput> m_sound;
    std::thread m_thread;
};
