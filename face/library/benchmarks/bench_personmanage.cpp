// bench_personmanage: the face library page in card mode against the
// in-process demo platform. Staff holds 118 persons (Alice and the generated
// members); the page shows page 1 with 100 rows as picture cards. Prints,
// for three rounds (the first downloads the faces, the others find the
// local copies):
// - the time from the page load to 100 cards on screen, and to the last of
//   their pictures;
// - the longest gap between event-loop turns meanwhile.
#include "AIPersonManage.h"
#include "CorvaneResources.h"
#include "GapMeter.h"
#include "KPTClientAIManager.h"
#include "LibTreeView.h"
#include "Piclab.h"
#include "PlatformHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    PlatformHarness platform;
    if (!platform.login())
        return 1;
    QTextStream out(stdout);
    for (int round = 1; round <= 3; ++round) {
        AIPersonManage page;
        page.resize(1600, 1000);
        page.show();
        PlatformHarness::waitFor([&] { return page.isVisible(); }, 5000);
        if (page.libTree()->getLibPath(1, 1).isEmpty())
            page.libTree()->initLibTree();
        for (const Node &node : KPTClientAIManager::getInstance()->getPersonGroupNodes()) {
            if (node.id == 2)
                page.libTree()->treeItemClicked(node);
        }
        page.on_marginPushButton_clicked();
        PlatformHarness::waitFor([&] { return !page.cards().isEmpty(); }, 60000);
        PlatformHarness::waitFor([] { return false; }, 300);

        GapMeter gaps;
        QElapsedTimer timer;
        timer.start();
        page.slotGoToPage(1, 100);
        qint64 cardsMs = -1;
        const bool done = PlatformHarness::waitFor(
            [&] {
                const QList<Piclab *> cards = page.cards();
                if (cards.size() < 100)
                    return false;
                if (cardsMs < 0)
                    cardsMs = timer.elapsed();
                return std::all_of(cards.begin(), cards.end(), [](Piclab *card) { return card->hasPicture(); });
            },
            60000);
        const qint64 picturesMs = timer.elapsed();
        out << "round " << round << ": cards " << page.cards().size() << (done ? "" : " (incomplete)")
            << ", 100 cards after " << cardsMs << " ms, last picture after " << picturesMs
            << " ms, longest gap " << gaps.longestMs() << " ms\n";
        out.flush();
    }
    return 0;
}
