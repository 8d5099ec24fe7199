/*
 * Checks where a moving camera is at a given moment and how that state is written into a caption.
 * The tests fill the fields of a motion directly, ask placeAt for a millisecond value and compare
 * with a place worked out by hand, so no real time passes. The last ones look a caption up by
 * channel and check that it changes the drawn picture.
 */
#include "CorvaneTestMain.h"
#include "PtzMotion.h"
#include "StreamPictureRenderer.h"

#include <QGuiApplication>
#include <QtTest>

// The demo camera's position over time, its caption and the live picture's
// caption line.
class TestPtzMotion : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void holdKeepsThePlace();
    void cruiseVisitsStopsInTurn();
    void captionShowsState();
    void pictureCarriesCaption();
};

void TestPtzMotion::moves_data()
{
    QTest::addColumn<double>("panRate");
    QTest::addColumn<double>("tiltRate");
    QTest::addColumn<double>("zoomRate");
    QTest::addColumn<qint64>("afterMs");
    QTest::addColumn<double>("pan");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("zoom");
    QTest::newRow("still") << 0.0 << 0.0 << 0.0 << qint64(5000) << 10.0 << 0.0 << 1.0;
    QTest::newRow("right 2 s") << 45.0 << 0.0 << 0.0 << qint64(2000) << 100.0 << 0.0 << 1.0;
    // Pan is a circle: 10 - 45 = -35 becomes 325.
    QTest::newRow("left past 0 wraps") << -45.0 << 0.0 << 0.0 << qint64(1000) << 325.0 << 0.0 << 1.0;
    // Tilt and zoom stop at their limits instead of wrapping. Tilt would reach 45 * 10 = 450 and
    // is held at 90.
    QTest::newRow("tilt stops at 90") << 0.0 << 45.0 << 0.0 << qint64(10000) << 10.0 << 90.0 << 1.0;
    QTest::newRow("zoom stops at 30") << 0.0 << 0.0 << 3.0 << qint64(60000) << 10.0 << 0.0 << 30.0;
    QTest::newRow("zoom out stops at 1") << 0.0 << 0.0 << -3.0 << qint64(1000) << 10.0 << 0.0 << 1.0;
}

void TestPtzMotion::moves()
{
    QFETCH(double, panRate);
    QFETCH(double, tiltRate);
    QFETCH(double, zoomRate);
    QFETCH(qint64, afterMs);
    PtzMotion motion;
    motion.start.pan = 10;
    // A start other than 0 shows that the elapsed time counts, not the time itself: "right 2 s"
    // would give 145 if 3000 ms were used.
    motion.startMs = 1000;
    motion.panPerSecond = panRate;
    motion.tiltPerSecond = tiltRate;
    motion.zoomPerSecond = zoomRate;
    const PtzMotion::Place place = motion.placeAt(1000 + afterMs);
    QTEST(place.pan, "pan");
    QTEST(place.tilt, "tilt");
    QTEST(place.zoom, "zoom");
}

void TestPtzMotion::holdKeepsThePlace()
{
    PtzMotion motion;
    motion.panPerSecond = 90;
    motion.motionCode = 20;
    // One second at 90 a second reaches pan 90, which holdAt stores as the new start. A motionCode
    // of -1 means that no motion is running.
    motion.holdAt(1000);
    QCOMPARE(motion.start.pan, 90.0);
    QCOMPARE(motion.motionCode, -1);
    QCOMPARE(motion.placeAt(9000).pan, 90.0);
}

void TestPtzMotion::cruiseVisitsStopsInTurn()
{
    PtzMotion motion;
    PtzMotion::TourStop door, gate;
    door.place.pan = 30;
    door.staySeconds = 3;
    gate.place.pan = 200;
    gate.staySeconds = 2;
    motion.tour = { door, gate };
    motion.tourNumber = 0;
    const struct {
        qint64 ms;
        // One round takes 3 + 2 = 5 s, then starts over: 13000 ms is 3000 ms into the third round,
        // so the gate. At the exact end of a stay the next stop already counts.
        double pan;
    } visits[] = { { 0, 30 }, { 2900, 30 }, { 3000, 200 }, { 4900, 200 }, { 5000, 30 }, { 13000, 200 } };
    for (const auto &v : visits)
        QCOMPARE(motion.placeAt(v.ms).pan, v.pan);
    // 3500 ms falls in the stay at the gate, so the hold freezes pan 200. A tour still running
    // would be back at the door at 20000 ms.
    motion.holdAt(3500);
    QCOMPARE(motion.tourNumber, -1);
    QCOMPARE(motion.placeAt(20000).pan, 200.0);
}

void TestPtzMotion::captionShowsState()
{
    PtzMotion motion;
    motion.start = { 12.4, -5.6, 2.3 };
    // Pan and tilt are rounded to whole degrees, zoom to one decimal.
    QCOMPARE(motion.caption(0), QStringLiteral("PTZ P 12 T -6 Z 2.3x"));
    motion.isLightOn = true;
    motion.isWiperOn = true;
    motion.tourNumber = 3;
    // A running tour takes over from start, so the caption shows the place of its single default
    // stop.
    motion.tour = { PtzMotion::TourStop() };
    QCOMPARE(motion.caption(0), QStringLiteral("PTZ P 0 T 0 Z 1.0x LIGHT WIPER TOUR 3"));
    PtzCaptions::set(QStringLiteral("DEV00004_001"), motion);
    QCOMPARE(PtzCaptions::textOf(QStringLiteral("DEV00004_001"), 0), motion.caption(0));
    QVERIFY(PtzCaptions::textOf(QStringLiteral("DEV00001_001"), 0).isEmpty());
}

void TestPtzMotion::pictureCarriesCaption()
{
    const StreamPictureRenderer renderer(QSize(320, 240), QStringLiteral("Dome"), 1);
    const QDateTime at(QDate(2026, 5, 1), QTime(10, 0));
    // Leaving the caption out must give the same picture as an empty one.
    QCOMPARE(renderer.render(at, 0, 25), renderer.render(at, 0, 25, QString()));
    QVERIFY(renderer.render(at, 0, 25) != renderer.render(at, 0, 25, QStringLiteral("PTZ P 1 T 0 Z 1.0x")));
}

CORVANE_TEST_MAIN(TestPtzMotion)
#include "tst_ptzmotion.moc"
