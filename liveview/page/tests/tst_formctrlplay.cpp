/*
 * Clicks the buttons of one FormCtrlPlay and calls its slots, then checks the emitted signals,
 * button states, tooltips and the stated property. No grid or platform takes part: the tests feed
 * in the number of ready windows and the tour state themselves. Layout buttons start disabled, a
 * ready count enables them, and a click reports a mode number through selectedLayoutMode. Qt Test
 * builds a new bar around each test function and data row, so an expanded row or a running tour
 * does not carry over.
 */
#include "CorvaneTestMain.h"
#include "FormCtrlPlay.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The control bar alone: the layout buttons' guard and modes, the tour
// button and the row of larger grids.
class TestFormCtrlPlay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonsWaitForTheFirstReadyWindows();
    void buttonSelectsItsMode_data();
    void buttonSelectsItsMode();
    void loopButtonFollowsTheTour();
    void expandShowsTheLargerGrids();

private:
    std::unique_ptr<FormCtrlPlay> m_bar;
};

void TestFormCtrlPlay::init()
{
    m_bar = std::make_unique<FormCtrlPlay>();
    m_bar->initForm();
    // Has to be shown, since isVisible() is false for children of a hidden parent and several
    // tests check it.
    m_bar->show();
}

void TestFormCtrlPlay::cleanup()
{
    m_bar.reset();
}

void TestFormCtrlPlay::buttonsWaitForTheFirstReadyWindows()
{
    QCOMPARE(m_bar->layoutButtons().size(), 10);
    for (QPushButton *button : m_bar->layoutButtons()) {
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->toolTip().isEmpty());
    }
    // One ready window frees all ten buttons, even for grids that need more; a shortage is dealt
    // with at the click.
    m_bar->slot_setLayoutButtonEnabled(1);
    for (QPushButton *button : m_bar->layoutButtons())
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
}

void TestFormCtrlPlay::buttonSelectsItsMode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("readyWindows");
    QTest::addColumn<bool>("staysEnabled");
    // Mode numbers do not grow with the grid: 25 windows is mode 10, 32 is mode 7. Row "four"
    // becomes pushButton_fourLayout, mode 1, with 64 windows ready.
    const QPair<const char *, int> rows[]
        = { { "one", 0 }, { "four", 1 }, { "six", 2 }, { "eight", 4 }, { "nine", 5 }, { "sixteen", 6 },
              { "twentyfive", 10 }, { "thirtytwo", 7 }, { "thirtysix", 11 }, { "sixtyfour", 8 } };
    for (const auto &row : rows)
        QTest::addRow("%s", row.first)
            << QString("pushButton_%1Layout").arg(row.first) << row.second << 64 << true;
    // Too few ready windows for the grid: the click still reports the mode, but the buttons must
    // end up disabled.
    QTest::newRow("sixty-four, 16 ready") << "pushButton_sixtyfourLayout" << 8 << 16 << false;
    QTest::newRow("nine, 4 ready") << "pushButton_nineLayout" << 5 << 4 << false;
}

void TestFormCtrlPlay::buttonSelectsItsMode()
{
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(int, readyWindows);
    QFETCH(bool, staysEnabled);
    m_bar->slot_setLayoutButtonEnabled(readyWindows);
    // Opens the row of larger grids, without which pushButton_sixtyfourLayout would fail the
    // isVisible() check.
    m_bar->slot_expand();
    QSignalSpy modes(m_bar.get(), &FormCtrlPlay::selectedLayoutMode);
    QPushButton *pressed = m_bar->button(button);
    QVERIFY(pressed && pressed->isVisible());
    QTest::mouseClick(pressed, Qt::LeftButton);
    QCOMPARE(modes.count(), 1); // the grid switches in every case
    QCOMPARE(modes.first().first().toInt(), mode);
    for (QPushButton *any : m_bar->layoutButtons())
        QCOMPARE(any->isEnabled(), staysEnabled);
    if (!staysEnabled)
        QCOMPARE(m_bar->initedWindowCount(), 0);
}

void TestFormCtrlPlay::loopButtonFollowsTheTour()
{
    QPushButton *loop = m_bar->button("pushButton_loop");
    QVERIFY(!loop->isEnabled());
    QCOMPARE(loop->toolTip(), QString("TK_StartLoop"));
    m_bar->slot_showLoopButton(true, 0); // no polling time: no tour
    QVERIFY(!loop->isEnabled());
    m_bar->slot_showLoopButton(true, 5);
    QVERIFY(loop->isEnabled());
    // The stated property names what the next click will do, so a running tour shows stopcycle.
    QCOMPARE(loop->property("stated").toString(), QString("stopcycle"));
    QCOMPARE(loop->toolTip(), QString("TK_StopLoop"));
    QSignalSpy scan(m_bar.get(), &FormCtrlPlay::startScan);
    QTest::mouseClick(loop, Qt::LeftButton);
    QCOMPARE(scan.count(), 1);
    // A value of false asks for a stop. The bar turns its own button round at once; nobody but the
    // spy listens here.
    QCOMPARE(scan.first().first().toBool(), false);
    QCOMPARE(loop->property("stated").toString(), QString("startcycle"));
    QCOMPARE(loop->toolTip(), QString("TK_StartLoop"));
    QTest::mouseClick(loop, Qt::LeftButton);
    QCOMPARE(scan.last().first().toBool(), true);
    QCOMPARE(loop->property("stated").toString(), QString("stopcycle"));
}

void TestFormCtrlPlay::expandShowsTheLargerGrids()
{
    QPushButton *expand = m_bar->button("pushButton_expand");
    QVERIFY(!m_bar->largerGrids()->isVisible());
    QVERIFY(m_bar->button("pushButton_fourLayout")->isVisible());
    QCOMPARE(expand->property("stated").toString(), QString("Expand"));
    QTest::mouseClick(expand, Qt::LeftButton);
    QVERIFY(m_bar->largerGrids()->isVisible());
    QVERIFY(m_bar->button("pushButton_sixtyfourLayout")->isVisible());
    QCOMPARE(expand->property("stated").toString(), QString("Collapse"));
    QCOMPARE(expand->toolTip(), QString("TK_Collapse"));
    QTest::mouseClick(expand, Qt::LeftButton);
    QVERIFY(!m_bar->largerGrids()->isVisible());
    QCOMPARE(expand->toolTip(), QString("TK_Expand"));
}

CORVANE_TEST_MAIN(TestFormCtrlPlay)
#include "tst_formctrlplay.moc"
