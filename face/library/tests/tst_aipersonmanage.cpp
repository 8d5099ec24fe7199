#include "AIPersonManage.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "FaceFileChooser.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "LibTreeView.h"
#include "NeighbourRegistry.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Stand-ins of the import and export neighbours: they record what the page
// hands them and send what the real ones would.
class ImportMenuStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void ImportFile(QString path);
    void refreshTree();
};

// Does no import: it keeps the path and counts the starts, and the tests emit progress, summary
// and result in the order they need.
class ImportTaskStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Set by the factory in initTestCase from the first argument the page passes.
    QString path;
    int starts = 0;
public slots:
    void start() { ++starts; }
signals:
    void progress(int total, int failed, int succeeded);
    void importSummary(int added, int refused, QString refusal);
    void importResult(QString resultPath);
    void refreshTree();
};

class ExportStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Maps a library id, written as a string, to its full path, as last handed over by the page.
    QVariantMap libraries;
public slots:
    void setLibraries(const QVariantMap &given) { libraries = given; }
signals:
    void exportSuccess();
};

class TempLibStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Counts the page's requests to load, so that a test can tell one load from two.
    int loads = 0;
public slots:
    void loadTempLib() { ++loads; }
signals:
    void gotoFunctionCard(FunctionWidget id, ParamMap params);
};

// Each factory stores the widget it made last. The parent passed to the factory owns the widget,
// so a pointer is good only while that parent lives.
ImportTaskStandIn *g_task = nullptr;
ExportStandIn *g_export = nullptr;
ImportMenuStandIn *g_menu = nullptr;
TempLibStandIn *g_tempLib = nullptr;

// A missing entry or field gives an empty object, whose values read as 0 or an empty string.
QJsonObject fieldsOf(const QJsonValue &entry)
{
    return entry.toObject().value("fields").toObject();
}

// A value that is not an array gives an empty list.
QList<int> intsOf(const QJsonValue &value)
{
    QList<int> ints;
    for (const QJsonValue &v : value.toArray())
        ints << v.toInt();
    return ints;
}

} // namespace

// The face library page against the demo platform (admin: mask 15 on every
// library unless a test says otherwise).
class TestAIPersonManage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order of their declaration. It calls a _data slot to
    // fill the table of the test it is named after, and init and cleanup surround every single
    // row.
    void initTestCase();
    void init();
    void cleanup();
    void paging_data();
    void paging();
    void rows();
    void masks_data();
    void masks();
    void cardObeysDeleteBit();
    void cardsShowEveryPersonOfTheTable();
    void deleteTickedPersons();
    void refusedDeleteKeepsPage();
    void failedQueryKeepsPagingBar();
    void filterFollowsLibraries();
    void temporaryLibraryEntry();
    void libraryDeletes();
    void upkeepExtendsFullStrategies();
    void importRoad();
    void importResultSaving_data();
    void importResultSaving();
    void importClosing_data();
    void importClosing();
    void exportHandsLibraryPaths();
    void librarianListsOnlyWhatHeMay();

private:
    // Shows the page and runs its after-show load now, so that a late one
    // cannot land in the middle of a test on a loaded machine.
    void showPage()
    {
        m_page->show();
        m_page->slotTimeout();
    }
    // Clicks a library in the tree, loading the tree first if needed.
    void choose(int libId);
    int addPerson(int groupId, const QString &name);
    int addStrategy(int recognitionType, const QMap<QString, QList<int>> &channels);
    // Returns the requests of one class that came in after init took its count: with a baseline of
    // 3 and 5 entries, those at 3 and 4. A class without a baseline counts from 0 and returns its
    // whole journal.
    QJsonArray journal(const char *className) const
    {
        const QJsonArray all = m_platform->journalOf(className);
        QJsonArray fresh;
        for (int i = m_baseline.value(className); i < all.size(); ++i)
            fresh.append(all.at(i));
        return fresh;
    }

    std::unique_ptr<PlatformHarness> m_platform;
    // Journal length per message class, taken after login and before the page exists.
    QHash<QString, int> m_baseline;
    AIPersonManage *m_page = nullptr;
    // Shared by all tests of the run, so a file left here by one test is still there for the next.
    QTemporaryDir m_dir;
};

void TestAIPersonManage::initTestCase()
{
    initCorvaneResources();
    // Gives QSettings a store of its own, which init can clear without touching other programs'
    // settings.
    QCoreApplication::setOrganizationName(QStringLiteral("corvane-test-aipersonmanage"));
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::PersonImportMenu,
        [](QWidget *parent, const QVariantList &) -> QWidget * { return g_menu = new ImportMenuStandIn(parent); });
    // The path arrives as argument 0; without arguments value(0) is invalid and the path stays
    // empty.
    NeighbourRegistry::registerNeighbour(
        NeighbourRegistry::PersonImportTask, [](QWidget *parent, const QVariantList &args) -> QWidget * {
            g_task = new ImportTaskStandIn(parent);
            g_task->path = args.value(0).toString();
            return g_task;
        });
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::PersonExportDialog,
        [](QWidget *parent, const QVariantList &) -> QWidget * { return g_export = new ExportStandIn(parent); });
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::TempLibPage,
        [](QWidget *parent, const QVariantList &) -> QWidget * { return g_tempLib = new TempLibStandIn(parent); });
}

void TestAIPersonManage::init()
{
    // Settings kept by an earlier test or run would otherwise reach the new page.
    QSettings().clear();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_baseline.clear();
    // Taken after login, so only what the page and the test send counts as new. A test on another
    // message class that relies on journal() should add its name here.
    for (const char *name : { "OstrelGetPersonRequestMessage", "OstrelDelPersonRequestMessage",
             "OstrelDelPersonGroupRequestMessage", "OstrelSetFaceCompareParamRequestMessage" })
        m_baseline.insert(name, m_platform->journalOf(name).size());
    m_page = new AIPersonManage;
    m_page->resize(1200, 800);
}

// The page goes before the platform, so it is never alive without one.
void TestAIPersonManage::cleanup()
{
    delete m_page;
    m_page = nullptr;
    // Choosers set by the tests may hold references to their local variables, which are gone once
    // the test has returned.
    FaceFileChooser::setChooser(nullptr);
    forgetToasts();
    m_platform.reset();
}

// An empty getLibPath(1, 1) is taken to mean that the tree is not loaded yet. QFAIL returns from
// this helper only: the test is marked as failed, but its next lines still run.
void TestAIPersonManage::choose(int libId)
{
    if (m_page->libTree()->getLibPath(1, 1).isEmpty())
        m_page->libTree()->initLibTree();
    for (const Node &node : KPTClientAIManager::getInstance()->getPersonGroupNodes()) {
        if (node.id == libId) {
            m_page->libTree()->treeItemClicked(node);
            return;
        }
    }
    QFAIL("no such library");
}

// Adds straight through the manager, past the page, so the page shows the person only after its
// next load. Returns the new id, or -1 when the platform refuses.
int TestAIPersonManage::addPerson(int groupId, const QString &name)
{
    OstrelPerson person;
    person.set_name(name.toStdString());
    person.set_person_group_id(groupId);
    person.set_person_type_id(1);
    person.set_sex(1);
    OstrelAddPersonRequestMessage request;
    request.setPerson(person);
    OstrelAddPersonResponseMessage response;
    return KPTClientAIManager::getInstance()->addPerson(request, response) ? response.id : -1;
}

// Each channel is given the list of library ids to compare against. Returns the strategy's id, or
// -1 on failure.
int TestAIPersonManage::addStrategy(int recognitionType, const QMap<QString, QList<int>> &channels)
{
    OstrelArchiveCompareParam param;
    param.strategy.set_strategy_type(1);
    param.strategy.set_recognition_type(recognitionType);
    for (auto it = channels.begin(); it != channels.end(); ++it)
        param.channel_groups[it.key().toStdString()] = std::vector<int>(it.value().begin(), it.value().end());
    OstrelAddFaceCompareParamRequestMessage request;
    request.setFaceCompareParam(param);
    int id = -1;
    return KPTClientDeviceParamManager::getInstance()->newFaceCompareParam(request, id) ? id : -1;
}

// The two left columns go in, the two right ones must be sent. Page 0 is raised to 1 and size 5 is
// replaced by 50, while page 2 is kept. The -1 row stands for a call with library ids and no
// paging.
void TestAIPersonManage::paging_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("sentPage");
    QTest::addColumn<int>("sentSize");
    QTest::newRow("page 0") << 0 << 100 << 1 << 50;
    QTest::newRow("size 5") << 2 << 5 << 2 << 50;
    QTest::newRow("ids alone") << -1 << -1 << 1 << 10;
}

void TestAIPersonManage::paging()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(int, sentPage);
    QFETCH(int, sentSize);
    // A negative page picks slotGetPerson, whose defaults are page 1 with 10 rows.
    if (page < 0)
        m_page->slotGetPerson({ 2 });
    else
        m_page->slotGoToPage(page, size);
    // Looks at the last request, as the page may have sent others before it.
    const QJsonArray sent = journal("OstrelGetPersonRequestMessage");
    QVERIFY(!sent.isEmpty());
    const QJsonObject fields = fieldsOf(sent.last());
    QCOMPARE(fields.value("page_num").toInt(), sentPage);
    QCOMPARE(fields.value("page_size").toInt(), sentSize);
}

// Checks the table's cells without a query, on four persons made up here. 20 * 2 + 1 is the number
// of the first row on page 3 at 20 rows a page, so the rows count from 41 to 44.
void TestAIPersonManage::rows()
{
    std::vector<OstrelPerson> persons(4);
    persons[0].set_id(7);
    persons[0].set_birthday("1990-05-06 12:30:00");
    persons[0].set_sex(0);
    persons[0].set_person_group_id(4);
    persons[0].set_person_type_id(1);
    persons[1].set_sex(3);
    persons[1].set_person_type_id(999);
    persons[2].set_sex(1);
    persons[3].set_sex(2);
    // Must be set before the call that logs it; the test also fails if the message never comes,
    // which proves the unknown type 999 was noticed.
    QTest::ignoreMessage(QtDebugMsg, "invalide  type id 999");
    choose(2); // loads the tree's libraries
    const QList<ZqTableDataList> rows = AIPersonManage::organizeTableData(persons, 20 * 2 + 1, m_page->libTree());
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0][0].text, QString("41"));
    QCOMPARE(rows[0][0].key, QString("7"));
    QVERIFY(rows[0][0].checkable);
    // The time is cut off and only the date is shown.
    QCOMPARE(rows[0][3].text, QString("1990-05-06"));
    // Sex 0 and 3 leave the cell empty; only 1 and 2 have a text.
    QCOMPARE(rows[0][2].text, QString());
    QCOMPARE(rows[1][2].text, QString());
    QCOMPARE(rows[2][2].text, QString("TK_masculine"));
    QCOMPARE(rows[3][2].text, QString("TK_feminine"));
    // The path runs from the root library down to group 4.
    QCOMPARE(rows[0][6].text, QString("Face libraries/Staff/Office"));
    QVERIFY(!rows[0][5].text.isEmpty());
    QCOMPARE(rows[1][5].text, QString());
    QCOMPARE(rows[3][0].text, QString("44"));
}

// The mask adds up rights: 8 is viewing, 2 deleting, and 1 and 4 together are editing and adding,
// so 15 is all of them. The last column is what operatorSet must return.
void TestAIPersonManage::masks_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<int>("operators");
    const QStringList changing = { "enterPushButton", "deletePushButton", "pushButtonAddLib", "pushButtonDeleteLib",
        "pushButtonEditLib", "importPushButton" };
    const QStringList viewing = { "exportPushButton", "pushButtonSearch", "listPushButton", "marginPushButton" };
    // Import adds persons: it follows the add bit, never the view bit alone.
    QTest::newRow("view only") << 8 << viewing << changing << 0;
    QTest::newRow("no bit") << 0 << QStringList() << changing + viewing << 0;
    QTest::newRow("all") << 15 << changing + viewing << QStringList() << 6;
    // 5 is 1 + 4. The add-library button and the viewing buttons are in neither list, so this row
    // says nothing about them.
    QTest::newRow("edit and add") << 5 << QStringList({ "enterPushButton", "pushButtonEditLib", "importPushButton" })
                                  << QStringList({ "deletePushButton", "pushButtonDeleteLib" }) << 2;
}

void TestAIPersonManage::masks()
{
    QFETCH(int, mask);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(int, operators);
    // isVisible() is false for any child of a hidden window, so the page has to be on screen
    // before the buttons are checked.
    showPage();
    // A library without bits before, so that "all" shows everything coming
    // back.
    m_page->updateOperatorButtons(0);
    m_page->updateOperatorButtons(mask);
    for (const QString &name : shown)
        QVERIFY2(m_page->button(qPrintable(name))->isVisible(), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!m_page->button(qPrintable(name))->isVisible(), qPrintable(name));
    // This button stays hidden under every mask of the table.
    QVERIFY(!m_page->button("copyPushButton")->isVisible());
    QCOMPARE(m_page->operatorSet(), operators);
}

// Without the delete right a card must neither show its delete button nor act on a delete signal.
void TestAIPersonManage::cardObeysDeleteBit()
{
    showPage();
    choose(2);
    QVERIFY(m_page->personTable()->rowCount() > 0);
    // The first person of the page, as its download would hand it.
    PersonFaceInfo info;
    // Ticking the row is how the test learns the person's id: the key of a checked row is the
    // person's id as text.
    m_page->personTable()->tableWidget()->item(0, 0)->setCheckState(Qt::Checked);
    info.personId = m_page->personTable()->getCheckedRowKeys().value(0).toInt();
    // 1 + 4 + 8 = 13, everything but the delete bit 2.
    m_page->updateOperatorButtons(1 | 4 | 8);
    info.groupId = 2;
    info.faceUrl = "register/none.jpg";
    m_page->slotAddWidget(info);
    m_page->slotAddWidget(info); // a second answer for the same person
    QCOMPARE(m_page->cards().size(), 1);
    Piclab *card = m_page->cards().first();
    card->show();
    QEvent enter(QEvent::Enter);
    // Sent by hand in place of a real mouse, so the result does not depend on where the pointer
    // is.
    QCoreApplication::sendEvent(card, &enter);
    QVERIFY(!card->delButton()->isVisible());
    // Skips the hidden button and emits its signal directly: the page itself has to refuse,
    // without opening the confirmation.
    emit card->signalDelete();
    QVERIFY(!m_page->confirmDialog()->isVisible());
}

// Visitors holds three persons, one of them without a face picture: the
// card view shows the table's three persons, and the faces arrive on the
// cards of their own persons.
void TestAIPersonManage::cardsShowEveryPersonOfTheTable()
{
    showPage();
    choose(3);
    QTableWidget *table = m_page->personTable()->tableWidget();
    QCOMPARE(table->rowCount(), 3);
    QStringList rowNames;
    for (int row = 0; row < table->rowCount(); ++row)
        rowNames << table->item(row, 1)->text();
    m_page->button("marginPushButton")->click();
    QCOMPARE(m_page->modeStack()->currentIndex(), 0);
    const QList<Piclab *> cards = m_page->cards();
    // All three cards must be there right after the click, before their pictures have been waited
    // for.
    QCOMPARE(cards.size(), 3);
    QStringList cardNames;
    for (const Piclab *card : cards)
        cardNames << card->getFirstLabelText();
    // Cards and rows may come in different orders, so both lists are sorted and only the names are
    // compared.
    cardNames.sort();
    rowNames.sort();
    QCOMPARE(cardNames, rowNames);
    // The faces come: the faceless person's card keeps its empty picture.
    QTRY_COMPARE(std::count_if(cards.cbegin(), cards.cend(), [](const Piclab *card) { return card->hasPicture(); }),
        2);
    // Ties each picture to its person: a face on the wrong card would pass the count above but
    // fail here.
    for (const Piclab *card : cards)
        QCOMPARE(card->hasPicture(), card->getFirstLabelText() != QStringLiteral("Felix Moreau"));
    // Back to the list: the same three.
    m_page->button("listPushButton")->click();
    QCOMPARE(table->rowCount(), 3);
}

void TestAIPersonManage::deleteTickedPersons()
{
    // The persons are added before the library is opened, so its first load already contains them.
    const int first = addPerson(5, "Dee One");
    const int second = addPerson(5, "Dee Two");
    QVERIFY(first > 0 && second > 0);
    showPage();
    choose(5);
    QTableWidget *table = m_page->personTable()->tableWidget();
    // Exactly two rows: library 5 holds nobody else, so the ticks below cover just these persons.
    QCOMPARE(table->rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        table->item(row, 0)->setCheckState(Qt::Checked);
    // This only opens the confirmation; the request goes out when signalConfirmed is emitted
    // below.
    m_page->on_deletePushButton_clicked();
    QVERIFY(m_page->confirmDialog()->isVisible());
    QCOMPARE(m_page->confirmDialog()->findChild<QLabel *>("labelMessage")->text(), QString("TK_PersonDeleteConfim"));
    emit m_page->confirmDialog()->signalConfirmed();
    const QJsonArray sent = journal("OstrelDelPersonRequestMessage");
    // Both persons travel in one request, not in one each.
    QCOMPARE(sent.size(), 1);
    QList<int> ids = intsOf(fieldsOf(sent.first()).value("list_id"));
    // The order of the ids in the request is left open. The expected list relies on the second
    // person having the higher id.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, QList<int>({ first, second }));
    // QTRY_COMPARE keeps checking while the event loop runs, as the toast may not be up yet when
    // the slot returns.
    QTRY_COMPARE(toastText(), QString("TK_DeleteSuccess"));
    QCOMPARE(table->rowCount(), 0);
}

void TestAIPersonManage::refusedDeleteKeepsPage()
{
    showPage();
    choose(2);
    // Has the demo platform answer delete requests with this error code instead of carrying them
    // out.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelDelPersonRequestMessage", "--code", "-6047" }));
    // Counted after the library was opened, so any later load shows up as a difference.
    const int loads = journal("OstrelGetPersonRequestMessage").size();
    m_page->slotDeletePersonAndFace({ 1 });
    QTRY_VERIFY(toastText().startsWith("TK_personDeleteFailed:"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    // A refused delete changes nothing, so the page must not ask for its persons again.
    QCOMPARE(journal("OstrelGetPersonRequestMessage").size(), loads);
}

void TestAIPersonManage::failedQueryKeepsPagingBar()
{
    showPage();
    choose(2);
    const int total = m_page->pageTool()->getTotalCount();
    // Staff's total lies far from the three persons of Visitors, so a bar filled from the wrong
    // query is sure to differ.
    QVERIFY(total > 100);
    // Another query's figures in the manager, then a refused page load.
    m_page->slotGetPerson({ 3 });
    // Refuses a single request, the page load that follows.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetPersonRequestMessage", "--code", "-6048", "--times", "1" }));
    m_page->slotGoToPage(2, 50);
    QCOMPARE(m_page->pageTool()->getTotalCount(), total);
    QTRY_VERIFY(toastText().startsWith("TK_GetPersonFailed :"));
}

void TestAIPersonManage::filterFollowsLibraries()
{
    showPage();
    choose(2);
    OstrelGetPersonRequestMessage filter;
    filter.setPersonName("Bruno");
    m_page->slotStartFilterSearch(filter);
    // Choosing another library keeps the name of the filter and replaces the library ids, so the
    // next request asks for Bruno in library 3 alone.
    choose(3);
    const QJsonObject fields = fieldsOf(journal("OstrelGetPersonRequestMessage").last());
    QCOMPARE(fields.value("name").toString(), QString("Bruno"));
    QCOMPARE(intsOf(fields.value("person_group_ids")), QList<int>({ 3 }));
}

void TestAIPersonManage::temporaryLibraryEntry()
{
    showPage();
    QVERIFY(g_tempLib);
    // The node carries nothing but the id, so the page has to recognise the entry by kTempLibId.
    Node temporary;
    temporary.id = LibTreeView::kTempLibId;
    m_page->libTree()->treeItemClicked(temporary);
    QCOMPARE(m_page->libStack()->currentWidget(), m_page->tempLibPage());
    // One click, one load.
    QCOMPARE(g_tempLib->loads, 1);
    // An ordinary library must bring the person page back to the front.
    choose(2);
    QCOMPARE(m_page->libStack()->currentWidget()->objectName(), QString("pagePersonLib"));
}

// Three deletes in turn: a library used by a strategy, one that still holds persons, and an empty
// one. The first two must be stopped by the page itself.
void TestAIPersonManage::libraryDeletes()
{
    showPage();
    // Staff: a comparison strategy compares against it.
    m_page->slotDeleteLib(2, 1, "001001");
    QTRY_COMPARE(toastText(), QString("TK_GroupBusy"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    // Visitors holds a person that the filter hides from the page.
    choose(3);
    OstrelGetPersonRequestMessage filter;
    filter.setPersonName("nobody at all");
    m_page->slotStartFilterSearch(filter);
    // The filter empties the table while the library is not empty, so the row count is no proof
    // that it may be deleted.
    QCOMPARE(m_page->personTable()->rowCount(), 0);
    // Clears the last toast so that the next check cannot be met by an old one.
    forgetToasts();
    m_page->slotDeleteLib(3, 1, "001002");
    QTRY_COMPARE(toastText(), QString("TK_PersonBusy"));
    // Covers both refusals above: neither sent a delete to the platform.
    QVERIFY(journal("OstrelDelPersonGroupRequestMessage").isEmpty());
    // An empty library goes.
    int id = 0;
    QVERIFY(KPTClientAIManager::getInstance()->autoCreatePersonGroup(1, "Empty", "", id));
    // The library was made through the manager, so the page has to reload its list before it can
    // delete it.
    m_page->slotRefreshList();
    forgetToasts();
    m_page->slotDeleteLib(id, 1, QString());
    QCOMPARE(journal("OstrelDelPersonGroupRequestMessage").size(), 1);
    QTRY_COMPARE(toastText(), QString("TK_DeleteSuccess"));
}

// Once a library is added, strategies that listed all known libraries must get the new one too,
// and the rest must stay as they are. The strategies below differ from a full one in one respect
// each.
void TestAIPersonManage::upkeepExtendsFullStrategies()
{
    // Libraries known now: 1 to 5.
    const QList<int> known = { 1, 2, 3, 4, 5 };
    const int full = addStrategy(1, { { "DEV00014_001", known } });
    const int three = addStrategy(1, { { "DEV00015_001", { 1, 2, 3 } } });
    const int recognition3 = addStrategy(3, { { "DEV00005_001", known } });
    const int firstOnChannel = addStrategy(1, { { "DEV00005_002", known } });
    // Second on the same channel: only the first strategy there may be extended.
    const int secondOnChannel = addStrategy(1, { { "DEV00005_002", known } });
    const int twoChannels = addStrategy(2, { { "DEV00005_003", known }, { "DEV00005_004", known } });
    // Has five ids like a full list, but 98 and 99 are no known libraries, so comparing sizes
    // alone would wrongly extend it.
    const int others = addStrategy(1, { { "DEV00005_005", { 1, 2, 3, 98, 99 } } });
    for (int id : { full, three, recognition3, firstOnChannel, secondOnChannel, twoChannels, others })
        QVERIFY(id > 0);

    int added = 0;
    QVERIFY(KPTClientAIManager::getInstance()->autoCreatePersonGroup(1, "Sixth", "", added));
    // Opening the add-library entry is what starts the upkeep here; the sixth library already
    // exists by then.
    m_page->slotShowAddLib();
    // Kept in the manager's order, since the lists sent are compared element by element.
    QList<int> all;
    for (const Node &node : KPTClientAIManager::getInstance()->getPersonGroupNodes())
        all << node.id;
    QVERIFY(all.contains(added));

    QMap<QString, QPair<int, QList<int>>> sent; // channel -> (strategy, ids)
    for (const QJsonValue &entry : journal("OstrelSetFaceCompareParamRequestMessage")) {
        const QJsonObject param = fieldsOf(entry).value("face_compare_param").toObject();
        const QJsonObject groups = param.value("channel_groups").toObject();
        // Each request names a single channel, so the strategy with two channels takes two
        // requests.
        QCOMPARE(groups.size(), 1);
        QVERIFY2(!sent.contains(groups.begin().key()), "one request a channel");
        sent.insert(groups.begin().key(), { param.value("id").toInt(), intsOf(groups.begin().value()) });
    }
    // QMap sorts its keys, so the order in which the requests were sent does not matter. The
    // missing channels belong to the strategies that list three libraries, use recognition type 3,
    // or hold unknown ids.
    QCOMPARE(sent.keys(), QStringList({ "DEV00005_002", "DEV00005_003", "DEV00005_004", "DEV00014_001" }));
    QCOMPARE(sent.value("DEV00014_001").second, all);
    QCOMPARE(sent.value("DEV00005_002").first, firstOnChannel);

    // The platform merges per channel: both channels list all six.
    OstrelGetFaceCompareParamRequestMessage request;
    request.param_type = 1;
    OstrelGetFaceCompareParamResponseMessage response;
    QVERIFY(KPTClientDeviceParamManager::getInstance()->getFaceCompareParam(request, response));
    for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam()) {
        // Only the strategy with two channels is of interest: the second request must not have
        // undone the first.
        if (param.id != twoChannels)
            continue;
        QCOMPARE(int(param.channel_groups.size()), 2);
        for (const auto &entry : param.channel_groups)
            QCOMPARE(QList<int>(entry.second.begin(), entry.second.end()), all);
    }
}

void TestAIPersonManage::importRoad()
{
    showPage();
    choose(2);
    QVERIFY(m_page->button("importPushButton")->isVisible());
    QVERIFY(g_menu);
    emit g_menu->ImportFile("C:\\data\\persons.xlsx");
    QVERIFY(g_task);
    // The page turns backslashes into forward slashes before it passes the path on.
    QCOMPARE(g_task->path, QString("C:/data/persons.xlsx"));
    QCOMPARE(g_task->starts, 1);
    // The first progress report creates the dialog; the second must reuse it.
    emit g_task->progress(10, 1, 2);
    DevProgressDialog *dialog = m_page->importProgress();
    QVERIFY(dialog);
    emit g_task->progress(10, 1, 5);
    QCOMPARE(m_page->importProgress(), dialog);
    // Failed and succeeded both count as done: 1 + 5 = 6 of 10.
    QCOMPARE(dialog->value(), 6);
    FaceFileChooser::setChooser([](auto, QWidget *, const QString &, const QString &, const QString &) {
        return QString(); // Cancel
    });
    // The result ends the import: the progress dialog goes, and cancelling the save still leads to
    // the completed message. No summary was sent, so the message carries no counts.
    emit g_task->importResult(m_dir.filePath("ImportResult.xlsx"));
    QVERIFY(!m_page->importProgress());
    QTRY_COMPARE(toastText(), QString("TK_ImportCompleted"));
}

void TestAIPersonManage::importResultSaving_data()
{
    QTest::addColumn<bool>("isExisting");
    QTest::addColumn<bool>("isFailing");
    QTest::newRow("new file") << false << false;
    QTest::newRow("over an existing file") << true << false;
    QTest::newRow("unwritable target") << false << true;
}

void TestAIPersonManage::importResultSaving()
{
    QFETCH(bool, isExisting);
    QFETCH(bool, isFailing);
    showPage();
    QTemporaryDir out;
    const QString result = m_dir.filePath("ImportResult.xlsx");
    {
        // The inner scope closes the file, so its contents are on disk before the page copies it.
        QFile file(result);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("new workbook");
    }
    // The folders do not exist below the new temporary directory, so nothing can be written there.
    const QString target = isFailing ? out.filePath("missing/folder/result.xlsx") : out.filePath("result.xlsx");
    // QFile::copy refuses a target that exists, so this row makes sure the old workbook really is
    // replaced.
    if (isExisting) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
    }
    QStringList proposed;
    // Takes the place of the file dialog: it notes the path the page proposes and answers with the
    // target.
    FaceFileChooser::setChooser(
        [&](auto, QWidget *, const QString &, const QString &path, const QString &) {
            proposed << path;
            return target;
        });
    m_page->slotImportResult(result);
    const QString programDir = QCoreApplication::applicationDirPath();
    // Before anything was chosen the proposal lies in the program's folder, and the name comes
    // without its suffix.
    QCOMPARE(proposed.value(0), programDir + "/ImportResult");
    if (isFailing) {
        QTRY_VERIFY(toastText().startsWith("TK_SaveFailed"));
    } else {
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("new workbook"));
        // The next proposal is in the folder chosen last.
        m_page->slotImportResult(result);
        QCOMPARE(proposed.value(1), out.path() + "/ImportResult");
    }
    // Reached on all rows: a failed save is reported first, but the import itself still counts as
    // completed.
    QTRY_COMPARE(toastText(), QString("TK_ImportCompleted"));
}

// Success needs at least one person added and none refused; any refusal, or a file without
// persons, makes it a warning. With 2 added and 1 refused the text ends in TK_ImportAdded2,
// TK_ImportRefused1. A refusal of the whole file is shown as it stands, as an error, and no result
// file is offered.
void TestAIPersonManage::importClosing_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("isResultOffered");
    QTest::newRow("all added") << 3 << 0 << QString() << "TK_ImportCompleted TK_ImportAdded3, TK_ImportRefused0"
                               << int(ZqMessageBoxFlowDownWidget::Success) << true;
    QTest::newRow("some refused") << 2 << 1 << QString() << "TK_ImportCompleted TK_ImportAdded2, TK_ImportRefused1"
                                  << int(ZqMessageBoxFlowDownWidget::Warning) << true;
    QTest::newRow("all refused") << 0 << 4 << QString() << "TK_ImportCompleted TK_ImportAdded0, TK_ImportRefused4"
                                 << int(ZqMessageBoxFlowDownWidget::Warning) << true;
    QTest::newRow("no person in it") << 0 << 0 << QString() << "TK_ImportNoPersonRows"
                                     << int(ZqMessageBoxFlowDownWidget::Warning) << true;
    QTest::newRow("refused as a whole") << 0 << 0 << "TK_ImportColumnsMissing" << "TK_ImportColumnsMissing"
                                        << int(ZqMessageBoxFlowDownWidget::Error) << false;
}

// The closing message counts what was added and refused, and the list shows
// the first page again with the new persons.
void TestAIPersonManage::importClosing()
{
    QFETCH(int, added);
    QFETCH(int, refused);
    QFETCH(QString, refusal);
    QFETCH(bool, isResultOffered);
    showPage();
    choose(2);
    // Starts from page 2, so that the return to page 1 checked below cannot be there by chance.
    m_page->slotGoToPage(2, 20);
    emit g_menu->ImportFile(m_dir.filePath("persons.xlsx"));
    QVERIFY(g_task);
    int offers = 0;
    // Counts how often the page asks where to save, and cancels each time.
    FaceFileChooser::setChooser([&offers](auto, QWidget *, const QString &, const QString &, const QString &) {
        ++offers;
        return QString();
    });
    const int loads = journal("OstrelGetPersonRequestMessage").size();
    // The summary has to come before the result, because the result is what triggers the closing
    // message.
    emit g_task->importSummary(added, refused, refusal);
    emit g_task->importResult(m_dir.filePath("ImportResult.xlsx"));
    QCOMPARE(offers, isResultOffered ? 1 : 0);
    const QJsonArray gets = journal("OstrelGetPersonRequestMessage");
    // At least one new load must follow the import, and the last one must ask for page 1.
    QVERIFY(gets.size() > loads);
    QCOMPARE(fieldsOf(gets.last()).value("page_num").toInt(), 1);
    QFETCH(QString, toast);
    QTRY_COMPARE(toastText(), toast);
    // Compares with the kind column of the current row.
    QTEST(toastKind(), "kind");
}

// Exporting from the root library hands over all five libraries with their full paths, not just
// the one that was chosen.
void TestAIPersonManage::exportHandsLibraryPaths()
{
    showPage();
    choose(1);
    QVERIFY(m_page->button("exportPushButton")->isVisible());
    m_page->button("exportPushButton")->click();
    QVERIFY(g_export);
    QCOMPARE(g_export->libraries.value("1").toString(), QString("Face libraries"));
    QCOMPARE(g_export->libraries.value("2").toString(), QString("Face libraries/Staff"));
    QCOMPARE(g_export->libraries.value("4").toString(), QString("Face libraries/Staff/Office"));
    QCOMPARE(g_export->libraries.size(), 5);
    emit g_export->exportSuccess();
    QTRY_COMPARE(toastText(), QString("TK_Exportcompleted"));
}

// A library the operator may not list is not asked for: the page says why
// rather than listing it empty. The librarian holds nothing on Office (4)
// and everything on Visitors (3).
void TestAIPersonManage::librarianListsOnlyWhatHeMay()
{
    // Replaces the admin login made in init. The page was created under that login, so the groups
    // and the tree are set up again for the new user.
    QVERIFY(m_platform->login(QStringLiteral("librarian"), QStringLiteral("librarian123")));
    KPTClientAIManager::getInstance()->initPersonGroup();
    showPage();
    m_page->libTree()->initLibTree();
    // Taken after the tree is loaded, so only requests caused by choosing a library are counted.
    const int lists = journal("OstrelGetPersonRequestMessage").size();
    forgetToasts();
    choose(4);
    QTRY_COMPARE(toastText(), QString("TK_MayNotListLibrary"));
    // The toast has been seen by now, so the page has dealt with the click and still sent no
    // request.
    QCOMPARE(journal("OstrelGetPersonRequestMessage").size(), lists);
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    QCOMPARE(m_page->personTable()->rowCount(), 0);
    choose(3);
    // The permitted library sends exactly one request, which shows that the refusal did not block
    // the page for good.
    QCOMPARE(journal("OstrelGetPersonRequestMessage").size(), lists + 1);
}

// The .moc file included below holds the meta-object code of the Q_OBJECT classes declared in this
// source file; without it their signals and slots would not link.
CORVANE_TEST_MAIN(TestAIPersonManage)
#include "tst_aipersonmanage.moc"
