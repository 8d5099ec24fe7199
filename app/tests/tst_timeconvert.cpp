/*
 * Checks that TimeConvert turns calendar fields into seconds since 1970 and back by the plain UTC
 * calendar, whatever zone the process or the QDateTime has. Table-driven tests fix exact second
 * counts, a there-and-back conversion and the survival of the time spec. The zone tests share the
 * process-wide TZ variable, which they set before converting. The last test runs eight threads
 * against the one TimeConvert instance and compares their answers with Qt's own conversion.
 */
#include "CorvaneTestMain.h"
#include "TimeConvert.h"

#include <QDateTime>
#include <QtTest>

#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <memory>
#include <time.h>
#include <vector>

class TestTimeConvert : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name plus _data and runs it once per row of
    // that table.
    void secondsOfFields_data();
    void secondsOfFields();
    void roundTrip_data();
    void roundTrip();
    void keepsTheTimeSpec_data();
    void keepsTheTimeSpec();
    void eightThreadsConvertAtOnce();
};

void TestTimeConvert::secondsOfFields_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<quint32>("seconds");
    // The data function runs in full before its first row is tested, so these values are built
    // under the zone in force at that moment, not under the row's own zone.
    const auto local = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    };
    // Both zones expect the same counts: midnight on 2 January 1970 must give 86400 in Shanghai
    // too, where a real local-time conversion would subtract eight hours.
    for (const QByteArray &zone : { QByteArray("UTC"), QByteArray("Asia/Shanghai") }) {
        QTest::newRow((zone + " epoch").constData()) << zone << local(1970, 1, 1, 0, 0, 0) << 0u;
        QTest::newRow((zone + " one day").constData()) << zone << local(1970, 1, 2, 0, 0, 0) << 86400u;
    }
    // This row and the next lie one second apart, 951868800 and 951868799, which holds only if 29
    // February 2000 is counted as a day.
    QTest::newRow("leap year March") << QByteArray("UTC") << local(2000, 3, 1, 0, 0, 0) << 951868800u;
    QTest::newRow("leap day") << QByteArray("UTC") << local(2000, 2, 29, 23, 59, 59) << 951868799u;
    // 31 January 2021 is day 18658 after the epoch, so noon is 18658 * 86400 + 43200 = 1612094400.
    QTest::newRow("January counts in the year before")
        << QByteArray("UTC") << local(2021, 1, 31, 12, 0, 0) << 1612094400u;
    // 2147483648 is 2^31, one more than a signed 32-bit integer can hold.
    QTest::newRow("past the signed range")
        << QByteArray("Asia/Shanghai") << local(2038, 1, 19, 3, 14, 8) << 2147483648u;
    // 1.999 seconds must give 1: the fraction is cut off, not rounded.
    QTest::newRow("milliseconds ignored")
        << QByteArray("UTC") << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1, 999), Qt::UTC) << 1u;
    // 4294967295 is 2^32 - 1, the last second a quint32 can carry.
    QTest::newRow("2106") << QByteArray("UTC") << local(2106, 2, 7, 6, 28, 15) << 4294967295u;
}

void TestTimeConvert::secondsOfFields()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, dateTime);
    QFETCH(quint32, seconds);
    qputenv("TZ", zone);
    // The C library keeps its own copy of the zone; tzset makes it read the changed TZ.
    tzset();
    unsigned long out = 0;
    // The result comes back twice, as the return value and through the out parameter, and both
    // must agree with the row.
    QCOMPARE(TimeConvert::getInstance()->dateTimeToSeconds(out, dateTime), seconds);
    QCOMPARE(out, static_cast<unsigned long>(seconds));
}

void TestTimeConvert::roundTrip_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("dateTime");
    for (const QByteArray &zone : { QByteArray("UTC"), QByteArray("Asia/Shanghai") }) {
        const auto row = [&](const char *name, const QDate &date, const QTime &time) {
            QTest::newRow((zone + " " + name).constData())
                << zone << QDateTime(date, time, Qt::LocalTime);
        };
        row("1970 epoch", QDate(1970, 1, 1), QTime(0, 0, 0));
        row("1970 evening", QDate(1970, 12, 31), QTime(23, 59, 59));
        row("2026", QDate(2026, 12, 13), QTime(19, 4, 5));
        row("2026 leap-free February", QDate(2026, 2, 28), QTime(8, 0, 1));
        // 2100 is divisible by 100 but not by 400, so 28 February is followed directly by 1 March;
        // these two rows sit on either side of that step.
        row("2100 not a leap year", QDate(2100, 3, 1), QTime(0, 0, 0));
        row("2100", QDate(2100, 2, 28), QTime(23, 59, 59));
    }
}

void TestTimeConvert::roundTrip()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, dateTime);
    qputenv("TZ", zone);
    tzset();
    unsigned long out = 0;
    const quint32 seconds = TimeConvert::getInstance()->dateTimeToSeconds(out, dateTime);
    // The target starts with another date, another time and 456 ms, so a field the conversion
    // failed to overwrite would show in the comparisons below.
    QDateTime back(QDate(2001, 5, 5), QTime(1, 2, 3, 456), Qt::LocalTime);
    TimeConvert::getInstance()->secondsToDateTime(seconds, back);
    QCOMPARE(back.date(), dateTime.date());
    QCOMPARE(back.time(), dateTime.time());
    QCOMPARE(back.time().msec(), 0);
    QCOMPARE(back.timeSpec(), Qt::LocalTime);
}

void TestTimeConvert::keepsTheTimeSpec_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    // A valid date with a null QTime becomes midnight in QDateTime, so these rows are valid
    // values; only the "null" row is not.
    QTest::newRow("UTC") << QDateTime(QDate(2000, 1, 1), QTime(), Qt::UTC);
    QTest::newRow("fixed offset") << QDateTime(QDate(2000, 1, 1), QTime(), Qt::OffsetFromUTC, 3600);
    QTest::newRow("zone") << QDateTime(QDate(2000, 1, 1), QTime(), QTimeZone("Asia/Shanghai"));
    QTest::newRow("null") << QDateTime();
}

void TestTimeConvert::keepsTheTimeSpec()
{
    QFETCH(QDateTime, dateTime);
    QDateTime converted = dateTime;
    TimeConvert::getInstance()->secondsToDateTime(951868799u, converted);
    QCOMPARE(converted.date(), QDate(2000, 2, 29));
    QCOMPARE(converted.time(), QTime(23, 59, 59));
    QCOMPARE(converted.timeSpec(), dateTime.timeSpec());
    // A null QDateTime has no offset to keep, so for that row the value is compared with itself
    // and the check cannot fail.
    QCOMPARE(converted.offsetFromUtc(), dateTime.isValid() ? dateTime.offsetFromUtc() : converted.offsetFromUtc());
    if (dateTime.timeSpec() == Qt::TimeZone)
        QCOMPARE(converted.timeZone(), dateTime.timeZone());
}

void TestTimeConvert::eightThreadsConvertAtOnce()
{
    // Each thread converts its own spread of counts over the whole range and
    // checks every answer against Qt's own UTC conversion; a shared breakdown
    // buffer would hand threads each other's fields.
    std::atomic<int> wrong { 0 };
    // Threads spin on this count until all eight are running, so that the conversions really
    // overlap instead of finishing one after another.
    std::atomic<int> started { 0 };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 8; ++t) {
        // The loop variable is captured by value because it changes while the threads run; the two
        // counters are shared by reference and must outlive them.
        threads.emplace_back(QThread::create([t, &wrong, &started] {
            ++started;
            while (started.load() < 8)
                QThread::yieldCurrentThread();
            for (quint32 i = 0; i < 100000; ++i) {
                // Steps of 42949 over 100000 rounds span almost the whole 32-bit range, and each
                // thread starts 26843545 seconds after the one before. Sums beyond 2^32 wrap,
                // which is defined for unsigned numbers. Adding i % 86400 shifts the time of day
                // as well.
                const quint32 seconds = i * 42949u + quint32(t) * 26843545u + i % 86400u;
                QDateTime converted;
                TimeConvert::getInstance()->secondsToDateTime(seconds, converted);
                const QDateTime expected = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
                if (converted.date() != expected.date() || converted.time() != expected.time())
                    ++wrong;
            }
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        QVERIFY(thread->wait(120000));
    // Mismatches are counted in the workers and judged here, in the test's own thread.
    QCOMPARE(wrong.load(), 0);
}

CORVANE_TEST_GUILESS_MAIN(TestTimeConvert)
#include "tst_timeconvert.moc"
