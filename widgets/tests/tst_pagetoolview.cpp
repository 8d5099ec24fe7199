/*
 * Checks a paging bar that turns a page count, current page, page size and total into button
 * states, and turns user choices into signalGoToPage(page, size). Each test fills the bar through
 * Bar::setPageInfo, which keeps the bar silent, then clicks or selects and compares the recorded
 * requests and the enabled buttons. Page numbers passed in and emitted start at 1, while
 * getCurrentPageIndex starts at 0.
 */
#include "CorvaneTestMain.h"
#include "ZqPageToolView.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

struct Bar {
    ZqPageToolView view;
    // Looks children up by object name, so the string must match the widget's own spelling, as
    // with pushButtonFistPage. The result is used without a null check.
    QPushButton *button(const char *name) { return view.findChild<QPushButton *>(name); }
    QComboBox *combo(const char *name) { return view.findChild<QComboBox *>(name); }
    QString total() { return view.findChild<QLabel *>("labelItemSumValue")->text(); }
    // first, previous, next, last
    QList<bool> enabled()
    {
        return { button("pushButtonFistPage")->isEnabled(), button("pushButtonPrePage")->isEnabled(),
            button("pushButtonNextPage")->isEnabled(), button("pushButtonLast")->isEnabled() };
    }
    // As the owners do: the selectors' own signals are not a query.
    void setPageInfo(int count, int current, int size, int total)
    {
        // Blocks only what the bar itself emits, and only until this function returns. Signals of
        // the child selectors still reach the bar.
        QSignalBlocker blocker(&view);
        view.setPageInfo(count, current, size, total);
    }
};

using Pages = QList<QList<QVariant>>;

} // namespace

class TestPageToolView : public QObject
{
    Q_OBJECT

private slots:
    void constructionState();
    void emptyPageInfo();
    void outOfRangePageStartsAtTheFirst();
    void pageSizesRoundUp_data();
    void pageSizesRoundUp();
    void nextOnTheLastPageEmitsItAndDisables();
    void previousOnTheFirstPageAsksForPageOne();
    void pageSizeChoiceAsksForPageOne();
    void enablingAnEmptySelectorKeepsFirstAndPreviousOff();
    void onlineCountsAndHiding();
};

void TestPageToolView::constructionState()
{
    Bar bar;
    QCOMPARE(bar.combo("comboBoxPageSize")->currentIndex(), 1);
    QCOMPARE(bar.combo("comboBoxPageSize")->itemText(0), QString("20 "));
    QCOMPARE(bar.combo("comboBoxCurPage")->count(), 0);
    QCOMPARE(bar.total(), QString("0"));
    QCOMPARE(bar.view.findChild<QLabel *>("labelItemSum")->text(), QString("TK_PageTotalSize :"));
    // The bar is never shown, so isVisible() would be false for every child. isHidden() tells
    // whether the label was hidden explicitly.
    QVERIFY(bar.view.findChild<QLabel *>("labelOnline")->isHidden());
}

void TestPageToolView::emptyPageInfo()
{
    Bar bar;
    bar.setPageInfo(0, 1, 20, 0);
    QCOMPARE(bar.combo("comboBoxCurPage")->count(), 0);
    QCOMPARE(bar.enabled(), (QList<bool> { false, false, false, false }));
    QCOMPARE(bar.total(), QString("0"));
    // Negative counts are treated as none, and the total reads 0 instead of -5.
    bar.setPageInfo(-3, 1, 20, -5);
    QCOMPARE(bar.total(), QString("0"));
}

void TestPageToolView::outOfRangePageStartsAtTheFirst()
{
    Bar bar;
    // 230 entries at 50 a page make five pages, so page 9 does not exist. The bar falls back to
    // index 0, where only next and last can be used.
    bar.setPageInfo(5, 9, 50, 230);
    QCOMPARE(bar.view.getCurrentPageIndex(), 0);
    QCOMPARE(bar.enabled(), (QList<bool> { false, false, true, true }));
    QCOMPARE(bar.combo("comboBoxPageSize")->currentIndex(), 1);
    QCOMPARE(bar.total(), QString("230"));
    QCOMPARE(bar.view.getTotalCount(), 230);
}

void TestPageToolView::pageSizesRoundUp_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("pageSize");
    // A size that is not offered goes up to the next one that is, 10 to 20 and 30 to 50. Above the
    // largest, 200 comes down to 100.
    QTest::newRow("10") << 10 << 20;
    QTest::newRow("30") << 30 << 50;
    QTest::newRow("50") << 50 << 50;
    QTest::newRow("200") << 200 << 100;
}

void TestPageToolView::pageSizesRoundUp()
{
    QFETCH(int, requested);
    QFETCH(int, pageSize);
    Bar bar;
    bar.setPageInfo(3, 1, requested, 100);
    QCOMPARE(bar.view.getPageSize(), pageSize);
}

void TestPageToolView::nextOnTheLastPageEmitsItAndDisables()
{
    Bar bar;
    bar.setPageInfo(3, 3, 20, 50);
    QSignalSpy pages(&bar.view, &ZqPageToolView::signalGoToPage);
    bar.view.setPageEnabled(true);
    bar.button("pushButtonNextPage")->setEnabled(true); // reachable by a stale click
    bar.button("pushButtonNextPage")->click();
    // On page 3 of 3, next asks for page 3 again, not for page 4, and then next and last are both
    // off.
    QCOMPARE(Pages(pages), (Pages { { 3, 20 } }));
    QCOMPARE(bar.enabled().mid(2), (QList<bool> { false, false }));

    bar.setPageInfo(3, 1, 20, 50);
    pages.clear();
    bar.button("pushButtonLast")->click();
    QCOMPARE(Pages(pages), (Pages { { 3, 20 } }));
}

void TestPageToolView::previousOnTheFirstPageAsksForPageOne()
{
    Bar bar;
    bar.setPageInfo(4, 2, 50, 200);
    QSignalSpy pages(&bar.view, &ZqPageToolView::signalGoToPage);
    bar.button("pushButtonPrePage")->click();
    QCOMPARE(Pages(pages), (Pages { { 1, 50 } }));
    QCOMPARE(bar.enabled().mid(0, 2), (QList<bool> { false, false }));
}

void TestPageToolView::pageSizeChoiceAsksForPageOne()
{
    Bar bar;
    bar.setPageInfo(4, 3, 50, 200);
    QSignalSpy pages(&bar.view, &ZqPageToolView::signalGoToPage);
    bar.combo("comboBoxPageSize")->setCurrentIndex(0);
    // Choosing size 20 while on page 3 restarts at page 1. The comparison also demands a single
    // request, although the page selector may change along with the size.
    QCOMPARE(Pages(pages), (Pages { { 1, 20 } }));
    pages.clear();
    bar.combo("comboBoxCurPage")->setCurrentIndex(1);
    QCOMPARE(Pages(pages), (Pages { { 2, 20 } }));
}

void TestPageToolView::enablingAnEmptySelectorKeepsFirstAndPreviousOff()
{
    Bar bar;
    bar.setPageInfo(0, 1, 20, 0);
    bar.view.setPageEnabled(false);
    // Enabling must work the button states out again from the selector. Switching all four on
    // would offer pages that do not exist. On page 2 of 3, further down, all four are rightly on.
    bar.view.setPageEnabled(true);
    QCOMPARE(bar.enabled(), (QList<bool> { false, false, false, false }));

    bar.setPageInfo(3, 2, 20, 60);
    bar.view.setPageEnabled(false);
    bar.view.setPageEnabled(true);
    QCOMPARE(bar.enabled(), (QList<bool> { true, true, true, true }));
}

void TestPageToolView::onlineCountsAndHiding()
{
    Bar bar;
    bar.view.showOnlineInfo(true);
    // The second number is the offline count.
    bar.view.setOnlineInfo(7, 3);
    QVERIFY(!bar.view.findChild<QLabel *>("labelOnline")->isHidden());
    QCOMPARE(bar.view.findChild<QLabel *>("labelOfflineValue")->text(), QString("3"));
    bar.view.hidePageButtons(true);
    QVERIFY(bar.combo("comboBoxCurPage")->isHidden());
    bar.view.hideTotal(true);
    QVERIFY(bar.view.findChild<QLabel *>("labelItemSumValue")->isHidden());
}

CORVANE_TEST_MAIN(TestPageToolView)
#include "tst_pagetoolview.moc"
