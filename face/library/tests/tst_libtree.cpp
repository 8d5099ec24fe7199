/*
 * Runs LibTreeView against a scripted platform and checks the tree, its signals and its queries
 * after whole loads. A test usually stages the platform's reply first, then calls initLibTree(),
 * then looks up items by library code or reads signal spies, so staging has to come before the
 * load it is meant for. Tests that stage nothing depend on the libraries the platform serves by
 * itself. The platform session lasts for the whole run, while init() gives each test and each data
 * row a new tree.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "LibTreeView.h"
#include "PlatformHarness.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The library tree against the demo platform: the temporary-library node,
// nesting, selection, menus, the delete signals and the hierarchy queries.
class TestLibTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void tempLibNode_data();
    void tempLibNode();
    void failedQueryHidesTempLib();
    void codesNest();
    void firstLoadSelectsFirstLibraryOnce();
    void refreshAfterDeleteSelectsParent();
    void menusFollowPrivilege_data();
    void menusFollowPrivilege();
    void deleteSignals_data();
    void deleteSignals();
    void organizeLibCode_data();
    void organizeLibCode();
    void childLibIds();
    void libPath();
    void operatorSeesLibrariesWithoutRights();

private:
    // Privilege defaults to 15, the value for which the menu test expects every action, so tests
    // about structure need not mention it.
    static QJsonObject group(int id, int parentId, const QString &code, int privilege = 15);
    void stage(const char *className, const QJsonObject &fields);
    void stageGroups(const QJsonArray &groups);
    QStandardItem *item(const QString &key) const;
    QStandardItem *lastTopItem() const;

    // Declared before the tree, so the tree is destroyed first even if cleanupTestCase() has not
    // run.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<LibTreeView> m_tree;
};

// Builds one entry of a person_groups reply. The name comes from the id, so id 5 is "G5", and
// libPath() builds its expected paths on that.
QJsonObject TestLibTree::group(int id, int parentId, const QString &code, int privilege)
{
    return { { "id", id }, { "parent_id", parentId }, { "group_name", QStringLiteral("G%1").arg(id) },
        { "code", code }, { "person_group_privilege", privilege } };
}

// Sets the platform's reply for one request class. The return type has to stay void, because
// QVERIFY leaves the function with a bare return. Compact JSON passes the whole reply as a single
// argument.
void TestLibTree::stage(const char *className, const QJsonObject &fields)
{
    QVERIFY(m_platform->control({ "answer", "--class", className, "--with",
        QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)) }));
}

void TestLibTree::stageGroups(const QJsonArray &groups)
{
    stage("OstrelGetPersonGroupRequestMessage", { { "person_groups", groups } });
}

QStandardItem *TestLibTree::item(const QString &key) const
{
    // The key is the full library code, such as "001002", not the id.
    return m_tree->getTreeView()->itemModel()->findItemByKey(key);
}

QStandardItem *TestLibTree::lastTopItem() const
{
    auto *model = m_tree->getTreeView()->itemModel();
    // Needs at least one top-level row: with an empty model the index is -1 and there is no item
    // to return, so a caller that may meet an empty tree must look at rowCount() first.
    return model->item(model->rowCount() - 1);
}

void TestLibTree::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    // Every later load goes through this session, so a test that logs in as somebody else has to
    // log back in before it ends.
    QVERIFY(m_platform->login());
}

void TestLibTree::cleanupTestCase()
{
    // The tree goes before the platform it was loaded from.
    m_tree.reset();
    m_platform.reset();
}

void TestLibTree::init()
{
    // A new tree has no current library yet, which firstLoadSelectsFirstLibraryOnce() depends on.
    m_tree = std::make_unique<LibTreeView>();
}

void TestLibTree::tempLibNode_data()
{
    QTest::addColumn<QJsonArray>("groups");
    QTest::addColumn<bool>("isShown");
    // Makes a reply with a single archive group, so that the rows differ in privilege alone.
    auto one = [](int privilege) {
        return QJsonArray { QJsonObject { { "id", 1 }, { "archive_group_privilege", privilege } } };
    };
    // The node depends on the bit worth 8: 8, 9 and 15 contain it, while 7 (4 + 2 + 1) does not.
    QTest::newRow("privilege 8") << one(8) << true;
    QTest::newRow("privilege 9") << one(9) << true;
    QTest::newRow("privilege 15") << one(15) << true;
    QTest::newRow("privilege 7") << one(7) << false;
    // Both entries carry 15, which is enough for a single group, so it is the number of groups
    // that hides the node here.
    QJsonArray two = one(15);
    two.append(one(15).first());
    QTest::newRow("two groups") << two << false;
}

void TestLibTree::tempLibNode()
{
    QFETCH(QJsonArray, groups);
    QFETCH(bool, isShown);
    stage("OstrelGetArchiveGroupRequestMessage", { { "archive_groups", groups } });
    m_tree->initLibTree();
    const bool isLast = lastTopItem()->text() == QStringLiteral("TK_TempLib");
    QCOMPARE(isLast, isShown);
    // A count above 1 proves that libraries stand before the node, since being last would also be
    // true of a lone row.
    if (isShown) // after the libraries
        QVERIFY(m_tree->getTreeView()->itemModel()->rowCount() > 1);
}

void TestLibTree::failedQueryHidesTempLib()
{
    // A failed query hides the node as well.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetArchiveGroupRequestMessage", "--code", "-6048" }));
    m_tree->initLibTree();
    QVERIFY(lastTopItem()->text() != QStringLiteral("TK_TempLib"));
    // Only the temporary node is lost; the libraries still load when the archive query fails.
    QVERIFY(item("001001"));
}

void TestLibTree::codesNest()
{
    // Group 1 names itself as parent and must still land at the top level, not under itself. Each
    // level adds three digits to the code, so 001001007 belongs under 001001.
    stageGroups({ group(1, 1, "001"), group(2, 1, "001001"), group(3, 1, "001002"), group(4, 2, "001001007") });
    m_tree->initLibTree();
    QVERIFY(item("001"));
    QCOMPARE(item("001")->parent(), nullptr);
    QCOMPARE(item("001001")->parent(), item("001"));
    QCOMPARE(item("001002")->parent(), item("001"));
    QCOMPARE(item("001001007")->parent(), item("001001"));
}

void TestLibTree::firstLoadSelectsFirstLibraryOnce()
{
    // The spy has to exist before the load, because the selection is announced while initLibTree()
    // runs.
    QSignalSpy selected(m_tree.get(), &LibTreeView::signalLibSelected);
    m_tree->initLibTree();
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toInt(), 1);
    QCOMPARE(m_tree->getCurLibKey(), QStringLiteral("001"));
    // Clicking the current node again emits nothing.
    m_tree->treeItemClicked(m_tree->getCurNode());
    QCOMPARE(selected.count(), 1);
}

void TestLibTree::refreshAfterDeleteSelectsParent()
{
    stageGroups({ group(1, 1, "001"), group(3, 1, "001002"), group(7, 3, "001002004") });
    m_tree->initLibTree();
    Node node;
    // Makes the deepest library current before the spy is attached, so this selection is not
    // counted below.
    QVERIFY(m_tree->getTreeView()->setCurrentItem("001002004"));
    QCOMPARE(m_tree->getCurLibId(), 7);
    QSignalSpy selected(m_tree.get(), &LibTreeView::signalLibSelected);
    stageGroups({ group(1, 1, "001"), group(3, 1, "001002") }); // 7 has gone
    m_tree->ClearNotes();
    m_tree->initLibTree();
    // The selection falls back to the parent of the vanished library, 001002 with id 3, and not to
    // the first library. It is announced once, although the tree was cleared and filled again.
    QCOMPARE(m_tree->getCurLibKey(), QStringLiteral("001002"));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toInt(), 3);
}

void TestLibTree::menusFollowPrivilege_data()
{
    QTest::addColumn<int>("privilege");
    QTest::addColumn<QStringList>("actions");
    // The privilege is a bit mask: 5 is 4 + 1 and gives two actions, 15 adds the bits 8 and 2 and
    // gives delete as well. 16 shares no bit with 15, so a large number alone grants nothing.
    QTest::newRow("5: add and edit") << 5 << QStringList { "TK_AddLib", "TK_EditLib" };
    QTest::newRow("15: all three") << 15 << QStringList { "TK_AddLib", "TK_DeleteLib", "TK_EditLib" };
    QTest::newRow("0: none") << 0 << QStringList();
    QTest::newRow("16: none") << 16 << QStringList();
}

void TestLibTree::menusFollowPrivilege()
{
    QFETCH(int, privilege);
    QFETCH(QStringList, actions);
    Node node;
    // The node is filled by hand and no tree is loaded, so the menu has to follow from the node's
    // id and privilege.
    node.id = 2;
    node.privilege = privilege;
    QStringList shown;
    for (QAction *action : m_tree->menuActionsFor(node))
        shown << action->text();
    // Lists compare in order, so the order of the menu entries is checked too.
    QCOMPARE(shown, actions);
    // Privilege 15 would give an ordinary library all three actions, so the empty menu comes from
    // the id alone.
    node.id = LibTreeView::kTempLibId;
    node.privilege = 15;
    QVERIFY(m_tree->menuActionsFor(node).isEmpty()); // the temporary library has no menu
}

void TestLibTree::deleteSignals_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("signal");
    // 001 has children as well, yet it gets its own signal and not the one for a library with
    // children.
    QTest::newRow("default root") << "001" << "signalDelDefaultRoot";
    QTest::newRow("with children") << "001001" << "signalDelRoot";
    QTest::newRow("leaf") << "001002" << "signalDelLib";
}

void TestLibTree::deleteSignals()
{
    QFETCH(QString, key);
    QFETCH(QString, signal);
    m_tree->initLibTree();
    QVERIFY(m_tree->getTreeView()->setCurrentItem(key));
    QSignalSpy defaultRoot(m_tree.get(), &LibTreeView::signalDelDefaultRoot);
    QSignalSpy root(m_tree.get(), &LibTreeView::signalDelRoot);
    QSignalSpy leaf(m_tree.get(), &LibTreeView::signalDelLib);
    m_tree->slotDelteLib();
    // All three counts are compared, so a second signal beside the right one fails the row.
    QCOMPARE(defaultRoot.count(), signal == "signalDelDefaultRoot" ? 1 : 0);
    QCOMPARE(root.count(), signal == "signalDelRoot" ? 1 : 0);
    QCOMPARE(leaf.count(), signal == "signalDelLib" ? 1 : 0);
}

void TestLibTree::organizeLibCode_data()
{
    QTest::addColumn<QJsonArray>("groups");
    QTest::addColumn<QString>("code");
    // Codes 001, 002 and 004 are taken below 001, so the first gap, 003, is used and not 005, the
    // number after the highest.
    QTest::newRow("gap after 002")
        << QJsonArray { group(1, 1, "001"), group(2, 1, "001001"), group(3, 1, "001002"), group(4, 1, "001004") }
        << "001003";
    QTest::newRow("no children") << QJsonArray { group(1, 1, "001") } << "001001";
}

void TestLibTree::organizeLibCode()
{
    QFETCH(QJsonArray, groups);
    QFETCH(QString, code);
    stageGroups(groups);
    m_tree->initLibTree();
    QCOMPARE(m_tree->organizeLibCode(1), code);
    // A tree that was never loaded does not know id 1 and proposes the first top-level code.
    LibTreeView empty;
    QCOMPARE(empty.organizeLibCode(1), QStringLiteral("001"));
}

void TestLibTree::childLibIds()
{
    stageGroups({ group(1, 1, "001"), group(2, 1, "001001"), group(3, 1, "001002"), group(4, 2, "001001001"),
        group(5, 3, "001002001") });
    m_tree->initLibTree();
    // The order counts: both children come before the grandchildren, where a depth-first walk
    // would give 2, 4, 3, 5. The library asked about is not in the list.
    QCOMPARE(m_tree->getChildLibIds(1), (QList<int> { 2, 3, 4, 5 }));
}

void TestLibTree::libPath()
{
    stageGroups({ group(1, 1, "001"), group(3, 1, "001002"), group(5, 3, "001002001") });
    m_tree->initLibTree();
    // The second argument is the library at which the climb ends, and its name is included: 5, 3,
    // 1 reversed gives G1/G3/G5, and ending at 5 itself gives one name.
    QCOMPARE(m_tree->getLibPath(5, 1), QStringLiteral("G1/G3/G5"));
    QCOMPARE(m_tree->getLibPath(5, 5), QStringLiteral("G5"));
    // A 5 -> 3 -> 5 cycle that never meets the top ends.
    stageGroups({ group(3, 5, "001002"), group(5, 3, "001002001") });
    m_tree->ClearNotes();
    m_tree->initLibTree();
    const QString path = m_tree->getLibPath(5, 1);
    QVERIFY(path.endsWith(QStringLiteral("G3/G5")));
    // Each further name adds three characters, "G3/", so a path under 40 holds at most 13 names,
    // which shows that the climb is cut off.
    QVERIFY(path.size() < 40);
}

void TestLibTree::operatorSeesLibrariesWithoutRights()
{
    // The fixture gives the operator mask 0 on every library and 8 on the
    // temporary library; guest has no temporary library.
    QVERIFY(m_platform->login("operator", "operator123"));
    m_tree->initLibTree();
    QCOMPARE(lastTopItem()->text(), QStringLiteral("TK_TempLib"));
    // A library is current even though its mask is 0; only its menu is empty.
    QVERIFY(m_tree->menuActionsFor(m_tree->getCurNode()).isEmpty());
    // The platform refuses an add all the same.
    OstrelPersonGroup group;
    group.set_parent_id(1);
    group.set_group_name("Operators' own");
    group.set_code("001009");
    OstrelAddPersonGroupRequestMessage add;
    add.setPersonGroup(group);
    OstrelAddPersonGroupResponseMessage added;
    // The request is sent directly, past the empty menu, so the refusal comes from the platform.
    // The result code is read at once, before another call can replace it.
    QVERIFY(!KPTClientAIManager::getInstance()->addPersonGroup(add, added));
    QCOMPARE(KPTClientAIManager::getInstance()->getLastResult(), -6047);
    QVERIFY(m_platform->login("guest", "guest123"));
    LibTreeView guestTree;
    guestTree.initLibTree();
    auto *model = guestTree.getTreeView()->itemModel();
    // Guest may see no library at all, so the row count is tested before the last item is touched.
    QVERIFY(model->rowCount() == 0 || model->item(model->rowCount() - 1)->text() != QStringLiteral("TK_TempLib"));
    // Returns the shared session to the default account.
    QVERIFY(m_platform->login());
}

CORVANE_TEST_MAIN(TestLibTree)
#include "tst_libtree.moc"
