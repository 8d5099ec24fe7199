#pragma once

#include "SpeechEngine.h"

#include <QString>

// Writes what it is asked to speak into a file, one UTF-8 line per text, so
// tests can read what a person would have heard.
class RecordSpeechEngine final : public SpeechEngine
{
public:
    explicit RecordSpeechEngine(const QString &filePath);

    int speak(const char *text, int flag) override;
    void setVoiceFlag(bool isDefaultVoice) override;
    int init() override;
    void release() override;

private:
    const QString m_filePath;
};
