// bench_platelive: live plate recognition and the plate alarm search
// against the in-process demo platform with the headless player.
//
//   bench_platelive push     the live plate page shown with DEV00014_001
//                            playing while the platform pushes 2,000 plate
//                            hits at 50 a second: the rows kept, the
//                            longest gap between event-loop turns and how
//                            many exceed 100 ms, the resident memory after
//                            200 and after 2,000 hits, and the pixmap cache
//                            limit before and after
//   bench_platelive alarms   pages of 100 plate alarms: from the query to
//                            the filled table, with an empty picture folder
//                            and with the pictures already on disk
#include "AlarmSearchConditions.h"
#include "CorvaneResources.h"
#include "FormVideoPlayer.h"
#include "GapMeter.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "LicensePlateAlmRetrieval.h"
#include "LicensePlateRecognition.h"
#include "PlatformHarness.h"
#include "RegisterVideoWindowKinds.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPixmapCache>
#include <QTextStream>
#include <QTimer>

namespace {

// Waits by running a nested event loop, so timers, painting and platform messages are still served
// meanwhile; a plain sleep would hold them all up.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Resident memory in kB from Linux's /proc/self/status, or -1 when the file does not open or has
// no VmRSS line.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For "VmRSS:   20480 kB", dropping the six characters of the label and trimming leaves
        // "20480 kB", whose first field is the number.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The page is shown and left to settle before the meters start and the pushes are asked for, so
// start-up costs stay out of the figures.
int runPushes(PlatformHarness &platform, QTextStream &out)
{
    // Read before the page exists, because the limit is shared by the whole application and the
    // report compares it with the value at the end.
    const int cacheLimit = QPixmapCache::cacheLimit();
    LicensePlateRecognition page;
    page.resize(1600, 900);
    page.show();
    runFor(1000);
    // If the channel is not found, the run goes on without video.
    if (const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid("DEV00014_001"))
        page.videoPlayer()->setLayoutAndPlay(1, { { channel->get_id(), 1 } });
    runFor(3000);

    // Counted at the client's signal, apart from the page's own bookkeeping, and connected before
    // the pushes are requested so that no early hit is missed. One message can carry several hits,
    // hence the list's size.
    int hits = 0;
    QObject::connect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived,
        [&hits](OstrelCompareNotifyMessageList list) { hits += int(list.size()); });
    GapMeter gaps;
    QElapsedTimer wall;
    wall.start();
    // AB1001 is in one library: one row per hit.
    if (!platform.control({ "plate", "--channel", "DEV00014_001", "--plate", "AB1001", "--count", "2000",
            "--interval", "20", "--user", "admin" })) {
        out << "the platform refused the pushes" << Qt::endl;
        return 1;
    }
    PlatformHarness::waitFor([&] { return hits >= 200; }, 60000);
    // A received hit may still be queued in the page, so memory is read only after the queue has
    // emptied or the wait has run out.
    PlatformHarness::waitFor([&] { return page.pendingHits().isEmpty(); }, 10000);
    const long after200 = residentKb();
    // The meter covers the whole run, so this keeps the figure for the first part; if the final
    // one is equal, the worst gap came early.
    const qint64 gapAt200 = gaps.longestMs();
    // 2,000 hits at 50 a second need about 40 s. A timeout does not stop the run; the report then
    // shows fewer hits.
    PlatformHarness::waitFor([&] { return hits >= 2000; }, 120000);
    const qint64 pushedMs = wall.elapsed();
    PlatformHarness::waitFor([&] { return page.pendingHits().isEmpty(); }, 30000);
    runFor(500);
    const long after2000 = residentKb();
    // The growth is subtracted in kB before the division, so it can differ from the two rounded
    // figures: 204799 and 205824 kB print as 199 and 201 MB, but 1 MB more.
    out << hits << " plate hits at 50 a second (" << pushedMs << " ms): " << page.table()->rowCount()
        << " rows, " << page.shownHits().size() << " hits kept; longest event-loop gap " << gaps.longestMs()
        << " ms (" << gapAt200 << " ms in the first 200), " << gaps.longGaps()
        << " gaps above 100 ms; resident memory after 200 hits " << after200 / 1024 << " MB, after 2,000 "
        << after2000 / 1024 << " MB: " << (after2000 - after200) / 1024 << " MB more; pixmap cache limit "
        << cacheLimit << " KB before, " << QPixmapCache::cacheLimit() << " KB after" << Qt::endl;
    return 0;
}

AlarmSearchCondition lastThreeDays()
{
    const QDateTime now = QDateTime::currentDateTime();
    AlarmSearchCondition condition;
    // The range ends an hour ahead, so alarms raised after this call still fall inside it: at noon
    // it reaches to 13:00.
    condition.timeRange = now.addDays(-3).toString("yyyy-MM-dd HH:mm:ss") + "~"
        + now.addSecs(3600).toString("yyyy-MM-dd HH:mm:ss");
    condition.state = -99999;
    condition.libraryId = 2;
    condition.alarmTypes = { 6 };
    return condition;
}

// 60 seeded and 60 pushed alarms make 120, enough to fill a page of 100.
int runAlarms(PlatformHarness &platform, QTextStream &out)
{
    // The fixture's 60 plate alarms and 60 more of a plate in no library.
    platform.control({ "plate", "--channel", "DEV00014_001", "--plate", "ZZ999", "--count", "60", "--interval",
        "5" });
    // The 60 pushes, 5 ms apart, take about 0.3 s; the rest of the wait leaves time for them to be
    // handled.
    runFor(2000);
    const int pageSize = 100;
    LicensePlateAlmRetrieval page;
    page.resize(1600, 900);
    page.show();
    runFor(500);
    // This untimed search comes first because the rounds below pass only a page number and size,
    // no condition.
    page.startSearch(lastThreeDays());
    PlatformHarness::waitFor([&] { return page.pendingTaskCount() == 0 && page.table()->rowCount() > 0; }, 60000);
    // The file name is a placeholder; only the folder of the resulting path is used.
    const QString folder
        = QFileInfo(KPTClientAIManager::getUniqueLocalPicPath(QStringLiteral("plate/x.jpg"), false)).absolutePath();
    for (int round = 0; round < 6; ++round) {
        // Rounds 0, 2 and 4 start without pictures; 1, 3 and 5 reuse what the round before
        // downloaded, so the order matters. The folder is emptied before the clock starts.
        const bool cold = round % 2 == 0;
        if (cold)
            QDir(folder).removeRecursively();
        QElapsedTimer clock;
        clock.start();
        page.slotGoToPage(1, pageSize);
        // The row count alone is not enough, as tasks may still be pending when the rows are
        // there.
        const bool filled = PlatformHarness::waitFor(
            [&] { return page.pendingTaskCount() == 0 && page.table()->rowCount() == pageSize; }, 60000);
        const qint64 ms = clock.elapsed();
        out << "a page of " << pageSize << " plate alarms" << (cold ? " (empty picture folder)" : " (pictures on disk)")
            << ": " << page.table()->rowCount() << " rows filled " << ms << " ms after the query"
            << (filled ? "" : " (timed out)") << Qt::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Both variables are set before QApplication is built, since Qt picks its platform plugin in
    // that constructor.
    qputenv("PEMQPLAYER_HEADLESS", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaneResources();
    QTextStream out(stdout);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("push");
    registerVideoWindowKinds();
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    KPTClientAIManager::getInstance()->initLicensePlateGroup();
    // Any word other than "alarms" runs the pushes, as does no argument.
    return mode == QLatin1String("alarms") ? runAlarms(platform, out) : runPushes(platform, out);
}
