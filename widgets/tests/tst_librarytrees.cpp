/*
 * Exercises two tree widgets through their public calls and signals: a light tree with one check
 * per row, and an editable tree whose model keeps a row check plus three operation columns. Both
 * take Node batches through appendItemData, place them by key and hand them back through
 * getAllItemData, so the tests append, act, then compare item states or the returned nodes. The
 * free functions that pack operations into an integer are tested on their own. The
 * anonymous-namespace helpers look rows up by key, so the cases never depend on row numbers.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "LibraryPrivilege.h"
#include "ToastSeen.h"
#include "ZqStandardItemModelSimp.h"
#include "ZqTreeItemExt.h"
#include "ZqTreeModelExt.h"
#include "ZqTreeViewExt.h"
#include "ZqTreeViewSimplify.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds one library node. Fields not named here, such as checked and topLevel, keep their Node
// defaults, and tests that need them set them afterwards. The key does the nesting: "001002" goes
// beneath "001", and a key with "#", such as "001#5", is used for a device of library "001".
Node library(const QString &key, const QString &name, int privilege = 0, bool isEnabled = true, int id = 1)
{
    Node n;
    n.key = key;
    n.name = name;
    n.type = NodeLibrary;
    n.privilege = privilege;
    n.enabled = isEnabled;
    n.id = id;
    return n;
}

// The light tree with the branch menu replaced by a record of its opening.
class MenuRecordingTree : public ZqTreeViewSimplify
{
public:
    int menusOpened = 0;

protected:
    // The position is dropped because the tests count openings only. No popup appears, so no test
    // has to close one before going on.
    void execMenu(const QPoint &) override { ++menusOpened; }
};

// Delivers the event straight to the viewport, so it has been handled when this returns. The
// position is the centre of the row's rectangle, which is empty for a row inside a collapsed
// branch. Expand the branch before clicking on anything in it.
void rightClick(ZqTreeViewSimplify &tree, const QModelIndex &index)
{
    const QPoint pos = tree.visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree.viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(tree.viewport(), &event);
}

// The callers use the result without a null check, so the key must already have been appended to
// the tree.
QStandardItem *itemOf(ZqTreeViewSimplify &tree, const QString &key)
{
    return tree.itemModel()->findItemByKey(key);
}

// Returns the Qt::CheckState as a number, so that expectations can be written as 0 for unchecked
// and 2 for checked.
int stateOf(ZqTreeModelExt *model, const QString &key, int column)
{
    return model->data(model->indexOfKey(key, column), Qt::CheckStateRole).toInt();
}

// Asks the item itself, since the model's check state cannot tell the cases apart: an operation
// that is not available and one that is merely unticked both read as 0. It relies on the model
// storing its ZqTreeItemExt in the index's internal pointer, and on the key being present.
bool isChangeable(ZqTreeModelExt *model, const QString &key, int column)
{
    QModelIndex index = model->indexOfKey(key, column);
    auto *item = static_cast<ZqTreeItemExt *>(index.internalPointer());
    return item->checkState(column) != ZqTreeItemExt::NotAvailable;
}

} // namespace

// Each test builds its own tree, so no check state carries over between tests. A slot ending in
// _data fills the table for the slot of the same name, which then runs once for each row.
class TestLibraryTrees : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initCorvaneResources(); }

    // ---- light tree

    void clickChecksOnlyThatRow()
    {
        MenuRecordingTree tree;
        tree.setItemCheckable(true);
        tree.appendItemData(
            { library("001", "Org"), library("001002", "People"), library("001003", "VIP") }, false);
        tree.expandAllNodes();
        QSignalSpy changed(&tree, &ZqTreeViewSimplify::stateChangedItems);
        QSignalSpy clicked(&tree, &ZqTreeViewSimplify::treeItemClicked);
        // Calling the slot directly leaves out mouse handling and layout, so the tree need not be
        // shown.
        tree.slotTreeItemClicked(itemOf(tree, "001")->index());
        QCOMPARE(itemOf(tree, "001")->checkState(), Qt::Checked);
        QCOMPARE(itemOf(tree, "001002")->checkState(), Qt::Unchecked);
        // A click on a row is reported as a click only. The batch signal stays silent although the
        // check state did change.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(clicked.count(), 1);
        // The same slot toggles, so a second call takes the check away again.
        tree.slotTreeItemClicked(itemOf(tree, "001")->index());
        QCOMPARE(itemOf(tree, "001")->checkState(), Qt::Unchecked);
    }

    // The disabled row sits in the middle of the branch on purpose. Select all must skip "001002"
    // itself and still go on to its enabled child "001002003", so a walk that stopped at a
    // disabled row would fail here.
    void branchMenuChecksEnabledDescendants()
    {
        MenuRecordingTree tree;
        tree.resize(300, 300);
        tree.setItemCheckable(true);
        tree.appendItemData({ library("001", "Org"), library("001002", "Locked", 0, false),
                                library("001002003", "Inner"), library("001004", "Open") },
            false);
        tree.expandAllNodes();
        rightClick(tree, itemOf(tree, "001")->index());
        QCOMPARE(tree.menusOpened, 1);
        // The right click also makes the row current, and this is in place before the menu's
        // action is triggered.
        QCOMPARE(tree.currentNode().key, QStringLiteral("001"));
        tree.selectAllAction()->trigger();
        QCOMPARE(itemOf(tree, "001")->checkState(), Qt::Checked);
        QCOMPARE(itemOf(tree, "001002")->checkState(), Qt::Unchecked);
        QCOMPARE(itemOf(tree, "001002003")->checkState(), Qt::Checked);
        QCOMPARE(itemOf(tree, "001004")->checkState(), Qt::Checked);
        QVector<Node> all;
        tree.getAllItemData(all);
        // All four rows come back, checked or not. Entry 1 is the disabled row, which must still
        // carry its disabled flag and no check.
        QCOMPARE(all.size(), 4);
        QVERIFY(!all[1].enabled);
        QVERIFY(!all[1].checked);
        tree.unselectAllAction()->trigger();
        QCOMPARE(itemOf(tree, "001004")->checkState(), Qt::Unchecked);
    }

    void rightClickOnNoMenuNode()
    {
        MenuRecordingTree tree;
        tree.resize(300, 300);
        // The special id is what turns the menu off. The right click is then reported through
        // treeItemClicked, as a left click would be.
        tree.appendItemData({ library("001", "All", 0, true, ZqTreeViewSimplify::kNoMenuNodeId) }, false);
        QSignalSpy clicked(&tree, &ZqTreeViewSimplify::treeItemClicked);
        rightClick(tree, itemOf(tree, "001")->index());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(tree.menusOpened, 0);
    }

    void doubleClickEmitsNothing()
    {
        ZqTreeViewSimplify tree;
        tree.resize(300, 300);
        tree.show();
        // The synthesized double click goes through real mouse handling, so the window is waited
        // for before the row's position is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        tree.appendItemData({ library("001", "Org") }, false);
        QSignalSpy doubleClicked(&tree, &ZqTreeViewSimplify::treeItemDoubleClicked);
        const QPoint pos = tree.visualRect(itemOf(tree, "001")->index()).center();
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, pos);
        QCOMPARE(doubleClicked.count(), 0);
    }

    void updateCheckStateIgnoresEnabledForTheState()
    {
        ZqTreeViewSimplify tree;
        tree.setItemCheckable(true);
        tree.appendItemData({ library("001", "Org") }, false);
        // The update finds its row by key. This node is checked and disabled at once: the check
        // must be applied all the same, and the row must end up disabled as well.
        Node n = library("001", "Org", 0, false);
        n.checked = true;
        tree.updateItemCheckState({ n });
        QCOMPARE(itemOf(tree, "001")->checkState(), Qt::Checked);
        QVERIFY(!itemOf(tree, "001")->isEnabled());
    }

    void checkedBatchChecksItsOrganization()
    {
        ZqTreeViewSimplify tree;
        tree.setItemCheckable(true);
        Node a = library("001#5", "Cam 5", 0, true, 5);
        Node b = library("001#6", "Cam 6", 0, true, 6);
        Node c = library("002#7", "Cam 7", 0, true, 7);
        // Only the two devices of "001" are marked; the library node itself is not. The tree has
        // to derive the library's check from them, while "002", whose one device is unchecked,
        // stays unchecked.
        a.checked = b.checked = true;
        Node second = library("002", "Other");
        second.topLevel = true;
        tree.appendItemData({ library("001", "Org"), second, a, b, c }, false);
        QCOMPARE(itemOf(tree, "001")->checkState(), Qt::Checked);
        QCOMPARE(itemOf(tree, "002")->checkState(), Qt::Unchecked);
        QVERIFY(!itemOf(tree, "001")->isUserTristate());
        QVector<Node> checked;
        tree.getCheckedItemData(checked);
        // The three are library "001", checked through its devices, and devices 5 and 6.
        QCOMPARE(checked.size(), 3);
    }

    // ---- editable tree

    void privilegeColumns_data()
    {
        QTest::addColumn<int>("privilege");
        QTest::addColumn<QList<int>>("states"); // Add, Delete, Modify
        QTest::addColumn<QList<bool>>("changeable");
        // Bit 1 stands for Add, 2 for Delete and 4 for Modify, so 5 = 4 + 1 ticks the first and
        // third columns. Code 24 ticks the same two but also makes Delete unavailable, which a
        // plain mask does not do.
        QTest::newRow("mask 5") << 5 << QList<int> { 2, 0, 2 } << QList<bool> { true, true, true };
        QTest::newRow("code 24") << 24 << QList<int> { 2, 0, 2 } << QList<bool> { true, false, true };
        QTest::newRow("none") << 0 << QList<int> { 0, 0, 0 } << QList<bool> { true, true, true };
        QTest::newRow("mask 7") << 7 << QList<int> { 2, 2, 2 } << QList<bool> { true, true, true };
        // The extra bit 8 belongs to the row and has no column among these three, so 15 looks the
        // same as 7.
        QTest::newRow("mask 15") << 15 << QList<int> { 2, 2, 2 } << QList<bool> { true, true, true };
        QTest::newRow("code 22") << 22 << QList<int> { 0, 0, 0 } << QList<bool> { false, false, false };
    }

    void privilegeColumns()
    {
        QFETCH(int, privilege);
        QFETCH(QList<int>, states);
        QFETCH(QList<bool>, changeable);
        ZqTreeViewExt view;
        view.appendItemData({ library("001", "Lib", privilege) });
        // Column 0 holds the row's own check, so the operations start at column 1 and the expected
        // lists are read at column - 1.
        for (int column = 1; column <= 3; ++column) {
            QCOMPARE(stateOf(view.treeModel(), "001", column), states[column - 1]);
            QCOMPARE(isChangeable(view.treeModel(), "001", column), changeable[column - 1]);
        }
    }

    void convertOperationType_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("code");
        // Bit 8 makes no difference once one or two operations are set: 1 and 9 both give 25, and
        // 6 and 14 both give 20. Alone it gives 22. The full masks 7 and 15, zero, and 30, which
        // is beyond the four bits, come back unchanged.
        for (auto pair : QList<QPair<int, int>> { { 1, 25 }, { 9, 25 }, { 2, 23 }, { 3, 26 }, { 4, 21 },
                 { 5, 24 }, { 6, 20 }, { 14, 20 }, { 8, 22 }, { 7, 7 }, { 15, 15 }, { 0, 0 }, { 30, 30 } })
            QTest::addRow("%d", pair.first) << pair.first << pair.second;
    }

    // This slot has the same name as the function under test and hides it, hence the leading :: on
    // the call.
    void convertOperationType()
    {
        QFETCH(int, mask);
        // No row expects -1, so a conversion that left the output unwritten would fail.
        int code = -1;
        ::convertOperationType(mask, code);
        QTEST(code, "code");
    }

    void flagsOfValues()
    {
        bool add, del, modify, row;
        // 13 = 8 + 4 + 1, so only the Delete bit, 2, is missing. 16 has none of the four low bits
        // and must clear every flag, whatever the previous call left in them.
        parseOperationFlags(13, add, del, modify, row);
        QVERIFY(add && !del && modify && row);
        parseOperationFlags(16, add, del, modify, row);
        QVERIFY(!add && !del && !modify && !row);
        QVERIFY(
            hasOperationFlag8(8) && hasOperationFlag8(15) && !hasOperationFlag8(7) && !hasOperationFlag8(16));
    }

    void grantOnUnselectedRowIsRefusedWithToast()
    {
        QWidget host;
        host.resize(400, 300);
        // The host is the parent and deletes the view when it goes out of scope.
        auto *view = new ZqTreeViewExt(&host);
        view->resize(400, 300);
        view->appendItemData({ library("001", "Lib", 0) });
        ZqTreeModelExt *model = view->treeModel();
        QSignalSpy refused(model, &ZqTreeModelExt::errorOperation);
        // Refused before the event loop ran: the toast is connected one
        // second after the show, so this refusal shows none.
        forgetToasts();
        host.show();
        QVERIFY(!model->setData(model->indexOfKey("001", 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(toastText(), QString());
        // Once connected, a refusal shows the toast.
        QTRY_VERIFY_WITH_TIMEOUT(!model->setData(model->indexOfKey("001", 1), Qt::Checked, Qt::CheckStateRole)
                && toastText() == QStringLiteral("TK_MustSelectQuery"),
            20000);
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The refused attempts, however many the polling made, must not have left a tick behind.
        QCOMPARE(stateOf(model, "001", 1), 0);
        // Selecting the row grants its available operations.
        QVERIFY(model->setData(model->indexOfKey("001", 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(stateOf(model, "001", 1), 2);
    }

    void allItemDataInKeyOrderWithRowBit()
    {
        ZqTreeViewExt view;
        Node root = library("001", "Root", 7);
        Node a = library("001002", "A", 5);
        a.checked = true;
        Node b = library("001003", "B", 0);
        Node device = library("001#9", "Dev", 3);
        view.appendItemData({ root, a, b, device });
        QCOMPARE(view.treeModel()->rowCount(view.treeModel()->indexOfKey("001")), 2);
        QVERIFY(!view.treeModel()->indexOfKey("001#9").isValid());
        QVector<Node> out;
        view.getAllItemData(out);
        QStringList keys;
        for (const Node &n : out)
            keys << n.key;
        QCOMPARE(keys, QStringList({ "001", "001002", "001003" }));
        // The mask 5 it was given plus the row bit 8 makes 13. The root below is not checked and
        // so keeps 7 without that bit.
        QCOMPARE(out[1].privilege, 5 | 8); // fully checked row
        // A row stands for its own library alone: a ticked sub-library
        // grants nothing on the root, which keeps what it was given.
        QVERIFY(!out[0].checked);
        QCOMPARE(out[0].privilege, 7);
        QCOMPARE(out[2].privilege, 0);
    }

    // What a row may not be given is greyed and stays unticked; a row
    // without its own bit offers nothing; a partly ticked row keeps its
    // operations without the row bit.
    void limitedRowsGrantOnlyWhatIsOffered()
    {
        ZqTreeViewExt view;
        view.appendItemData({ library("001", "Root", 0), library("001001", "Add only", 0),
            library("001002", "No view", 0), library("001003", "Kept", 7) });
        ZqTreeModelExt *model = view.treeModel();
        // The limit is a mask of what may be offered: the row bit and Add here, so column 2,
        // Delete, is greyed. The next limit, 7, has all three operations but no row bit, which
        // greys the whole row, column 0 included.
        model->limitOperations("001001", 8 | 1);
        model->limitOperations("001002", 7);
        model->markPartial("001003");
        QVERIFY(model->flags(model->indexOfKey("001001", 1)) & Qt::ItemIsEnabled);
        QVERIFY(!(model->flags(model->indexOfKey("001001", 2)) & Qt::ItemIsEnabled));
        for (int column = 0; column <= 3; ++column)
            QVERIFY(!(model->flags(model->indexOfKey("001002", column)) & Qt::ItemIsEnabled));
        QVERIFY(model->setData(model->indexOfKey("001001", 0), Qt::Checked, Qt::CheckStateRole));
        model->setData(model->indexOfKey("001002", 0), Qt::Checked, Qt::CheckStateRole);
        QVector<Node> out;
        view.getAllItemData(out);
        QMap<QString, QPair<bool, int>> rows;
        for (const Node &n : out)
            rows.insert(n.key, { n.checked, n.privilege });
        // Ticking the row gives only what the limit lets through, 9 instead of 15. The partly
        // ticked row below comes back as checked with 7, since it does not gain bit 8.
        QCOMPARE(rows.value("001001"), qMakePair(true, 8 | 1));
        QCOMPARE(rows.value("001002"), qMakePair(false, 0));
        QCOMPARE(rows.value("001003"), qMakePair(true, 7));
    }

    // A ticked library grants on itself and its sub-libraries alone: the
    // library above keeps what it holds, ticked or not.
    void tickingALibraryLeavesTheOneAbove()
    {
        ZqTreeViewExt view;
        view.appendItemData({ library("001", "Face libraries", 0), library("001001", "Staff", 0),
            library("001002", "Visitors", 0), library("001002001", "Day visitors", 0) });
        ZqTreeModelExt *model = view.treeModel();
        // Collects the mask of each row that is both checked and holds something. It reads the
        // view afresh on each call, so the same helper serves before and after a change.
        const auto granted = [&] {
            QVector<Node> out;
            view.getAllItemData(out);
            QMap<QString, int> masks;
            for (const Node &n : out) {
                if (n.checked && n.privilege != 0)
                    masks.insert(n.key, n.privilege);
            }
            return masks;
        };
        QVERIFY(model->setData(model->indexOfKey("001002", 0), Qt::Checked, Qt::CheckStateRole));
        // The tick went down to "001002001" and gave both rows 15, all four bits. Neither the
        // parent "001" nor the sibling "001001" gained anything.
        QCOMPARE(granted(), (QMap<QString, int> { { "001002", 15 }, { "001002001", 15 } }));
        QVERIFY(model->setData(model->indexOfKey("001", 0), Qt::Checked, Qt::CheckStateRole));
        // Taking the tick off the deepest row removes that row's grant alone. The two libraries
        // above it keep their full 15.
        QVERIFY(model->setData(model->indexOfKey("001002001", 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(granted(), (QMap<QString, int> { { "001", 15 }, { "001001", 15 }, { "001002", 15 } }));
    }

    // Every top-level row is cleared, so none stays on screen unreported.
    void clearRemovesEveryTopLevelRow()
    {
        ZqTreeViewExt view;
        Node first = library("001", "First", 1);
        Node second = library("002", "Second", 1);
        second.topLevel = true;
        view.appendItemData({ first, second });
        QCOMPARE(view.treeModel()->rowCount(), 2);
        view.clearItemData();
        QCOMPARE(view.treeModel()->rowCount(), 0);
        QVERIFY(!view.treeModel()->isLoaded());
        // Filling the tree again with one node must give one row, which shows that nothing of the
        // first batch survived the clearing.
        view.appendItemData({ second });
        QVector<Node> out;
        view.getAllItemData(out);
        QCOMPARE(out.size(), 1);
        QCOMPARE(view.treeModel()->rowCount(), 1);
    }
};

// The test class is declared in this source file, so its generated moc code has to be included
// here for Q_OBJECT to work.
CORVANE_TEST_MAIN(TestLibraryTrees)
#include "tst_librarytrees.moc"
