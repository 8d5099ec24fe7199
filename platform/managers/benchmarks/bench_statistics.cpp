// Statistics over one week of 1,000,000 stored events against the
// in-process demo platform: the slowest of five answers of every request
// shape, through the statistics manager. Goal: every one within 200 ms.
// Run by hand, never by the test script:
//   build-bench/benchmarks/bench_statistics
#include "KPTClientStatisticsManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Split into 800000 alarms and 200000 snapshots when they are stored.
constexpr int kEvents = 1000000;
constexpr int kRuns = 5;
constexpr qint64 kGoalMs = 200;

// The bounds are text whose form goes with the unit: plain dates with unit 2 (by day), dates with
// an hour with unit 3 (by hour).
struct Span {
    int unit;
    std::string start;
    std::string end;
};

// Works for any request type that has these members and setters by name. Fields that only some
// requests have, such as the page or the channel, are set by the caller afterwards.
template <typename Request> void fill(Request &request, const Span &span)
{
    request.query_type = span.unit;
    request.setStartTime(span.start);
    request.setEndTime(span.end);
    request.scope = 2;
    request.sort = 1;
}

// The slowest of the runs, -1 when a request failed; entries is the size of
// the last answer.
qint64 slowestMs(const std::function<int()> &request, int &entries)
{
    // Starting at 0 means that answers quicker than a millisecond are reported as 0 ms, which
    // still meets the goal.
    qint64 slowest = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        entries = request();
        // One failure ends the runs for this shape; entries keeps the negative value, so the
        // printed line shows -1 for both figures.
        if (entries < 0)
            return -1;
        // elapsed counts whole milliseconds, so an answer of 200.9 ms counts as 200 and is within
        // the goal.
        slowest = std::max(slowest, timer.elapsed());
    }
    return slowest;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    PlatformHarness platform;
    QElapsedTimer load;
    // Started once the platform object exists, so its start-up is not part of the load time.
    load.start();
    // Alarms round every channel, snapshots round every channel too, spread
    // over the week before now.
    for (const char *source : { "alarm", "snap" }) {
        // The first letter tells the sources apart: alarm gets 1000000 * 4 / 5 = 800000, snap gets
        // 200000. The product 4000000 is formed first and fits an int.
        const int count = source[0] == 'a' ? kEvents * 4 / 5 : kEvents / 5;
        // 168 hours are 7 * 24, the week the queries below cover.
        platform.control({ "stats-event", "--source", source, "--count", QString::number(count),
            "--spread-hours", "168" });
    }
    std::printf("stored %d events in %lld ms\n", kEvents, static_cast<long long>(load.elapsed()));
    if (!platform.login()) {
        std::printf("login failed\n");
        return 1;
    }

    const QDateTime now = QDateTime::currentDateTime();
    // Both ends count, so going back 6 days gives seven calendar days: on the 10th the span runs
    // from the 4th to the 10th.
    const Span week { 2, now.addDays(-6).toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
        now.toString(QStringLiteral("yyyy-MM-dd")).toStdString() };
    // Yesterday rather than today, so all 24 hours from 00 to 23 have passed. The digits in the
    // format are no date fields and are copied as they stand.
    const Span day { 3, now.addDays(-1).toString(QStringLiteral("yyyy-MM-dd 00")).toStdString(),
        now.addDays(-1).toString(QStringLiteral("yyyy-MM-dd 23")).toStdString() };
    KPTClientStatisticsManager *manager = KPTClientStatisticsManager::getInstance();
    // Each function returns the number of entries, or -1 when the manager reports failure, so an
    // empty answer (0) still counts as answered. They capture the spans and the manager by
    // reference and must not outlive them.
    const std::pair<const char *, std::function<int()>> shapes[] = {
        { "alarms of organizations, week by day",
            [&] {
                // Request and answer are made anew in every run, so no entries carry over from the
                // run before.
                OstrelGetAlarmStatisticsOfOrgasRequestMessage r;
                fill(r, week);
                r.setListOrg({ 1, 2, 3, 4 });
                OstrelGetAlarmStatisticsOfOrgasResponseMessage a;
                return manager->getAlarmStatisticsOfOrgas(r, a) ? int(a.entries.size()) : -1;
            } },
        { "alarms of the root organization, week by day",
            [&] {
                OstrelGetAlarmStatisticsOfOrgaRequestMessage r;
                fill(r, week);
                r.org_id = 1;
                OstrelGetAlarmStatisticsOfOrgaResponseMessage a;
                return manager->getAlarmStatisticsOfOrga(r, a) ? int(a.entries.size()) : -1;
            } },
        { "alarms of devices, page 1 of 10, week by day",
            [&] {
                OstrelGetAlarmStatisticsOfDevicesRequestMessage r;
                fill(r, week);
                r.page_num = 1;
                r.page_size = 10;
                OstrelGetAlarmStatisticsOfDevicesResponseMessage a;
                return manager->getAlarmStatisticsOfDevices(r, a) ? int(a.entries.size()) : -1;
            } },
        { "alarms of one channel, a day by hour",
            [&] {
                OstrelGetAlarmStatisticsOfDeviceRequestMessage r;
                fill(r, day);
                r.setUID("DEV00002_001");
                OstrelGetAlarmStatisticsOfDeviceResponseMessage a;
                return manager->getAlarmStatisticsOfDevice(r, a) ? int(a.entries.size()) : -1;
            } },
        { "snapshot samples, a day by hour",
            [&] {
                OstrelGetSnapSamplesRequestMessage r;
                fill(r, day);
                OstrelGetSnapSamplesResponseMessage a;
                return manager->getSnapSamplesResource(r, a) ? int(a.entries.size()) : -1;
            } },
        { "snapshot attributes of the root, week by day",
            [&] {
                // Filled by hand because this request names its time setters differently from the
                // ones fill calls.
                OstrelGetSnapDetailSamplesRequestMessage r;
                r.query_type = week.unit;
                r.setBeginTime(week.start);
                r.setEndTIme(week.end);
                r.org_id = 1;
                r.scope = 2;
                r.image_type = 4;
                OstrelGetSnapDetailSamplesResponseMessage a;
                return manager->getSnapDetailSamples(r, a) ? int(a.samples.size()) : -1;
            } },
        { "traffic of organizations, week by day",
            [&] {
                OstrelGetSnapDetailSamplesOfOrgasRequestMessage r;
                fill(r, week);
                OstrelGetSnapDetailSamplesOfOrgasResponseMessage a;
                return manager->getTrafficsStatisticsOfOrgas(r, a) ? int(a.entries.size()) : -1;
            } },
    };
    bool isMet = true;
    for (const auto &shape : shapes) {
        int entries = 0;
        const qint64 ms = slowestMs(shape.second, entries);
        // A failed shape returns -1, which would pass the upper limit, hence the test for ms >= 0.
        // The loop goes on after a miss, so every shape gets its line.
        isMet = isMet && ms >= 0 && ms <= kGoalMs;
        std::printf("%-48s %5d entries, slowest of %d: %lld ms (goal %lld ms)\n", shape.first, entries, kRuns,
            static_cast<long long>(ms), static_cast<long long>(kGoalMs));
    }
    // 2 stands for a missed goal or a failed request, apart from the 1 of a refused login.
    return isMet ? 0 : 2;
}
