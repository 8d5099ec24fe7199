// bench_intelligentpreview: the intelligent preview and the person and
// vehicle search under load, against the in-process demo platform with the
// headless player.
//
//   bench_intelligentpreview push     the page shown with DEV00015_001
//                                     playing while the platform pushes
//                                     10,000 mixed snapshots (faces,
//                                     pedestrians, vehicles) at 100 a
//                                     second: the row and list counts, the
//                                     longest gap between event-loop turns
//                                     and how many exceed 100 ms, and the
//                                     resident memory after 1,000 and after
//                                     10,000 pushes
//   bench_intelligentpreview search   pages of 100 vehicle snapshots: from
//                                     the query to every thumbnail shown,
//                                     cold (no thumbnail on disk) and warm;
//                                     then the thumbnails of the page
//                                     decoded into cards, per second
#include "AlarmPages.h"
#include "AppConfigHelper.h"
#include "BoundedImageReader.h"
#include "CompareWidget.h"
#include "CorvaneResources.h"
#include "FormVideoPlayer.h"
#include "GapMeter.h"
#include "IntelligentPreview.h"
#include "IntelligentSnapWidget.h"
#include "KptClient.h"
#include "KPTClientAIManager.h"
#include "PersonCarSearchWidget.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "RegisterFacePreview.h"
#include "RegisterVideoWindowKinds.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Waits while events keep being delivered: the timer ends a nested loop, so timers, sockets and
// paints run as they would in the program. A slow handler can stretch the wait beyond ms, as the
// timer fires only on a turn of the loop.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Takes the VmRSS line of the process status, cuts its six-character label and keeps the first
// word, so "VmRSS:   204900 kB" gives 204900. The answer is -1 when the file can't be opened or
// has no such line.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Samples memory and the longest gap once near push 1,000 and again after push 10,000, so that
// growth under a steady load shows apart from the first filling of the lists. It returns 0 even
// when cards are left over; the printed figures tell.
int runPushes(PlatformHarness &platform, QTextStream &out)
{
    IntelligentSnapConfigParam config;
    config.allCheck = true;
    config.showCar = true;
    config.showPerson = true;
    AppConfigHelper::getInstance()->setIntelligentConfig(config);
    IntelligentPreview page;
    page.resize(1600, 900);
    page.show();
    // With an unknown camera nothing is played, and the run still goes on to the pushes.
    if (const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid("DEV00015_001"))
        page.videoPlayer()->setLayoutAndPlay(1, { { channel->get_id(), 1 } });
    runFor(3000);

    // Created only after the three seconds of settling, so gaps from building the page and
    // starting the player aren't counted.
    GapMeter gaps;
    QElapsedTimer wall;
    wall.start();
    platform.control({ "compare", "--channel", "DEV00015_001", "--target", "mix", "--rate", "100", "--count",
        "10000", "--random", "1", "--user", "admin" });
    // 1,000 pushes at 100 a second take 10,000 ms; 200 ms are added for the last ones to arrive.
    runFor(10200);
    // Pushes go on during this wait, so the sample is taken at the first moment without pending
    // cards, or after 10 s at the latest.
    PlatformHarness::waitFor([&] { return page.pendingCards().isEmpty(); }, 10000);
    const long after1000 = residentKb();
    const qint64 gapAt1000 = gaps.longestMs();
    // Waits for what is left of the 100 s of pushing, plus half a second. If 10,300 ms have gone,
    // it runs 90,200 more; the waits above end at about 20,200 ms at the latest, which keeps the
    // argument positive.
    runFor(100000 - int(wall.elapsed()) + 500);
    const qint64 pushedMs = wall.elapsed();
    QElapsedTimer drain;
    drain.start();
    PlatformHarness::waitFor([&] { return page.pendingCards().isEmpty(); }, 30000);
    const long after10000 = residentKb();
    // The growth is subtracted in KB before the whole-number division, so it can differ by one
    // from the two printed figures: 204,900 and 256,000 KB print as 200 and 250 MB, but 49 MB
    // more.
    out << "10,000 mixed pushes at 100 a second (" << pushedMs << " ms): person row "
        << page.snapWidget()->personList()->count() << ", vehicle row " << page.snapWidget()->carList()->count()
        << ", list " << page.compareWidget()->listWidget()->count() << "; longest event-loop gap "
        << gaps.longestMs() << " ms (" << gapAt1000 << " ms in the first 1,000), " << gaps.longGaps()
        << " gaps above 100 ms; pending cards gone " << drain.elapsed() << " ms after the last push ("
        << page.pendingCards().size() << " left); resident memory after 1,000 " << after1000 / 1024
        << " MB, after 10,000 " << after10000 / 1024 << " MB: " << (after10000 - after1000) / 1024 << " MB more"
        << Qt::endl;
    page.doBeforeWidgetClose();
    return 0;
}

// Searches the same folder that runSearch empties before its cold rounds, so after the last round
// it finds what was stored since the clearing in round 2.
QStringList thumbnails()
{
    QStringList files;
    QDirIterator it(KPTClientAIManager::getLocalPicPath(QStringLiteral("attr")), { QStringLiteral("thumb*") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

int runSearch(QTextStream &out)
{
    const int pageSize = 100;
    PersonCarSearchWidget page;
    page.setTimingForTest(10, 60000);
    page.resize(1600, 900);
    page.show();
    runFor(500);
    page.doAfterWidgetShow();
    // The first page of the ordinary search chooses the cameras and
    // servers; the figures are taken on pages of 100 after it.
    page.on_pushButtonsearch_clicked();
    // Waits for the end of the search as well as for a card, so that leftover work doesn't run
    // into the first timed round.
    if (!PlatformHarness::waitFor([&] { return page.cardCount() > 0 && !page.isSearching(); }, 60000)) {
        out << "the first search showed no card" << Qt::endl;
        return 1;
    }
    // Rounds 0 to 3 are page 2 cold, page 2 warm, page 3 cold and page 3 warm; each warm round
    // repeats the page whose thumbnails the round before it fetched. Emptying the folder happens
    // before the clock starts.
    for (int round = 0; round < 4; ++round) {
        const bool cold = round % 2 == 0;
        if (cold)
            QDir(KPTClientAIManager::getLocalPicPath(QStringLiteral("attr"))).removeRecursively();
        const int pageNumber = 2 + round / 2;
        QElapsedTimer clock;
        clock.start();
        page.slot_GoToPage(pageNumber, pageSize);
        // Only the number of cards is tested, so a page with fewer than 100 hits runs into the 60
        // s limit and is printed as timed out.
        const bool shown = PlatformHarness::waitFor([&] { return page.cardCount() >= pageSize; }, 60000);
        const qint64 ms = clock.elapsed();
        out << "page " << pageNumber << " of " << pageSize << (cold ? " (cold)" : " (warm)") << ": "
            << page.cardCount() << " thumbnails shown " << ms << " ms after the query" << (shown ? "" : " (timed out)")
            << Qt::endl;
        // Outside the timed part: the search should be over before the next round empties the
        // folder or sends its query.
        PlatformHarness::waitFor([&] { return !page.isSearching(); }, 30000);
    }

    const QStringList files = thumbnails();
    if (files.isEmpty()) {
        out << "no thumbnail on disk" << Qt::endl;
        return 1;
    }
    std::vector<Piclab *> cards;
    QElapsedTimer clock;
    clock.start();
    int decoded = 0;
    // Five passes over the same files give a longer, steadier time; unreadable files cost time but
    // aren't counted as decoded.
    for (int pass = 0; pass < 5; ++pass) {
        for (const QString &file : files) {
            // As a card is made: the check read, then the card's picture.
            if (BoundedImageReader::read(file).isNull())
                continue;
            auto *card = new Piclab(&page);
            card->setType(9);
            card->setPicScaledContents(false);
            card->setFixedSize(130, 160);
            card->setPicture(file);
            cards.push_back(card);
            ++decoded;
        }
        QCoreApplication::processEvents();
    }
    const qint64 ns = clock.nsecsElapsed();
    // For example, 500 cards in 2,000,000,000 ns make 250 a second. The lower bound of 1 ns rules
    // out a division by zero.
    out << decoded << " thumbnails decoded into cards in " << ns / 1000000 << " ms: "
        << qint64(decoded * 1e9 / std::max<qint64>(ns, 1)) << " a second" << Qt::endl;
    // Deleted after the clock was read, so the rate leaves this out. Deleting a child also takes
    // it off its parent, so the page won't delete it again.
    for (Piclab *card : cards)
        delete card;
    return 0;
}

} // namespace

// Any argument other than "search", even a misspelt one, runs the pushes. Each run keeps its page
// as a local, so the page is gone before the platform and the application are destroyed.
int main(int argc, char *argv[])
{
    // The Qt platform is picked while QApplication is constructed, so its variable must be set
    // before that.
    qputenv("PEMQPLAYER_HEADLESS", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaneResources();
    QTextStream out(stdout);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("push");
    registerVideoWindowKinds();
    registerFacePreviewPages();
    registerAlarmWindowKinds();
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    return mode == QLatin1String("search") ? runSearch(out) : runPushes(platform, out);
}
