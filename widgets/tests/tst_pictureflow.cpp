#include "CorvaneTestMain.h"
#include "PictureFlow.h"
#include "PictureFlowMath.h"
#include "PictureFlowRenderer.h"
#include "PictureFlowState.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

QImage solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

void addSlides(PictureFlow &flow, int count, const QSize &size = QSize(60, 80))
{
    for (int i = 0; i < count; ++i)
        flow.addSlide(solid(size.width(), size.height(), qRgb(40 * i % 256, 100, 200)));
}

// Renders the row now and paints it into an image, as a paint event would.
void paintNow(PictureFlow &flow)
{
    flow.render();
    QImage target(flow.size(), QImage::Format_ARGB32);
    static_cast<QWidget &>(flow).render(&target);
}

void press(PictureFlow &flow, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&flow, &event);
}

} // namespace

class TestPictureFlow : public QObject
{
    Q_OBJECT

private slots:
    void fixedPointTrigonometry()
    {
        QCOMPARE(PictureFlowMath::fixedSin(199), 961);
        QCOMPARE(PictureFlowMath::fixedCos(199), 347);
        QCOMPARE(PictureFlowMath::fixedSin(0), 3);
        QCOMPARE(PictureFlowMath::fixedSin(-1024 + 199), 961);
        QCOMPARE(PictureFlowMath::fixedMul(2048, 1536), 3072);
        QCOMPARE(PictureFlowMath::fixedDiv(3072, 2048), 1536);
    }

    void centerIndexIsLimited()
    {
        PictureFlow flow;
        flow.setCenterIndex(5);
        QCOMPARE(flow.centerIndex(), 0);
        addSlides(flow, 10);
        flow.setCenterIndex(99);
        QCOMPARE(flow.centerIndex(), 9);
        QVERIFY(!flow.animator().animateTimer.isActive());
        flow.setCenterIndex(-3);
        QCOMPARE(flow.centerIndex(), 0);
    }

    void reverseModeAddsAtTheFront()
    {
        PictureFlow flow;
        flow.setSlideReverse(true);
        flow.addSlide(solid(4, 4, qRgb(1, 0, 0)));
        flow.addSlide(solid(4, 4, qRgb(2, 0, 0)));
        flow.addSlide(solid(4, 4, qRgb(3, 0, 0)));
        QCOMPARE(flow.slideCount(), 3);
        QCOMPARE(qRed(flow.slideImage(0).pixel(0, 0)), 3);
        QVERIFY(flow.slideImage(5).isNull());
        flow.setSlide(7, solid(4, 4, 0)); // outside: nothing
        flow.setSlide(1, QImage());
        QVERIFY(flow.slideImage(1).isNull());
    }

    void navigationAtTheEnds()
    {
        PictureFlow flow;
        addSlides(flow, 3);
        flow.showPrevious();
        QVERIFY(!flow.animator().animateTimer.isActive());
        flow.setCenterIndex(2);
        flow.showNext();
        QVERIFY(!flow.animator().animateTimer.isActive());
    }

    void repeatedRightTargetsTwoAhead()
    {
        PictureFlow flow;
        addSlides(flow, 10);
        flow.setCenterIndex(3);
        press(flow, Qt::Key_Right);
        press(flow, Qt::Key_Right);
        press(flow, Qt::Key_Right);
        QCOMPARE(flow.animator().target, 5);
        QCOMPARE(flow.animator().step, 1);
        QSignalSpy centre(&flow, &PictureFlow::centerIndexChanged);
        QTRY_VERIFY(!flow.animator().animateTimer.isActive());
        QCOMPARE(flow.centerIndex(), 5);
        QVERIFY(centre.count() >= 1);
        QCOMPARE(centre.last().at(0).toInt(), 5);
    }

    void restingPlacementsFade()
    {
        PictureFlow flow;
        addSlides(flow, 20);
        flow.setCenterIndex(10);
        const FlowState &state = flow.state();
        QCOMPARE(state.leftSlides[4].blend, 128);
        QCOMPARE(state.rightSlides[4].blend, 128);
        QCOMPARE(state.leftSlides[5].blend, 0);
        QCOMPARE(state.rightSlides[5].blend, 0);
        QCOMPARE(state.leftSlides[0].slideIndex, 9);
        QCOMPARE(state.rightSlides[0].slideIndex, 11);
    }

    // A centre slide wider than the buffer is copied 1:1 only up to the
    // buffer's right edge (AddressSanitizer checks the bounds).
    void wideSlideStaysInsideTheBuffer_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("slide");
        QTest::addColumn<int>("effect");
        QTest::newRow("wider than the buffer") << QSize(120, 200) << QSize(378, 483) << 2;
        QTest::newRow("taller than the buffer") << QSize(400, 90) << QSize(150, 200) << 1;
        QTest::newRow("tiny buffer") << QSize(3, 3) << QSize(150, 200) << 0;
        QTest::newRow("odd sizes") << QSize(301, 157) << QSize(97, 131) << 2;
    }

    void wideSlideStaysInsideTheBuffer()
    {
        QFETCH(QSize, widget);
        QFETCH(QSize, slide);
        QFETCH(int, effect);
        PictureFlow flow;
        flow.resize(widget);
        flow.setSlideSize(slide);
        flow.setReflectionMode(effect);
        addSlides(flow, 5, slide);
        flow.setCenterIndex(2);
        paintNow(flow);
        const QImage &buffer = flow.renderer().buffer();
        QCOMPARE(buffer.size(), widget);
        QVERIFY(qAlpha(buffer.pixel(widget.width() / 2, widget.height() / 2)) > 0);
        // Every animation step of a full move renders inside the buffer.
        flow.showSlide(4);
        while (flow.animator().animateTimer.isActive()) {
            flow.updateAnimation();
            paintNow(flow);
        }
        QCOMPARE(flow.centerIndex(), 4);
    }

    // Geometries whose source column reaches the first pixel of a line
    // (p1 == 0) must not read one past the end of the line.
    // Each column of the picture is drawn from one line of the slide's
    // surface: a read past the line's end would bring the next line's
    // colour into the column (and past the last line, AddressSanitizer
    // reports it).
    void columnEndsInsideTheSourceLine()
    {
        // Vertical stripes: every column of every slide has its own colour,
        // so every line of a surface does.
        const auto striped = [](int slide) {
            QImage image(50, 60, QImage::Format_ARGB32);
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y)
                    image.setPixel(x, y, qRgb(60 + 60 * slide, 4 * x, 200));
            }
            return image;
        };
        for (int height = 40; height <= 420; height += 7) {
            PictureFlow flow;
            flow.resize(160, height);
            flow.setReflectionMode(0);
            flow.setSlideSize(QSize(50, height / 2 + 3));
            for (int slide = 0; slide < 3; ++slide)
                flow.addSlide(striped(slide));
            flow.setCenterIndex(1);
            paintNow(flow);
            const QImage &buffer = flow.renderer().buffer();
            int drawnColumns = 0;
            for (int x = 0; x < buffer.width(); ++x) {
                QSet<QRgb> colours;
                for (int y = 0; y < buffer.height(); ++y) {
                    const QRgb pixel = buffer.pixel(x, y);
                    if (qAlpha(pixel) != 0) // transparent: not drawn, or outside the picture
                        colours.insert(pixel);
                }
                QVERIFY2(colours.size() <= 1,
                    qPrintable(QStringLiteral("height %1, column %2: %3 colours")
                                   .arg(height)
                                   .arg(x)
                                   .arg(colours.size())));
                drawnColumns += colours.size();
            }
            // The centre slide shows whole, and the two beside it partly.
            QVERIFY2(drawnColumns > 50, qPrintable(QString::number(drawnColumns)));
            const QRgb centre = buffer.pixel(buffer.width() / 2, buffer.height() / 2);
            QCOMPARE(qRed(centre), 120);
            QCOMPARE(qBlue(centre), 200);
        }
    }

    // A replaced slide is shown anew even if its new image reuses the
    // address of the old one.
    void replacedSlideIsNotServedFromCache()
    {
        PictureFlow flow;
        flow.resize(300, 200);
        flow.setReflectionMode(0);
        flow.setSlideSize(QSize(60, 80));
        flow.addSlide(solid(60, 80, qRgb(255, 0, 0)));
        flow.setCenterIndex(0);
        paintNow(flow);
        const QPoint middle(150, 100);
        QCOMPARE(qRed(flow.renderer().buffer().pixel(middle)), 255);
        for (int i = 0; i < 5; ++i) {
            flow.setSlide(0, solid(60, 80, qRgb(0, 0, 255)));
            paintNow(flow);
            QCOMPARE(qBlue(flow.renderer().buffer().pixel(middle)), 255);
            QCOMPARE(qRed(flow.renderer().buffer().pixel(middle)), 0);
            flow.setSlide(0, solid(60, 80, qRgb(255, 0, 0)));
            paintNow(flow);
            QCOMPARE(qRed(flow.renderer().buffer().pixel(middle)), 255);
        }
    }

    void surfacesAreMadeOncePerSlide()
    {
        PictureFlow flow;
        flow.resize(800, 400);
        flow.setSlideSize(QSize(100, 130));
        addSlides(flow, 13, QSize(100, 130));
        flow.setCenterIndex(6);
        paintNow(flow);
        // The outermost placements are invisible at rest and need no surface.
        QCOMPARE(flow.renderer().surfacesMade(), 11);
        flow.showSlide(8);
        while (flow.animator().animateTimer.isActive()) {
            flow.updateAnimation();
            paintNow(flow);
        }
        QVERIFY(flow.renderer().surfacesMade() <= 13); // each slide at most once
    }

    // A carousel moves its slides one place back and puts a new one in
    // front: only the new slide needs a surface, and the surfaces of slides
    // that left are not kept.
    void shiftedSlidesKeepTheirSurfaces()
    {
        PictureFlow flow;
        flow.resize(800, 400);
        flow.setSlideSize(QSize(100, 130));
        addSlides(flow, 5, QSize(100, 130));
        flow.setCenterIndex(1);
        paintNow(flow);
        const int before = flow.renderer().surfacesMade();
        for (int round = 0; round < 3; ++round) {
            for (int index = 4; index > 0; --index)
                flow.setSlide(index, flow.slideImage(index - 1));
            flow.setSlide(0, solid(100, 130, qRgb(10 * round, 200, 30)));
            paintNow(flow);
        }
        QCOMPARE(flow.renderer().surfacesMade(), before + 3);
        // A new slide size makes every shown surface anew.
        flow.setSlideSize(QSize(50, 65));
        paintNow(flow);
        QVERIFY(flow.renderer().surfacesMade() > before + 3);
    }
};

CORVANE_TEST_MAIN(TestPictureFlow)
#include "tst_pictureflow.moc"
