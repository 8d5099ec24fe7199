#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QStringList>

class QTimer;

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

    static SpeechHelper *getInstance();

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
    SpeechHelper();

    QStringList m_queue;
    QTimer *m_timer = nullptr;
    mutable QMutex m_lock; // guards m_queue
    QDateTime m_nextReinit;
};
