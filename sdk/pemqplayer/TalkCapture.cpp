#include "TalkCapture.h"

#include "AudioThread.h"
#include "G711Codec.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QDateTime>
#include <QIODevice>
#include <QTimer>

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

TalkCapture::TalkCapture(int handle)
    : m_handle(handle)
{
}

TalkCapture::~TalkCapture()
{
    stop();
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

void TalkCapture::setCallback(PemqAudioCaptureCallBack callback, void *user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_user = user;
}

bool TalkCapture::isCapturing() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_isCapturing;
}

int TalkCapture::start()
{
    AudioThread::runAndWait([this] { begin(); });
    return 0;
}

int TalkCapture::stop()
{
    AudioThread::runAndWait([this] { end(); });
    return 0;
}

void TalkCapture::begin()
{
    if (m_timer)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_encoder = std::make_unique<G711Codec>(m_encoderType, G711Codec::Direction::Encode);
        m_isCapturing = true;
    }
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
    if (!isToneAsked() && !device.isNull() && device.isFormatSupported(AudioThread::telephoneFormat())) {
        m_input = new QAudioInput(device, AudioThread::telephoneFormat(), AudioThread::context());
        m_device = m_input->start();
        if (!m_device) {
            delete m_input;
            m_input = nullptr;
        }
    }
    m_pending.clear();
    m_sequenceId = 0;
    m_captureStartUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    m_timer = new QTimer(AudioThread::context());
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { tick(); });
    m_timer->start(kFrameMs);
}

void TalkCapture::end()
{
    delete m_timer;
    m_timer = nullptr;
    if (m_input) {
        m_input->stop();
        delete m_input;
    }
    m_input = nullptr;
    m_device = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isCapturing = false;
}

void TalkCapture::tick()
{
    if (m_device) {
        const QByteArray bytes = m_device->readAll();
        const int16_t *samples = reinterpret_cast<const int16_t *>(bytes.constData());
        m_pending.insert(m_pending.end(), samples, samples + bytes.size() / 2);
    } else {
        // The tone: 440 Hz at a moderate level, one frame per tick.
        for (int i = 0; i < kFrameSamples; ++i) {
            m_pending.push_back(int16_t(8000 * std::sin(m_tonePhase)));
            m_tonePhase = std::fmod(m_tonePhase + 2 * M_PI * 440 / 8000, 2 * M_PI);
        }
    }
    size_t offset = 0;
    for (; offset + kFrameSamples <= m_pending.size(); offset += kFrameSamples)
        deliver(m_pending.data() + offset);
    m_pending.erase(m_pending.begin(), m_pending.begin() + long(offset));
}

void TalkCapture::deliver(const int16_t *samples)
{
    PemqAudioCaptureCallBack callback;
    void *user;
    ST_AVFrameData frame {};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
        user = m_user;
        frame.streamFormat = m_streamFormat;
        frame.codecType = m_encoderType;
    }
    const std::vector<uint8_t> encoded = m_encoder->encode(samples, kFrameSamples);
    if (!callback || encoded.empty())
        return;
    frame.mediaType = PEMQ_MEDIA_AUDIO;
    frame.sequenceId = ++m_sequenceId;
    frame.frameType = PEMQ_FRAME_KEY;
    frame.timeStampUs = m_captureStartUs + int64_t(m_sequenceId - 1) * kFrameMs * 1000;
    frame.data = encoded.data();
    frame.dataLength = int32_t(encoded.size());
    frame.decodeFlag = 1;
    frame.sampleRate = 8000;
    frame.audioChannels = 1;
    callback(m_handle, &frame, user);
}
