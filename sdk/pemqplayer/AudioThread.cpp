#include "AudioThread.h"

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
        QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater);
        thread.start();
    }
    ~Runner()
    {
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
    if (QThread::currentThread() == &r.thread)
        work();
    else
        QMetaObject::invokeMethod(r.context, work, Qt::BlockingQueuedConnection);
}

void AudioThread::post(const std::function<void()> &work)
{
    QMetaObject::invokeMethod(runner().context, work, Qt::QueuedConnection);
}
