// Speed of the alarm pages against the in-process demo platform. Prints one
// line per figure with its goal; run by hand, never by the test script:
//   build-bench/benchmarks/bench_alarmpages
#include "AlarmRealWidget.h"
#include "AlarmSearchWidget.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "Median.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <thread>
#include <cstdio>
#include <vector>

namespace {

const char kChannel[] = "DEV00002_001";

void setPageSize(AlarmRealWidget &page, int size)
{
    for (QComboBox *combo : page.findChildren<QComboBox *>()) {
        const int index = combo->findText(QString::number(size));
        if (combo->objectName() == QLatin1String("comboBoxPageSize") && index >= 0)
            combo->setCurrentIndex(index);
    }
    QApplication::processEvents();
}

// An arrival on a full table of that page size, with the refresh of the
// table that follows the client's batch: median ns.
qint64 arrivalCost(AlarmRealWidget &page, int pageSize, const OstrelAlarmMessage &model)
{
    setPageSize(page, pageSize);
    OstrelAlarmMessage alarm = model;
    std::vector<qint64> costs;
    QElapsedTimer clock;
    for (int i = 0; i < 400; ++i) {
        alarm.set_id(alarm.get_id() + 1);
        clock.start();
        page.slotAlarmNotifyReceived(alarm, 500);
        page.refreshFromArrivals();
        costs.push_back(clock.nsecsElapsed());
        QApplication::processEvents();
    }
    return median(costs);
}

// One search page (query and rows read) of that size: median µs.
qint64 searchCost(int pageSize)
{
    std::vector<qint64> costs;
    QElapsedTimer clock;
    for (int i = 0; i < 30; ++i) {
        QVector<OstrelAlarmMessage> alarms;
        clock.start();
        KptClientAlarmManager::getInstance()->getAlarmMessage(
            1, pageSize, alarms, "", "", "", {}, -99999, {});
        costs.push_back(clock.nsecsElapsed() / 1000);
    }
    return median(costs);
}

// One page of the alarm search page, from the query to the filled table:
// median µs.
qint64 searchPageCost(AlarmSearchWidget &page, int pageSize)
{
    std::vector<qint64> costs;
    QElapsedTimer clock;
    for (int i = 0; i < 30; ++i) {
        clock.start();
        page.slotGoToPage(1, pageSize);
        costs.push_back(clock.nsecsElapsed() / 1000);
        // The event loop turns between two pages, as it does for the operator.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return median(costs);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PlatformHarness platform;
    if (!platform.login())
        return 1;
    AlarmRealWidget page;
    page.resize(1400, 900);
    page.show();
    QApplication::processEvents();
    setPageSize(page, 100);

    // A burst of 2,000 alarms while the page shows 100 rows; first with the
    // page hidden, to tell the client's own share.
    int received = 0;
    QObject::connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived,
        [&](OstrelAlarmMessage, int) { ++received; });
    QJsonObject pushed;
    for (const bool isShown : { false, true }) {
        page.setVisible(isShown);
        QApplication::processEvents();
        received = 0;
        const qint64 droppedBefore = KptClient::getInstance()->alarmsDroppedCount();
        GapMeter gaps;
        QElapsedTimer burst;
        burst.start();
        // The control command blocks its caller while the platform stores
        // the alarms: it runs beside the GUI thread, as a platform would.
        std::thread push(
            [&] { pushed = platform.platform().control({ "push-alarm", "--uid", kChannel, "--count", "2000" }); });
        PlatformHarness::waitFor(
            [&] { return received + KptClient::getInstance()->alarmsDroppedCount() - droppedBefore >= 2000; },
            120000);
        push.join();
        QApplication::processEvents();
        std::printf("burst of 2000 alarms, page %s: %d received in %lld ms, longest event-loop gap %lld ms "
                    "(goal with the page: at most 100 ms)\n",
            isShown ? "shown at 100 rows" : "hidden", received, burst.elapsed(), gaps.longestMs());
    }

    OstrelAlarmMessage model;
    model.set_id(1000000);
    model.set_uid(kChannel);
    model.set_alarm_type_code(1);
    model.set_alarm_time("2026-12-01 10:00:00");
    model.set_device_name("DVR 2");
    const qint64 at20 = arrivalCost(page, 20, model);
    model.set_id(2000000);
    const qint64 at100 = arrivalCost(page, 100, model);
    std::printf("arrival and the refresh of a full table: %lld ns at 20 rows, %lld ns at 100 rows, ratio %.2f "
                "(one refresh per batch of alarms, at most 10 a second)\n",
        at20, at100, double(at100) / double(std::max<qint64>(at20, 1)));

    const qint64 search20 = searchCost(20);
    const qint64 search100 = searchCost(100);
    std::printf("alarm search query, %d pushed: %lld us for 20 rows, %lld us for 100 rows, ratio %.2f "
                "(goal: at most 3)\n",
        2 * pushed["ids"].toArray().size(), search20, search100,
        double(search100) / double(std::max<qint64>(search20, 1)));

    AlarmSearchWidget searchPage;
    searchPage.resize(1400, 900);
    searchPage.show();
    searchPage.setAlarmSearchType(3);
    searchPage.startSearch({ QStringLiteral("2000-01-01 00:00:00~2099-12-31 23:59:59"), 0, QString(), { 1 } });
    QApplication::processEvents();
    const qint64 page20 = searchPageCost(searchPage, 20);
    const qint64 page100 = searchPageCost(searchPage, 100);
    std::printf("alarm search page, query to filled table: %lld us for 20 rows, %lld us for 100 rows, ratio %.2f "
                "(goal: at most 3)\n",
        page20, page100, double(page100) / double(std::max<qint64>(page20, 1)));
    return 0;
}
