// The plate library tree against the demo platform: codes asked for new
// libraries, the context menu by mask, the delete signals, the selection
// after reloads and answers without libraries or with an orphan.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "LicensePlateLibTrreView.h"
#include "PlatformHarness.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The four libraries of the built-in fixture: Residents and Blocked lie under the root, Building A
// under Residents.
constexpr int kRoot = 1;
constexpr int kResidents = 2;
constexpr int kBlocked = 3;
constexpr int kBuildingA = 4;
} // namespace

class TestPlateLibTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newChildTakesFirstFreeCode();
    void rightClickFollowsMask();
    void deleteSignalsByKind();
    void deletedCurrentFallsBackToParent();
    void emptyAnswerKeepsTree();
    void orphanStandsAtTopLevel();
    void clickingCurrentAgainIsSilent();

private:
    // Gives a default Node for an id that is not in the tree, so callers must pass ids that the
    // last load brought.
    Node nodeOf(int id) const;
    void select(int id);
    int addLibrary(int parentId, const QString &name, const QString &code);
    // Right-clicks the item of id (or empty space); the texts of the menu
    // that opened, or {"<none>"} when none did.
    QStringList rightClick(int id);

    std::unique_ptr<PlatformHarness> m_platform;
    LicensePlateLibTrreView *m_tree = nullptr;
};

void TestPlateLibTree::initTestCase()
{
    initCorvaneResources();
}

// Each case gets its own platform and tree, so it may add or delete libraries freely. The login
// comes first because loading the tree needs a user, whose rights also decide the context menu.
void TestPlateLibTree::init()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_tree = new LicensePlateLibTrreView;
    m_tree->resize(300, 400);
    m_tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tree));
    m_tree->initLibTree();
}

void TestPlateLibTree::cleanup()
{
    delete m_tree;
    m_tree = nullptr;
    m_platform.reset();
}

Node TestPlateLibTree::nodeOf(int id) const
{
    QVector<Node> nodes;
    m_tree->getTreeView()->getAllItemData(nodes);
    for (const Node &node : nodes) {
        if (node.id == id)
            return node;
    }
    return Node();
}

void TestPlateLibTree::select(int id)
{
    m_tree->treeItemClicked(nodeOf(id));
    QCOMPARE(m_tree->getCurrentLibId(), id);
}

// Changes the platform only. The tree learns of the library when a case calls ClearNotes() and
// then initLibTree().
int TestPlateLibTree::addLibrary(int parentId, const QString &name, const QString &code)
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

QStringList TestPlateLibTree::rightClick(int id)
{
    ZqTreeView *view = m_tree->getTreeView();
    // Empty space by default: the tree is 400 high and its few items stand at the top, so a point
    // 5 pixels above the bottom edge hits none of them.
    QPoint pos(view->viewport()->width() / 2, view->viewport()->height() - 5);
    if (id > 0) {
        QVector<Node> nodes;
        view->getAllItemData(nodes);
        const QModelIndexList found = view->model()->match(
            view->model()->index(0, 0), Qt::DisplayRole, nodeOf(id).name, 1, Qt::MatchRecursive | Qt::MatchExactly);
        if (found.isEmpty())
            return {};
        pos = view->visualRect(found.first()).center();
    }
    QStringList shown { QStringLiteral("<none>") };
    // The menu runs its own loop: a timer in there reads and closes it.
    QTimer closer;
    // Repeats every 10 ms, because the menu does not exist yet when the timer starts. A timeout
    // before it opens finds no popup and changes nothing.
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&shown]() {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            shown.clear();
            for (QAction *action : menu->actions())
                shown << action->text();
            // Ends the menu's loop. Without it sendEvent() below would not return and the test
            // would hang.
            menu->close();
        }
    });
    closer.start();
    // The event goes to the tree widget, not to the viewport, so the point is translated from one
    // to the other.
    const QPoint inTree = view->viewport()->mapTo(m_tree, pos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inTree, m_tree->mapToGlobal(inTree));
    QApplication::sendEvent(m_tree, &event); // returns once the menu, if any, is closed
    closer.stop();
    return shown;
}

void TestPlateLibTree::newChildTakesFirstFreeCode()
{
    // Residents ("001001") holds Building A ("001001001"); a child with
    // the code "001001003" leaves "001001002" free.
    QVERIFY(addLibrary(kResidents, "Third", "001001003") > 0);
    m_tree->ClearNotes();
    m_tree->initLibTree();
    select(kResidents);
    QSignalSpy asked(m_tree, &LicensePlateLibTrreView::signalAddLib);
    m_tree->slotAddLib();
    QCOMPARE(asked.count(), 1);
    // Codes 001 and 003 below Residents are taken, so the gap 002 is offered rather than 004, the
    // one after the highest.
    QCOMPARE(asked.first(), (QVariantList { -1, kResidents, QString("001001002") }));
    QVERIFY(addLibrary(kResidents, "Second", "001001002") > 0);
    m_tree->ClearNotes();
    m_tree->initLibTree();
    // Residents is not selected again: the reload has kept it as the current library. With 001,
    // 002 and 003 now taken, the next code is 004.
    m_tree->slotAddLib();
    QCOMPARE(asked.last(), (QVariantList { -1, kResidents, QString("001001004") }));
}

void TestPlateLibTree::rightClickFollowsMask()
{
    QVERIFY(m_platform->login("librarian", "librarian123"));
    // The tree was loaded with the administrator's rights, so it has to be loaded again to carry
    // the librarian's masks.
    m_tree->ClearNotes();
    m_tree->initLibTree();
    select(kResidents);
    QSignalSpy selected(m_tree, &LicensePlateLibTrreView::signalLibSelected);
    // A click beside the items opens no menu and leaves the selection alone, whereas one on an
    // item selects it even if the mask allows no menu, as the next check shows.
    QCOMPARE(rightClick(0), QStringList { "<none>" });
    QCOMPARE(selected.count(), 0);
    QCOMPARE(m_tree->getCurrentLibId(), kResidents);
    QCOMPARE(rightClick(kBlocked), QStringList { "<none>" }); // mask 0
    QCOMPARE(selected.count(), 1);
    QCOMPARE(m_tree->getCurrentLibId(), kBlocked);
    QCOMPARE(rightClick(kBuildingA), (QStringList { "TK_AddLicensePlateLib", "TK_EditLicensePlateLib" }));
    QCOMPARE(m_tree->getCurrentLibId(), kBuildingA);
    QCOMPARE(rightClick(kResidents),
        (QStringList { "TK_AddLicensePlateLib", "TK_DeleteLicensePlateLib", "TK_EditLicensePlateLib" }));
}

void TestPlateLibTree::deleteSignalsByKind()
{
    // The counts add up over the three deletes. After the second, root and leaf together are still
    // the 1 from the root; after the third, root and parent together are 2. Each delete has thus
    // raised one signal only.
    QSignalSpy leaf(m_tree, &LicensePlateLibTrreView::signalDelLib);
    QSignalSpy parent(m_tree, &LicensePlateLibTrreView::signalDelRoot);
    QSignalSpy root(m_tree, &LicensePlateLibTrreView::signalDelDefaultRoot);
    select(kRoot);
    m_tree->slotDelteLib();
    QCOMPARE(root.count(), 1);
    QCOMPARE(parent.count() + leaf.count(), 0);
    select(kResidents);
    m_tree->slotDelteLib();
    QCOMPARE(parent.count(), 1);
    QCOMPARE(root.count() + leaf.count(), 1);
    select(kBlocked);
    m_tree->slotDelteLib();
    QCOMPARE(leaf.count(), 1);
    // The library's id, its parent's id and its code, the three values that the page's
    // slotDeleteLib() is called with in the page's tests.
    QCOMPARE(leaf.first(), (QVariantList { kBlocked, kRoot, QString("001002") }));
    QCOMPARE(root.count() + parent.count(), 2);
}

void TestPlateLibTree::deletedCurrentFallsBackToParent()
{
    const int added = addLibrary(kResidents, "Gone soon", "001001002");
    QVERIFY(added > 0);
    m_tree->ClearNotes();
    m_tree->initLibTree();
    select(added);
    OstrelDelArchiveGroupRequestMessage remove;
    remove.setListID({ added });
    QVERIFY(KPTClientAIManager::getInstance()->deleteLicensePlateLibrary(remove));
    // Created after the selection and the delete, so it counts only what the reloads signal.
    QSignalSpy selected(m_tree, &LicensePlateLibTrreView::signalLibSelected);
    m_tree->ClearNotes();
    m_tree->initLibTree();
    // The current library is gone from the answer, so its parent Residents takes its place, with a
    // single signal although the whole tree was rebuilt.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toInt(), kResidents);
    // An unchanged tree reloaded signals the same library again.
    m_tree->ClearNotes();
    m_tree->initLibTree();
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.last().first().toInt(), kResidents);
}

void TestPlateLibTree::emptyAnswerKeepsTree()
{
    select(kBlocked);
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetArchiveGroupRequestMessage", "--with",
        R"({"archive_groups":[]})", "--times", "1" }));
    QSignalSpy selected(m_tree, &LicensePlateLibTrreView::signalLibSelected);
    // ClearNotes() is left out on purpose here: the case is about what a load does to a tree that
    // is still filled. An answer without libraries must change neither its four nodes nor the
    // selection.
    m_tree->initLibTree();
    QCOMPARE(selected.count(), 0);
    QCOMPARE(m_tree->getCurrentLibId(), kBlocked);
    QVector<Node> nodes;
    m_tree->getTreeView()->getAllItemData(nodes);
    QCOMPARE(nodes.size(), 4);
}

void TestPlateLibTree::orphanStandsAtTopLevel()
{
    // Library 8 names a parent 7 that the answer does not contain, while the root names itself as
    // its parent. The answer is replaced for one request only.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetArchiveGroupRequestMessage", "--with",
        R"({"archive_groups":[{"id":1,"parent_id":1,"group_name":"Plate libraries","code":"001",)"
        R"("archive_group_privilege":15},{"id":8,"parent_id":7,"group_name":"Orphan","code":"009001",)"
        R"("archive_group_privilege":15}]})",
        "--times", "1" }));
    m_tree->ClearNotes();
    // Has to be set up before the load that logs the warning. The case also fails if the warning
    // does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("parent node not found"));
    m_tree->initLibTree();
    QAbstractItemModel *model = m_tree->getTreeView()->model();
    // Root and orphan side by side at the top level: a library whose parent is unknown stays
    // reachable instead of vanishing.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, 0).data().toString(), QString("Orphan"));
}

void TestPlateLibTree::clickingCurrentAgainIsSilent()
{
    select(kResidents);
    QSignalSpy selected(m_tree, &LicensePlateLibTrreView::signalLibSelected);
    m_tree->treeItemClicked(nodeOf(kResidents));
    // Unlike a reload, which signals the same library again, a second click on it must not, or
    // each one would make listeners load its plates anew.
    QCOMPARE(selected.count(), 0);
}

CORVANE_TEST_MAIN(TestPlateLibTree)
#include "tst_platelibtree.moc"
