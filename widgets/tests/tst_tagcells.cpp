/*
 * Qt Test cases that drive ZqTabsWidget and CellWidget directly, on widgets that are never shown.
 * Each test builds its own widget, so no state carries over between them. Signals are caught with
 * a QSignalSpy created before the action, since a spy records only what is emitted after its
 * construction.
 */
#include "CellWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "ZqTabsWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// The tag of the tag editors and the cell of the alarm-output grids.
class TestTagCells : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initCorvaneResources(); }

    void addTabsPropertyFollowsType()
    {
        ZqTabsWidget tag;
        tag.setTabType(ZqTabsWidget::AddTab);
        QCOMPARE(tag.property("AddTabs").toBool(), true);
        // isHidden() reads the explicit hide state; isVisible() would be false here regardless, as
        // the parent is not shown.
        QVERIFY(!tag.lineEdit()->isHidden());
        tag.setTabType(ZqTabsWidget::NormalTab);
        QCOMPARE(tag.property("AddTabs").toBool(), false);
        QVERIFY(tag.lineEdit()->isHidden());
    }

    // Feeds the test of the same name, which runs once per row.
    void addTagReportsTrimmedNamesOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("blanks") << "   " << QStringList();
        QTest::newRow("name") << "  VIP " << QStringList { "VIP" };
    }

    void addTagReportsTrimmedNamesOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, reported);
        ZqTabsWidget tag;
        tag.setTabType(ZqTabsWidget::AddTab);
        QVERIFY(!tag.lineEdit()->isEnabled());
        QTest::mouseClick(tag.lineEdit(), Qt::LeftButton); // opens it for typing
        QVERIFY(tag.lineEdit()->isEnabled());
        QSignalSpy added(&tag, &ZqTabsWidget::addTab);
        tag.lineEdit()->setText(typed);
        tag.slotAddTab();
        QStringList names;
        // Comparing the whole list checks the signal count too: "  VIP " must give one "VIP",
        // blanks no emission.
        for (const QList<QVariant> &args : added)
            names << args.first().toString();
        QCOMPARE(names, reported);
        QVERIFY(tag.lineEdit()->text().isEmpty());
        QVERIFY(!tag.lineEdit()->isEnabled());
    }

    void deleteReportsTheTagId()
    {
        ZqTabsWidget tag;
        tag.setTabInfo("<b>Employee</b>", 7);
        QSignalSpy deleted(&tag, &ZqTabsWidget::deleteTab);
        tag.on_pushButtonDelete_clicked();
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.first().first().toInt(), 7);
        // With automatic format detection, QLabel would render the <b> in the name as markup.
        QCOMPARE(tag.findChild<QLabel *>("label")->textFormat(), Qt::PlainText);
    }

    void cellTogglesOnPress()
    {
        CellWidget cell;
        cell.setText("3");
        QSignalSpy changed(&cell, &CellWidget::selectedChanged);
        QTest::mouseClick(&cell, Qt::LeftButton);
        QVERIFY(cell.isSelected());
        QTest::mouseClick(&cell, Qt::LeftButton);
        QVERIFY(!cell.isSelected());
        QCOMPARE(changed.count(), 2);
        cell.setSelected(false); // no change, no signal
        QCOMPARE(changed.count(), 2);
    }
};

// Q_OBJECT sits in a .cpp, so the moc output must be included below the class.
CORVANE_TEST_MAIN(TestTagCells)
#include "tst_tagcells.moc"
