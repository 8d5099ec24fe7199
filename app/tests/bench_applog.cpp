// Throughput of the program's log road: qDebug lines through the message
// handler into cu.log at Level CU:7 (written) and at CU:3 (dropped by level),
// from one thread and from four. Goals: at least 50,000 written lines/s from
// one thread on a 2-core machine; a dropped line costs at most a tenth of a
// written one.
#include "AppLogHelper.h"
#include "OstrelLog.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void initLog(const char *level)
{
    const QString configDir = folder().path() + QLatin1Char('/');
    QDir(configDir).mkpath(QStringLiteral("log"));
    QFile config(configDir + QStringLiteral("config.ini"));
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(QByteArray("[Log]\nType=2\nSize=100\nLevel=") + level + '\n');
    config.close();
    OZ_InitLog("config.ini", 3, 2, (configDir + QStringLiteral("log/")).toUtf8().constData(),
        configDir.toUtf8().constData());
    qInstallMessageHandler(appMessageHandler);
}

void writtenLines(benchmark::State &state)
{
    if (state.thread_index() == 0)
        initLog("CU:7");
    for (auto _ : state)
        qDebug("MainWindow::slotMessageReceived line of a typical length %d", int(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

void droppedLines(benchmark::State &state)
{
    if (state.thread_index() == 0)
        initLog("CU:3");
    for (auto _ : state)
        qDebug("MainWindow::slotMessageReceived line of a typical length %d", int(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(writtenLines)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(droppedLines)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_MAIN();
