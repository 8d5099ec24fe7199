/*
 * Appends each text to a file that is opened anew for every speak(), so nothing is held between
 * calls, and setting up, releasing and choosing a voice have nothing to do.
 */
#include "RecordSpeechEngine.h"

#include <QFile>

RecordSpeechEngine::RecordSpeechEngine(const QString &filePath)
    : m_filePath(filePath)
{
}

int RecordSpeechEngine::speak(const char *text, int)
{
    if (!text)
        return -1;
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return -1;
    // One text, one line: line breaks inside a text would split it.
    QString line = QString::fromLocal8Bit(text);
    line.replace('\n', ' ');
    file.write(line.toUtf8() + '\n');
    return 0;
}

void RecordSpeechEngine::setVoiceFlag(bool) { }

int RecordSpeechEngine::init()
{
    return 0;
}

void RecordSpeechEngine::release() { }
