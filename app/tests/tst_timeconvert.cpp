#include "TimeConvert.h"

#include <QDateTime>
#include <QtTest>

#include <time.h>

class TestTimeConvert : public QObject
{
    Q_OBJECT

private slots:
    void secondsOfFields_data();
    void secondsOfFields();
};

void TestTimeConvert::secondsOfFields_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<quint32>("seconds");
    const auto local = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    };
    for (const QByteArray &zone : { QByteArray("UTC"), QByteArray("Asia/Shanghai") }) {
        QTest::newRow((zone + " epoch").constData()) << zone << local(1970, 1, 1, 0, 0, 0) << 0u;
        QTest::newRow((zone + " one day").constData()) << zone << local(1970, 1, 2, 0, 0, 0) << 86400u;
    }
    QTest::newRow("leap year March") << QByteArray("UTC") << local(2000, 3, 1, 0, 0, 0) << 951868800u;
    QTest::newRow("leap day") << QByteArray("UTC") << local(2000, 2, 29, 23, 59, 59) << 951868799u;
    QTest::newRow("January counts in the year before")
        << QByteArray("UTC") << local(2021, 1, 31, 12, 0, 0) << 1612094400u;
    QTest::newRow("past the signed range")
        << QByteArray("Asia/Shanghai") << local(2038, 1, 19, 3, 14, 8) << 2147483648u;
    QTest::newRow("milliseconds ignored")
        << QByteArray("UTC") << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1, 999), Qt::UTC) << 1u;
    QTest::newRow("2106") << QByteArray("UTC") << local(2106, 2, 7, 6, 28, 15) << 4294967295u;
}

void TestTimeConvert::secondsOfFields()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, dateTime);
    QFETCH(quint32, seconds);
    qputenv("TZ", zone);
    tzset();
    unsigned long out = 0;
    QCOMPARE(TimeConvert::getInstance()->dateTimeToSeconds(out, dateTime), seconds);
    QCOMPARE(out, static_cast<unsigned long>(seconds));
}

QTEST_GUILESS_MAIN(TestTimeConvert)
#include "tst_timeconvert.moc"
