/*
 * Wraps a QTextToSpeech object that exists only between init() and release(). speak() calls init()
 * when there is none, so speaking also works without a set-up call or after a release. The voice
 * choice is kept outside that object and applied to each new one.
 */
#include "QtSpeechEngine.h"

#include <QLocale>
#include <QTextToSpeech>

int QtSpeechEngine::speak(const char *text, int)
{
    if (!text)
        return -1;
    if (!m_speech)
        init();
    if (m_speech && m_speech->state() != QTextToSpeech::BackendError)
        m_speech->say(QString::fromLocal8Bit(text)); // queued by the back-end, never waits
    return 0;
}

void QtSpeechEngine::setVoiceFlag(bool isDefaultVoice)
{
    m_isDefaultVoice = isDefaultVoice;
    applyVoice();
}

int QtSpeechEngine::init()
{
    if (m_speech)
        return 0;
    if (QTextToSpeech::availableEngines().isEmpty())
        return 0; // no voice back-end: silent
    m_speech = new QTextToSpeech;
    applyVoice();
    return 0;
}

void QtSpeechEngine::release()
{
    if (!m_speech)
        return;
    m_speech->stop();
    delete m_speech;
    m_speech = nullptr;
}

void QtSpeechEngine::applyVoice()
{
    if (!m_speech)
        return;
    if (m_isDefaultVoice) {
        m_speech->setLocale(QLocale::system());
        return;
    }
    // The first Chinese locale wins; without one the locale stays as it was.
    for (const QLocale &locale : m_speech->availableLocales()) {
        if (locale.language() == QLocale::Chinese) {
            m_speech->setLocale(locale);
            return;
        }
    }
}
