/*
 * Tests small widgets one by one: a scope guard that disables a button, a sliding switch, a
 * placeholder with picture and prompt, a clickable slider, a circular gauge and a chart view.
 * Input comes from simulated mouse events, direct calls or events sent by hand, and the outcome is
 * read from signals and getters. Two helpers take timing out of the tests: slide() runs a switch's
 * animation to its end, and paint() forces a repaint at once. The order of paint() and the reads
 * matters, since some values are only settled while painting.
 */
#include "ButtonStateSwitch.h"
#include "CircleWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "CustomSlider.h"
#include "PromptWidget.h"
#include "ZqChartView.h"
#include "ZqSwitchControl.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

namespace {

// Steps the slide by hand and records every position.
QList<int> slide(ZqSwitchControl &control)
{
    // No events are handled inside the loop, so the control's own timer cannot add steps between
    // the recorded ones.
    QList<int> positions;
    while (control.isSliding()) {
        control.onTimeout();
        positions << int(control.thumbPosition());
    }
    return positions;
}

void paint(QWidget &widget)
{
    // render() paints before it returns, so no window has to be shown. The switch corrects its
    // thumb position when painted, and the gauge is painted before its last values are read.
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initCorvaneResources(); }

    // The guard disables for exactly its scope, on every way out of it, and
    // tolerates no widget at all.
    void buttonStateSwitchDisablesForItsScope()
    {
        QPushButton button;
        bool wasDisabledInside = false;
        auto slot = [&](bool isThrowing) {
            // The guard lives until the lambda is left, by return or by exception, and its
            // destructor enables the button again.
            const ButtonStateSwitch guard(&button);
            wasDisabledInside = !button.isEnabled();
            if (isThrowing)
                throw std::runtime_error("left early");
        };
        slot(false);
        QVERIFY(wasDisabledInside);
        QVERIFY(button.isEnabled());
        // Reset so that the check after the throwing call cannot pass on the value left by the
        // first call.
        wasDisabledInside = false;
        QVERIFY_EXCEPTION_THROWN(slot(true), std::runtime_error);
        QVERIFY(wasDisabledInside);
        QVERIFY(button.isEnabled());
        const ButtonStateSwitch none(nullptr); // a null widget is tolerated
    }

    void switchSlidesInSteps()
    {
        ZqSwitchControl control;
        control.resize(38, 22);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QCOMPARE(control.sizeHint(), QSize(38, 22));
        QCOMPARE(control.thumbPosition(), 8.0);
        QSignalSpy toggled(&control, &ZqSwitchControl::toggled);
        QTest::mouseClick(&control, Qt::LeftButton);
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        // The thumb starts at 8 and moves 4 pixels a step; it stops once it has passed its end at
        // 19, so the last step overshoots to 20.
        QCOMPARE(slide(control), QList<int>({ 12, 16, 20 }));
        paint(control);
        // Painting pulls the overshoot back to the end: 38 - 0.85 * 22 = 19.3, cut to 19.
        QCOMPARE(control.thumbPosition(), 19.0);
        QTest::mouseClick(&control, Qt::LeftButton);
        QVERIFY(!control.isToggled());
        // The way back starts from the corrected 19, not from 20, and overshoots the left end at 5
        // down to 3.
        QCOMPARE(slide(control), QList<int>({ 15, 11, 7, 3 }));
        paint(control);
        QCOMPARE(control.thumbPosition(), 5.0);
    }

    void switchTimerDrivesTheSlide()
    {
        ZqSwitchControl control;
        control.resize(38, 22);
        control.setToggled(true);
        // Here the steps come from the control's own timer, which runs while QTRY_VERIFY handles
        // events.
        QTRY_VERIFY(!control.isSliding());
        // The widget is never shown or painted, so the thumb keeps the overshoot of 20 that
        // painting would turn into 19.
        QCOMPARE(control.thumbPosition(), 20.0);
    }

    void switchIgnoresRightClickAndRepeatsSetToggled()
    {
        ZqSwitchControl control;
        control.resize(38, 22);
        QSignalSpy toggled(&control, &ZqSwitchControl::toggled);
        QTest::mouseClick(&control, Qt::RightButton);
        QVERIFY(!control.isToggled());
        QCOMPARE(toggled.count(), 0);
        control.setToggled(true);
        control.setToggled(true);
        // Setting the state it already has still emits toggled(), so a listener must bear repeated
        // values.
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled.at(1).at(0).toBool(), true);
        control.setEnabled(false);
        QTest::mouseClick(&control, Qt::LeftButton);
        QVERIFY(control.isToggled());
    }

    // An "on" switch resized after its slide must still show "on".
    void switchKeepsThumbAtItsEndOnResize()
    {
        ZqSwitchControl control;
        control.resize(38, 22);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        control.setToggled(true);
        // Ends the slide first, so the resize meets a thumb at rest.
        slide(control);
        control.resize(50, 22);
        paint(control);
        // 50 - 18.7 = 31.3, cut to 31: the end moves with the width, and a thumb left where it was
        // would stand in the middle.
        QCOMPARE(control.thumbPosition(), double(int(50 - 0.85 * 22)));
        control.setToggled(false);
        slide(control);
        control.resize(38, 22);
        paint(control);
        QCOMPARE(control.thumbPosition(), 8.0); // the reset position, on the "off" side
    }

    // The prompt set by the page and the picture survive a language change.
    void placeholderKeepsPictureAndPromptAcrossLanguageChange()
    {
        PromptWidget prompt;
        QVERIFY(!prompt.logoLabel()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(prompt.logoLabel()->pixmap(Qt::ReturnByValue).width(), 140);
        QCOMPARE(prompt.infoLabel()->text(), QStringLiteral("TK_FaceSearch"));
        prompt.setPromptText(QStringLiteral("TK_Norecords"));
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers before it returns, so the result can be checked straight away.
        QCoreApplication::sendEvent(&prompt, &change);
        QCOMPARE(prompt.infoLabel()->text(), QStringLiteral("TK_Norecords"));
        QVERIFY(!prompt.logoLabel()->pixmap(Qt::ReturnByValue).isNull());
        // A QLabel shows either a picture or a text, so setting any text on the logo label would
        // remove the picture.
        QVERIFY(prompt.logoLabel()->text().isEmpty());
    }

    void sliderReportsClickedValue()
    {
        CustomSlider slider;
        slider.setOrientation(Qt::Horizontal);
        slider.resize(200, 20);
        slider.setRange(0, 30);
        QSignalSpy clicked(&slider, &CustomSlider::sliderClicked);
        // A release alone is enough to report a click. The value follows from the position: 100 of
        // 200 pixels in a range of 0 to 30 gives 15.
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toFloat(), 15.0f);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(clicked.count(), 1); // the same pixel again
        // The release lies 60 pixels beyond the right edge, and the value is held at the maximum
        // of 30.
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(260, 10));
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(1).at(0).toFloat(), 30.0f);
    }

    void disabledSliderIgnoresMouse()
    {
        CustomSlider slider;
        slider.setOrientation(Qt::Horizontal);
        slider.resize(200, 20);
        slider.setRange(0, 30);
        slider.setSliderEnabled(false);
        QVERIFY(slider.styleSheet().contains(QStringLiteral("height: 2px")));
        QSignalSpy clicked(&slider, &CustomSlider::sliderClicked);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(150, 10));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(150, 10));
        QCOMPARE(clicked.count(), 0);
        // The press is sent as well as the release, so neither of them may move the handle.
        QCOMPARE(slider.value(), 0);
        slider.setSliderEnabled(true);
        QVERIFY(slider.styleSheet().contains(QStringLiteral("height: 2px")));
    }

    void circleGauge_data()
    {
        // Type 1 turns a value of 0 into a full circle with a text of its own; type 2 changes its
        // colour between 60 and 61.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        // Spans are in sixteenths of a degree, as QPainter takes them, so a full circle is 5760.
        // The angle is cut to whole degrees first: 61% is 219.6, cut to 219, and 219 * 16 = 3504.
        QTest::addColumn<int>("span");
        QTest::addColumn<QColor>("firstStop");
        QTest::addColumn<QString>("text");
        QTest::newRow("percent") << 1 << 45 << 2592 << QColor(24, 97, 180) << "45%";
        QTest::newRow("stranger") << 1 << 0 << 5760 << QColor(255, 140, 0) << "TK_stranger";
        QTest::newRow("load high") << 2 << 61 << 3504 << QColor(255, 122, 67) << "61%";
        QTest::newRow("load normal") << 2 << 60 << 3456 << QColor(0, 145, 234) << "60%";
    }

    void circleGauge()
    {
        QFETCH(int, type);
        QFETCH(int, value);
        CircleWidget gauge;
        gauge.resize(100, 100);
        gauge.setShowType(type);
        gauge.setCircleInfo(value, "CPU", Qt::gray, Qt::darkBlue, Qt::gray, Qt::transparent, Qt::darkBlue);
        // The getters below tell what the last painting drew, so they must come after it.
        paint(gauge);
        QTEST(gauge.lastSpan(), "span");
        QTEST(gauge.lastFirstStop(), "firstStop");
        QTEST(gauge.lastValueText(), "text");
    }

    void chartViewReportsMouseMoves()
    {
        ZqChartView view(new QtCharts::QChart);
        view.resize(200, 100);
        QSignalSpy moved(&view, &ZqChartView::mouseMoved);
        // The position in the widget and the one on the screen differ on purpose, so the check
        // below shows that the signal carries the screen position.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(110, 210), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        // A scroll area gets its mouse events through its viewport, so the event is sent there and
        // not to the view.
        QCoreApplication::sendEvent(view.viewport(), &move);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toPoint(), QPoint(110, 210));
    }
};

CORVANE_TEST_MAIN(TestControls)
#include "tst_controls.moc"
