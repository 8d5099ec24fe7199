#pragma once

#include "PemqPlayerSDK.h"

#include <atomic>
#include <memory>
#include <mutex>

class G711Codec;
class QAudioOutput;
class QIODevice;

// Plays a player's G.711 audio frames through Qt Multimedia's default output
// while sound is on and an output device exists; otherwise the frames are
// only counted. feed() may be called from any thread; the output device
// lives on the library's audio thread.
class SoundOutput
{
public:
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput &) = delete;
    SoundOutput &operator=(const SoundOutput &) = delete;

    void setPlaying(bool isPlaying);
    void setVolume(int volume); // 0 to 100
    void feed(const ST_AVFrameData &frame);
    int64_t playedFrameCount() const { return m_playedFrameCount; }

private:
    void openOutput(); // audio thread
    void closeOutput(); // audio thread

    std::mutex m_mutex; // guards the members below
    bool m_isPlaying = false;
    int m_volume = 100;
    int32_t m_codecType = 0;
    std::unique_ptr<G711Codec> m_decoder;
    QAudioOutput *m_output = nullptr; // audio thread only
    QIODevice *m_device = nullptr; // audio thread only
    std::atomic<int64_t> m_playedFrameCount { 0 };
};
