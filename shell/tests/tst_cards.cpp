/*
 * Checks which function cards a user gets, how they are named and pictured, and how clicks and
 * drags on them behave. One harness is shared, and each test that shows a page logs in first and
 * then builds a CardWidget, which fills itself for the current user. cardIds() reads the visible
 * order back from the page's layout, to be compared with the expected ids or with the order kept
 * in AppConfigHelper. That stored order, the language and the click flag are global, so tests set
 * them as needed or put them back.
 */
#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "AppTranslationHelper.h"
#include "CardWidget.h"
#include "CorvaneTestMain.h"
#include "FunctionCardWidget.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "ZqFlowLayout.h"
#include "ZqFlowView.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// The function-card page: one card per held and offered function, clicks
// guarded one at a time, cards moved by function id.
class TestCards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cardsOfTheUser_data();
    void cardsOfTheUser();
    void cardsAreNamedAsTheirTabs_data();
    void cardsAreNamedAsTheirTabs();
    void serverCardPicture();
    void clickIsGuarded();
    void movedOrder_data();
    void movedOrder();
    void dragMovesTheCardAndStoresTheOrder();

private:
    // Function ids of the cards in the order in which the page lays them out.
    QVector<int> cardIds(CardWidget &page) const;
    std::unique_ptr<ShellHarness> m_shell;
};

void TestCards::initTestCase()
{
    // The harness is given five functions; ids outside this list must not appear as cards,
    // whatever the user holds.
    m_shell = std::make_unique<ShellHarness>(QVector<int> { 1, 2, 3, 8, 17 });
    QVERIFY(m_shell->login());
    // This user lacks function 8. The password is the name followed by 123, because
    // cardsOfTheUser() composes it that way for every row.
    QVERIFY(m_shell->addUser("viewer", "viewer123", { 1, 2, 3, 17 }));
}

void TestCards::cleanupTestCase()
{
    m_shell.reset();
}

QVector<int> TestCards::cardIds(CardWidget &page) const
{
    QVector<int> ids;
    ZqFlowView *view = page.flowView();
    for (int i = 0; i < view->count(); ++i) {
        auto *card
            = qobject_cast<FunctionCardWidget *>(view->findChild<ZqFlowLayout *>()->itemAt(i)->widget());
        // An item that is not a function card becomes -1 instead of being skipped, so a stray
        // widget makes the comparison fail.
        ids.append(card ? card->getCardInfo().functionId : -1);
    }
    return ids;
}

void TestCards::cardsOfTheUser_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QVector<int>>("ids");
    // Built-in order; only functions the program has pages for.
    QTest::newRow("admin") << "admin" << QVector<int> { 1, 2, 8, 3, 17 };
    // The operator gets neither 3 nor 17, although the program offers both.
    QTest::newRow("operator") << "operator" << QVector<int> { 1, 2, 8 };
    QTest::newRow("guest") << "guest" << QVector<int> { 1 };
    QTest::newRow("viewer of 1, 2, 3, 17") << "viewer" << QVector<int> { 1, 2, 3, 17 };
}

void TestCards::cardsOfTheUser()
{
    QFETCH(QString, user);
    QFETCH(QVector<int>, ids);
    // Puts the default order back, since the expected ids depend on it and the stored one may have
    // been changed.
    AppConfigHelper::getInstance()->setFunctionalOrder(AppConfigHelper::kBuiltInFunctionalOrder);
    QVERIFY(m_shell->login(user, user + "123"));
    // Built after the login, because the cards are those of the user logged in at that moment.
    CardWidget page;
    QCOMPARE(cardIds(page), ids);
}

void TestCards::cardsAreNamedAsTheirTabs_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << int(QLocale::English);
    QTest::newRow("Chinese") << int(QLocale::Chinese);
}

// A card bears the name of the tab it opens, in either language (the alarm
// card read "Alarms" over the tab "Live alarms", the backup card opened a
// tab "Servers"); the system settings card is the second card of the
// servers tab and says so in its own name. Every menu privilege the
// administrator holds is named, none by a raw key.
void TestCards::cardsAreNamedAsTheirTabs()
{
    QFETCH(int, language);
    AppTranslationHelper *translation = AppTranslationHelper::getInstance();
    translation->setProgramDir(QStringLiteral(CORVANE_PROGRAM_DIR));
    translation->changeAppTranslation(language);
    // A failing QVERIFY returns from the test at once; the guard restores English in that case
    // too, so the following tests find the usual language.
    const auto english = qScopeGuard([translation] { translation->changeAppTranslation(QLocale::English); });
    QVERIFY(m_shell->login());
    CardWidget page;
    TabWidget tabs;
    const QVector<int> ids = cardIds(page);
    // Makes sure that the loop really meets these two cards and does not pass for lack of them.
    QVERIFY(ids.contains(8) && ids.contains(17));
    ZqFlowLayout *flow = page.flowView()->findChild<ZqFlowLayout *>();
    for (int i = 0; i < ids.size(); ++i) {
        const CardInfo info = qobject_cast<FunctionCardWidget *>(flow->itemAt(i)->widget())->getCardInfo();
        const QString tab = tabs.getTabTitle(info.functionId, 1);
        // For function 1 the tab title only has to begin with the card's title; all others must
        // match exactly.
        QVERIFY2(info.functionId == 1 ? tab.startsWith(info.title) : tab == info.title,
            qPrintable(QStringLiteral("card %1 \"%2\", tab \"%3\"").arg(info.functionId).arg(info.title, tab)));
        QVERIFY2(!info.remark.isEmpty() && !info.remark.startsWith(QLatin1String("DB.")), qPrintable(info.remark));
    }
    std::vector<OstrelMenuPrivilege> menus;
    KptClient::getInstance()->getCurUserMenuPrivilege(menus);
    // Guards against an empty or shortened list, with which the loop below would prove little.
    QVERIFY(menus.size() >= 25);
    for (const OstrelMenuPrivilege &menu : menus) {
        const QString raw = QString::fromStdString(menu.get_menu_privilege_name());
        const QString name = PlatformValueTexts::getMenuPrivilegeName(raw);
        // A raw name with a dot counts as a key and must have been replaced; one without a dot may
        // stay as it is.
        QVERIFY2(!name.startsWith(QLatin1String("DB.")) && !name.startsWith(QLatin1String("TK_"))
                && (!raw.contains(QLatin1Char('.')) || name != raw),
            qPrintable(name));
        // Function 1 is left out because its tab title may be longer than its name; 5 and the ids
        // above 25 are not compared with a tab either.
        if (menu.get_id() >= 2 && menu.get_id() <= 25 && menu.get_id() != 5)
            QCOMPARE(name, tabs.getTabTitle(menu.get_id(), 1));
    }
}

void TestCards::serverCardPicture()
{
    QCOMPARE(FunctionCardWidget::picturePath(17), QString("image/functioncars/card_server.png"));
    // Function 5 is not among those given to the harness: the path follows from the id alone,
    // without a page or a login.
    QCOMPARE(FunctionCardWidget::picturePath(5), QString("image/functioncars/card_liveVideo.png"));
}

void TestCards::clickIsGuarded()
{
    QVERIFY(m_shell->login());
    CardWidget page;
    page.resize(1200, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicked(&page, &CardWidget::clickedItem);
    FunctionCardWidget *card = page.card(2);
    QVERIFY(card);
    // The clicks are sent to the page and not to the card, so the card's centre is converted to
    // page coordinates.
    const QPoint centre = card->mapTo(&page, card->rect().center());
    // The flag is shared by the whole program; it must be set, or even the first click could be
    // refused.
    AppGlobalCache::getInstance()->setFunctionClickEnabled(true);
    QTest::mouseClick(&page, Qt::LeftButton, {}, centre);
    QTest::mouseClick(&page, Qt::LeftButton, {}, centre); // before the first page opened
    // The first click uses up the permission and nothing here gives it back, so the second sends
    // no signal.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
    // Leaves clicking enabled for whatever runs next.
    AppGlobalCache::getInstance()->setFunctionClickEnabled(true);
}

void TestCards::movedOrder_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("isMovedLeft");
    QTest::addColumn<QVector<int>>("order");
    const QVector<int> stored { 1, 2, 4, 7, 8, 3 };
    // Taking 3 out of 1, 2, 4, 7, 8, 3 and putting it before 2 gives 1, 3, 2, 4, 7, 8.
    QTest::newRow("left, before the target") << 3 << 2 << true << QVector<int> { 1, 3, 2, 4, 7, 8 };
    // Moving right places the card behind its target: without 1 the list is 2, 4, 7, 8, 3, and 1
    // goes after 8.
    QTest::newRow("right, after the target") << 1 << 8 << false << QVector<int> { 2, 4, 7, 8, 1, 3 };
    // A target that is not in the list leaves the order alone; the dragged id must not get lost.
    QTest::newRow("unknown target") << 1 << 99 << false << stored;
}

void TestCards::movedOrder()
{
    QFETCH(int, dragged);
    QFETCH(int, target);
    QFETCH(bool, isMovedLeft);
    QFETCH(QVector<int>, order);
    // The same list as stored in movedOrder_data(); the two must be changed together.
    const QVector<int> moved = CardWidget::movedOrder({ 1, 2, 4, 7, 8, 3 }, dragged, target, isMovedLeft);
    QCOMPARE(moved, order);
    QVERIFY(!moved.contains(0));
}

void TestCards::dragMovesTheCardAndStoresTheOrder()
{
    // The operator holds 1, 2 and 8, which sit among ids he does not hold.
    AppConfigHelper::getInstance()->setFunctionalOrder(AppConfigHelper::kBuiltInFunctionalOrder);
    QVERIFY(m_shell->login("operator", "operator123"));
    CardWidget page;
    page.resize(1200, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(cardIds(page), (QVector<int> { 1, 2, 8 }));
    // Both points are taken before the drag starts, as the cards change places during it.
    const QPoint from = page.card(8)->mapTo(&page, page.card(8)->rect().center());
    const QPoint to = page.card(1)->mapTo(&page, page.card(1)->rect().center());
    const QVector<int> storedBefore = AppConfigHelper::getInstance()->getFunctionalOrder();
    QVERIFY(storedBefore.contains(1) && storedBefore.contains(8));
    QTest::mousePress(&page, Qt::LeftButton, {}, from);
    // The move event is built by hand so that it carries the left button as held down, which makes
    // it a drag. The changed button itself is NoButton, as a move presses nothing.
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &move);
    QTest::mouseRelease(&page, Qt::LeftButton, {}, to);
    // Card 8 was dragged to the left onto card 1 and therefore lands before it.
    QCOMPARE(cardIds(page), (QVector<int> { 8, 1, 2 }));
    // Only the moved id changed its place in the stored order; no 0 appears.
    const QVector<int> stored = AppConfigHelper::getInstance()->getFunctionalOrder();
    QVERIFY(!stored.contains(0));
    // Repeats the move on the earlier order. The position of 1 is looked up after 8 was removed,
    // so it is right wherever 8 stood: 1, 2, 4, 7, 8, 3 would become 8, 1, 2, 4, 7, 3.
    QVector<int> expected = storedBefore;
    expected.removeOne(8);
    expected.insert(expected.indexOf(1), 8);
    QCOMPARE(stored, expected);
    // A second page takes its order from the stored one, so the move lasts beyond the page on
    // which it was made.
    CardWidget next;
    QCOMPARE(cardIds(next), (QVector<int> { 8, 1, 2 }));
}

CORVANE_TEST_MAIN(TestCards)
#include "tst_cards.moc"
