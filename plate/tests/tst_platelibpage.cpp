// The plate library page against the demo platform: paging, the validity
// column, buttons by mask, record and library deletes with their refusals,
// the strategies that follow a new library, and feedback kinds.

#include "AddLicensePlateLib.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "LicensePlateLib.h"
#include "LicensePlateLibTrreView.h"
#include "PlatformHarness.h"
#include "TimerMarker.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableColumnOperator.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Ids in the built-in fixture: the root holds Residents and Blocked, and Residents holds Building
// A. The cases also rely on their codes, such as "001002" for Blocked.
constexpr int kRoot = 1;
constexpr int kResidents = 2;
constexpr int kBlocked = 3;
constexpr int kBuildingA = 4;
constexpr int kLibrarian = 13;

// The built-in fixture with the librarian's mask on one plate library
// replaced: a seed for the platform.
QString writeSeedWithMask(const QString &folder, int libId, int mask)
{
    const auto read = [](const char *resource) {
        QFile file(QString::fromLatin1(resource));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    };
    QJsonObject fixture = read(":/platform/default-fixture.json");
    QJsonObject libraries = read(":/platform/libraries.json");
    QJsonArray grants;
    // Drops the librarian's own grant on this library and keeps the others, so that the one
    // appended below is the sole grant for that pair. A mask of 0 is still written, as a grant
    // with no rights.
    for (const QJsonValue &grant : libraries.value("plateLibraryGrants").toArray()) {
        if (grant["userId"].toInt() != kLibrarian || grant["groupId"].toInt() != libId)
            grants.append(grant);
    }
    grants.append(QJsonObject { { "userId", kLibrarian }, { "groupId", libId }, { "privilege", mask } });
    libraries.insert("plateLibraryGrants", grants);
    fixture.insert("libraries", libraries);
    const QString path = folder + QStringLiteral("/seed.json");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || fixture.isEmpty() || libraries.isEmpty())
        return QString();
    // The file is flushed and closed when out is destroyed on return, so the platform can read the
    // path the caller gets. It lasts as long as the caller's temporary folder.
    out.write(QJsonDocument(fixture).toJson());
    return path;
}
} // namespace

class TestPlateLibPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadSizes_data();
    // Qt Test runs the slots in the order declared here, not in the order of their definitions.
    // The four cases that only read stand together for that reason: three rows of loadSizes and
    // the three cases after it make six runs on one page.
    void loadSizes();
    void pageThreeNumbersFrom101();
    void validityColumn();
    void noteColumnSortsAsText();
    void clickDuringLoadStartsNoSecond();
    void buttonsFollowMask_data();
    void buttonsFollowMask();
    void deleteCheckedRows();
    void libraryDeleteRefusals();
    void heldPlatesReadFresh();
    void emptyLeafDeleted();
    void strategiesFollowNewLibrary();
    void failedStrategyUpdateNamesChannel();
    void feedbackKinds_data();
    void feedbackKinds();
    void cleanupTestCase();

private:
    // The requests of one class that the platform has received, oldest first. Cases take the size
    // before an action and compare it afterwards, because opening the page already sends some.
    QJsonArray journal(const char *name) const { return m_platform->journalOf(QLatin1String(name)); }
    // With an empty journal this gives an empty object, whose numbers read as 0 and whose lists
    // are empty, so a comparison fails instead of crashing.
    QJsonObject lastSent(const char *name) const
    {
        return journal(name).last().toObject().value("fields").toObject();
    }
    void openPage(const QString &seed = QString(), const QString &user = PlatformHarness::kAdmin,
        const QString &password = PlatformHarness::kAdminPassword);
    void choose(int libId);
    void closePage();
    int addLibrary(int parentId, const QString &name, const QString &code);
    void removePlateStrategies();
    QList<OstrelArchiveCompareParam> plateStrategies();
    QPushButton *button(const char *name) { return m_page->findChild<QPushButton *>(QLatin1String(name)); }

    // The page is a plain pointer beside an owned platform: closePage() has to delete it, and does
    // so while the platform still exists.
    std::unique_ptr<PlatformHarness> m_platform;
    LicensePlateLib *m_page = nullptr;
};

void TestPlateLibPage::initTestCase()
{
    initCorvaneResources();
}

namespace {
// These cases only read what the administrator's page lists (they choose a
// library or a page, sort, and send nothing that changes the platform): a
// run of them shares one platform and page. Every other case opens its own,
// as a case after a failed one does.
bool readsOnlyTheListing(const char *function)
{
    // Compared with the name Qt Test reports, so a renamed slot must be renamed here too or it
    // silently gets a page of its own. A case that changes the platform must stay out, or the next
    // ones would read its changes.
    static const QSet<QString> reading { "loadSizes", "pageThreeNumbersFrom101", "validityColumn",
        "noteColumnSortsAsText" };
    return reading.contains(QLatin1String(function));
}
} // namespace

void TestPlateLibPage::init()
{
    // Runs before each data row as well as each case. A missing page means that the case before
    // closed its own, so a new one is opened even for a case that only reads.
    if (m_page && readsOnlyTheListing(QTest::currentTestFunction()))
        return;
    closePage();
    // A function that seeds its own platform opens the page itself.
    if (QLatin1String(QTest::currentTestFunction()) == QLatin1String("buttonsFollowMask"))
        return;
    openPage();
}

void TestPlateLibPage::openPage(const QString &seed, const QString &user, const QString &password)
{
    // Platform, login, page, in this order: the page asks for libraries and plates as soon as it
    // is shown, with the rights of the user logged in by then.
    m_platform = std::make_unique<PlatformHarness>(seed);
    QVERIFY(m_platform->login(user, password));
    m_page = new LicensePlateLib;
    m_page->resize(1200, 800);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    QTRY_COMPARE(m_page->libTree()->getCurrentLibId(), kRoot);
    // The tree's selection and the page's own first show each ask for a
    // load (one may be dropped while the other runs), or say that the user
    // may not list the root; their tips are let pass before a test looks at
    // the toast.
    QTRY_VERIFY(!journal("OstrelGetArchiveRequestMessage").isEmpty()
        || toastText() == QLatin1String("TK_MayNotListLibrary"));
    // The page's after-show load, its answers, then their tips' delay.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QVERIFY(PlatformHarness::settleRequests());
    QVERIFY(TimerMarker::passInterval(BaseWidget::kTipDelayMs));
    // From here on a toast that a case sees comes from what the case did, not from opening the
    // page.
    forgetToasts();
}

void TestPlateLibPage::cleanup()
{
    // A failed case may have left the page in the middle of something, so it is closed even when
    // the case only reads.
    if (!readsOnlyTheListing(QTest::currentTestFunction()) || QTest::currentTestFailed())
        closePage();
}

void TestPlateLibPage::cleanupTestCase()
{
    closePage();
}

void TestPlateLibPage::closePage()
{
    delete m_page;
    m_page = nullptr;
    forgetToasts();
    m_platform.reset();
}

// Clicks the library through the tree's own slot, as a user would, so that the page follows by the
// tree's signals. The library has to be in the tree already: one added with addLibrary() is found
// only after the page has reloaded.
void TestPlateLibPage::choose(int libId)
{
    QVector<Node> nodes;
    m_page->libTree()->getTreeView()->getAllItemData(nodes);
    for (const Node &node : nodes) {
        if (node.id == libId) {
            m_page->libTree()->treeItemClicked(node);
            QCOMPARE(m_page->currentLibId(), libId);
            return;
        }
    }
    QFAIL("no such library");
}

// Goes straight to the platform, past the page, which therefore neither shows the library nor
// extends any strategy until it is told to reload. Returns the new id, or -1 if the platform
// refused.
int TestPlateLibPage::addLibrary(int parentId, const QString &name, const QString &code)
{
    OstrelArchiveGroup library;
    library.set_parent_id(parentId);
    library.set_group_name(name.toStdString());
    library.set_code(code.toStdString());
    OstrelAddArchiveGroupRequestMessage request;
    request.setArchiveGroup(library);
    OstrelAddArchiveGroupResponseMessage response;
    return KPTClientAIManager::getInstance()->addLicensePlateLibrary(request, response) ? response.id : -1;
}

// Asks for strategies of type 3 only, the type that strategiesFollowNewLibrary gives its own. The
// list is empty both when there are none and when the query failed.
QList<OstrelArchiveCompareParam> TestPlateLibPage::plateStrategies()
{
    OstrelGetFaceCompareParamRequestMessage request;
    request.param_type = 3;
    OstrelGetFaceCompareParamResponseMessage response;
    QList<OstrelArchiveCompareParam> found;
    if (KPTClientAIManager::getInstance()->getFaceCompareParam(request, response)) {
        for (const OstrelArchiveCompareParam &p : response.getFaceCompareParam())
            found.append(p);
    }
    return found;
}

// The default seed has a strategy that compares against every library, and a library in use by a
// strategy may not be deleted. Cases about later refusals, or about a delete that succeeds, clear
// the strategies first.
void TestPlateLibPage::removePlateStrategies()
{
    OstrelDelFaceCompareParamRequestMessage request;
    for (const OstrelArchiveCompareParam &p : plateStrategies())
        request.addID(p.id);
    QVERIFY(KPTClientDeviceParamManager::getInstance()->deleteFaceCompareParam(request));
    QVERIFY(plateStrategies().isEmpty());
}

void TestPlateLibPage::loadSizes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("sentPage");
    QTest::addColumn<int>("sentSize");
    // Both values are corrected here: page 0 becomes 1 and size 20 becomes 50. The next row keeps
    // its page and has only the size replaced, and the last one goes out unchanged.
    QTest::newRow("page 0") << 0 << 20 << 1 << 50;
    QTest::newRow("size 5") << 2 << 5 << 2 << 50;
    QTest::newRow("as asked") << 3 << 100 << 3 << 100;
}

void TestPlateLibPage::loadSizes()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(int, sentPage);
    QFETCH(int, sentSize);
    m_page->slotGoToPage(page, size);
    const QJsonObject sent = lastSent("OstrelGetArchiveRequestMessage");
    QCOMPARE(sent.value("page_num").toInt(), sentPage);
    QCOMPARE(sent.value("page_size").toInt(), sentSize);
}

void TestPlateLibPage::clickDuringLoadStartsNoSecond()
{
    // The answer is held back for 1500 ms and the timer below fires after 300 ms, so the second
    // click falls into the first load, while that waits in its event loop.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetArchiveRequestMessage", "--late", "1500" }));
    const int before = journal("OstrelGetArchiveRequestMessage").size();
    bool isClicked = false;
    QTimer::singleShot(300, this, [this, &isClicked]() {
        choose(kBlocked);
        isClicked = true;
    });
    // The outer click: the nested one changes the current library, as the
    // tree asked, but starts no load of its own.
    QVector<Node> nodes;
    m_page->libTree()->getTreeView()->getAllItemData(nodes);
    // Not done with choose(): when the outer click returns, the nested one has made Blocked the
    // current library, and the check for Residents in choose() would fail.
    for (const Node &node : nodes) {
        if (node.id == kResidents)
            m_page->libTree()->treeItemClicked(node);
    }
    // Without this the count below would prove nothing, as it would also hold if the second click
    // had never happened.
    QVERIFY(isClicked);
    QCOMPARE(journal("OstrelGetArchiveRequestMessage").size(), before + 1);
}

void TestPlateLibPage::pageThreeNumbersFrom101()
{
    choose(kBuildingA);
    m_page->slotGoToPage(3, 50);
    // Building A has 120 plates: pages 1 and 2 take 100 of them, which leaves 20 for page 3, the
    // first numbered 2 x 50 + 1 = 101. The total stays that of the library, not of the page.
    QCOMPARE(m_page->table()->rowCount(), 20);
    QCOMPARE(m_page->table()->getItemText(0, 0), QString("101"));
    QCOMPARE(m_page->table()->getItemText(0, 1), QString("AB1101"));
    QCOMPARE(m_page->pageTool()->getTotalCount(), 120);
}

void TestPlateLibPage::validityColumn()
{
    choose(kResidents);
    QStringList texts;
    for (int row = 0; row < m_page->table()->rowCount(); ++row)
        texts << m_page->table()->getItemText(row, 2);
    // One resident for each state: without limits, running, over and not begun. The second text
    // depends on the clock, since a range is printed only while today lies within it.
    QCOMPARE(texts, (QStringList { "TK_PermanentValidity", "2020-01-01 00:00:00~2099-12-31 23:59:59",
                        "TK_HaveExpired", "TK_NotYetValid" }));
    QCOMPARE(m_page->table()->getItemText(0, 3), QString("Resident since 2019"));
    QCOMPARE(m_page->findChild<QLabel *>("libName")->text(), QString("Residents"));
}

void TestPlateLibPage::buttonsFollowMask_data()
{
    // The librarian's mask on Building A (120 plates): add 1, delete 2,
    // edit 4, query 8.
    QTest::addColumn<int>("mask");
    QTest::newRow("nothing") << 0;
    // 5 is add 1 plus edit 4. The rows further down combine in the same way: 12 is query 8 plus
    // edit 4, 10 is query 8 plus delete 2, and 15 is all four.
    QTest::newRow("add and edit, no query") << 5;
    QTest::newRow("query only") << 8;
    QTest::newRow("query and edit, no delete") << 12;
    QTest::newRow("query and delete, no edit") << 10;
    QTest::newRow("everything") << 15;
}

// The page and each listed plate offer what the user's mask on the library
// grants, nothing more; the export dialog offers the template to whoever
// may add and the library's plates only to whoever may list them.
void TestPlateLibPage::buttonsFollowMask()
{
    QFETCH(int, mask);
    QTemporaryDir seedDir;
    const QString seed = writeSeedWithMask(seedDir.path(), kBuildingA, mask);
    QVERIFY(!seed.isEmpty());
    openPage(seed, "librarian", "librarian123");
    // Taken after the page has settled on the root, so that any further request counted below
    // comes from choosing Building A.
    const int lists = journal("OstrelGetArchiveRequestMessage").size();
    forgetToasts();
    choose(kBuildingA);
    const struct {
        const char *name;
        int right;
    } pageButtons[] = { { "addlibPushButton", 1 }, { "pushButtonAddLib", 1 }, { "enterPushButton", 1 },
        { "importPushButton", 1 }, { "deletePushButton", 2 }, { "pushButtonDeleteLib", 2 },
        { "pushButtonEditLib", 4 } };
    // With mask 5, for instance, 5 & 1 and 5 & 4 show the add and edit buttons while 5 & 2 is 0
    // and hides both delete buttons. The button's name is printed on failure.
    for (const auto &b : pageButtons)
        QVERIFY2(button(b.name)->isVisible() == bool(mask & b.right), b.name);
    // Either right is enough: 5 & 9 is 1 and 12 & 9 is 8, so both rows show the button, and only
    // mask 0 hides it.
    QCOMPARE(button("exportPushButton")->isVisible(), bool(mask & (1 | 8)));
    // This button sits in the export dialog, which is not open here, so isVisible() would be false
    // whatever the mask. isHidden() tells whether the button itself was hidden.
    QCOMPARE(!button("pushButtonExportLicensePlateInfo")->isHidden(), bool(mask & 8));

    // Without the query right the page asks for none of its plates and says
    // why, rather than listing the library as empty.
    const bool mayQuery = mask & 8;
    QCOMPARE(m_page->table()->rowCount() > 0, mayQuery);
    if (!mayQuery) {
        QTRY_COMPARE(toastText(), QString("TK_MayNotListLibrary"));
        // The refusal is decided on the page: the number of list requests has not grown since
        // before the choice.
        QCOMPARE(journal("OstrelGetArchiveRequestMessage").size(), lists);
        QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
        return;
    }
    // The strips of the rows on screen are placed after the rows.
    QTRY_VERIFY(!m_page->table()->findChildren<ZqTableColumnOperator *>().isEmpty());
    // A button that is absent, hidden or disabled counts as not offered, so the check does not
    // depend on which of these the strip uses.
    const auto shows = [](ZqTableColumnOperator *strip, const char *name) {
        const auto *b = strip->findChild<QPushButton *>(QLatin1String(name));
        return b && !b->isHidden() && b->isEnabled();
    };
    for (ZqTableColumnOperator *strip : m_page->table()->findChildren<ZqTableColumnOperator *>()) {
        QCOMPARE(shows(strip, "pushButtonEdit"), bool(mask & 4));
        QCOMPARE(shows(strip, "pushButtonDelete"), bool(mask & 2));
    }
}

void TestPlateLibPage::deleteCheckedRows()
{
    choose(kBuildingA);
    auto *grid = m_page->table()->findChild<QTableWidget *>();
    QVERIFY(grid);
    grid->item(0, 0)->setCheckState(Qt::Checked);
    grid->item(1, 0)->setCheckState(Qt::Checked);
    // The keys are the plate ids as text. They are read before the delete because the reload
    // afterwards replaces the rows, and the request must name the same ids in the same order.
    const QStringList keys = m_page->table()->getCheckedRowKeys();
    QCOMPARE(keys.size(), 2);
    const int deletes = journal("OstrelDelArchiveRequestMessage").size();
    button("deletePushButton")->click();
    QCOMPARE(m_page->confirmDialog()->findChild<QLabel *>("labelMessage")->text(),
        QString("TK_LicensePlateDeleteConfim"));
    // Counted after the dialog is up, so the one load expected below is the reload that follows
    // the delete. The button alone sends nothing; the delete waits for signalConfirmed().
    const int loads = journal("OstrelGetArchiveRequestMessage").size();
    emit m_page->confirmDialog()->signalConfirmed();
    QCOMPARE(journal("OstrelDelArchiveRequestMessage").size(), deletes + 1);
    const QJsonArray ids = lastSent("OstrelDelArchiveRequestMessage").value("list_id").toArray();
    QCOMPARE(ids.size(), 2);
    QCOMPARE(QString::number(ids[0].toInt()), keys[0]);
    QCOMPARE(QString::number(ids[1].toInt()), keys[1]);
    QCOMPARE(journal("OstrelGetArchiveRequestMessage").size(), loads + 1);
    QCOMPARE(lastSent("OstrelGetArchiveRequestMessage").value("page_num").toInt(), 1);
    // 120 plates less the 2 deleted. The total comes with the reload, which starts again at page
    // 1.
    QCOMPARE(m_page->pageTool()->getTotalCount(), 118);
    QTRY_COMPARE(toastText(), QString("TK_DeleteSuccess"));
}

void TestPlateLibPage::libraryDeleteRefusals()
{
    const int deletes = journal("OstrelDelArchiveGroupRequestMessage").size();
    // The default seed: DEV00014_001 compares against every library.
    choose(kBlocked);
    button("pushButtonDeleteLib")->click();
    QCOMPARE(m_page->confirmDialog()->findChild<QLabel *>("labelMessage")->text(),
        QString("TK_LicensePlateGroupDeleteConfirm"));
    emit m_page->confirmDialog()->signalConfirmed();
    QTRY_COMPARE(toastText(), QString("TK_LicensePlateLibBusy"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    // Clears the first refusal so that the wait below can end only with the toast of the second.
    forgetToasts();
    choose(kRoot);
    button("pushButtonDeleteLib")->click();
    emit m_page->confirmDialog()->signalConfirmed();
    QTRY_COMPARE(toastText(), QString("TK_DeleteRootFail"));
    // Both refusals come before anything is sent: the platform has seen no delete request for
    // either library.
    QCOMPARE(journal("OstrelDelArchiveGroupRequestMessage").size(), deletes);
}

void TestPlateLibPage::heldPlatesReadFresh()
{
    removePlateStrategies();
    const int empty = addLibrary(kRoot, "Empty", "001003");
    QVERIFY(empty > 0);
    m_page->slotRefreshList();
    choose(empty);
    QCOMPARE(m_page->table()->rowCount(), 0);
    // Makes the next listing fail, so the table is empty although Building A holds 120 plates. The
    // empty library chosen before makes sure that no old rows or counts of Building A are at hand
    // either.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetArchiveRequestMessage", "--code", "-6047" }));
    choose(kBuildingA);
    QCOMPARE(m_page->table()->rowCount(), 0); // the listing failed
    const int queries = journal("OstrelGetArchiveRequestMessage").size();
    const int deletes = journal("OstrelDelArchiveGroupRequestMessage").size();
    button("pushButtonDeleteLib")->click();
    emit m_page->confirmDialog()->signalConfirmed();
    QTRY_COMPARE(toastText(), QString("TK_LicensePlateBusy"));
    // The delete must not trust the empty table: it asks the platform again, and a page of one
    // plate is enough to learn whether the library holds any.
    QCOMPARE(journal("OstrelGetArchiveRequestMessage").size(), queries + 1);
    QCOMPARE(lastSent("OstrelGetArchiveRequestMessage").value("page_size").toInt(), 1);
    QCOMPARE(journal("OstrelDelArchiveGroupRequestMessage").size(), deletes);
}

void TestPlateLibPage::emptyLeafDeleted()
{
    removePlateStrategies();
    // A new library without plates, sub-libraries or strategies has nothing left that forbids its
    // deletion. It lies under Residents so that the fallback to the parent can be told from one to
    // the root.
    const int empty = addLibrary(kResidents, "Empty", "001001002");
    QVERIFY(empty > 0);
    m_page->slotRefreshList();
    choose(empty);
    button("pushButtonDeleteLib")->click();
    emit m_page->confirmDialog()->signalConfirmed();
    QCOMPARE(lastSent("OstrelDelArchiveGroupRequestMessage").value("list_id").toArray().first().toInt(), empty);
    QCOMPARE(m_page->currentLibId(), kResidents);
    QTRY_COMPARE(toastText(), QString("TK_DeleteSuccess"));
}

void TestPlateLibPage::strategiesFollowNewLibrary()
{
    // A strategy naming four ids that are not the known ones stays.
    OstrelArchiveCompareParam other;
    // It has as many ids as there are known libraries, four, but 99 in place of the root.
    // Comparing only the number of ids would wrongly take it for a strategy on all libraries.
    other.strategy.set_strategy_type(3);
    other.strategy.set_recognition_type(2);
    other.channel_groups["DEV00013_001"] = { 2, 3, 4, 99 };
    OstrelAddFaceCompareParamRequestMessage add;
    add.setFaceCompareParam(other);
    QVERIFY(KPTClientDeviceParamManager::getInstance()->newFaceCompareParam(add));
    // The ids come in tree order, with Building A right after its parent Residents, hence 1, 2, 4,
    // 3 and not sorted.
    QCOMPARE(m_page->knownLibraryIds(), (QList<int> { kRoot, kResidents, kBuildingA, kBlocked }));
    const int sets = journal("OstrelSetFaceCompareParamRequestMessage").size();
    const int added = addLibrary(kRoot, "Visitor cars", "001003");
    QVERIFY(added > 0);
    // Stands in for the dialog that reports a finished addition. The page then reloads and extends
    // the strategies that named every library it knew before, so the known ids must still be the
    // old four at this point.
    emit m_page->signalAddLib();
    const QJsonArray sent = journal("OstrelSetFaceCompareParamRequestMessage");
    QCOMPARE(sent.size(), sets + 1);
    const QJsonObject param = sent.last().toObject().value("fields").toObject().value("face_compare_param").toObject();
    const QJsonObject channels = param.value("channel_groups").toObject();
    QCOMPARE(channels.keys(), QStringList { "DEV00014_001" });
    // The new id is appended to the four old ones. QJsonArray compares in order, so a list sorted
    // anew would fail.
    QCOMPARE(channels.value("DEV00014_001").toArray(),
        (QJsonArray { kRoot, kResidents, kBuildingA, kBlocked, added }));
    QCOMPARE(param.value("strategy").toObject().value("recognition_type").toInt(), 2);
    QCOMPARE(m_page->knownLibraryIds().size(), 5);
    QTRY_COMPARE(toastText(), QString("TK_AddSuccess"));
}

void TestPlateLibPage::failedStrategyUpdateNamesChannel()
{
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetFaceCompareParamRequestMessage", "--code",
        "-6047" }));
    // The library itself is added without trouble; only the strategy update that follows is
    // answered with an error. The user gets a warning that names the channel left without the new
    // library.
    QVERIFY(addLibrary(kRoot, "Visitor cars", "001003") > 0);
    emit m_page->signalAddLib();
    QTRY_VERIFY(toastText().startsWith("TK_PlateStrategyUpdateFailed"));
    QVERIFY(toastText().contains("DEV00014_001"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
}

void TestPlateLibPage::feedbackKinds_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    // The kind is the number of the toast's enum value: 2 is the one that libraryDeleteRefusals
    // checks as Warning for the same busy library. The two rows with 3 are those where the
    // platform answers with an error.
    QTest::newRow("library id not positive") << "sender" << "TK_SenderInvalid" << 2;
    QTest::newRow("library used by a strategy") << "used" << "TK_LicensePlateLibBusy" << 2;
    QTest::newRow("library holds plates") << "held" << "TK_LicensePlateBusy" << 2;
    QTest::newRow("library with sub-libraries") << "parent" << "TK_LicensePlateNotleaf" << 2;
    QTest::newRow("default root") << "root" << "TK_DeleteRootFail" << 2;
    QTest::newRow("delete refused") << "refused" << "TK_DeleteFailed" << 3;
    QTest::newRow("strategy query fails") << "query" << "OSTREL_ERROR_CMU_SDK_PARSE_MSG_FAILED" << 3;
}

void TestPlateLibPage::feedbackKinds()
{
    QFETCH(QString, situation);
    QFETCH(QString, key);
    QFETCH(int, kind);
    if (situation == "sender") {
        m_page->slotEditLib(0, 1, "001", nullptr);
    } else if (situation == "used") {
        // Calling the slot passes over the confirmation, so the toast shows the outcome of the
        // checks themselves.
        m_page->slotDeleteLib(kBlocked, kRoot, "001002");
    } else if (situation == "held") {
        // Added past the page, so the seeded strategy does not name this library. That check lets
        // it through and the plate inside is what stops the delete.
        const int library = addLibrary(kRoot, "Held", "001003");
        OstrelArchive plate;
        plate.set_name("HD0001");
        plate.set_archive_group_id(library);
        OstrelAddArchiveRequestMessage add;
        add.setArchive(plate);
        OstrelAddArchiveResponseMessage added;
        QVERIFY(KPTClientAIManager::getInstance()->addArchive(add, added));
        m_page->slotDeleteLib(library, kRoot, "001003");
    } else if (situation == "parent") {
        m_page->libTree()->slotDelteLib(); // the root is current; choose Residents first
        forgetToasts();
        choose(kResidents);
        m_page->libTree()->slotDelteLib();
    } else if (situation == "root") {
        m_page->libTree()->slotDelteLib();
    } else if (situation == "refused") {
        // Passes each check of the page, being unused, empty and without children, so the request
        // really goes out and the platform's error is what is reported.
        const int library = addLibrary(kRoot, "Refused", "001003");
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelDelArchiveGroupRequestMessage", "--code",
            "-6047" }));
        m_page->slotDeleteLib(library, kRoot, "001003");
    } else if (situation == "query") {
        // If the strategies cannot be read, the page cannot know whether the library is in use. It
        // reports the error of the query instead of going on with the delete.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetFaceCompareParamRequestMessage", "--code",
            "-6048" }));
        m_page->slotDeleteLib(kBlocked, kRoot, "001002");
    }
    QTRY_VERIFY2(toastText().startsWith(key), qPrintable(toastText()));
    QCOMPARE(toastKind(), kind);
}

void TestPlateLibPage::noteColumnSortsAsText()
{
    QCOMPARE(LicensePlateLib::columns().at(3).sortType, int(SortText));
    choose(kResidents);
    auto *grid = m_page->table()->findChild<QTableWidget *>();
    // Sorts the grid of the shared page itself, so its rows no longer stand as loaded.
    // validityColumn, which reads them in that order, is declared earlier and has run by now.
    grid->sortItems(3, Qt::AscendingOrder);
    QStringList notes;
    for (int row = 0; row < grid->rowCount(); ++row)
        notes << m_page->table()->getItemText(row, 3);
    // Two of the four residents have no note, and empty texts sort before the others.
    QCOMPARE(notes, (QStringList { "", "", "Moved away", "Resident since 2019" }));
}

CORVANE_TEST_MAIN(TestPlateLibPage)
#include "tst_platelibpage.moc"
