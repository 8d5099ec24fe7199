// One progress report of a running backup (BackupConfigXml::updateXML reads,
// changes and rewrites the whole file) with 100 and with 1,000 finished
// tasks in BackupConfig.xml. Goal: the report with 1,000 costs at most 12x
// the report with 100.
//   build-bench/benchmarks/bench_backupconfigxml
#include "BackupConfigXml.h"
#include "Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

BackupTaskInfo task(int n)
{
    BackupTaskInfo t;
    t.UID = QStringLiteral("DEV%1_001").arg(n, 5, 10, QLatin1Char('0'));
    t.StartTime = QStringLiteral("2018-06-14 08:30:00");
    t.EndTime = QStringLiteral("2018-06-14 09:00:00");
    t.id = BackupTaskInfo::makeId(t.UID, t.StartTime, t.EndTime);
    t.Size = QStringLiteral("0");
    t.Dir = QStringLiteral("/home/operator/record/Camera %1/20180614083000_20180614090000").arg(n);
    t.CurrTime = t.StartTime;
    t.Precent = QStringLiteral("0%");
    t.ChannelName = QStringLiteral("Camera %1").arg(n);
    return t;
}

// Median milliseconds of one progress report with finished tasks listed.
double reportMs(const QTemporaryDir &dir, int finished)
{
    BackupConfigXml *xml = BackupConfigXml::getInstance();
    xml->setFilePath(dir.filePath(QStringLiteral("BackupConfig-%1.xml").arg(finished)));
    xml->createXML();
    BackupTaskInfo running = task(0);
    xml->addXMLNode(false, { running });
    QVector<BackupTaskInfo> done;
    for (int n = 1; n <= finished; ++n)
        done.append(task(n));
    xml->addXMLNode(true, done);
    std::vector<double> ms;
    for (int i = 0; i < 51; ++i) {
        running.Precent = QString::number(i);
        QElapsedTimer timer;
        timer.start();
        xml->updateXML(running);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const double hundred = reportMs(dir, 100);
    const double thousand = reportMs(dir, 1000);
    std::printf("progress report with 100 finished tasks: median %.2f ms\n", hundred);
    std::printf("progress report with 1000 finished tasks: median %.2f ms\n", thousand);
    std::printf("ratio %.1f (goal <= 12)\n", thousand / hundred);
    return thousand <= 12 * hundred ? 0 : 1;
}
