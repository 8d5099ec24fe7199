// bench_platesearchpage: the plate snapshot search page against the
// in-process demo platform. Prints, for five searches each, the time from
// Find to the filled table (a page of 50 of DEV00014_001's seeded plate
// snapshots, every plate picture downloaded and in its row) with an emptied
// picture folder, then with the pictures already there.
#include "CorvaneResources.h"
#include "KPTClientAIManager.h"
#include "Median.h"
#include "PlateSearchBenchPage.h"
#include "PlatformHarness.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>

#include <algorithm>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    PlatformHarness platform;
    QTextStream out(stdout);
    if (!platform.login()) {
        out << "login failed\n";
        return 1;
    }
    KPTClientAIManager::getInstance()->initLicensePlateGroup();
    PlateSearchBenchPage page;
    if (!page.tick(QStringLiteral("DEV00014_001"))) {
        out << "DEV00014_001 is not in the tree\n";
        return 1;
    }
    const QString pictures = KPTClientAIManager::getLocalPicPath(QStringLiteral("plate/stored"));
    for (const bool isCold : { true, false }) {
        QVector<qint64> times;
        for (int round = 0; round < 5; ++round) {
            if (isCold)
                QDir(pictures).removeRecursively();
            page.isFinished = false;
            QElapsedTimer clock;
            clock.start();
            page.findButton()->click();
            const bool isDone = PlatformHarness::waitFor(
                [&page] { return page.isFinished && !page.isSearching() && page.pendingTaskCount() == 0; }, 60000);
            const qint64 ms = clock.elapsed();
            const int rows = page.table()->tableWidget()->rowCount();
            out << (isCold ? "empty folder" : "pictures there") << " round " << round << ": " << rows << " rows in "
                << ms << " ms" << (isDone ? "" : " (did not end)") << '\n';
            times << ms;
        }
        out << (isCold ? "empty folder" : "pictures there") << ": median " << median(times) << " ms\n";
        out.flush();
    }
    return 0;
}
