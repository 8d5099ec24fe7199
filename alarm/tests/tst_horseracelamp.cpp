/*
 * Checks the lamp widget through its public calls and its labels' object names. The tests call
 * slotLampTimeout themselves instead of waiting for the timer, so each step of the cycle is
 * counted exactly. The tick counts follow from the widget's step, height and hold constants and
 * change with them.
 */
#include "CorvaneTestMain.h"
#include "HorseRaceLampWidget.h"

#include <QLabel>
#include <QtTest>

// The title bar's alarm marquee: the badge, the pending texts and the cycle.
class TestHorseRaceLamp : public QObject
{
    Q_OBJECT

private slots:
    void badge_data();
    void badge();
    void fullQueueDropsEverythingFirst();
    void cycleScrollsInHoldsAndTakesTheNext();
    void stopEmptiesAndEndsTheTimer();
};

// 99 and 100 lie on both sides of the "99+" limit, and 0 is the count that hides the badge.
void TestHorseRaceLamp::badge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("isShown");
    QTest::addColumn<QString>("text");
    QTest::newRow("100") << 100 << true << "99+";
    QTest::newRow("99") << 99 << true << "99";
    QTest::newRow("0") << 0 << false << "";
}

void TestHorseRaceLamp::badge()
{
    QFETCH(int, count);
    QFETCH(bool, isShown);
    QFETCH(QString, text);
    HorseRaceLampWidget lamp;
    // Shows a badge of 5 first, so that the 0 row has something to hide.
    lamp.slotRealMessageReceived("Cam1(Motion)", 5);
    lamp.slotRealMessageReceived(QString(), count);
    QCOMPARE(lamp.isBadgeShown(), isShown);
    QCOMPARE(lamp.badgeText(), text);
    QCOMPARE(lamp.pendingTexts(), QStringList({ "Cam1(Motion)" })); // an empty text queues nothing
}

void TestHorseRaceLamp::fullQueueDropsEverythingFirst()
{
    HorseRaceLampWidget lamp;
    // Texts "0" to "99" fill the queue; the 101st, "100", finds it full and is left alone in it.
    for (int i = 0; i < 101; ++i)
        lamp.slotRealMessageReceived(QString::number(i), 1);
    QCOMPARE(lamp.pendingTexts(), QStringList({ "100" }));
}

void TestHorseRaceLamp::cycleScrollsInHoldsAndTakesTheNext()
{
    HorseRaceLampWidget lamp;
    lamp.startScroll();
    lamp.slotRealMessageReceived("first", 1);
    lamp.slotRealMessageReceived("second", 2);
    auto *message1 = lamp.findChild<QLabel *>("labelMessage1");
    auto *message2 = lamp.findChild<QLabel *>("labelMessage2");
    lamp.slotLampTimeout(); // waiting: takes "first" onto the label above
    QCOMPARE(message2->text(), QString("first"));
    // Ten steps of 3 bring the label from -32 to -2, the eleventh to 1, which ends the scroll.
    for (int tick = 0; tick < 11; ++tick)
        lamp.slotLampTimeout();
    QCOMPARE(message2->y(), 1);
    QCOMPARE(lamp.state(), 2);
    QCOMPARE(message1->y(), -32); // the next text waits above
    // The tenth tick brings the hold counter from 2000 to 0; taking the next text needs one tick
    // more.
    for (int tick = 0; tick < 10; ++tick)
        lamp.slotLampTimeout();
    QCOMPARE(lamp.state(), 0);
    lamp.slotLampTimeout();
    QCOMPARE(message1->text(), QString("second"));
}

void TestHorseRaceLamp::stopEmptiesAndEndsTheTimer()
{
    HorseRaceLampWidget lamp;
    lamp.startScroll();
    lamp.slotRealMessageReceived("first", 3);
    lamp.stopScroll();
    QVERIFY(lamp.pendingTexts().isEmpty());
    QVERIFY(!lamp.isBadgeShown());
    // A text can still be queued after the stop, but the tick ends the timer instead of taking it.
    lamp.slotRealMessageReceived("later", 1);
    lamp.slotLampTimeout(); // the waiting tick sees the stop
    QVERIFY(lamp.findChild<QLabel *>("labelMessage2")->text().isEmpty());
}

CORVANE_TEST_MAIN(TestHorseRaceLamp)
#include "tst_horseracelamp.moc"
