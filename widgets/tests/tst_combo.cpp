#include "ZqCheckboxComboBox.h"
#include "ZqTreeViewComboBox.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QtTest>

namespace {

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
        model->item(0)->setCheckState(Qt::Checked);
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->item(row)->checkState(), Qt::Checked);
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
        QCOMPARE(model->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(model->item(1)->checkState(), Qt::Checked); // no cascade
        QTRY_COMPARE(combo.lineEdit()->text(), QStringLiteral("A,C"));
        model->item(2)->setCheckState(Qt::Checked);
        QCOMPARE(model->item(0)->checkState(), Qt::Checked);
        QTRY_COMPARE(combo.lineEdit()->text(), QStringLiteral("TK_SelectAll"));
        QVector<Node> out;
        combo.getCheckedNodes(out);
        QCOMPARE(namesOf(out), QStringList({ "A", "B", "C" }));
    }

    void clearItemsKeepsSelectAllRow()
    {
        ZqCheckboxComboBox combo;
        combo.setNodes(lettered({ "A", "B" }));
        combo.clearItems();
        QCOMPARE(combo.itemModel()->rowCount(), 1);
        QVector<Node> out;
        combo.getCheckedNodes(out);
        QVERIFY(out.isEmpty());
    }

    void treeComboDropsIndentMarks()
    {
        ZqTreeViewComboBox combo;
        auto *model = new QStandardItemModel(&combo);
        model->appendRow(new QStandardItem(QStringLiteral("Root")));
        model->appendRow(new QStandardItem(QStringLiteral("----Org")));
        combo.setModel(model);
        combo.setCurrentIndex(1);
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("Org"));
        QVERIFY(combo.lineEdit()->isReadOnly());
    }
};

QTEST_MAIN(TestCombo)
#include "tst_combo.moc"
