#pragma once

#include <functional>

class QAudioFormat;
class QObject;

// The library's one audio thread: it owns the Qt Multimedia objects of sound
// output and talk capture and runs the capture callbacks. Started on first
// use, stopped when the process ends.
class AudioThread
{
public:
    // An object living on the audio thread, to parent timers and devices to
    // and to post work to.
    static QObject *context();
    // Runs work on the audio thread and returns when it has run (at once when
    // already on the audio thread).
    static void runAndWait(const std::function<void()> &work);
    // Queues work on the audio thread and returns at once.
    static void post(const std::function<void()> &work);
    // The sample format of sound and talk: 8 kHz mono, 16-bit signed little-endian.
    static QAudioFormat telephoneFormat();
};
