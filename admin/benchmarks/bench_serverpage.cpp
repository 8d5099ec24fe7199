// The server page's rebuild with two domains and 20 servers: the domain and
// server list, one parameter request per server and the current tab's
// request, all synchronous on the GUI thread. Goal: within 500 ms.
//   build-bench/benchmarks/bench_serverpage
#include "Median.h"
#include "PlatformHarness.h"
#include "ServerManageWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The built-in fixture with servers added up to 20, in both domains.
QString writeSeed(const QTemporaryDir &dir)
{
    // The source directory is a string literal joined on at compile time, so the benchmark needs
    // the source tree it was built from.
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray servers = fixture.value(QStringLiteral("servers")).toArray();
    // Ids go on from the number of servers present: with 5 in the fixture, 6 to 20 are added. This
    // relies on the fixture numbering its servers from 1 without gaps; otherwise ids could repeat.
    for (int id = servers.size() + 1; id <= 20; ++id) {
        const bool isBranch = id % 2 == 0;
        // Id 7 becomes NRU-0007 in domain 1, id 8 becomes NRU-0008 in domain 2.
        servers.append(QJsonObject { { "id", id }, { "server_uid", QStringLiteral("NRU-%1").arg(id, 4, 10, QLatin1Char('0')) },
            { "server_name", QStringLiteral("Recorder %1").arg(id) }, { "server_type_code", 4 },
            { "server_ip", "127.0.0.1" }, { "server_port", 0 }, { "domain_id", isBranch ? 2 : 1 },
            { "server_state", 1 } });
    }
    // The array was taken out as a copy, so it has to be put back.
    fixture[QStringLiteral("servers")] = servers;
    const QString path = dir.filePath(QStringLiteral("seed.json"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(QJsonDocument(fixture).toJson());
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must precede QApplication, which picks its platform plugin when constructed; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the harness and so destroyed after it: the seed file outlasts the platform.
    QTemporaryDir dir;
    PlatformHarness platform(writeSeed(dir));
    if (!platform.isRunning() || !platform.login()) {
        std::printf("the platform did not start or the login failed\n");
        return 1;
    }
    ServerManageWidget page;
    page.resize(1400, 800);
    page.show();
    // Handles the events of the first show before timing starts.
    QCoreApplication::processEvents();
    std::vector<double> ms;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        page.slotUpdateServerTree();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        // Outside the timed span, so work the rebuild leaves to the event loop is not counted.
        QCoreApplication::processEvents();
    }
    int servers = 0;
    // Counts the rows below each domain, to show that the timed rebuilds really filled the tree;
    // without a tree the count stays 0.
    if (auto *tree = page.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const QAbstractItemModel *model = tree->model();
        for (int domain = 0; model && domain < model->rowCount(); ++domain)
            servers += model->rowCount(model->index(domain, 0));
    }
    std::printf("%d servers in the tree\n", servers);
    std::printf("server page rebuild, 2 domains and 20 servers: median %.1f ms, worst %.1f ms of 10 (goal <= 500)\n",
        median(ms), percentile(ms, 100));
    // The goal is printed, not enforced: a slow run also returns 0.
    return 0;
}
