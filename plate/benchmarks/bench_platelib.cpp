// bench_platelib: the plate library page and its tree against the in-process
// demo platform. Prints, for three rounds:
// - a page of 100 plate records (a library holding exactly 100): the time
//   from the request to the filled table, and the longest gap between
//   event-loop turns meanwhile;
// - a library with 999 children (codes 001003001 to 001003999): the time to
//   reload the tree and select the last child, on the tree alone and on the
//   page (whose selection also loads that child's empty table), and the time
//   of the next code request for that library, which finds no free code;
//   and how the tree's load divides into the request, the nodes and the view.
#include "CorvaneResources.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "KPTClientAIManager.h"
#include "LicensePlateLib.h"
#include "LicensePlateLibTrreView.h"
#include "PlatformHarness.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

int addLibrary(int parentId, const QString &name, const QString &code)
{
    OstrelArchiveGroup library;
    library.set_parent_id(parentId);
    library.set_group_name(name.toStdString());
    library.set_code(code.toStdString());
    OstrelAddArchiveGroupRequestMessage request;
    request.setArchiveGroup(library);
    OstrelAddArchiveGroupResponseMessage response;
    return KPTClientAIManager::getInstance()->addLicensePlateLibrary(request, response) ? response.id : -1;
}

bool addPlate(int libraryId, int number)
{
    OstrelArchive plate;
    plate.set_name(QStringLiteral("BP%1").arg(number, 4, 10, QLatin1Char('0')).toStdString());
    plate.set_archive_group_id(libraryId);
    plate.set_valid_time_begin("1970-01-01 00:00:00");
    plate.set_valid_time_end("1970-01-01 00:00:00");
    plate.set_address("bench");
    OstrelAddArchiveRequestMessage request;
    request.setArchive(plate);
    OstrelAddArchiveResponseMessage response;
    return KPTClientAIManager::getInstance()->addArchive(request, response);
}

Node nodeOf(LicensePlateLibTrreView *tree, int id)
{
    QVector<Node> nodes;
    tree->getTreeView()->getAllItemData(nodes);
    for (const Node &node : nodes) {
        if (node.id == id)
            return node;
    }
    return Node();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    PlatformHarness platform;
    QTextStream out(stdout);
    if (!platform.login())
        return 1;

    // Root "001" holds 001001 and 001002 in the fixture.
    const int plates = addLibrary(1, QStringLiteral("Bench plates"), QStringLiteral("001003"));
    const int parent = addLibrary(1, QStringLiteral("Bench parent"), QStringLiteral("001004"));
    if (plates < 0 || parent < 0) {
        out << "adding the libraries failed\n";
        return 1;
    }
    for (int i = 1; i <= 100; ++i) {
        if (!addPlate(plates, i)) {
            out << "adding plate " << i << " failed\n";
            return 1;
        }
    }
    int lastChild = -1;
    for (int i = 1; i <= 999; ++i) {
        lastChild = addLibrary(parent, QStringLiteral("Child %1").arg(i),
            QStringLiteral("001004%1").arg(i, 3, 10, QLatin1Char('0')));
        if (lastChild < 0) {
            out << "adding child " << i << " failed\n";
            return 1;
        }
    }

    LicensePlateLib page;
    page.resize(1600, 1000);
    page.show();
    PlatformHarness::waitFor([&] { return page.isVisible(); }, 5000);
    PlatformHarness::waitFor([] { return false; }, 600); // the first show's load
    page.libTree()->treeItemClicked(nodeOf(page.libTree(), plates));
    PlatformHarness::waitFor([] { return false; }, 300);

    for (int round = 1; round <= 3; ++round) {
        page.table()->clearTable();
        PlatformHarness::waitFor([] { return false; }, 200);
        GapMeter gaps;
        QElapsedTimer timer;
        timer.start();
        page.slotGoToPage(1, 100);
        const qint64 filledMs = timer.elapsed();
        PlatformHarness::waitFor([] { return false; }, 100); // a gap still open shows now
        out << "round " << round << ": page of " << page.table()->rowCount() << " plates filled after "
            << filledMs << " ms, longest gap " << gaps.longestMs() << " ms\n";

        LicensePlateLibTrreView tree;
        tree.resize(300, 800);
        tree.show();
        // The tree's own load on its first show is over before the timing.
        PlatformHarness::waitFor([&] { return tree.libraryIds().size() > 1000; }, 30000);
        QElapsedTimer treeTimer;
        treeTimer.start();
        tree.ClearNotes();
        tree.initLibTree();
        const qint64 loadedMs = treeTimer.elapsed();
        tree.treeItemClicked(nodeOf(&tree, lastChild));
        const qint64 selectedMs = treeTimer.elapsed();
        const bool isSelected = tree.getCurrentLibId() == lastChild;
        QElapsedTimer codeTimer;
        codeTimer.start();
        const QString code = tree.organizeLibCode(parent);
        const qint64 codeUs = codeTimer.nsecsElapsed() / 1000;

        // Where the tree's load goes: the request, the nodes, the view.
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        treeTimer.restart();
        manager->initLicensePlateGroup();
        const qint64 requestMs = treeTimer.elapsed();
        QVector<Node> nodes;
        KptClient::getInstance()->organizeArchiveGroupNodes(nodes, manager->getLicensePlateGroups());
        const qint64 nodesMs = treeTimer.elapsed() - requestMs;
        ZqTreeView view;
        view.resize(300, 800);
        view.show();
        treeTimer.restart();
        view.appendItemData(nodes, true);
        const qint64 appendMs = treeTimer.elapsed();
        view.expandAllNodes();
        const qint64 expandMs = treeTimer.elapsed() - appendMs;
        out << "round " << round << ": of the tree's load, request " << requestMs << " ms, nodes " << nodesMs
            << " ms, view append " << appendMs << " ms, expand " << expandMs << " ms\n";

        treeTimer.restart();
        page.libTree()->ClearNotes();
        page.libTree()->initLibTree();
        page.libTree()->treeItemClicked(nodeOf(page.libTree(), lastChild));
        const qint64 pageSelectedMs = treeTimer.elapsed();
        out << "round " << round << ": tree of " << tree.libraryIds().size() << " libraries loaded after "
            << loadedMs << " ms, last child " << (isSelected ? "selected" : "NOT selected") << " after "
            << selectedMs << " ms; on the page " << pageSelectedMs << " ms (current "
            << (page.currentLibId() == lastChild ? "the last child" : "another") << "); next code \"" << code
            << "\" after " << codeUs / 1000.0 << " ms\n";
        out.flush();
        page.libTree()->treeItemClicked(nodeOf(page.libTree(), plates));
        PlatformHarness::waitFor([] { return false; }, 200);
    }
    return 0;
}
