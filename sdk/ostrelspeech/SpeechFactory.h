#pragma once

class SpeechEngine;

class SpeechFactory
{
public:
    // The process's one speech engine, made on first use: Qt TextToSpeech,
    // or with OSTRELSPEECH_ENGINE=record:<file> an engine that appends every
    // spoken text to that file as a UTF-8 line. Every call returns the same
    // engine; it is never freed.
    static SpeechEngine *create();
};
