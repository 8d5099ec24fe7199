/*
 * Decodes G.711 frames on the feeding thread and posts the samples to the audio thread, which
 * opens, writes and closes the Qt output. setPlaying() switches both halves: the flag that feed()
 * checks and the output itself. The mutex covers the flag, the volume and the decoder.
 */
#include "SoundOutput.h"

#include "AudioThread.h"
#include "G711Codec.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QByteArray>
#include <QIODevice>

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput()
{
    AudioThread::runAndWait([this] { closeOutput(); });
}

void SoundOutput::setPlaying(bool isPlaying)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isPlaying = isPlaying;
    }
    // The lock is released before this wait, because openOutput() takes m_mutex on the audio
    // thread and the two would block each other.
    AudioThread::runAndWait([this, isPlaying] { isPlaying ? openOutput() : closeOutput(); });
}

void SoundOutput::setVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Out-of-range values are clamped, so 150 becomes 100; the task carries the level and need not
    // read m_volume.
    m_volume = qBound(0, volume, 100);
    AudioThread::post([this, level = m_volume / 100.0] {
        if (m_output)
            m_output->setVolume(level);
    });
}

void SoundOutput::openOutput()
{
    if (m_output)
        return;
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull() || !device.isFormatSupported(AudioThread::telephoneFormat()))
        return; // no device: frames are counted only
    m_output = new QAudioOutput(device, AudioThread::telephoneFormat(), AudioThread::context());
    std::lock_guard<std::mutex> lock(m_mutex);
    // Applies a volume that was set while no output existed.
    m_output->setVolume(m_volume / 100.0);
    m_device = m_output->start();
}

void SoundOutput::closeOutput()
{
    if (!m_output)
        return;
    m_output->stop();
    delete m_output;
    m_output = nullptr;
    // The device belongs to the deleted output; tasks posted by feed() may still run later and
    // test this pointer.
    m_device = nullptr;
}

void SoundOutput::feed(const ST_AVFrameData &frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_isPlaying || !frame.data || frame.dataLength <= 0)
        return;
    if (frame.codecType != PEMQ_CODEC_G711A && frame.codecType != PEMQ_CODEC_G711U)
        return;
    if (!m_decoder || frame.codecType != m_codecType) {
        m_decoder = std::make_unique<G711Codec>(frame.codecType, G711Codec::Direction::Decode);
        m_codecType = frame.codecType;
    }
    const std::vector<int16_t> samples = m_decoder->decode(frame.data, frame.dataLength);
    // Copies the samples, two bytes each, so the posted task does not depend on the local vector.
    QByteArray pcm(reinterpret_cast<const char *>(samples.data()), int(samples.size() * 2));
    AudioThread::post([this, pcm] {
        if (m_device && m_device->write(pcm) > 0)
            ++m_playedFrameCount;
    });
}
