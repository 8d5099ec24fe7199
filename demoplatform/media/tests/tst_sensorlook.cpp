// The live picture's sensor look: brightness lightens or darkens a rendered
// picture, the mirror value flips it, and each channel keeps its own look.

#include "CorvaneTestMain.h"
#include "SensorLook.h"
#include "StreamPictureRenderer.h"

#include <QtTest>

namespace {

// Draws one fixed picture, puts a look on it and compares the result with the picture as drawn and
// with the same picture flipped by Qt, using the mean grey level to tell lighter from darker. The
// looks kept per channel are checked separately: a look that was set reads back on its own
// channel, another channel stays plain, and setting a default look makes the first one plain
// again.
double meanLuminance(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            sum += row[x];
    }
    return double(sum) / (grey.width() * grey.height());
}

} // namespace

class TestSensorLook : public QObject
{
    Q_OBJECT

private slots:
    void brightnessAndMirror_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<int>("mirror");
        QTest::addColumn<int>("lighter"); // 1 lighter, -1 darker, 0 as drawn
        QTest::newRow("middle") << 50 << 0 << 0;
        QTest::newRow("bright") << 90 << 0 << 1;
        QTest::newRow("dark") << 10 << 0 << -1;
        QTest::newRow("horizontal") << 50 << 1 << 0;
        QTest::newRow("both, bright") << 80 << 3 << 1;
    }
    void brightnessAndMirror()
    {
        QFETCH(int, brightness);
        QFETCH(int, mirror);
        QFETCH(int, lighter);
        const StreamPictureRenderer renderer(QSize(320, 180), QStringLiteral("Gate"), 1);
        const QImage drawn = renderer.render(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), 0, 25);
        const SensorLook look = SensorLook::of(brightness, 0, 100, mirror);
        const QImage shown = look.applied(drawn);
        // Bit 0 of the mirror value flips left to right and bit 1 top to bottom, so 1 flips one
        // way and 3 flips both.
        const QImage flipped = drawn.mirrored((mirror & 1) != 0, (mirror & 2) != 0);
        const double before = meanLuminance(drawn);
        const double after = meanLuminance(shown);
        if (lighter == 0) {
            // With brightness 50 the look must leave every pixel alone apart from the flip, so the
            // pictures are compared whole, not by their mean.
            QCOMPARE(shown, flipped);
        } else {
            // The mean lies between 0 and 255; the margin of 10 keeps a rounding difference from
            // passing as a change.
            QVERIFY(lighter > 0 ? after > before + 10 : after < before - 10);
            // The flip happens under the veil: the name sits where the mirror puts it.
            SensorLook veilOnly;
            veilOnly.brightnessShift = look.brightnessShift;
            QCOMPARE(shown, veilOnly.applied(flipped));
        }
        if (mirror != 0)
            QVERIFY(shown != drawn);
    }

    void looksPerChannel()
    {
        SensorLooks::set(QStringLiteral("A_001"), SensorLook::of(100, 0, 100, 1));
        QCOMPARE(SensorLooks::lookOf(QStringLiteral("A_001")).mirror, 1);
        QVERIFY(SensorLooks::lookOf(QStringLiteral("A_001")).brightnessShift > 0);
        QVERIFY(SensorLooks::lookOf(QStringLiteral("B_001")).isPlain());
        // A default look puts the channel back to plain, so nothing set here stays behind in the
        // static store.
        SensorLooks::set(QStringLiteral("A_001"), SensorLook());
        QVERIFY(SensorLooks::lookOf(QStringLiteral("A_001")).isPlain());
    }
};

CORVANE_TEST_MAIN(TestSensorLook)
#include "tst_sensorlook.moc"
