// A page of 50 attribute-search snapshots over 50,000 stored pedestrians and
// vehicles, as the analysis server's handler answers it (the store's
// queries, without the socket): the answer's time over 20 queries of each
// kind of condition.
#include "AttributeSnapshots.h"
#include "DeviceHoldings.h"
#include "Median.h"
#include "PlatformStore.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Fills a fresh store in a temporary folder with snapshots spread over the last 24 hours, then
// times four kinds of search on it. The optional first argument sets the number of rows. The store
// must be open and the snapshot table created before the first insert. Any failed setup step ends
// the run with exit code 1 and no timings.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Declared before the store, so it is destroyed after it: the database is closed before its
    // folder is removed.
    QTemporaryDir dir;
    QFile fixture(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        return 1;
    demo::PlatformStore store(QStringLiteral("bench"));
    QString why;
    if (!store.open(dir.filePath(QStringLiteral("p.db")), fixture.readAll(), &why))
        return 1;
    demo::AttributeSnapshots snapshots(store);
    if (!snapshots.createTable(&why))
        return 1;
    const QDateTime now = QDateTime::currentDateTime();
    // A fixed seed gives the same random draws on each run, which keeps the timings of two runs
    // comparable.
    QRandomGenerator random(7);
    // An argument that is no number becomes 0: the fill loop is skipped, its division by count
    // with it, and the searches run on an empty table.
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    QElapsedTimer filling;
    filling.start();
    // One transaction around the fill spares SQLite a commit for each row.
    if (!store.database().transaction())
        return 1;
    for (int i = 0; i < count; ++i) {
        // Kind goes by i % 2 and channel by i % 3, so each channel gets both kinds: DEV00002_002
        // takes i = 0 as a pedestrian and i = 3 as a vehicle. Row 25,000 of 50,000 lies 43,200
        // seconds back. The product needs 64 bits: 49,999 * 86,400 is over four billion.
        snapshots.insert(i % 2 ? demo::AttributeSnapshots::kVehicle : demo::AttributeSnapshots::kPedestrian,
            i % 3 ? QStringLiteral("DEV00015_001") : QStringLiteral("DEV00002_002"), QStringLiteral("YXA-0002"),
            now.addSecs(-qint64(i) * 86400 / count), random);
    }
    store.database().commit();
    std::printf("%d snapshots stored in %lld ms\n", count, static_cast<long long>(filling.elapsed()));

    const auto timeOf = [&snapshots](const char *what, const std::function<void(OstrelGetSnapInfoRequestMessage &)> &fill) {
        std::vector<qint64> times;
        for (int run = 0; run < 20; ++run) {
            OstrelGetSnapInfoRequestMessage request;
            request.setChannelUIDList({ "DEV00015_001", "DEV00002_002" });
            // Runs 0 to 19 ask for pages 1 to 5 four times over, so deeper pages weigh in the
            // median too.
            request.page_num = 1 + run % 5;
            request.page_size = 50;
            fill(request);
            OstrelGeSnapInfoResponseMessage answer;
            QElapsedTimer timer;
            timer.start();
            snapshots.answer(request, demo::Holdings::everything(), answer);
            // Kept in microseconds, since whole milliseconds would flatten short answers:
            // 1,234,567 ns is stored as 1234 and printed as 1.2 ms.
            times.push_back(timer.nsecsElapsed() / 1000);
        }
        std::printf("%s: median %.1f ms, worst %.1f ms\n", what, median(times) / 1000.0,
            percentile(times, 100) / 1000.0);
    };
    const QString begin = now.addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString end = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    timeOf("every vehicle of the day", [&](OstrelGetSnapInfoRequestMessage &r) {
        r.setImageTypeList({ 4 });
        r.setBeginTime(begin.toStdString());
        r.setEndTime(end.toStdString());
    });
    timeOf("red vehicles of the day", [&](OstrelGetSnapInfoRequestMessage &r) {
        r.setImageTypeList({ 4 });
        r.setBeginTime(begin.toStdString());
        r.setEndTime(end.toStdString());
        OstrelRetrievalVehicle vehicle;
        vehicle.colors = { 5 };
        r.setVehicle(vehicle);
    });
    // No begin or end time is set here, unlike the two searches above, so the plate text has no
    // time range to narrow it.
    timeOf("a plate part", [&](OstrelGetSnapInfoRequestMessage &r) {
        r.setImageTypeList({ 4 });
        OstrelRetrievalVehicle vehicle;
        vehicle.plate_number = "A12";
        r.setVehicle(vehicle);
    });
    timeOf("women on bicycles", [&](OstrelGetSnapInfoRequestMessage &r) {
        r.setImageTypeList({ 2 });
        OstrelRetrievalPerson person;
        person.gender = 2;
        person.non_motor = { 2 };
        r.setPerson(person);
    });
    return 0;
}
