// Downloading a recorded range as a backup task does (BackupManager, the
// stream worker in download mode, MP4 packaging).
//  - A range of stream 1 (1280x720, 25 fps; 10 minutes unless given) from
//    the demo platform on loopback: wall time against the range's length.
//    Goal: at most one fifth.
//  - CPU time of this process per MB written against a plain libavformat
//    stream copy (ffmpeg -c copy) of the file it wrote. Goal: at most 1.5x.
// The platform runs as a process of its own (corvane-platform beside this
// program's folder, in ../bin), so this process's CPU time is the client's
// alone.
// Build corvane-platform and PemqPlayerSDK with it; run with
// LD_LIBRARY_PATH=build-bench/bin:
//   build-bench/benchmarks/bench_backupdownload [minutes] [runs]
#include "BackupAction.h"
#include "BackupManager.h"
#include "DownloadProcessChangeEvent.h"
#include "DownloadProcessFailedEvent.h"
#include "KptClient.h"
#include "WorkThread.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

const char kUid[] = "DEV00002_001";
const char kFormat[] = "yyyy-MM-dd hh:mm:ss";

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Gets the task's progress and failure events; ends the loop at the last.
class Receiver : public QObject
{
public:
    explicit Receiver(QEventLoop *loop)
        : m_loop(loop)
    {
    }
    int percent = -1;
    int failure = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == DownloadProcessChangeEvent::EventType) {
            percent = static_cast<DownloadProcessChangeEvent *>(event)->m_nPercent;
            if (percent >= 100)
                m_loop->quit();
            return true;
        }
        if (event->type() == DownloadProcessFailedEvent::EventType) {
            failure = static_cast<DownloadProcessFailedEvent *>(event)->m_nErrorCode;
            m_loop->quit();
            return true;
        }
        return QObject::event(event);
    }

private:
    QEventLoop *m_loop;
};

// CPU seconds of this process's threads by name (/proc/self/task).
QMap<QString, double> threadCpu()
{
    QMap<QString, double> cpu;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString &task :
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile statFile(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!statFile.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = statFile.readAll();
        const int open = stat.indexOf('(');
        const int close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QString name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        // utime and stime are fields 14 and 15 of stat, 12 and 13 after the name.
        if (fields.size() > 12)
            cpu[name] += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return cpu;
}

template <typename Pred> bool waitFor(Pred pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

qint64 bytesOf(const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(file).size();
    return bytes;
}

QStringList mp4Files(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, { QStringLiteral("*.mp4") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

bool runControl(const QString &platform, const QString &dataDir, const QStringList &words)
{
    QProcess process;
    process.start(platform, QStringList { QStringLiteral("ctl"), QStringLiteral("--data"), dataDir } + words);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int minutes = argc > 1 ? qMax(1, atoi(argv[1])) : 10;
    const int runs = argc > 2 ? qMax(1, atoi(argv[2])) : 1;

    QTemporaryDir dir;
    const QString dataDir = dir.filePath(QStringLiteral("platform"));
    const QString platformProgram = QDir(QCoreApplication::applicationDirPath())
                                        .absoluteFilePath(QStringLiteral("../bin/corvane-platform"));
    QProcess platform;
    platform.setProcessChannelMode(QProcess::MergedChannels);
    platform.start(platformProgram,
        { QStringLiteral("--data"), dataDir, QStringLiteral("--port"), QStringLiteral("0") });
    int port = 0;
    const QRegularExpression serving(QStringLiteral("serving on 127\\.0\\.0\\.1:(\\d+)"));
    waitFor(
        [&] {
            platform.waitForReadyRead(100);
            const QRegularExpressionMatch match = serving.match(QString::fromUtf8(platform.peek(1 << 16)));
            if (match.hasMatch())
                port = match.captured(1).toInt();
            return port != 0 || platform.state() == QProcess::NotRunning;
        },
        30000);
    if (port == 0) {
        std::printf("the platform did not start (%s)\n", qPrintable(platformProgram));
        return 2;
    }
    if (!KptClient::getInstance()->login(
            QStringLiteral("127.0.0.1"), port, QStringLiteral("admin"), QStringLiteral("admin123"))) {
        std::printf("login failed\n");
        return 2;
    }
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(kUid);
    if (!channel) {
        std::printf("no channel %s\n", kUid);
        return 2;
    }

    // One recorded segment round the range, two days back.
    const QDateTime base = QDateTime::currentDateTime().addDays(-2);
    const QDateTime begin(base.date(), QTime(base.time().hour(), 0, 0));
    const QDateTime end = begin.addSecs(60 * minutes);
    runControl(platformProgram, dataDir,
        { QStringLiteral("records"), QStringLiteral("--channel"), kUid, QStringLiteral("--add"),
            begin.addSecs(-60).toString(kFormat), end.addSecs(60).toString(kFormat) });

    std::printf("range: %d minutes of %s stream 1, %d run(s)\n", minutes, kUid, runs);
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir folder;
        QEventLoop loop;
        Receiver receiver(&loop);
        BackupManager manager;
        BackupAction start;
        start.type = BackupAction::Start;
        start.receiver = &receiver;
        start.key = QStringLiteral("%1_%2_%3").arg(kUid, begin.toString(kFormat), end.toString(kFormat));
        start.URL = KptClient::getInstance()->getPlayUrl(
            channel, 1, begin.toString(kFormat), end.toString(kFormat), begin.toString(kFormat), 2);
        start.folder = folder.filePath(QStringLiteral("Cam/range"));
        start.prefix = QStringLiteral("Cam");

        const QMap<QString, double> threadsBefore = threadCpu();
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer wall;
        wall.start();
        // The loop sleeps until the task's events come, as the program's own
        // event loop does; a poll would add its own CPU time.
        manager.execBackupAction({ start }, true, false);
        QTimer::singleShot(3600000, &loop, &QEventLoop::quit);
        loop.exec();
        const bool done = receiver.percent >= 100 || receiver.failure != 0;
        const double seconds = wall.nsecsElapsed() / 1e9;
        BackupAction stop;
        stop.type = BackupAction::Stop;
        stop.key = start.key;
        manager.execBackupAction({ stop }, true, false);
        WorkThread::waitForPool(30000);
        const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
        // The SDK's network thread receives and decodes the stream; the rest
        // (the stream's dispatch, the worker, MP4 packaging) is the writing.
        const QMap<QString, double> threadsAfter = threadCpu();
        const double receiving = threadsAfter.value(QStringLiteral("zizari-network"))
            - threadsBefore.value(QStringLiteral("zizari-network"));
        if (!done || receiver.failure != 0) {
            std::printf("download failed (code %d)\n", receiver.failure);
            return 1;
        }
        const QStringList files = mp4Files(folder.path());
        const double mb = bytesOf(files) / 1048576.0;

        // A plain stream copy of the same frames by libavformat.
        double copyCpu = 0;
        double copyMb = 0;
        for (int i = 0; i < files.size(); ++i) {
            const QString &file = files.at(i);
            const QString copy = folder.filePath(QStringLiteral("copy-%1.mp4").arg(i));
            const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
            QProcess ffmpeg;
            ffmpeg.start(QStringLiteral("ffmpeg"),
                { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                    file, QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                    QStringLiteral("mp4"), copy });
            ffmpeg.waitForFinished(600000);
            copyCpu += cpuSeconds(RUSAGE_CHILDREN) - childBefore;
            copyMb += QFileInfo(copy).size() / 1048576.0;
        }
        std::printf("run %d: %d file(s), %.1f MB in %.2f s (%.3f of the range's length, goal <= 0.2)\n",
            run + 1, int(files.size()), mb, seconds, seconds / (60.0 * minutes));
        std::printf("  CPU: download %.3f s = %.1f ms/MB; ffmpeg -c copy %.3f s = %.1f ms/MB; ratio %.2f"
                    " (goal <= 1.5)\n",
            cpu, 1000 * cpu / mb, copyCpu, 1000 * copyCpu / copyMb, (cpu / mb) / (copyCpu / copyMb));
        std::printf("  of it: receiving (zizari-network) %.3f s; the rest %.3f s = %.1f ms/MB, ratio %.2f\n",
            receiving, cpu - receiving, 1000 * (cpu - receiving) / mb,
            ((cpu - receiving) / mb) / (copyCpu / copyMb));
    }
    KptClient::getInstance()->logout();
    platform.terminate();
    platform.waitForFinished(10000);
    return 0;
}
