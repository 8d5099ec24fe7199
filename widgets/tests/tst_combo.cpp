/*
 * Checks three kinds of combo box: one with tickable rows, one that shows tree entries without
 * their indent marks, and plain ones given a library tree as pop-up by TreeComboPopup. The tick
 * tests change check states in the item model and follow them to the line text and to
 * getCheckedNodes(). The tree tests choose by key or by clicking in the open pop-up and read the
 * choice back with chosenId(), whose last argument is the answer when nothing is chosen. The texts
 * starting with TK_ are compared as they stand.
 */
#include "CorvaneTestMain.h"
#include "LibraryPrivilege.h"
#include "TreeComboPopup.h"
#include "ZqCheckboxComboBox.h"
#include "ZqTreeView.h"
#include "ZqTreeViewComboBox.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Ids start at 1, and the combo box puts its select-all row at 0, so a node's id is also its row
// in the model: "B" has id 2 and sits in row 2.
QVector<Node> lettered(const QStringList &names)
{
    QVector<Node> nodes;
    for (int i = 0; i < names.size(); ++i) {
        Node n;
        n.id = i + 1;
        n.name = names[i];
        n.key = names[i];
        nodes << n;
    }
    return nodes;
}

// Reduces nodes to their names in the order given, so a comparison checks the order as well as the
// choice.
QStringList namesOf(const QVector<Node> &nodes)
{
    QStringList names;
    for (const Node &n : nodes)
        names << n.name;
    return names;
}

} // namespace

class TestCombo : public QObject
{
    Q_OBJECT

private slots:
    void emptyListShowsNothingChosen()
    {
        ZqCheckboxComboBox combo;
        combo.setNodes({});
        // With no nodes the line reads as nothing chosen, not as all chosen, although no row is
        // left unticked.
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("TK_UNSelectAll"));
        QVector<Node> out;
        combo.getCheckedNodes(out);
        QVERIFY(out.isEmpty());
        QVERIFY(combo.lineEdit()->isReadOnly());
    }

    void selectAllTicksAndUnticksEveryRow()
    {
        ZqCheckboxComboBox combo;
        combo.setNodes(lettered({ "A", "B", "C" }));
        QStandardItemModel *model = combo.itemModel();
        // Row 0 is the select-all row; changing it by code is enough to carry the state to the
        // other rows, as a click would.
        model->item(0)->setCheckState(Qt::Checked);
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->item(row)->checkState(), Qt::Checked);
        // The check states above are read at once, but the line text is waited for, so it may
        // follow later through the event loop.
        QTRY_COMPARE(combo.lineEdit()->text(), QStringLiteral("TK_SelectAll"));
        model->item(0)->setCheckState(Qt::Unchecked);
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->item(row)->checkState(), Qt::Unchecked);
        QTRY_COMPARE(combo.lineEdit()->text(), QStringLiteral("TK_UNSelectAll"));
    }

    void tickedRowsAreSummarisedAndReported()
    {
        ZqCheckboxComboBox combo;
        combo.setNodes(lettered({ "A", "B", "C", "D" }));
        // Rows 2 and 4 are "B" and "D", since the select-all row shifts the nodes down by one.
        combo.itemModel()->item(2)->setCheckState(Qt::Checked);
        combo.itemModel()->item(4)->setCheckState(Qt::Checked);
        QTRY_COMPARE(combo.lineEdit()->text(), QStringLiteral("B,D"));
        QVector<Node> out;
        combo.getCheckedNodes(out);
        QCOMPARE(namesOf(out), QStringList({ "B", "D" }));
    }

    // After select-all, unticking one row must not leave the line claiming
    // that everything is chosen; ticking it again restores select-all.
    void selectAllRowFollowsTheRows()
    {
        ZqCheckboxComboBox combo;
        combo.setNodes(lettered({ "A", "B", "C" }));
        combo.AllCheckBoxState(true);
        QStandardItemModel *model = combo.itemModel();
        model->item(2)->setCheckState(Qt::Unchecked);
        // Select-all drops its own tick here without passing that on, though unticking it directly
        // clears all the rows.
        QCOMPARE(model->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(model->item(1)->checkState(), Qt::Checked); // no cascade
        QTRY_COMPARE(combo.lineEdit()->text(), QStringLiteral("A,C"));
        // The last missing tick completes the set, so row 0 is ticked again and the line goes back
        // from names to the select-all text.
        model->item(2)->setCheckState(Qt::Checked);
        QCOMPARE(model->item(0)->checkState(), Qt::Checked);
        QTRY_COMPARE(combo.lineEdit()->text(), QStringLiteral("TK_SelectAll"));
        QVector<Node> out;
        combo.getCheckedNodes(out);
        // Three names, not four: the ticked select-all row is not returned as a node.
        QCOMPARE(namesOf(out), QStringList({ "A", "B", "C" }));
    }

    void clearItemsKeepsSelectAllRow()
    {
        ZqCheckboxComboBox combo;
        combo.setNodes(lettered({ "A", "B" }));
        combo.clearItems();
        // The row left over is select-all, which belongs to the combo box and not to the nodes.
        QCOMPARE(combo.itemModel()->rowCount(), 1);
        QVector<Node> out;
        combo.getCheckedNodes(out);
        QVERIFY(out.isEmpty());
    }

    void treeComboDropsIndentMarks()
    {
        ZqTreeViewComboBox combo;
        // A combo box does not take ownership of its model, so the parent is what gets this one
        // deleted.
        auto *model = new QStandardItemModel(&combo);
        model->appendRow(new QStandardItem(QStringLiteral("Root")));
        model->appendRow(new QStandardItem(QStringLiteral("----Org")));
        combo.setModel(model);
        combo.setCurrentIndex(1);
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("Org"));
        QVERIFY(combo.lineEdit()->isReadOnly());
    }

private:
    // Shows the combo box and its pop-up.
    static void openPopup(QComboBox &combo)
    {
        // Being a plain static member and not a slot, this helper is not run by QtTest as a test.
        combo.resize(240, 30);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.showPopup();
        QTRY_VERIFY(combo.view()->isVisible());
    }

    static void clickInPopup(QAbstractItemView *view, const QModelIndex &index)
    {
        // visualRect() answers in viewport coordinates, so the mouse events go to the viewport and
        // not to the view. The row must be visible in the view, or its rectangle is empty.
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // A pick has to close the pop-up; waiting for that also lets the choice settle before the
        // caller reads it.
        QTRY_VERIFY(!view->isVisible());
    }

private slots:
    // A plain combo box with a library tree as its pop-up: the node picked
    // in the pop-up is read back, also one below another parent than the
    // entry chosen before.
    void treePopupReadsThePickedNode()
    {
        QComboBox combo;
        auto node = [](const char *key, const char *name, int id) {
            Node n;
            n.key = QLatin1String(key);
            n.name = QLatin1String(name);
            n.type = NodeLibrary;
            n.id = id;
            return n;
        };
        QComboBox empty;
        // With no entry and no tree the given fallback comes back, here -5.
        QCOMPARE(TreeComboPopup::chosenId(&empty, nullptr, -5), -5);
        // Nesting comes from the keys: "001001" begins with "001" and so becomes its child, while
        // "002" stands at the top level.
        ZqTreeView *tree = TreeComboPopup::install(
            &combo, { node("001", "Plate libraries", 1), node("001001", "Residents", 7), node("002", "Visitors", 9) });
        // An unknown key is answered with false.
        QVERIFY(!TreeComboPopup::choose(&combo, tree, QStringLiteral("404")));
        QVERIFY(TreeComboPopup::choose(&combo, tree, QStringLiteral("002")));
        QCOMPARE(TreeComboPopup::chosenId(&combo, tree, -1), 9);
        QVERIFY(TreeComboPopup::choose(&combo, tree, QStringLiteral("001")));
        QCOMPARE(TreeComboPopup::chosenId(&combo, tree, -1), 1);

        openPopup(combo);
        QAbstractItemView *view = combo.view();
        // QVERIFY leaves only the function it stands in, so a failure inside openPopup() would not
        // end this test; this check does.
        QVERIFY(view->isVisible());
        // The first child of the first top-level row. Its parent differs from that of "001", the
        // entry chosen before, so a row number alone would not identify it.
        const QModelIndex residents = view->model()->index(0, 0, view->model()->index(0, 0));
        QCOMPARE(residents.data().toString(), QStringLiteral("Residents"));
        clickInPopup(view, residents);
        QCOMPARE(combo.currentText(), QStringLiteral("Residents"));
        QCOMPARE(TreeComboPopup::chosenId(&combo, tree, -1), 7);
    }

    // With a needed right, the libraries lacking it stay in the tree greyed
    // and cannot be chosen, by code or in the pop-up; nothing is chosen
    // until a library that may be is.
    void treePopupOffersOnlyWhatMayBeChosen()
    {
        auto node = [](const char *key, const char *name, int id, int privilege) {
            Node n;
            n.key = QLatin1String(key);
            n.name = QLatin1String(name);
            n.type = NodeLibrary;
            n.id = id;
            n.privilege = privilege;
            return n;
        };
        QComboBox combo;
        // The last argument decides for each library whether it may be chosen. Of the privileges
        // 0, 8, 0 and 15 only 15 passes, which leaves "Visitors" with id 3.
        ZqTreeView *tree = TreeComboPopup::install(&combo,
            { node("001", "Face libraries", 1, 0), node("001001", "Staff", 2, 8),
                node("001001001", "Office", 4, 0), node("001002", "Visitors", 3, 15) },
            [](const Node &library) { return grantsOperations(library.privilege, LibraryAdd); });
        // Installing chooses nothing by itself, so the fallback comes back.
        QCOMPARE(TreeComboPopup::chosenId(&combo, tree, -1), -1);
        QVERIFY(!TreeComboPopup::choose(&combo, tree, QStringLiteral("001001")));
        QCOMPARE(TreeComboPopup::chosenId(&combo, tree, -1), -1);
        // Skips the three libraries that fail the test, even though they come earlier in the tree,
        // and lands on "Visitors".
        QVERIFY(TreeComboPopup::chooseFirst(&combo, tree));
        QCOMPARE(TreeComboPopup::chosenId(&combo, tree, -1), 3);

        combo.resize(240, 30);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.showPopup();
        QAbstractItemView *view = combo.view();
        QTRY_VERIFY(view->isVisible());
        const QModelIndex staff = view->model()->index(0, 0, view->model()->index(0, 0));
        QCOMPARE(staff.data().toString(), QStringLiteral("Staff"));
        QVERIFY(!(staff.flags() & Qt::ItemIsEnabled));
        const QPoint at = view->visualRect(staff).center();
        // clickInPopup() would not do here, as it waits for the pop-up to close; a click on a
        // greyed row need not close it, so hidePopup() does.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        combo.hidePopup();
        QCOMPARE(TreeComboPopup::chosenId(&combo, tree, -1), 3);

        // A record of a nested library may move anywhere he may add to: a
        // nested choice leaves the pop-up offering the whole tree.
        QComboBox nested;
        ZqTreeView *nestedTree = TreeComboPopup::install(&nested,
            { node("001", "Face libraries", 1, 15), node("001001", "Staff", 2, 8),
                node("001001001", "Office", 4, 15), node("001002", "Visitors", 3, 15) },
            [](const Node &library) { return grantsOperations(library.privilege, LibraryAdd); });
        // "Office" may be chosen although its parent "Staff" may not: each library is judged by
        // its own privilege.
        QVERIFY(TreeComboPopup::choose(&nested, nestedTree, QStringLiteral("001001001")));
        QCOMPARE(nested.currentText(), QStringLiteral("Office"));
        // A combo box lists the entries below its root index, and an invalid index means the top
        // of the model. Were the root left at "Staff", the pop-up would offer only what lies under
        // it.
        QVERIFY(!nested.rootModelIndex().isValid());
        openPopup(nested);
        QAbstractItemView *nestedView = nested.view();
        QVERIFY(!nestedView->rootIndex().isValid());
        // Row 1 under "Face libraries": "Office" lies a level deeper, below "Staff", and takes no
        // row here.
        const QModelIndex visitors = nestedView->model()->index(1, 0, nestedView->model()->index(0, 0));
        QCOMPARE(visitors.data().toString(), QStringLiteral("Visitors"));
        clickInPopup(nestedView, visitors);
        QCOMPARE(nested.currentText(), QStringLiteral("Visitors"));
        QCOMPARE(TreeComboPopup::chosenId(&nested, nestedTree, -1), 3);
    }
};

CORVANE_TEST_MAIN(TestCombo)
#include "tst_combo.moc"
