/*
 * Loads the temporary library page TempLibMainWidget from the platform and checks its table, its
 * picture cards and the requests it sends. slotGoToPage() fills the table before it returns, while
 * the pictures may arrive later, so tests that use the cards call waitCards() first. The auto-add
 * switch is state on the platform, not in the page, and init() turns it on again before every
 * test. The strangers that unknownServerTipsOthersArrive() and numbering() add are not taken back,
 * so the tests that expect exactly the fixture's persons have to run before them.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EnterPerson.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "NeighbourRegistry.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "RegisterFaceLibrary.h"
#include "TempLibFilterDlg.h"
#include "TempLibMainWidget.h"
#include "ToastSeen.h"
#include "ZqFlowView.h"
#include "ZqPageToolView.h"
#include "ZqSwitchControl.h"
#include "ZqTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include <memory>

// The temporary library page against the demo platform's strangers: 101
// (two server keys), 102 (empty path list), 103 (empty server uid), 104
// (three channels, one unknown), 105 ("../../x.jpg"), 106 (on YXA-0002).
class TestTempLibPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultRecord();
    void pageAndSize_data();
    void pageAndSize();
    void rowsAndCards();
    void searchButtonAsksForAiSearch();
    void rowAddOpensEditor();
    void filterKinds_data();
    void filterKinds();
    void setButtonFollowsPrivilege();
    void failedSwitchGoesBack();
    void autoAddOff();
    void tickDuringLoadIsDeferred();
    void pagingBackWithFacelessLast();
    void cardAddAndFilterToggle();
    void unknownServerTipsOthersArrive();
    void numbering();
    void reloadUsesLocalCopies();
    void registeredForTheFaceLibraryPage();

private:
    // Reads the newest journal entry of a class. With no entry the result is an empty object whose
    // numbers read as 0, so a check against 0 alone does not prove that a request was sent.
    QJsonObject lastFields(const char *className) const
    {
        return m_platform->journalOf(className).last().toObject().value("fields").toObject();
    }
    // Every stranger of the page has a card; the faces that can be fetched
    // come onto theirs, read off the GUI thread.
    bool waitCards(TempLibMainWidget &page, int count, int pictured)
    {
        // No pending download only means that the files are here; a card may still be without its
        // picture. That is why the pictured cards are counted as well.
        return PlatformHarness::waitFor([&] {
            const QList<Piclab *> cards = page.cards();
            return page.pendingDownloads() == 0 && cards.size() == count
                && std::count_if(cards.begin(), cards.end(), [](Piclab *card) { return card->hasPicture(); })
                == pictured;
        });
    }
    // A card for every row of the page, each showing its face once its
    // copy is here.
    bool waitCards(TempLibMainWidget &page)
    {
        // Needs no expected numbers, which suits tests that run after strangers were added. An
        // empty table without cards passes at once, so the page has to be loaded first.
        return PlatformHarness::waitFor([&] {
            const QList<Piclab *> cards = page.cards();
            return page.pendingDownloads() == 0 && cards.size() == page.table()->rowCount()
                && std::all_of(cards.begin(), cards.end(), [&page](Piclab *card) {
                       // Checks both directions: a face with a local copy has to be shown, and a
                       // card without one has to stay without a picture.
                       return card->hasPicture() == TempLibMainWidget::hasLocalCopy(page.personOfCard(card));
                   });
        });
    }
    // The first card that shows a face.
    static Piclab *picturedCard(const TempLibMainWidget &page)
    {
        for (Piclab *card : page.cards()) {
            if (card->hasPicture())
                return card;
        }
        // Callers have to check for null, which means that no card shows a face yet.
        return nullptr;
    }
    void setAutoAdd(int enabled);
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestTempLibPage::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance();
}

void TestTempLibPage::init()
{
    // autoAddOff() and reloadUsesLocalCopies() leave the switch off, and a page loaded in that
    // state lists nobody.
    setAutoAdd(1);
}

void TestTempLibPage::cleanup()
{
    // A prepared answer stays until it is cleared. The refusal set by failedSwitchGoesBack() would
    // otherwise also hit the request that init() sends before the next test.
    for (const char *name : { "OstrelSetTemporaryGroupInfoRequestMessage", "OstrelGetArchiveGroupRequestMessage" })
        m_platform->control({ "answer", "--class", name, "--clear" });
    forgetToasts();
}

// Goes through the client and not through a page, so it works before any widget exists. QVERIFY
// leaves only this helper on failure; the calling test runs on, though it is marked as failed.
void TestTempLibPage::setAutoAdd(int enabled)
{
    OstrelSetTemporaryGroupInfoRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.enabled = enabled;
    OstrelSetTemporaryGroupInfoResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->setTemporaryGroupInfo(request, response));
}

void TestTempLibPage::defaultRecord()
{
    ST_TempGroupPerson person;
    // A new record holds -99999 in its number fields, so a value that was never filled in is not
    // mistaken for a real 0.
    QCOMPARE(person.id, -99999);
    QCOMPARE(person.reserved, -99999);
    QCOMPARE(person.occurrence_count, -99999);
    QVERIFY(TempLibMainWidget::firstFace(person).isEmpty());
    person.faces["YXA-0002"] = { "b.jpg" };
    person.faces["YXA-0001"] = { "a.jpg", "c.jpg" };
    QString uid;
    // The lists go in with YXA-0002 first, yet the face of YXA-0001 is returned: the lowest server
    // uid decides, not the order of insertion, and then the first path in its list.
    QCOMPARE(TempLibMainWidget::firstFace(person, &uid), QStringLiteral("a.jpg"));
    QCOMPARE(uid, QStringLiteral("YXA-0001"));
}

void TestTempLibPage::pageAndSize_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("sentPage");
    QTest::addColumn<int>("sentSize");
    // Pages count from 1, and anything lower is sent as page 1.
    QTest::newRow("page 0") << 0 << 20 << 1 << 20;
    QTest::newRow("page -3") << -3 << 20 << 1 << 20;
    // A size of 5 is not accepted and goes out as 50, while 10 is sent unchanged.
    QTest::newRow("size 5") << 1 << 5 << 1 << 50;
    QTest::newRow("size 10") << 1 << 10 << 1 << 10;
}

void TestTempLibPage::pageAndSize()
{
    QFETCH(int, page);
    QFETCH(int, size);
    TempLibMainWidget widget;
    widget.slotGoToPage(page, size);
    const QJsonObject fields = lastFields("OstrelGetTemporaryGroupInfoRequestMessage");
    // QTEST compares with the named column of the current data row.
    QTEST(fields.value("page_num").toInt(), "sentPage");
    QTEST(fields.value("page_size").toInt(), "sentSize");
}

void TestTempLibPage::rowsAndCards()
{
    TempLibMainWidget page;
    page.show();
    page.slotGoToPage(1, 20);
    QCOMPARE(page.table()->rowCount(), 6);
    QCOMPARE(page.autoAddLabel()->text(), QStringLiteral("TK_Use"));
    QVERIFY(page.autoAddSwitch()->isToggled());
    // A card for each of the six rows, in the table's order; 101 and 104 on
    // YXA-0001 and 106 on YXA-0002 show their faces, 102, 103 and 105 have
    // none that can be fetched.
    QVERIFY(waitCards(page, 6, 3));
    QCOMPARE(page.flowView()->count(), page.table()->rowCount());
    QStringList names;
    QStringList pictured;
    QList<Piclab *> cards = page.cards();
    // cards() is not relied on for the order; the position in the flow view is what the user sees
    // and what has to match the table.
    std::sort(cards.begin(), cards.end(), [&page](Piclab *a, Piclab *b) {
        return page.flowView()->indexOf(a) < page.flowView()->indexOf(b);
    });
    for (int row = 0; row < page.table()->rowCount(); ++row) {
        Piclab *card = cards.at(row);
        // The row key is the person's id as text, the same key that slotOperatorButtonClicked()
        // receives.
        QCOMPARE(QString::number(page.personOfCard(card).id), page.table()->rowKey(row));
        names << card->getFirstLabelText();
        QCOMPARE(card->size(), QSize(144, 200));
        QVERIFY(!card->snapCountText().isEmpty());
        if (card->hasPicture()) {
            pictured << card->getFirstLabelText();
            QVERIFY(card->getPicPath().startsWith(KPTClientAIManager::getLocalPicDir()));
        }
    }
    QCOMPARE(names.size(), 6);
    QCOMPARE(pictured, QStringList({ "Stranger_1", "Stranger_4", "Stranger_6" }));
    // The "../../x.jpg" stranger is listed but wrote nothing outside the folder.
    QCOMPARE(page.table()->findRowByKey(QStringLiteral("105")) >= 0, true);
    // This is where "../../x.jpg" would land if it were simply appended to the picture folder.
    const QDir outside(QDir(KPTClientAIManager::getLocalPicDir()).absoluteFilePath(QStringLiteral("../..")));
    QVERIFY(!QFile::exists(outside.absoluteFilePath(QStringLiteral("x.jpg"))));

    // Device column: known names, the unknown uid itself, in order.
    const int row = page.table()->findRowByKey(QStringLiteral("104"));
    const QString devices = page.table()->getItemText(row, 2);
    const QStringList parts = devices.split(QLatin1Char(','));
    // The cell joins one name per channel with commas, so three parts mean that the unknown
    // channel was not dropped.
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(1), QStringLiteral("CH-UNKNOWN-9"));
    QCOMPARE(parts.at(0), QString::fromStdString(
                              KptClient::getInstance()->getChannelByUid("DEV00001_001")->get_channel_name()));

    // A second result for a carded person adds nothing.
    const int before = page.cards().size();
    page.addPicCard(page.persons().first());
    QCOMPARE(page.cards().size(), before);
}

void TestTempLibPage::searchButtonAsksForAiSearch()
{
    TempLibMainWidget page;
    page.show();
    page.slotGoToPage(1, 20);
    QVERIFY(waitCards(page));
    QList<QPair<int, ParamMap>> asked;
    // Collects the requests instead of opening another page, since no main window is there to
    // answer them.
    connect(&page, &BaseWidget::gotoFunctionCard, this,
        [&asked](FunctionWidget id, ParamMap params) { asked.append(qMakePair(int(id), params)); });
    Piclab *card = picturedCard(page);
    QVERIFY(card);
    // Sends the card's own signal, in place of a click on its search button.
    emit card->signalSearch();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first, int(AISearch));
    // The search gets the path of the local copy, not the path on the server.
    QCOMPARE(asked.first().second, ParamMap({ { QStringLiteral("url"), card->getPicPath() } }));
}

void TestTempLibPage::rowAddOpensEditor()
{
    TempLibMainWidget page;
    page.show();
    page.slotGoToPage(1, 20);
    QVERIFY(waitCards(page));
    // The editor has to stay closed here, because there is no picture to register.
    page.slotOperatorButtonClicked(OperatorAdd, QStringLiteral("102")); // no face
    QVERIFY(!page.personEditor()->isVisible());
    page.slotOperatorButtonClicked(OperatorAdd, QStringLiteral("101"));
    QTRY_VERIFY(page.personEditor()->isVisible());
    QVERIFY(page.personEditor()->isAddMode());
    QCOMPARE(page.personEditor()->findChild<QLineEdit *>("nameLineEdit")->text(), QStringLiteral("Stranger_1"));
    // The editor works on the downloaded copy, so its path is the server path translated into the
    // local folder.
    QCOMPARE(page.personEditor()->picturePath(), KPTClientAIManager::getLocalPicPath("strangers/101.jpg"));
}

void TestTempLibPage::filterKinds_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("occurs");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("threshold");
    // Without a time range the query is sent as kind 1, and with one as kind 2.
    QTest::newRow("channels, no time") << QString() << 2 << 1 << 2;
    QTest::newRow("time range") << QStringLiteral("2026-12-01 00:00:00") << 0 << 2 << 0;
    // A negative count is raised to 0 before it is sent.
    QTest::newRow("threshold -1") << QString() << -1 << 1 << 0;
}

void TestTempLibPage::filterKinds()
{
    QFETCH(QString, start);
    QFETCH(int, occurs);
    TempLibMainWidget page;
    TempLibFilterParam filter;
    filter.channelUids = { "DEV00001_001" };
    filter.occurs = occurs;
    filter.startTime = start;
    // The end is set only together with a start, so a row has either a whole range or none.
    filter.endTime = start.isEmpty() ? QString() : QStringLiteral("2026-12-31 00:00:00");
    page.slotStartFilterSearch(filter);
    const QJsonObject retrieval = lastFields("OstrelGetTemporaryGroupInfoRequestMessage").value("retrieval").toObject();
    QTEST(retrieval.value("query_kind").toInt(), "kind");
    QTEST(retrieval.value("threshold").toInt(), "threshold");
    // The channels are sent with both kinds of query.
    QCOMPARE(retrieval.value("channel_uids").toArray(), QJsonArray({ "DEV00001_001" }));
}

void TestTempLibPage::setButtonFollowsPrivilege()
{
    TempLibMainWidget page;
    page.show();
    page.slotGoToPage(1, 20);
    QVERIFY(page.findChild<QPushButton *>("pushButtonTempLibSet")->isVisible());
    // From here on the platform answers this class with the given text, in which group 1 has the
    // privilege 11.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetArchiveGroupRequestMessage", "--with",
        "{\"archive_groups\":[{\"id\":1,\"archive_group_privilege\":11}]}" }));
    // The privilege is read again with each load, so the button changes without a new page.
    page.slotGoToPage(1, 20);
    QVERIFY(!page.findChild<QPushButton *>("pushButtonTempLibSet")->isVisible());
}

void TestTempLibPage::failedSwitchGoesBack()
{
    TempLibMainWidget page;
    page.slotGoToPage(1, 20);
    QVERIFY(page.autoAddSwitch()->isToggled());
    // Set only after the first load, so the page begins with the switch on and just the change is
    // refused.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelSetTemporaryGroupInfoRequestMessage", "--code", "-6047" }));
    page.autoAddSwitch()->setToggled(false);
    // Checked without waiting: the request, its refusal and the return of the switch all happen
    // inside setToggled().
    QVERIFY(page.autoAddSwitch()->isToggled());
    QCOMPARE(page.autoAddLabel()->text(), QStringLiteral("TK_Use"));
}

void TestTempLibPage::autoAddOff()
{
    TempLibMainWidget page;
    page.show();
    page.slotGoToPage(1, 20);
    const int before = m_platform->journalOf("OstrelSetTemporaryGroupInfoRequestMessage").size();
    page.autoAddSwitch()->setToggled(false);
    // Exactly one request, so switching off does not send the setting a second time.
    QCOMPARE(m_platform->journalOf("OstrelSetTemporaryGroupInfoRequestMessage").size(), before + 1);
    QCOMPARE(lastFields("OstrelSetTemporaryGroupInfoRequestMessage").value("enabled").toInt(), 0);
    QCOMPARE(page.table()->rowCount(), 0);
    QVERIFY(page.cards().isEmpty());
    QCOMPARE(page.autoAddLabel()->text(), QStringLiteral("TK_NoUse"));
    // The name is passed as the message too, so a failure tells which button is still enabled.
    for (const char *name : { "pushButtonBatchEnroll", "pushButtonTempLibSet", "pushButtonFilter", "listPushButton",
             "marginPushButton" })
        QVERIFY2(!page.findChild<QPushButton *>(name)->isEnabled(), name);
}

// As written, a timer tick handled while a load let events through started
// a second load that deleted the cards the first was filling.
void TestTempLibPage::tickDuringLoadIsDeferred()
{
    TempLibMainWidget page;
    page.show();
    bool ticked = false;
    int loadsDuringTick = 0;
    // The first event the load lets through asks for another load.
    QTimer::singleShot(0, &page, [&] {
        ticked = page.isLoading();
        const int loads = page.loadCount();
        // Stands for the tick of the refresh timer. Counting around the call shows whether it
        // started a load of its own.
        page.slot_refreshUI();
        loadsDuringTick = page.loadCount() - loads;
    });
    page.slotGoToPage(1, 20);
    // Shows that the tick really came during the load; otherwise the checks below would pass
    // without testing anything.
    QVERIFY(ticked);
    QCOMPARE(loadsDuringTick, 0);
    const int afterFirst = page.loadCount();
    // The tick is put off, not lost: one more load follows once the first has ended.
    QTRY_COMPARE(page.loadCount(), afterFirst + 1);
    QVERIFY(waitCards(page));
}

// As written, nothing enabled the paging again when the last person of a
// page queued no download.
void TestTempLibPage::pagingBackWithFacelessLast()
{
    TempLibMainWidget page;
    page.show();
    TempLibFilterParam filter; // 101, 102 and 103: the last has no server uid
    filter.startTime = QStringLiteral("2026-12-01 00:00:00");
    filter.endTime = QStringLiteral("2026-12-03 23:59:59");
    page.slotStartFilterSearch(filter);
    QCOMPARE(page.table()->rowCount(), 3);
    auto *pageSize = page.pageTool()->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"));
    // The page size box is locked while the page loads, so its return shows that paging is
    // possible again.
    QTRY_VERIFY_WITH_TIMEOUT(pageSize->isEnabled(), 20000);
    // Only 101 has a face that can be fetched; 102 and 103 get cards without a picture.
    QVERIFY(waitCards(page, 3, 1));
}

void TestTempLibPage::cardAddAndFilterToggle()
{
    TempLibMainWidget page;
    page.show();
    page.slotGoToPage(1, 20);
    QVERIFY(waitCards(page));
    Piclab *card = picturedCard(page);
    QVERIFY(card);
    emit card->signalTopAdd();
    QTRY_VERIFY(page.personEditor()->isVisible());
    QCOMPARE(page.personEditor()->picturePath(), card->getPicPath());
    // The editor is closed before the filter button is tried.
    page.personEditor()->hide();
    auto *filterButton = page.findChild<QPushButton *>(QStringLiteral("pushButtonFilter"));
    // The same button opens the filter window and closes it again.
    filterButton->click();
    QVERIFY(page.filterPopup()->isVisible());
    filterButton->click();
    QVERIFY(!page.filterPopup()->isVisible());
}

void TestTempLibPage::unknownServerTipsOthersArrive()
{
    // Adds a stranger whose face lies on a server the client does not know. It stays in the
    // library for the tests that follow.
    QVERIFY(m_platform->control({ "strangers", "--count", "1", "--server-uid", "YXA-9999" }));
    TempLibMainWidget page;
    page.show();
    // A size of 50 puts the new stranger on the same page as the fixture's, so one load meets both
    // cases.
    page.slotGoToPage(1, 50);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ConnectYXAFaile! YXA-9999"));
    // The stranger on the unknown server has no local copy, so its card has to be there without a
    // picture.
    QVERIFY(waitCards(page));
}

void TestTempLibPage::numbering()
{
    QVERIFY(m_platform->control({ "strangers", "--count", "60" }));
    TempLibMainWidget page;
    page.slotGoToPage(3, 20);
    // The numbers run on across pages: two pages of 20 come before, so row 0 shows 41 and row 1
    // shows 42. The 60 strangers added above make sure the third page has these rows.
    QCOMPARE(page.table()->getItemText(1, 0), QStringLiteral("42"));
}

// A reload whose pictures are already in the picture folder builds every
// card during the load, without a transfer.
void TestTempLibPage::reloadUsesLocalCopies()
{
    TempLibMainWidget page;
    page.show();
    page.slotGoToPage(1, 20);
    QVERIFY(waitCards(page));
    const int carded = page.cards().size();
    const int downloads = m_platform->journalOf("KPT_downloadFileOpen").size();
    // A ticked card before the reload.
    Piclab *ticked = page.cards().first();
    QVERIFY(ticked->formCheckBox());
    // The tick has to be gone after the reload, although the card itself is used again.
    ticked->formCheckBox()->setChecked(true);
    // Remembers which card belonged to which person, to compare the objects after the reload.
    QMap<int, Piclab *> before;
    for (Piclab *card : page.cards())
        before.insert(page.personOfCard(card).id, card);
    page.slotGoToPage(1, 20);
    // Checked straight after the call, with no waiting in between, so the cards must have been
    // made during the load.
    QCOMPARE(page.cards().size(), carded);
    QCOMPARE(page.pendingDownloads(), 0);
    auto *pageSize = page.pageTool()->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"));
    QVERIFY(pageSize->isEnabled());
    QVERIFY(waitCards(page));
    QCOMPARE(m_platform->journalOf("KPT_downloadFileOpen").size(), downloads);
    // Each person's card comes back as a new one would be: shown in the
    // view with its name and count, unticked.
    QCOMPARE(page.flowView()->count(), carded);
    for (Piclab *card : page.cards()) {
        const ST_TempGroupPerson person = page.personOfCard(card);
        // Compares pointers: the reload has to reuse the same card object for the same person.
        QCOMPARE(card, before.value(person.id));
        QVERIFY(card->isVisibleTo(&page));
        QVERIFY(!card->isChecked());
        QCOMPARE(card->getFirstLabelText(), QString::fromStdString(person.name));
    }
    // A load that cards nobody drops them all.
    QList<QPointer<Piclab>> kept;
    for (Piclab *card : page.cards())
        kept << card;
    // With auto-add off the load lists nobody, so no card is taken over.
    setAutoAdd(0);
    page.slotGoToPage(1, 20);
    QCOMPARE(page.flowView()->count(), 0);
    // Waits because the cards may be destroyed only once the event loop runs again.
    QTRY_VERIFY(std::all_of(kept.begin(), kept.end(), [](const QPointer<Piclab> &card) { return card.isNull(); }));
}

// The face library page finds this page through the registry and starts it
// by name.
void TestTempLibPage::registeredForTheFaceLibraryPage()
{
    // Has to come first, since the registry can only create pages that were registered.
    registerFaceLibrary();
    QWidget host;
    QWidget *made = NeighbourRegistry::createNeighbour(QLatin1String(NeighbourRegistry::TempLibPage), &host);
    // The registry returns a plain QWidget; the cast gives null if it made another type or nothing
    // at all.
    auto *page = qobject_cast<TempLibMainWidget *>(made);
    QVERIFY(page);
    // A call by name finds only slots and invokable methods. If loadTempLib were renamed, the
    // build would still pass and only this check would fail.
    QVERIFY(QMetaObject::invokeMethod(page, "loadTempLib"));
    // Starting the page by name has to begin the regular refresh as well as the first load.
    QVERIFY(page->refreshTimer()->isActive());
    QVERIFY(page->table()->rowCount() > 0);
}

CORVANE_TEST_MAIN(TestTempLibPage)
#include "tst_templibpage.moc"
