// A page of 50 plate snapshots over 50,000 stored ones, as the snapshot
// query answers image type 3 (the store's queries, without the socket): the
// answer's time over 20 queries of each kind of condition, with the plate
// libraries of the fixture looked up per record.
#include "DeviceHoldings.h"
#include "Median.h"
#include "PlateSnapshots.h"
#include "PlatformStore.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Builds a temporary store with 500 library plates and a month of plate snapshots, then times
// three searches on one of its two cameras. The library tables are filled before the searches,
// which look plates up in them. The optional first argument sets the number of snapshots. A failed
// setup step ends the run with exit code 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QFile fixture(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        return 1;
    demo::PlatformStore store(QStringLiteral("bench"));
    QString why;
    if (!store.open(dir.filePath(QStringLiteral("p.db")), fixture.readAll(), &why))
        return 1;
    // The plate libraries and records as the libraries module keeps them.
    QSqlQuery q(store.database());
    // The statements run in order, each on its own. Both groups have kind 2, like the members
    // inserted below, whose group ids 2 and 3 refer to them.
    for (const char *sql : { "CREATE TABLE library_groups(kind INTEGER, id INTEGER, parent_id INTEGER, name TEXT)",
             "CREATE TABLE library_members(kind INTEGER, id INTEGER, group_id INTEGER, name TEXT, record TEXT)",
             "INSERT INTO library_groups VALUES(2, 2, 1, 'Residents'), (2, 3, 1, 'Blocked')" }) {
        if (!q.exec(QLatin1String(sql)))
            return 1;
    }
    for (int i = 0; i < 500; ++i) {
        q.prepare(QStringLiteral("INSERT INTO library_members VALUES(2, ?, ?, ?, '{\"valid_time_begin\": "
                                 "\"1970-01-01 00:00:00\", \"valid_time_end\": \"1970-01-01 00:00:00\"}')"));
        q.addBindValue(i + 1);
        q.addBindValue(2 + i % 2);
        // Multiples of 7, padded to five digits: i = 499 gives PL03493. All lie below the 5,000
        // plates the snapshots cycle through, so one snapshot plate in ten is a library plate.
        q.addBindValue(QStringLiteral("PL%1").arg(i * 7, 5, 10, QLatin1Char('0')));
        if (!q.exec())
            return 1;
    }
    demo::PlateSnapshots snapshots(store);
    if (!snapshots.createTable(&why))
        return 1;
    const QDateTime now = QDateTime::currentDateTime();
    // Text that is no number gives 0, which leaves the snapshot table empty and never reaches the
    // division in the loop.
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    QElapsedTimer filling;
    filling.start();
    if (!store.database().transaction())
        return 1;
    for (int i = 0; i < count; ++i) {
        // Odd i go to DEV00014_001, and since 5,000 is even, that camera sees only odd plates; its
        // library hits are thus all in group 3. At 50,000 rows a snapshot falls about every 52
        // seconds, and each plate comes back ten times. The cast keeps i * 30 * 86400 from
        // overflowing an int.
        snapshots.insert(i % 2 ? QStringLiteral("DEV00014_001") : QStringLiteral("DEV00015_001"),
            QStringLiteral("YXA-0002"), now.addSecs(-qint64(i) * 30 * 86400 / count).toString("yyyy-MM-dd HH:mm:ss"),
            QStringLiteral("PL%1").arg(i % 5000, 5, 10, QLatin1Char('0')), QString(), QString(), QRect(1, 2, 3, 4));
    }
    store.database().commit();
    std::printf("%d plate snapshots stored in %lld ms\n", count, static_cast<long long>(filling.elapsed()));

    const auto timeOf = [&snapshots](const char *what, const std::function<void(OstrelGetSnapInfoRequestMessage &)> &fill) {
        std::vector<qint64> times;
        for (int run = 0; run < 20; ++run) {
            OstrelGetSnapInfoRequestMessage request;
            request.setImageTypeList({ 3 });
            // Only one of the two filled cameras is asked for, so half of the stored rows must be
            // passed over.
            request.setChannelUIDList({ "DEV00014_001" });
            request.page_num = 1 + run % 5;
            request.page_size = 50;
            // Runs after the defaults are set, so a condition adds to them or may override them,
            // and before the timer starts, so building the request is not measured.
            fill(request);
            OstrelGeSnapInfoResponseMessage answer;
            QElapsedTimer timer;
            timer.start();
            snapshots.answer(request, demo::Holdings::everything(), answer);
            times.push_back(timer.nsecsElapsed() / 1000);
        }
        std::printf("%s: median %.1f ms, worst %.1f ms\n", what, median(times) / 1000.0,
            percentile(times, 100) / 1000.0);
    };
    // Bounds use the same text format as the stored times. One day holds about 833 rows of the
    // camera at the default count, enough to fill the five pages of 50 asked for.
    const auto range = [&now](int days, OstrelGetSnapInfoRequestMessage &r) {
        r.setBeginTime(now.addDays(-days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
        r.setEndTime(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
    };
    timeOf("one camera, one day", [&](OstrelGetSnapInfoRequestMessage &r) { range(1, r); });
    timeOf("one camera, a month", [&](OstrelGetSnapInfoRequestMessage &r) { range(30, r); });
    timeOf("a plate part over a month", [&](OstrelGetSnapInfoRequestMessage &r) {
        range(30, r);
        // Stored plates PL00100 to PL00199 contain this text. The camera has the 50 odd ones, ten
        // times each: 500 rows, so all five pages can be full.
        r.image_name = "PL001";
    });
    return 0;
}
