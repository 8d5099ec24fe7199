#pragma once

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <sys/resource.h>

// What a benchmark reports of its own process, and a loopback port for the
// demo platform it starts. Header-only, beside GapMeter.h.
namespace ProcessFigures {

// The process's resident memory (VmRSS), in kB; 0 when it cannot be read.
inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The process's CPU time so far, user and system, in milliseconds.
inline double cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// A loopback port free at the moment of asking.
inline int freeLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace ProcessFigures
