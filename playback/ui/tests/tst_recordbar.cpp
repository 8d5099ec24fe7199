/*
 * Checks the drawing and the arithmetic of the time bar: recording rows, the column of check boxes
 * and the ruler. A Row puts one RecordBar into a scene at a fixed scale; tests feed it segments,
 * move its centre time or switch selecting on and off, then compare stored ranges or single pixels
 * of a rendered image. The check column and the ruler are tested on their own, without a Row.
 * Positions in a Row follow from 3600 seconds over 1200 pixels: 3 seconds to a pixel, with noon at
 * x 600.
 */
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlaybackTime.h"
#include "RecordBar.h"
#include "RecordPixmapItem.h"
#include "TimeScale.h"
#include "ToolBarRect.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {
// 2018-06-14 12:00:00
const quint32 kNoon = 1528977600;

// Without a type the segment gets 0, which is drawn in blue.
RecordList segment(quint32 begin, quint32 end, int type = 0)
{
    RecordList record;
    record.beginTime = playbacktime::toText(begin);
    record.endTime = playbacktime::toText(end);
    record.recordType = type;
    return record;
}

// A row over a visible width of 1200 (rectangle -1200..2400), span 3600,
// centred at noon.
struct Row {
    // Has to stay ahead of bar, whose initialiser takes its address: members are set up in the
    // order of their declaration.
    QGraphicsScene scene;
    RecordBar *bar = new RecordBar(&scene);
    Row()
    {
        // From here on the scene owns the bar and deletes it, so Row needs no destructor.
        scene.addItem(bar);
        // Three visible widths, with the visible one in the middle. At 3 seconds to a pixel the
        // 3600 pixels reach from noon - 1.5 h to noon + 1.5 h.
        bar->setRect(-1200, 0, 3600, 13);
        bar->setSpan(3600);
        bar->setCenterTime(kNoon);
    }
    // The visible middle third, rendered.
    QImage render()
    {
        QImage image(1200, 13, QImage::Format_RGB32);
        // Whatever the bar leaves unpainted stays black, which is how the tests recognise a gap.
        image.fill(Qt::black);
        QPainter painter(&image);
        // Source and target are the same size, so x in the image equals x in the scene.
        scene.render(&painter, QRectF(0, 0, 1200, 13), QRectF(0, 0, 1200, 13));
        return image;
    }
};
} // namespace

// The items of the time bar: rows, their colours, ranges and labels, the
// check column and the ruler.
class TestRecordBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void timeToX_data();
    void timeToX();
    void colours_data();
    void colours();
    void segmentsOutsideTheWindowAreNotDrawn();
    void selection();
    void highlightsOnlyRecordedParts();
    void labels();
    void checkColumn();
    void rulerHourLabels_data();
    void rulerHourLabels();
    void rulerAlignment();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestRecordBar::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestRecordBar::timeToX_data()
{
    QTest::addColumn<quint32>("time");
    QTest::addColumn<int>("x");
    // x 0 is the centre less half the span: 12:00 - 1800 s = 11:30. From there x is the distance
    // divided by 3, so 12:30 gives 3600 / 3 = 1200.
    QTest::newRow("11:30") << kNoon - 1800 << 0;
    QTest::newRow("12:00") << kNoon << 600;
    QTest::newRow("12:30") << kNoon + 1800 << 1200;
    // -300 / 3 = -100: a time left of the visible part gets a negative x and is not clamped to 0.
    QTest::newRow("before the base") << kNoon - 1800 - 300 << -100;
}

void TestRecordBar::timeToX()
{
    QFETCH(quint32, time);
    QFETCH(int, x);
    Row row;
    QCOMPARE(row.bar->timeToX(time), x);
    // The offset is subtracted, so -50 moves a time 50 pixels to the right.
    row.bar->setOffset(-50);
    QCOMPARE(row.bar->timeToX(time), x + 50);
}

void TestRecordBar::colours_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("1 green") << 1 << QColor(0, 255, 0);
    QTest::newRow("2 red") << 2 << QColor(240, 64, 64);
    QTest::newRow("3 yellow") << 3 << QColor(252, 233, 20);
    QTest::newRow("0 blue") << 0 << QColor(48, 80, 248);
    // 4 and -1 have no colour of their own and fall back to the blue of type 0.
    QTest::newRow("4 blue") << 4 << QColor(48, 80, 248);
    QTest::newRow("-1 blue") << -1 << QColor(48, 80, 248);
}

void TestRecordBar::colours()
{
    QFETCH(int, type);
    QFETCH(QColor, colour);
    Row row;
    RecordInfoBySegment record;
    // 11:50 to 12:10: x 400 to 800.
    record.segments = { segment(kNoon - 600, kNoon + 600, type) };
    row.bar->updateRecordInfo(record);
    const QImage image = row.render();
    // y 6 is the middle of the 13 pixel rows. 401 lies just inside the left edge at 400, while 390
    // and 810 lie outside the segment.
    QCOMPARE(QColor(image.pixel(600, 6)), colour);
    QCOMPARE(QColor(image.pixel(401, 6)), colour);
    QCOMPARE(QColor(image.pixel(390, 6)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(810, 6)), QColor(Qt::black));
    // New segments replace the painted ones: 12:15 to 12:20, x 900 to 1000.
    record.segments = { segment(kNoon + 900, kNoon + 1200, type) };
    row.bar->updateRecordInfo(record);
    const QImage moved = row.render();
    QCOMPARE(QColor(moved.pixel(600, 6)), QColor(Qt::black));
    QCOMPARE(QColor(moved.pixel(950, 6)), colour);
}

void TestRecordBar::segmentsOutsideTheWindowAreNotDrawn()
{
    Row row;
    RecordInfoBySegment record;
    // Wholly before noon - 1.5 h, and one crossing that edge.
    record.segments = { segment(kNoon - 3 * 3600, kNoon - 2 * 3600, 1), segment(kNoon - 6000, kNoon - 1500, 2) };
    row.bar->updateRecordInfo(record);
    const QImage image = row.render();
    // x 50 is noon - 1650 s. The crossing segment ends at noon - 1500 s, or x 100, so it covers
    // this pixel in the red of type 2 although it begins beyond the edge of the bar.
    QCOMPARE(QColor(image.pixel(50, 6)), QColor(240, 64, 64));
}

void TestRecordBar::selection()
{
    Row row;
    // Switching selecting on takes the current centre time as the anchor. Switching it off takes
    // the centre time of that moment as the other end, so moving the centre in between draws up
    // the range.
    row.bar->setSelecting(true);
    QCOMPARE(row.bar->anchor(), kNoon);
    // Ended to the left of its start: stored in order.
    row.bar->setCenterTime(kNoon - 60);
    row.bar->setSelecting(false);
    QCOMPARE(row.bar->selectionRanges().size(), 1);
    QCOMPARE(row.bar->selectionRanges().first().beginTime, playbacktime::toText(kNoon - 60));
    QCOMPARE(row.bar->selectionRanges().first().endTime, playbacktime::toText(kNoon));
    // Ended at its own start: nothing stored.
    row.bar->clear();
    row.bar->setSelecting(true);
    row.bar->setSelecting(false);
    QVERIFY(row.bar->selectionRanges().isEmpty());
}

void TestRecordBar::highlightsOnlyRecordedParts()
{
    Row row;
    RecordInfoBySegment record;
    record.segments = { segment(kNoon - 600, kNoon - 300), segment(kNoon + 300, kNoon + 600) };
    row.bar->updateRecordInfo(record);
    // The selection starts inside the first segment and ends inside the second. The highlighted
    // parts are its overlap with the segments: 100 seconds of either one, without the 600 seconds
    // between them.
    row.bar->setCenterTime(kNoon - 400);
    row.bar->setSelecting(true);
    row.bar->setCenterTime(kNoon + 400);
    row.bar->setSelecting(false);
    const QVector<RecordList> parts = row.bar->highlightedParts();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.at(0).beginTime, playbacktime::toText(kNoon - 400));
    QCOMPARE(parts.at(0).endTime, playbacktime::toText(kNoon - 300));
    QCOMPARE(parts.at(1).beginTime, playbacktime::toText(kNoon + 300));
    QCOMPARE(parts.at(1).endTime, playbacktime::toText(kNoon + 400));
    // With the centre back at noon the usual positions hold again. The second part begins at noon
    // + 300 s, which is x 700, and ends at about x 733.
    row.bar->setCenterTime(kNoon);
    const QImage image = row.render();
    // The gap between the segments stays unpainted.
    QCOMPARE(QColor(image.pixel(600, 6)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(700, 6)), QColor(53, 188, 218));
    // Cleared: the segment shows in its own colour again.
    row.bar->clear();
    QCOMPARE(QColor(row.render().pixel(700, 6)), QColor(48, 80, 248));
}

void TestRecordBar::labels()
{
    KptClient *client = KptClient::getInstance();
    Row row;
    RecordInfoBySegment record;
    record.channelUid = QStringLiteral("DEV00001_001");
    row.bar->setRecordInfo(record);
    // The label joins the device's address and the channel's name with a hyphen.
    QCOMPARE(row.bar->labelText(), QStringLiteral("10.20.0.11-IP camera 1"));
    OstrelChannel *channel = client->getChannelByUid("DEV00002_001");
    QVERIFY(channel);
    const QString channelName = QString::fromStdString(channel->get_channel_name());
    record.channelUid = QStringLiteral("DEV00002_001");
    row.bar->setRecordInfo(record);
    QCOMPARE(row.bar->labelText(), QStringLiteral("10.20.0.12-") + channelName);
    // A channel whose device is not cached shows its own name.
    const int deviceId = channel->get_device_id();
    // This changes the client's shared channel object, so the real id is put back right after the
    // label is made. It happens ahead of the comparison because a failing QCOMPARE leaves the
    // function at once.
    channel->set_device_id(999999);
    row.bar->setRecordInfo(record);
    channel->set_device_id(deviceId);
    QCOMPARE(row.bar->labelText(), channelName);
}

void TestRecordBar::checkColumn()
{
    ToolBarRect column;
    column.createBoxes(3);
    QSignalSpy picks(&column, &ToolBarRect::selectRecordUid);
    // Three boxes exist and three rows are offered, but with 2 passed in these calls only A and B
    // are shown.
    column.addRow("A", false, 2, 13);
    column.addRow("B", true, 2, 13);
    column.addRow("C", true, 2, 13);
    QCOMPARE(column.shownBoxes().size(), 2);
    // A box that is not enabled ignores clicks.
    column.shownBoxes().at(0)->toggle();
    QCOMPARE(picks.size(), 0);
    // The signal carries the uid and the new state, and B alone counts as checked.
    column.shownBoxes().at(1)->toggle();
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.first().at(0).toString(), QStringLiteral("B"));
    QCOMPARE(picks.first().at(1).toBool(), true);
    QCOMPARE(column.checkedUids(), QVector<QString> { "B" });
    // Removing A moves B up to the top position and frees a place, which C takes when it is added
    // again below.
    column.removeRow("A");
    QCOMPARE(column.shownBoxes().first()->uid(), QStringLiteral("B"));
    QCOMPARE(column.shownBoxes().first()->pos(), QPointF(0, 0));
    column.addRow("C", true, 2, 13);
    QCOMPARE(column.shownBoxes().size(), 2);
}

void TestRecordBar::rulerHourLabels_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<QString>("expected"); // a label that must be there
    QTest::newRow("a day: hours") << 86400 << "06:00";
    // The scale is centred at noon, so four hours run from 10:00 to 14:00 and one hour from 11:30
    // to 12:30; the expected labels lie within those ranges.
    QTest::newRow("four hours: quarters") << 4 * 3600 << "10:30";
    QTest::newRow("an hour: five minutes") << 3600 << "11:45";
}

void TestRecordBar::rulerHourLabels()
{
    QFETCH(int, span);
    QFETCH(QString, expected);
    TimeScale ruler;
    ruler.resize(960, 20);
    ruler.setTime(kNoon);
    ruler.setSpan(quint32(span));
    const QVector<TimeScale::ScaleLabel> labels = ruler.scaleLabels();
    QStringList texts;
    int step = 0; // minutes between neighbours, the same all along
    for (int i = 0; i < labels.size(); ++i) {
        texts << labels.at(i).text;
        // Round times only, left to right, never on the middle's label.
        QVERIFY2(
            QTime::fromString(labels.at(i).text, "HH:mm").minute() % 5 == 0, qPrintable(labels.at(i).text));
        // The label of the middle covers part of the scale, and a time mark that would run into it
        // is left out.
        QVERIFY(!ruler.labelRect().contains(labels.at(i).x, 5));
        if (i > 0) {
            QVERIFY(labels.at(i).x > labels.at(i - 1).x);
            const int minutes = QTime::fromString(labels.at(i - 1).text, "HH:mm")
                                    .secsTo(QTime::fromString(labels.at(i).text, "HH:mm"))
                / 60;
            // A mark left out at the middle makes one distance larger, so a multiple of the first
            // distance is accepted: with hours, 11:00 to 13:00 is 120 = 2 * 60. A distance of 0 or
            // a step back in time fails.
            QVERIFY2(minutes > 0 && (step == 0 || minutes % step == 0), qPrintable(texts.join(' ')));
            if (step == 0)
                step = minutes;
        }
    }
    QVERIFY2(texts.contains(expected), qPrintable(texts.join(' ')));
    // Where a label stands is the time the scale shows there.
    const int slotWidth = 960 / 24;
    for (const TimeScale::ScaleLabel &label : labels) {
        // Turns x back into seconds from noon. With 40 pixels to a slot the middle is x 480; for a
        // span of 3600, x 240 gives -240 * 3600 / 960 = -900 s, which is 11:45. Computing in
        // double keeps the fractions of a second until lround.
        const double seconds = double(label.x - 12 * slotWidth) * span / (24 * slotWidth);
        const QTime at = QTime(12, 0).addSecs(int(std::lround(seconds)));
        // Whole pixels cannot hit a time exactly, so about one pixel is allowed: 86400 / 960 + 1 =
        // 91 s for a day, 3 + 1 = 4 s for an hour.
        QVERIFY2(qAbs(at.secsTo(QTime::fromString(label.text, "HH:mm"))) <= span / 960 + 1,
            qPrintable(label.text));
    }
}

void TestRecordBar::rulerAlignment()
{
    TimeScale ruler;
    ruler.resize(480, 20);
    ruler.setTime(kNoon);
    QCOMPARE(ruler.labelText(), QStringLiteral("12:00:00"));
    // Mode 1 puts the date in front of the time.
    ruler.setLabelMode(1);
    QCOMPARE(ruler.labelText(), QStringLiteral("2018-06-14 12:00:00"));
    ruler.setAlignment(0);
    // 480 / 24 = 20 pixels to a slot, so the middle lies at 12 * 20 = 240 and the label starts 5
    // pixels to the right of it, at 245.
    QCOMPARE(ruler.labelRect().left(), 12 * 20 + 5);
    // With this alignment the label takes up no room at all.
    ruler.setAlignment(3);
    QVERIFY(ruler.labelRect().isEmpty());
}

CORVANE_TEST_MAIN(TestRecordBar)
#include "tst_recordbar.moc"
