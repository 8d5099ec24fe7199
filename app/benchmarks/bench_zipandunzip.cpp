// Zipping a folder of 20 files of 10 MB each (ten days of log files) must
// raise the peak memory by less than 32 MB: files are streamed, not loaded.
// Prints the figure; the exit status is 1 when the goal is missed.
#include "PeakMemory.h"
#include "ZipAndUnzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kFileCount = 20;
constexpr qint64 kFileBytes = 10 * 1024 * 1024;
constexpr qint64 kMaxGrowthBytes = 32 * 1024 * 1024;

// Log-like lines, so that the data compresses as logs do.
bool writeLogFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    qint64 written = 0;
    for (int line = 0; written < kFileBytes; ++line) {
        const QByteArray text = QStringLiteral("2024-01-05 12:00:%1 [debug] request %2 answered in %3 ms\n")
                                    .arg(line % 60, 2, 10, QLatin1Char('0'))
                                    .arg(line)
                                    .arg(QRandomGenerator::global()->bounded(1000))
                                    .toUtf8();
        written += file.write(text);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));
    QTemporaryDir dir;
    const QString logs = dir.filePath(QStringLiteral("log"));
    QDir().mkpath(logs);
    for (int i = 0; i < kFileCount; ++i) {
        if (!writeLogFile(QStringLiteral("%1/day-%2.log").arg(logs).arg(i)))
            return 2;
    }

    ZipAndUnzip zipper;
    zipper.setParam(logs, dir.filePath(QStringLiteral("log.zip")));
    PeakMemory peak;
    peak.start();
    QElapsedTimer timer;
    timer.start();
    const bool isZipped = zipper.zipFileToDirectory();
    std::printf("zipped %d files of %lld bytes: %s in %lld ms, peak +%lld bytes (goal below %lld)\n",
        kFileCount, kFileBytes, isZipped ? "done" : "FAILED", timer.elapsed(), peak.growthBytes(),
        kMaxGrowthBytes);
    return isZipped && peak.growthBytes() < kMaxGrowthBytes ? 0 : 1;
}
