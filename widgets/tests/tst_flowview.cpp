/*
 * Fills a ZqFlowView with cards of fixed size and checks where they are placed, how their order
 * changes and which card a point hits. cardView() builds the view and passes its ownership to the
 * test; cards still parented inside the view die with it, so the raw pointers are good only that
 * long. Order is read from the layout's items through orderOf() and needs no finished layout,
 * while positions do.
 */
#include "CorvaneTestMain.h"
#include "ZqFlowLayout.h"
#include "ZqFlowView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

// The flow view of the card pages: placing, wrapping, hit tests and moves.
class TestFlowView : public QObject
{
    Q_OBJECT

private slots:
    void spreadsCardsAndWraps();
    void emptyViewHeight();
    void switchItemAt_data();
    void switchItemAt();
    void indexAtCountsTheFrameAndScroll();
    void removeWidgetAtKeepsTheCard();
    void setWidgetsReordersInPlace();
};

namespace {

// A view with the card pages' values.
std::unique_ptr<ZqFlowView> cardView(int width, int cards, QVector<QWidget *> *made = nullptr)
{
    // The margins are left 60, top 30, right 60, bottom 10. The expected coordinates in the tests
    // below are worked out from these, the 20 px spacings and the 200 x 100 cards.
    auto view = std::make_unique<ZqFlowView>(nullptr, QMargins(60, 30, 60, 10), -1, 20, 20);
    view->resize(width, 600);
    for (int i = 0; i < cards; ++i) {
        auto *card = new QWidget;
        card->setObjectName(QString(QChar('A' + i)));
        card->setFixedSize(200, 100);
        view->addWidget(card);
        if (made)
            made->append(card);
    }
    view->show();
    return view;
}

// Spells the order as the cards' one-letter object names, so "CABD" means the third card now comes
// first.
QString orderOf(ZqFlowView &view)
{
    QString names;
    for (int i = 0; i < view.count(); ++i)
        names += view.findChild<ZqFlowLayout *>()->itemAt(i)->widget()->objectName();
    return names;
}

} // namespace

void TestFlowView::spreadsCardsAndWraps()
{
    QVector<QWidget *> cards;
    auto view = cardView(1000, 5, &cards);
    view->findChild<ZqFlowLayout *>()->activate();
    QCoreApplication::processEvents();
    // Between the margins lie 1000 - 120 = 880 px. Four cards and three 20 px gaps take 860, and a
    // fifth card would need 1080, so it wraps. The spare room widens the gaps to 25, hence steps
    // of 225.
    QCOMPARE(cards[0]->x(), 60);
    QCOMPARE(cards[1]->x(), 285);
    QCOMPARE(cards[2]->x(), 510);
    QCOMPARE(cards[3]->x(), 735);
    QCOMPARE(cards[4]->x(), 60);
    QCOMPARE(cards[4]->y(), 30 + 100 + 20);
}

void TestFlowView::emptyViewHeight()
{
    auto view = cardView(1000, 0);
    // With no cards only the top and bottom margins remain: 30 + 10.
    QCOMPARE(view->findChild<BaseWidget *>("flowViewRoot")->height(), 40);
}

void TestFlowView::switchItemAt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order");
    QTest::newRow("2 to 0") << 2 << 0 << "CABD";
    // The target is a place to insert before, counted with the card still in its old position, so
    // 4 is allowed for four cards and means the end. As a source, 4 is refused.
    QTest::newRow("0 to end") << 0 << 4 << "BCDA";
    QTest::newRow("same") << 1 << 1 << "ABCD";
    QTest::newRow("negative") << -1 << 0 << "ABCD";
    QTest::newRow("past the end") << 4 << 0 << "ABCD";
}

void TestFlowView::switchItemAt()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    auto view = cardView(1000, 4);
    // The unchanged order doubles as the mark of a refused move, so no accepted row may end in
    // "ABCD". ignoreMessage() must precede the call, and it fails the test if that exact message
    // does not come.
    const bool isRefused = order == "ABCD";
    if (isRefused)
        QTest::ignoreMessage(
            QtDebugMsg, qPrintable(QString("ZqFlowLayout::switchItemAt %1 %2 failed").arg(from).arg(to)));
    QCOMPARE(view->switchItemAt(from, to), !isRefused);
    QCOMPARE(orderOf(*view), order);
}

void TestFlowView::indexAtCountsTheFrameAndScroll()
{
    QVector<QWidget *> cards;
    auto view = cardView(1000, 20, &cards);
    view->resize(1000, 300);
    QCoreApplication::processEvents();
    auto *area = view->findChild<QScrollArea *>("flowViewScrollArea");
    area->setFrameStyle(QFrame::Box);
    area->setLineWidth(5);
    QCoreApplication::processEvents();
    // One row, 100 + 20. Together with the 5 px frame this makes view and content coordinates
    // differ, so a hit test that forgets either offset finds the wrong spot.
    area->verticalScrollBar()->setValue(120);
    QCoreApplication::processEvents();
    // The top-left pixel of card 4 (second row) as the view shows it.
    const QPoint shown = cards[4]->mapTo(view.get(), QPoint(0, 0));
    QCOMPARE(view->indexAt(shown), 4);
    QCOMPARE(view->widgetAt(shown), cards[4]);
    QCOMPARE(view->indexAt(shown - QPoint(2, 2)), -1); // in the margin before it
    QCOMPARE(view->widgetAt(shown - QPoint(2, 2)), nullptr);
}

void TestFlowView::removeWidgetAtKeepsTheCard()
{
    QVector<QWidget *> cards;
    auto view = cardView(1000, 3, &cards);
    // LeakSanitizer reports the layout item if the view keeps it undeleted.
    view->removeWidgetAt(0);
    // An index past the end is ignored, which the count of 2 confirms.
    view->removeWidgetAt(7);
    QCOMPARE(view->count(), 2);
    // The removed card still exists and has a parent, so the test need not delete it.
    QVERIFY(cards[0]->parent() != nullptr);
}

void TestFlowView::setWidgetsReordersInPlace()
{
    QVector<QWidget *> cards;
    auto view = cardView(1000, 5, &cards);
    QWidget *root = cards[0]->parentWidget();
    // E out, the rest reversed: placed at once, E parentless.
    view->setWidgets({ cards[3], cards[2], cards[1], cards[0] });
    QCOMPARE(orderOf(*view), QStringLiteral("DCBA"));
    // No events are processed before these checks, so setWidgets() itself has to do the placing.
    QCOMPARE(cards[3]->pos(), QPoint(60, 30));
    QCOMPARE(cards[0]->pos(), QPoint(735, 30));
    QCOMPARE(cards[0]->parentWidget(), root);
    QCOMPARE(cards[4]->parentWidget(), nullptr);
    // Down to one row, so 140 instead of the 260 that two rows take.
    QCOMPARE(root->height(), 30 + 100 + 10);
    // Parentless now, so the view no longer deletes it and the test must.
    delete cards[4];
}

CORVANE_TEST_MAIN(TestFlowView)
#include "tst_flowview.moc"
