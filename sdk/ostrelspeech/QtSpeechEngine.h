#pragma once

#include "SpeechEngine.h"

class QTextToSpeech;

// Speaks through Qt TextToSpeech (speech-dispatcher when installed). Without
// a voice back-end it is silent. Used on the GUI thread.
class QtSpeechEngine final : public SpeechEngine
{
public:
    int speak(const char *text, int flag) override;
    void setVoiceFlag(bool isDefaultVoice) override;
    int init() override;
    void release() override;

private:
    void applyVoice();

    QTextToSpeech *m_speech = nullptr;
    bool m_isDefaultVoice = true;
};
