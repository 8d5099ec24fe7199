#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;
class SpeechEngine;

// The process-wide queue of spoken prompts: texts are spoken one per second
// through the speech engine. The queue keeps the newest kMaxQueued texts, so
// a prompt that waits too long is dropped rather than spoken late. The
// engine is set up afresh every kReinitIntervalS while texts are spoken.
// GUI thread only.
class SpeechHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxQueued = 10;
    static constexpr int kSpeakIntervalMs = 1000;
    static constexpr int kReinitIntervalS = 600;

    // The speech engine at each use, and the current time.
    using EngineSource = std::function<SpeechEngine *()>;
    using Clock = std::function<QDateTime()>;

    // The process-wide queue on the speech library's engine and the real
    // clock, made on first use and never freed.
    static SpeechHelper *getInstance();

    // A queue on another engine and clock (tests). Sets the engine up and
    // starts the one-second timer like the process-wide queue.
    SpeechHelper(EngineSource engine, Clock clock, QObject *parent = nullptr);

    void addSpeech(const QString &text);
    // Sets the engine up again with the voice of the interface language.
    void initSpeech();
    // Stops speaking and empties the queue.
    void stopSpeech();
    // The texts waiting to be spoken, oldest first.
    QStringList queuedTexts() const;

public slots:
    // Speaks the oldest waiting text.
    void timeout();

private:
    void setUpEngine();

    EngineSource m_engine;
    Clock m_clock;
    QStringList m_queue;
    QTimer *m_timer = nullptr;
    mutable QMutex m_lock; // guards m_queue
    QDateTime m_nextReinit;
};
