/*
 * Runs the platform engine on a thread of its own and serves callers from other threads: the work
 * is posted to the engine's thread and the caller waits until it is done. Calling from the
 * engine's own thread would therefore wait forever.
 */
#include "DemoPlatform.h"

#include "PlatformEngine.h"

#include <QThread>

namespace demo {

DemoPlatform::DemoPlatform() = default;

DemoPlatform::~DemoPlatform()
{
    stop();
}

bool DemoPlatform::start(const PlatformOptions &options, QString *errorText)
{
    if (m_engine)
        return true;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("platform-engine"));
    m_engine = new PlatformEngine;
    m_engine->moveToThread(m_thread);
    m_thread->start();
    bool isStarted = false;
    QString why;
    QMetaObject::invokeMethod(
        m_engine, [&] { isStarted = m_engine->start(options, &why); }, Qt::BlockingQueuedConnection);
    m_dataDir = options.dataDir;
    if (!isStarted) {
        if (errorText)
            *errorText = why;
        // Also clears up after a failed start, so that m_engine is null again and start() can be
        // retried.
        stop();
    }
    return isStarted;
}

void DemoPlatform::stop()
{
    if (!m_engine)
        return;
    PlatformEngine *engine = m_engine;
    // The engine is stopped and deleted on its own thread while that thread's event loop still
    // runs; after quit() the posted call would not be carried out.
    QMetaObject::invokeMethod(
        engine,
        [engine] {
            engine->stop();
            delete engine;
        },
        Qt::BlockingQueuedConnection);
    m_engine = nullptr;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

PlatformTopology DemoPlatform::topology() const
{
    PlatformTopology result;
    if (m_engine)
        QMetaObject::invokeMethod(
            m_engine, [&] { result = m_engine->topology(); }, Qt::BlockingQueuedConnection);
    return result;
}

QJsonObject DemoPlatform::control(const QStringList &words)
{
    QJsonObject result;
    // Without an engine the reply is an empty object, with neither "ok" nor "error".
    if (m_engine)
        QMetaObject::invokeMethod(
            m_engine, [&] { result = m_engine->control(words); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace demo
