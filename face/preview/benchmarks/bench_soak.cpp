// bench_soak: the client as an operator leaves it running, for a long time.
// The demo platform runs as a program of its own (corvane-platform on a
// free port, data in a temporary folder) with 16 added cameras; this
// process logs in, shows the live-preview page playing all 16 and, beside
// it, the AI preview, to which the platform pushes face comparisons at a
// steady rate (both pictures of each are downloaded, the snapshot into the
// picture cache). Once a minute it prints the process's resident memory,
// heap in use, threads and open descriptors, and the picture cache's
// folder (size and files), with the cards shown so far; at the end the
// spread of each figure after the first minutes.
//
//   DISPLAY=:n LD_LIBRARY_PATH=build-bench/bin build-bench/benchmarks/bench_soak \
//       [minutes] [pushes a second] [cache MB]
//
// Defaults: 30 minutes, 5 a second, a cache of 20 MB (reached within the
// first minutes, so that its folder must then stay flat). Without DISPLAY the
// players draw nothing (offscreen, headless player).
#include "AIPreview.h"
#include "AppConfigHelper.h"
#include "CompareWidget.h"
#include "CorvaneResources.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "FunctionPageRegistry.h"
#include "LivePreviewRig.h"
#include "LiveViewPages.h"
#include "LiveViewWidget.h"
#include "PictureCache.h"
#include "RegisterLayoutPages.h"
#include "RegisterVideoWindowKinds.h"
#include "VideoSubWinFactory.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <malloc.h>
#include <memory>

namespace {

struct Sample {
    int minute = 0;
    long residentKb = 0;
    long heapKb = 0;
    int threads = 0;
    int descriptors = 0;
    qint64 folderBytes = 0;
    int folderFiles = 0;
    int cards = 0;
    int pending = 0;
    int playing = 0;
};

long statusValue(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const int minutes = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const double rate = argc > 2 ? std::max(0.1, atof(argv[2])) : 5.0;
    const int cacheMB = argc > 3 ? std::max(1, atoi(argv[3])) : 20;
    QTemporaryDir home;
    const bool hasDisplay = LivePreviewRig::prepareEnvironment(home);
    QApplication app(argc, argv);
    {
        // The picture cache's limit.
        // The folder the configuration is read from is named after the program.
        const QString folder = home.filePath(QStringLiteral("config/") + QCoreApplication::applicationName());
        QDir().mkpath(folder);
        QFile config(folder + QStringLiteral("/config.ini"));
        if (!config.open(QIODevice::WriteOnly))
            return 1;
        config.write(QStringLiteral("[PictureCache]\nMaxSizeMB=%1\nMaxAgeDays=7\n").arg(cacheMB).toUtf8());
    }
    QTextStream out(stdout);
    initCorvaneResources();
    registerVideoWindowKinds();
    registerLayoutPages();
    registerLiveViewPages();

    LivePreviewRig::Platform platform;
    if (!platform.start(home.filePath(QStringLiteral("platform"))))
        return 1;
    out << "platform on port " << platform.port() << ", " << (hasDisplay ? "drawing on X" : "offscreen, headless player")
        << "; " << minutes << " min, " << rate << " pushes a second, picture cache " << cacheMB << " MB"
        << Qt::endl;

    // 16 windows playing on the live-preview page.
    std::unique_ptr<LiveViewWidget> live(static_cast<LiveViewWidget *>(FunctionPageRegistry::createPage(1)));
    live->setPreviewConfigParam(PreviewConfigParam());
    live->setGeometry(0, 0, 1280, 800);
    live->show();
    QElapsedTimer shown;
    shown.start();
    while (!live->isInitialised() && shown.elapsed() < 30000)
        LivePreviewRig::runFor(50);
    FormPlayer *grid = live->videoFrame()->player();
    grid->slot_setLayout(6);
    grid->factory()->slot_startPlay(LivePreviewRig::Platform::cameras(), false);

    // The AI preview beside it, in card mode (the carousel too), taking the
    // pushes.
    AIPreviewFullScreenParam param;
    param.displayMode = 0;
    AppConfigHelper::getInstance()->setAIPreviewFullScreenParam(param);
    class AIPreview preview;
    preview.setGeometry(1280, 0, 640, 800);
    preview.show();
    int cards = 0;
    LivePreviewRig::countCards(preview.compareWidget()->listWidget()->model(), &cards);
    if (!LivePreviewRig::waitForPlaying(grid, out))
        return 1;

    const int pushes = int(rate * 60 * minutes);
    if (!platform.control(
            { "compare", "--channel", "DEV00013_001", "--rate", QString::number(rate), "--count",
                QString::number(pushes), "--random", "1", "--user", "admin" })) {
        out << "the platform refused the pushes" << Qt::endl;
        return 1;
    }
    PictureCache *cache = PictureCache::instance();
    const auto sample = [&](int minute) {
        Sample s;
        s.minute = minute;
        s.residentKb = statusValue("VmRSS:");
        s.threads = int(statusValue("Threads:"));
        const struct mallinfo2 heap = mallinfo2();
        s.heapKb = long((heap.uordblks + heap.hblkhd) / 1024);
        s.descriptors = int(
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
        QDirIterator it(cache->folder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            s.folderBytes += it.fileInfo().size();
            ++s.folderFiles;
        }
        s.cards = cards;
        s.pending = preview.pendingDownloads();
        s.playing = LivePreviewRig::playingWindows(grid);
        return s;
    };
    out << "minute  resident MB  heap MB  threads  descriptors  folder MB  files  cards  pending  playing"
        << Qt::endl;
    QVector<Sample> samples;
    for (int minute = 0; minute <= minutes; ++minute) {
        if (minute > 0)
            LivePreviewRig::runFor(60000);
        const Sample s = sample(minute);
        samples.append(s);
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9  %10")
                   .arg(s.minute, 6)
                   .arg(s.residentKb / 1024.0, 11, 'f', 1)
                   .arg(s.heapKb / 1024.0, 7, 'f', 1)
                   .arg(s.threads, 7)
                   .arg(s.descriptors, 11)
                   .arg(s.folderBytes / 1048576.0, 9, 'f', 1)
                   .arg(s.folderFiles, 5)
                   .arg(s.cards, 5)
                   .arg(s.pending, 7)
                   .arg(s.playing, 7)
            << Qt::endl;
    }
    // The spread after the first five minutes (or the last half of a short run).
    const int from = std::min(5, minutes / 2);
    const auto spread = [&](auto value) {
        qint64 low = LLONG_MAX;
        qint64 high = LLONG_MIN;
        for (const Sample &s : samples) {
            if (s.minute < from)
                continue;
            low = std::min<qint64>(low, value(s));
            high = std::max<qint64>(high, value(s));
        }
        return QStringLiteral("%1 .. %2").arg(low).arg(high);
    };
    out << "from minute " << from << ": resident KB " << spread([](const Sample &s) { return s.residentKb; })
        << "; heap KB " << spread([](const Sample &s) { return s.heapKb; }) << "; threads "
        << spread([](const Sample &s) { return s.threads; }) << "; descriptors "
        << spread([](const Sample &s) { return s.descriptors; }) << "; folder KB "
        << spread([](const Sample &s) { return s.folderBytes / 1024; }) << "; files "
        << spread([](const Sample &s) { return s.folderFiles; }) << Qt::endl;
    return 0;
}
