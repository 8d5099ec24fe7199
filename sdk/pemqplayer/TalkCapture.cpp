/*
 * Runs a single capture shared by all player handles, driven by a timer on the audio thread. The
 * first start() calls begin(), which sets up encoder, source and timer; each tick() gathers
 * samples, cuts them into fixed frames and passes them to deliver(), which encodes them and calls
 * the callbacks. The stop() that empties the handle set calls end(). The mutex guards what other
 * threads may set, while the capture state is touched on the audio thread alone.
 */
#include "TalkCapture.h"

#include "AudioThread.h"
#include "G711Codec.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QDateTime>
#include <QIODevice>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
bool isToneAsked()
{
    const char *source = std::getenv("PEMQPLAYER_AUDIO_SOURCE");
    return source && std::strcmp(source, "tone") == 0;
}

} // namespace

TalkCapture &TalkCapture::instance()
{
    // Never destroyed: a static object's destructor would run after the
    // audio thread it needs has ended.
    static TalkCapture *capture = new TalkCapture;
    return *capture;
}

void TalkCapture::setStreamFormat(int streamFormat)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streamFormat = streamFormat;
}

int TalkCapture::setEncoderType(int encoderType)
{
    if (encoderType != PEMQ_CODEC_G711A && encoderType != PEMQ_CODEC_G711U)
        return PEMQ_ERR_UNSUPPORTED_CODEC;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_encoderType = encoderType;
    return 0;
}

void TalkCapture::setCallback(int handle, PemqAudioCaptureCallBack callback, void *user)
{
    // On the audio thread, so no delivery is half-way through the old one.
    AudioThread::runAndWait([&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces an earlier registration of the same handle; a null callback may be stored, and
        // deliver() skips it.
        m_callbacks[handle] = Registration { callback, user };
    });
}

bool TalkCapture::isCapturing() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_capturingHandles.empty();
}

int TalkCapture::start(int handle)
{
    AudioThread::runAndWait([&] {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A set, not a count: starting one handle twice still needs only one stop().
            m_capturingHandles.insert(handle);
        }
        // Called with the lock released, since begin() takes the same non-recursive mutex.
        begin();
    });
    return 0;
}

int TalkCapture::stop(int handle)
{
    // Deliveries run on the audio thread too: once this has run there, none
    // of handle's follows.
    AudioThread::runAndWait([&] {
        bool isLast;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_capturingHandles.erase(handle);
            isLast = m_capturingHandles.empty();
        }
        if (isLast)
            end();
    });
    return 0;
}

void TalkCapture::forget(int handle)
{
    // Stopping comes first, so the handle no longer receives frames when its callback is erased.
    stop(handle);
    AudioThread::runAndWait([&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callbacks.erase(handle);
    });
}

void TalkCapture::begin()
{
    // The timer doubles as the running flag: a further handle joins the current capture without
    // resetting its encoder or numbering.
    if (m_timer)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_encoder = std::make_unique<G711Codec>(m_encoderType, G711Codec::Direction::Encode);
        m_activeEncoderType = m_encoderType;
    }
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
    if (!isToneAsked() && !device.isNull() && device.isFormatSupported(AudioThread::telephoneFormat())) {
        m_input = new QAudioInput(device, AudioThread::telephoneFormat(), AudioThread::context());
        m_device = m_input->start();
        // A device that fails to start leaves m_device null, which makes tick() generate the tone
        // instead.
        if (!m_device) {
            delete m_input;
            m_input = nullptr;
        }
    }
    // Samples left from an earlier capture must not open the new one's first frame.
    m_pending.clear();
    m_sequenceId = 0;
    m_captureStartUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    m_timer = new QTimer(AudioThread::context());
    m_timer->setTimerType(Qt::PreciseTimer);
    // With the timer as context object, tick() runs on the timer's thread and the connection ends
    // with the timer.
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { tick(); });
    m_timer->start(kFrameMs);
}

void TalkCapture::end()
{
    // end() may run inside the timer's own tick (a callback that stops).
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    // Cleared at once, although the timer object lives until the event loop deletes it, so that
    // begin() can start anew.
    m_timer = nullptr;
    if (m_input) {
        m_input->stop();
        delete m_input;
    }
    m_input = nullptr;
    m_device = nullptr;
}

void TalkCapture::tick()
{
    if (m_device) {
        // A read may bring any number of samples, not a whole frame, hence the buffering in
        // m_pending.
        const QByteArray bytes = m_device->readAll();
        const int16_t *samples = reinterpret_cast<const int16_t *>(bytes.constData());
        m_pending.insert(m_pending.end(), samples, samples + bytes.size() / 2);
    } else {
        // The tone: 440 Hz at a moderate level, one frame per tick.
        for (int i = 0; i < kFrameSamples; ++i) {
            m_pending.push_back(int16_t(8000 * std::sin(m_tonePhase)));
            // Each sample advances the phase by 440/8000 of a turn. Keeping the phase between
            // ticks joins the frames without a jump, and wrapping it at one turn keeps the value
            // small.
            m_tonePhase = std::fmod(m_tonePhase + 2 * M_PI * 440 / 8000, 2 * M_PI);
        }
    }
    size_t offset = 0;
    // With 700 samples pending, two frames of 320 go out and 60 wait for the next tick.
    for (; offset + kFrameSamples <= m_pending.size(); offset += kFrameSamples)
        deliver(m_pending.data() + offset);
    m_pending.erase(m_pending.begin(), m_pending.begin() + long(offset));
}

void TalkCapture::deliver(const int16_t *samples)
{
    // Each distinct callback once, with the first handle that registered it.
    std::vector<std::pair<int, Registration>> targets;
    ST_AVFrameData frame {};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The set iterates in ascending order, so of several handles sharing a callback and user
        // pointer, the lowest is the one reported.
        for (int handle : m_capturingHandles) {
            const auto it = m_callbacks.find(handle);
            if (it == m_callbacks.end() || !it->second.callback)
                continue;
            const bool isKnown = std::any_of(targets.begin(), targets.end(), [&](const auto &target) {
                return target.second.callback == it->second.callback && target.second.user == it->second.user;
            });
            if (!isKnown)
                targets.emplace_back(handle, it->second);
        }
        frame.streamFormat = m_streamFormat;
    }
    // The type the encoder was made with; m_encoderType may have changed since begin().
    frame.codecType = m_activeEncoderType;
    const std::vector<uint8_t> encoded = m_encoder->encode(samples, kFrameSamples);
    if (targets.empty() || encoded.empty())
        return;
    frame.mediaType = PEMQ_MEDIA_AUDIO;
    // Frames that return above take no number. The stamp follows from the number: frame 3 lies 2 *
    // 40 * 1000 = 80,000 microseconds after the start.
    frame.sequenceId = ++m_sequenceId;
    frame.frameType = PEMQ_FRAME_KEY;
    frame.timeStampUs = m_captureStartUs + int64_t(m_sequenceId - 1) * kFrameMs * 1000;
    // Points into a local vector, so a callback must copy the bytes it wants to keep after
    // returning.
    frame.data = encoded.data();
    frame.dataLength = int32_t(encoded.size());
    frame.decodeFlag = 1;
    frame.sampleRate = 8000;
    frame.audioChannels = 1;
    // The callbacks run from the copied list without the mutex held, so they may call methods that
    // lock it, such as stop().
    for (const auto &target : targets)
        target.second.callback(target.first, &frame, target.second.user);
}
