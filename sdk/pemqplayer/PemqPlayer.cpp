/*
 * Takes in compressed frames and turns the video into pictures that are paced, drawn into an X11
 * window and handed to a callback; other frames go to the sound output. A video frame is decoded
 * on the thread that brings it or is queued for decodeLoop, then passes through decodeHere and
 * present to show. m_isDecoderBusy is the token that lets one thread at a time decode and show, so
 * pictures keep their order without m_mutex being held during that work. A reset raises
 * m_generation, and pictures carrying an older number are discarded. startDecoding needs the
 * player to be owned by a shared_ptr already, and shutdown must be called to end the thread, which
 * holds a reference of its own.
 */
#include "PemqPlayer.h"

#include "SnapshotWriter.h"
#include "SoundOutput.h"
#include "TalkCapture.h"
#include "VideoDecoder.h"
#include "XcbRenderer.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>

// Lock order: m_mutex and m_pictureMutex are never held together.

PemqPlayer::PemqPlayer(int handle, int openMode)
    : m_handle(handle)
    , m_openMode(openMode)
    , m_decoder(std::make_unique<VideoDecoder>())
    , m_sound(std::make_unique<SoundOutput>())
{
    // Zero could be a real time stamp, so -1 stands for nothing shown yet.
    m_counters.lastTimeStampUs = -1;
}

PemqPlayer::~PemqPlayer()
{
    // The last reference may be the decode thread's own, when the player was
    // closed from its decode callback.
    if (m_thread.joinable()) {
        // A thread cannot join itself, and destroying a std::thread that is still joinable ends
        // the process, so one of the two branches must run.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    av_frame_free(&m_lastPicture);
    av_frame_free(&m_duePicture);
}

void PemqPlayer::startDecoding()
{
    // The captured reference keeps the destructor from running while the loop runs.
    // shared_from_this throws when no shared_ptr owns the player, which is why this cannot be done
    // in the constructor.
    m_thread = std::thread([self = shared_from_this()] { self->decodeLoop(); });
}

void PemqPlayer::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
        m_callback = nullptr;
    }
    // Wakes both the idle loop and a picture waiting in showWhenDue; each checks m_isStopping.
    m_wake.notify_all();
    TalkCapture::instance().forget(m_handle);
    m_sound->setPlaying(false);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    // A picture being decoded or shown on a thread that put a frame in.
    std::unique_lock<std::mutex> lock(m_mutex);
    // releaseDecoder notifies when m_isStopping is set, which ends this wait. A caller that holds
    // the decoder itself, as from the decode callback, must not wait for its own release.
    m_wake.wait(lock, [this] { return !m_isDecoderBusy || m_decoderThreadId == std::this_thread::get_id(); });
}

int PemqPlayer::input(const ST_AVFrameData &frame)
{
    if (!frame.data || frame.dataLength <= 0)
        return PEMQ_ERR_BAD_ARGUMENT;
    if (frame.mediaType != PEMQ_MEDIA_VIDEO) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_counters.audioFramesInput;
        }
        m_sound->feed(frame);
        return 0;
    }
    if (!VideoDecoder::isSupported(frame.codecType))
        return PEMQ_ERR_UNSUPPORTED_CODEC;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The queue must be empty and no picture waiting, otherwise this frame would overtake
        // older ones.
        if (m_clock.isLive() && !m_isStopping && !m_isHeld && !m_isPaused && !m_isDecoderBusy
            && m_queue.isEmpty() && !m_duePicture) {
            ++m_counters.framesInput;
            m_newestInputUs = frame.timeStampUs;
            uint64_t generation = 0;
            // The decoder is taken before the lock is dropped, so neither the decode thread nor
            // another input call can start decoding in between. The lock must go because present
            // takes m_mutex itself.
            const bool isResetAsked = takeDecoderLocked(generation);
            lock.unlock();
            decodeHere(frame, false, generation, isResetAsked);
            releaseDecoder();
            return 0;
        }
        // A refused frame is not counted and earns no step credit.
        if (!m_queue.push(frame))
            return PEMQ_ERR_QUEUE_FULL;
        ++m_counters.framesInput;
        m_newestInputUs = frame.timeStampUs;
        if (m_isPaused)
            ++m_stepCredits; // while paused each frame put in moves the picture on by one
    }
    m_wake.notify_all();
    return 0;
}

int PemqPlayer::reset()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_stepCredits = 0;
        // The decoder may be in use by another thread, so it is not touched here. The raised
        // number makes the next takeDecoderLocked ask for the decoder reset, and makes show
        // discard pictures decoded earlier.
        ++m_generation;
        m_clock.restart();
    }
    m_wake.notify_all();
    return 0;
}

int PemqPlayer::play(uint64_t window)
{
    if (window == 0 || window > UINT32_MAX)
        return PEMQ_ERR_BAD_ARGUMENT; // X11 windows are 32-bit ids
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        // Without a display the renderer stays null; pictures are still decoded, counted and
        // passed to the callback.
        m_renderer.reset();
        if (XcbRenderer::isDisplayAvailable())
            m_renderer = std::make_unique<XcbRenderer>(uint32_t(window));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isPaused = false;
        m_stepCredits = 0;
        m_clock.restart();
    }
    m_wake.notify_all();
    return 0;
}

int PemqPlayer::stop()
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    // Only the drawing ends: decoding and callbacks go on, and the last picture stays available
    // for snapshots.
    m_renderer.reset();
    return 0;
}

int PemqPlayer::pause(bool isPaused)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isPaused = isPaused;
        // Frames already queued stay there. With three waiting, one more frame put in gives one
        // credit, and the oldest of the four is decoded, not the new one.
        m_stepCredits = 0;
        m_clock.restart();
    }
    m_wake.notify_all();
    return 0;
}

void PemqPlayer::setSpeed(float speed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock.setSpeed(speed);
    // A picture already waiting in showWhenDue keeps the due time it was given.
    m_clock.restart();
}

void PemqPlayer::setUsingTimeStamps(bool isUsing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock.setUsingTimeStamps(isUsing);
}

void PemqPlayer::setLive(bool isLive)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock.setLive(isLive);
}

void PemqPlayer::setMaxDelayMs(int maxDelayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock.setMaxDelayMs(maxDelayMs);
}

void PemqPlayer::setDecodeCallback(PemqDecodeCallBack callback, void *user)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_callbackUser = user;
    // If the call running has serial 4, this becomes 5, and the wait below ends when that call
    // returns or when show has recorded 5. Without the serial, a steady stream of calls to the new
    // callback could prolong the wait.
    const uint64_t serial = ++m_callbackSerial;
    // From inside the callback the running call is the caller itself.
    if (m_isCallbackRunning && m_callbackThreadId == std::this_thread::get_id())
        return;
    m_callbackDone.wait(lock, [&] { return !m_isCallbackRunning || m_runningCallbackSerial == serial; });
}

void PemqPlayer::setStretched(bool isStretched)
{
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_renderer)
            m_renderer->setStretched(isStretched);
    }
    // redraw locks m_pictureMutex, which is not recursive, so the block above must have released
    // it.
    redraw();
}

void PemqPlayer::setDrawing(bool isDrawing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isDrawing = isDrawing;
}

void PemqPlayer::setZoomArea(int x, int y, int width, int height)
{
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_renderer)
            m_renderer->setZoomArea(x, y, width, height);
    }
    redraw();
}

void PemqPlayer::setDrawArea(int x, int y, int width, int height)
{
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_renderer)
            m_renderer->setDrawArea(x, y, width, height);
    }
    redraw();
}

void PemqPlayer::redraw()
{
    bool isDrawing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is copied out first so that m_mutex is free before m_pictureMutex is taken.
        isDrawing = m_isDrawing;
    }
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (isDrawing && m_renderer && m_lastPicture)
        m_renderer->draw(m_lastPicture);
}

int64_t PemqPlayer::currentTimeStampUs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counters.lastTimeStampUs;
}

int PemqPlayer::snapshot(const char *path, const char *format) const
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (!m_lastPicture)
        return PEMQ_ERR_NO_PICTURE;
    return SnapshotWriter::write(m_lastPicture, path, format);
}

void PemqPlayer::recordArguments(const char *exportName, std::initializer_list<double> values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastArguments[exportName] = values;
}

int PemqPlayer::lastArguments(const char *exportName, double *values, int maxCount) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_lastArguments.find(exportName ? exportName : "");
    if (it == m_lastArguments.end())
        return 0;
    const int count = int(it->second.size());
    // Copies no more than fits but returns the full number: with four values stored and maxCount
    // 2, two are copied and 4 is returned. A negative maxCount counts as 0.
    std::copy_n(it->second.begin(), std::min(count, std::max(maxCount, 0)), values);
    return count;
}

void PemqPlayer::setDecodingHeld(bool isHeld)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isHeld = isHeld;
    }
    m_wake.notify_all();
}

void PemqPlayer::counters(ST_PemqPlayerTestCounters *out) const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *out = m_counters;
        out->queueLength = int64_t(m_queue.size());
    }
    out->audioFramesPlayed = m_sound->playedFrameCount();
    // Atomic because show raises it under m_pictureMutex, not under m_mutex. The figures are
    // gathered under separate locks, so they need not all belong to the same instant.
    out->framesDrawn = m_framesDrawn.load();
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    out->isDrawing = m_renderer && m_renderer->isWindowAlive();
    out->isSharedImage = m_renderer && m_renderer->isUsingSharedImage();
}

// The caller holds m_mutex, has seen m_isDecoderBusy false, and must call releaseDecoder
// afterwards. After one reset m_generation is 1 and m_decodedGeneration 0, so this returns true;
// the next call finds 1 and 1 and returns false.
bool PemqPlayer::takeDecoderLocked(uint64_t &generation)
{
    m_isDecoderBusy = true;
    m_decoderThreadId = std::this_thread::get_id();
    const bool isResetAsked = m_generation != m_decodedGeneration;
    m_decodedGeneration = m_generation;
    generation = m_generation;
    return isResetAsked;
}

void PemqPlayer::releaseDecoder()
{
    bool isWanted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isDecoderBusy = false;
        // Wake the decode thread only when something waits for it (or for
        // the decoder: a close).
        isWanted = m_isStopping || m_duePicture || !m_queue.isEmpty();
    }
    // An idle live player therefore leaves the decode thread asleep after each frame.
    if (isWanted)
        m_wake.notify_all();
}

void PemqPlayer::decodeLoop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_decodeThreadId = std::this_thread::get_id();
    }
    for (;;) {
        QueuedFrame frame;
        AVFrame *duePicture = nullptr;
        PresentationClock::Clock::time_point dueAt;
        bool isStep = false;
        uint64_t generation = 0;
        bool isResetAsked = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Holding or pausing blocks only the queue; a picture already decoded is still taken.
            m_wake.wait(lock, [this] {
                return m_isStopping
                    || (!m_isDecoderBusy
                        && (m_duePicture
                            || (!m_isHeld && !m_queue.isEmpty() && (!m_isPaused || m_stepCredits > 0))));
            });
            if (m_isStopping)
                return;
            // The waiting picture goes first, as it was decoded before anything now in the queue.
            // The swap moves its ownership to this loop, which frees it below.
            if (m_duePicture) {
                std::swap(duePicture, m_duePicture);
                dueAt = m_duePictureAt;
                generation = m_duePictureGeneration;
                // The token is set by hand because takeDecoderLocked would mark the current
                // generation as started, and a decoder reset still pending would be lost.
                m_isDecoderBusy = true;
                m_decoderThreadId = std::this_thread::get_id();
            } else {
                frame = m_queue.pop();
                isStep = m_isPaused;
                if (isStep)
                    --m_stepCredits;
                isResetAsked = takeDecoderLocked(generation);
            }
        }
        if (duePicture) {
            showWhenDue(duePicture, dueAt, generation);
            av_frame_free(&duePicture);
        } else {
            decodeHere(frame.record, isStep, generation, isResetAsked);
        }
        releaseDecoder();
    }
}

void PemqPlayer::decodeHere(const ST_AVFrameData &frame, bool isStep, uint64_t generation, bool isResetAsked)
{
    if (isResetAsked)
        m_decoder->reset();
    // present runs inside decode, so waiting, drawing and the user's callback can all happen
    // before this returns. m_mutex must not be held here.
    const VideoDecoder::Result result
        = m_decoder->decode(frame, [&](AVFrame *picture) { present(picture, isStep, generation); });
    if (result == VideoDecoder::Result::Undecodable || result == VideoDecoder::Result::Unsupported) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_counters.framesUndecodable;
    }
}

void PemqPlayer::present(AVFrame *picture, bool isStep, uint64_t generation)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_counters.framesDecoded;
    if (isStep) {
        // A stepped picture is shown at once without asking for a due time, so the clock starts
        // afresh.
        m_clock.restart();
        show(picture, generation, lock);
        return;
    }
    const auto now = PresentationClock::Clock::now();
    const PresentationClock::Decision decision = m_clock.schedule(picture->pts, m_newestInputUs, now);
    // The picture was counted as decoded above, so framesDecoded includes the dropped ones.
    if (decision.isDropped) {
        ++m_counters.framesDropped;
        return;
    }
    if (decision.dueAt <= now) {
        show(picture, generation, lock);
        return;
    }
    if (std::this_thread::get_id() == m_decodeThreadId) {
        // showWhenDue locks m_mutex itself.
        lock.unlock();
        showWhenDue(picture, decision.dueAt, generation);
        return;
    }
    // Decoded where the frame came in: the decode thread waits for its time.
    // Nothing else is decoded meanwhile (the decoder is busy until released).
    av_frame_free(&m_duePicture);
    // The clone holds its own reference to the picture data, as the caller keeps ownership of
    // picture. releaseDecoder then sees it and wakes the decode thread.
    m_duePicture = av_frame_clone(picture);
    m_duePictureAt = decision.dueAt;
    m_duePictureGeneration = generation;
}

void PemqPlayer::showWhenDue(AVFrame *picture, PresentationClock::Clock::time_point dueAt, uint64_t generation)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A pause, reset or close ends the wait.
    m_wake.wait_until(lock, dueAt, [&] { return m_isStopping || m_isPaused || m_generation != generation; });
    // A pause shows the picture ahead of its time, while after a reset or close show discards it.
    show(picture, generation, lock);
}

void PemqPlayer::show(AVFrame *picture, uint64_t generation, std::unique_lock<std::mutex> &lock)
{
    // Here lock is still held on return; after a picture has been shown it is released.
    if (m_isStopping || m_generation != generation)
        return;
    ++m_counters.framesShown;
    m_counters.lastTimeStampUs = picture->pts;
    m_counters.lastWidth = picture->width;
    m_counters.lastHeight = picture->height;
    const bool isDrawing = m_isDrawing;
    const PemqDecodeCallBack callback = m_callback;
    void *const user = m_callbackUser;
    // Set in the same locked stretch that copies the callback, so setDecodeCallback cannot slip
    // between the two and return while the old callback is about to run.
    m_isCallbackRunning = callback != nullptr;
    m_callbackThreadId = std::this_thread::get_id();
    m_runningCallbackSerial = m_callbackSerial;
    // Released so that m_pictureMutex can be taken and the callback may call back into the player.
    lock.unlock();

    {
        std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
        if (!m_lastPicture)
            m_lastPicture = av_frame_alloc();
        // av_frame_ref expects an empty destination, so the previous picture is let go first. The
        // new one is kept even when drawing is off, which lets snapshot work.
        av_frame_unref(m_lastPicture);
        av_frame_ref(m_lastPicture, picture);
        if (isDrawing && m_renderer && m_renderer->draw(picture) == XcbRenderer::Outcome::Drawn)
            ++m_framesDrawn;
    }
    if (callback) {
        const ST_PemqDecodedFrameInfo info { picture->width, picture->height, picture->pts };
        // The size counts whole rows with their padding: a linesize of 1920 and a height of 1080
        // give 2073600 bytes, even if the picture is only 1900 wide.
        callback(m_handle, picture->data[0], picture->linesize[0] * picture->height, &info, user);
        lock.lock();
        m_isCallbackRunning = false;
        lock.unlock();
        m_callbackDone.notify_all();
    }
}
