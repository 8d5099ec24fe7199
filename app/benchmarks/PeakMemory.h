#pragma once

#include <QFile>
#include <QRegularExpression>

// Measures how far the resident memory of this process peaks above where it
// stood at start(), through Linux's /proc/self files (the peak is reset by
// writing 5 to clear_refs).
class PeakMemory
{
public:
    void start()
    {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (clearRefs.open(QIODevice::WriteOnly))
            clearRefs.write("5");
        m_startKb = statusKb("VmRSS");
    }

    // The growth of the peak since start(), in bytes.
    qint64 growthBytes() const { return (statusKb("VmHWM") - m_startKb) * 1024; }

private:
    static qint64 statusKb(const char *field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const QRegularExpression line(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1String(field)));
        return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
    }

    qint64 m_startKb = 0;
};
