/*
 * Chooses the speech engine from the environment inside the initializer of a function-local
 * static, so changing the variable after the first call has no effect.
 */
#include "SpeechFactory.h"

#include "QtSpeechEngine.h"
#include "RecordSpeechEngine.h"

#include <QString>

SpeechEngine *SpeechFactory::create()
{
    static SpeechEngine *const engine = []() -> SpeechEngine * {
        const QString choice = qEnvironmentVariable("OSTRELSPEECH_ENGINE");
        if (choice.startsWith("record:"))
            return new RecordSpeechEngine(choice.mid(int(qstrlen("record:"))));
        return new QtSpeechEngine;
    }();
    return engine;
}
