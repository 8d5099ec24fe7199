// The picture cache over a day of pushed pictures, on a clock of its own:
// every event reserves a name, writes a snapshot of the given size and adds
// it, while the newest 60 stay pinned (what the live pages show) and one
// picture of the first hour is pinned all day (a card left open). Prints
// the time per picture (reserve, write, add with its trim), the folder at
// the end against the limits, whether a pinned picture ever went, and the
// scan of the full folder at a new start.
//
//   build-bench/benchmarks/bench_picturecache [events] [bytes] [max MB] [max hours]
//
// Defaults: 86,400 events (one a second for a day), 24 KB pictures, 200 MB,
// 12 hours.
#include "PictureCache.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

namespace {

struct Folder {
    qint64 bytes = 0;
    int files = 0;
};

Folder measure(const QString &path)
{
    Folder folder;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        folder.bytes += it.fileInfo().size();
        ++folder.files;
    }
    return folder;
}

double percentile(std::vector<qint64> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return double(values[size_t(share * double(values.size() - 1))]) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? atoi(argv[1]) : 86400;
    const int bytes = argc > 2 ? atoi(argv[2]) : 24 * 1024;
    const qint64 maxMB = argc > 3 ? atoll(argv[3]) : 200;
    const qint64 maxHours = argc > 4 ? atoll(argv[4]) : 12;
    const qint64 dayMs = 24 * 3600 * 1000LL;
    const qint64 stepMs = dayMs / std::max(events, 1);
    QTemporaryDir dir;
    const QString folderPath = dir.filePath(QStringLiteral("pushed"));
    qint64 now = 1700000000000;
    const PictureCache::Limits limits { maxMB * 1024 * 1024, maxHours * 3600 * 1000 };
    auto cache = std::make_unique<PictureCache>(folderPath, limits, [&now] { return now; });
    QByteArray picture(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        picture[i] = char(i * 131 + 7);

    std::deque<PicturePin> shown;
    PicturePin leftOpen;
    std::vector<qint64> costsUs;
    costsUs.reserve(size_t(events));
    qint64 mostBytes = 0;
    int mostFiles = 0;
    int lostPinned = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < events; ++i) {
        now += stepMs;
        QElapsedTimer one;
        one.start();
        PicturePin pin = cache->reserve(QStringLiteral("snap/DEV00013_001/%1_%2.jpg").arg(now).arg(i));
        QFile file(pin.path());
        if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size()) {
            std::printf("cannot write %s\n", qPrintable(pin.path()));
            return 1;
        }
        file.close();
        cache->add(pin.path());
        costsUs.push_back(one.nsecsElapsed() / 1000);
        if (i == 100)
            leftOpen = pin;
        shown.push_back(pin);
        if (shown.size() > 60)
            shown.pop_front();
        mostBytes = std::max(mostBytes, cache->bytes());
        mostFiles = std::max(mostFiles, cache->count());
        if (i % 1000 == 0) {
            for (const PicturePin &held : shown)
                lostPinned += QFile::exists(held.path()) ? 0 : 1;
            lostPinned += QFile::exists(leftOpen.path()) || leftOpen.isNull() ? 0 : 1;
        }
    }
    const qint64 runMs = wall.elapsed();
    const Folder end = measure(folderPath);
    std::printf("%d pictures of %d bytes over one day in %.1f s: per picture median %.3f ms, p99 %.3f ms, "
                "longest %.3f ms\n",
        events, bytes, runMs / 1000.0, percentile(costsUs, 0.5), percentile(costsUs, 0.99),
        percentile(costsUs, 1.0));
    std::printf("limits %lld MB and %lld h: most held %.1f MB in %d pictures; at the end the folder holds "
                "%.1f MB in %d files (cache: %.1f MB, %d)\n",
        maxMB, maxHours, mostBytes / 1048576.0, mostFiles, end.bytes / 1048576.0, end.files,
        cache->bytes() / 1048576.0, cache->count());
    std::printf("pinned pictures missing at the checks: %d; the picture left open all day %s\n", lostPinned,
        QFile::exists(leftOpen.path()) ? "is still there" : "is gone");

    // A new start on the same folder (the wall clock now: the files are
    // minutes old and within the size, so they all stay).
    shown.clear();
    leftOpen = PicturePin();
    cache.reset();
    auto restarted = std::make_unique<PictureCache>(folderPath, limits);
    QElapsedTimer scan;
    scan.start();
    restarted->scanFolder();
    std::printf("scan of the folder at a new start: %d files in %.1f ms, %d kept\n", end.files,
        scan.nsecsElapsed() / 1e6, restarted->count());
    return 0;
}
