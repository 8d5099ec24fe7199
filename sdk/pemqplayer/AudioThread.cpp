/*
 * Keeps one QThread with an event loop and hands it work through an object that lives on it. The
 * first call to context(), runAndWait() or post() starts the thread.
 */
#include "AudioThread.h"

#include <QAudioFormat>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace {
struct Runner {
    QThread thread;
    QObject *context = new QObject;

    Runner()
    {
        thread.setObjectName("PemqPlayerAudio");
        context->moveToThread(&thread);
        // The context is deleted on its own thread as that thread finishes.
        QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater);
        thread.start();
    }
    ~Runner()
    {
        // A QThread must not be destroyed while it runs, so the destructor waits for the loop to
        // end.
        thread.quit();
        thread.wait();
    }
};

Runner &runner()
{
    static Runner instance;
    return instance;
}
} // namespace

QObject *AudioThread::context()
{
    return runner().context;
}

void AudioThread::runAndWait(const std::function<void()> &work)
{
    Runner &r = runner();
    // A blocking queued call from the audio thread to itself would wait forever.
    if (QThread::currentThread() == &r.thread)
        work();
    else
        QMetaObject::invokeMethod(r.context, work, Qt::BlockingQueuedConnection);
}

void AudioThread::post(const std::function<void()> &work)
{
    QMetaObject::invokeMethod(runner().context, work, Qt::QueuedConnection);
}

QAudioFormat AudioThread::telephoneFormat()
{
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setCodec("audio/pcm");
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}
