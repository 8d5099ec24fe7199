#pragma once

// The text-to-speech engine that SpeechFactory::create hands out. Callers
// use its operations by position, so their order is fixed: speak, a reserved
// slot, setVoiceFlag, a reserved slot, init, release. The engine lives until
// the process ends and is never deleted through this interface.
class SpeechEngine
{
public:
    // Speaks an 8-bit text in the local code page (UTF-8 here); returns at
    // once, the speaking goes on in the background. flag is accepted as given.
    virtual int speak(const char *text, int flag) = 0;
    virtual void reserved1() { }
    // false: a Chinese voice when one exists; true: the default voice.
    virtual void setVoiceFlag(bool isDefaultVoice) = 0;
    virtual void reserved3() { }
    // Sets the engine up; again after release().
    virtual int init() = 0;
    // Stops speaking and lets go of the voice back-end.
    virtual void release() = 0;

protected:
    ~SpeechEngine() = default;
};
