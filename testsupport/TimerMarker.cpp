/*
 * Runs the calling thread's event loop in short slices until a precise single-shot timer has fired
 * or the limit is exceeded.
 */
#include "TimerMarker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

bool TimerMarker::passInterval(int intervalMs, int timeoutMs)
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    bool isPast = false;
    QObject::connect(&marker, &QTimer::timeout, [&isPast] { isPast = true; });
    // With 1000 this gives 1000 + 50 + 1 = 1051 ms; below 20 the division yields 0.
    marker.start(intervalMs + intervalMs / 20 + 1);
    QElapsedTimer waited;
    waited.start();
    while (!isPast) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
