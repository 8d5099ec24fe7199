// bench_templib: the temporary library page on a page of 100 strangers with
// distinct faces (ctl strangers), against the in-process demo platform.
// Prints, for three rounds:
// - whether every row was in the table before the first card was built;
// - the longest gap between event-loop turns while the 100 cards arrive;
// - the page request's own time (the manager's query of the same page);
// - a reload of the same page (local copies present, no transfer) from the
//   call to the last card on screen, and its ratio to the request's time;
// - the same reload to the last picture in its card (the pictures are read
//   and scaled off the GUI thread and come in after the cards).
// The request and the reload are each the median of `bench_templib [n]`
// tries (21 by default) taken alternately, so that both meet the same load.
#include "CorvaneResources.h"
#include "GapMeter.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "Median.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "TempLibMainWidget.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

qint64 pageRequestMs()
{
    OstrelGetTemporaryGroupInfoRequestMessage request;
    request.page_num = 1;
    request.page_size = 100;
    request.user_id = KptClient::getInstance()->m_nUserId;
    ST_TempGroupRetrievalParam retrieval;
    retrieval.query_kind = 1;
    request.setRetrievalParam(retrieval);
    OstrelGetTemporaryGroupInfoResponseMessage response;
    QElapsedTimer timer;
    timer.start();
    KPTClientAIManager::getInstance()->getTemporaryGroupInfo(request, response);
    return timer.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    PlatformHarness platform;
    if (!platform.login() || !platform.control({ "strangers", "--count", "94" }))
        return 1;
    KPTClientAIManager::getInstance();
    const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    QTextStream out(stdout);
    for (int round = 1; round <= 3; ++round) {
        TempLibMainWidget page;
        page.resize(1400, 900);
        page.show();
        bool rowsFirst = true;
        bool sawCard = false;
        GapMeter gaps;
        QElapsedTimer timer;
        timer.start();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!sawCard && !page.cards().isEmpty()) {
                sawCard = true;
                rowsFirst = page.table()->rowCount() == 100;
            }
        });
        watch.start(0);
        page.slotGoToPage(1, 100);
        const bool tableFull = page.table()->rowCount() == 100;
        PlatformHarness::waitFor([&] { return page.cards().size() >= 97 && page.pendingDownloads() == 0; }, 120000);
        const qint64 firstMs = timer.elapsed();
        const qint64 firstGap = gaps.longestMs();
        std::vector<qint64> requests;
        std::vector<qint64> reloads;
        std::vector<qint64> pictures;
        for (int i = 0; i < tries; ++i) {
            requests.push_back(pageRequestMs());
            timer.restart();
            page.slotGoToPage(1, 100);
            PlatformHarness::waitFor(
                [&] { return page.cards().size() >= 97 && page.pendingDownloads() == 0; }, 120000);
            reloads.push_back(timer.nsecsElapsed() / 1000);
            PlatformHarness::waitFor(
                [&] {
                    const QList<Piclab *> cards = page.cards();
                    return std::all_of(
                        cards.begin(), cards.end(), [](Piclab *card) { return card->hasPicture(); });
                },
                120000);
            pictures.push_back(timer.nsecsElapsed() / 1000);
        }
        const qint64 requestUs = median(requests);
        const qint64 reloadUs = median(reloads);
        const qint64 picturesUs = median(pictures);
        out << "round " << round << ": rows " << page.table()->rowCount() << " (table full at load end: "
            << (tableFull && rowsFirst ? "yes" : "no") << "), cards " << page.cards().size()
            << ", first load " << firstMs << " ms, longest gap " << firstGap << " ms, page request "
            << requestUs << " us, reload to last card " << reloadUs << " us, ratio "
            << double(reloadUs) / double(std::max<qint64>(1, requestUs)) << ", to last picture " << picturesUs
            << " us\n";
        out.flush();
    }
    return 0;
}
