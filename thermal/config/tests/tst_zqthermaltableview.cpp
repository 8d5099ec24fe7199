/*
 * Fills a ZqThermalTableView with rows of a check box, a text and a combo, changes cells as an
 * operator would and compares what the view signals and reads back. Each data row starts with a
 * new, shown view 401 pixels wide with three headers, so no table content carries over. Rows go in
 * through setTableData() and come back through getTableData(), and the tests reach the cells in
 * between through the inner QTableWidget.
 */
#include "CorvaneTestMain.h"
#include "ZqThermalTableView.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

namespace {

// Options go to combo cells alone. Their keys 1, 2 and 4 leave out 3, which one row of
// readsBackWhatIsShown_data() uses as a key without an option.
ZqTableThrmalData cell(int kind, const QString &text, bool isChecked = false)
{
    ZqTableThrmalData c;
    c.kind = kind;
    c.text = text;
    c.isChecked = isChecked;
    if (kind == ZqTableThrmalData::Combo)
        c.options = { { "1", "Point" }, { "2", "Line" }, { "4", "Polygon" } };
    return c;
}

// The check cell carries the text 7 next to its state, so a test can see that ticking the box does
// not lose it.
ZqThermalRow row(const QString &shape, bool isUsed)
{
    return { cell(ZqTableThrmalData::Check, "7", isUsed), cell(ZqTableThrmalData::Text, "Area"),
        cell(ZqTableThrmalData::Combo, shape) };
}

} // namespace

// The measuring-area table: cells built from records and read back with
// the operator's changes, the combo signal, and the column widths.
class TestZqThermalTableView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onlyHandChangesSignal();
    void readsBackWhatIsShown_data();
    void readsBackWhatIsShown();
    void lastColumnTakesTheRoundingLoss();
    void emptyRowLogsAWarning();

private:
    // Column 2 is where row() puts the combo. The result is null if that cell holds no combo box.
    QComboBox *combo(int r) const { return qobject_cast<QComboBox *>(m_view->tableWidget()->cellWidget(r, 2)); }

    ZqThermalTableView *m_view = nullptr;
};

void TestZqThermalTableView::init()
{
    m_view = new ZqThermalTableView;
    // 401 is chosen so that truncated widths do not add up: 0.3 * 401 gives 120 twice and 0.4 *
    // 401 gives 160, together 400.
    m_view->resize(401, 200);
    m_view->setHeaders({ { "Use", 0.3 }, { "Name", 0.3 }, { "Type", 0.4 } }, false, false);
    // Qt holds back the resize event of a hidden widget until it is shown, so the view is shown
    // before a test looks at its widths.
    m_view->show();
}

void TestZqThermalTableView::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void TestZqThermalTableView::onlyHandChangesSignal()
{
    // The spy is attached before the table is filled, so a signal sent while the cells are built
    // would be counted.
    QSignalSpy spy(m_view, &ZqThermalTableView::sendSelectShapeIndex);
    m_view->setTableData({ row("4", true), row("2", false), row("1", true) });
    QCOMPARE(m_view->rowCount(), 3);
    QCOMPARE(spy.count(), 0);
    combo(1)->setCurrentIndex(combo(1)->findData("4"));
    QCOMPARE(spy.count(), 1);
    // Row 1, column 2 and the key of the chosen option, not its index, which is 2.
    QCOMPARE(spy.first(), (QVariantList { 1, 2, 4 }));
    // Rebuilding sends nothing either.
    m_view->setTableData({ row("1", true), row("2", true) });
    QCOMPARE(spy.count(), 1);
}

void TestZqThermalTableView::readsBackWhatIsShown_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("isUsed");
    QTest::addColumn<bool>("clickBox");
    QTest::addColumn<QString>("readShape");
    QTest::addColumn<bool>("readUsed");

    QTest::newRow("as built") << "2" << true << false << "2" << true;
    // Key 3 has no option, so the combo shows its first entry and 1 is read back instead of 3.
    QTest::newRow("no option matches: the shown key") << "3" << false << false << "1" << false;
    QTest::newRow("the box as ticked now") << "4" << false << true << "4" << true;
}

void TestZqThermalTableView::readsBackWhatIsShown()
{
    QFETCH(QString, shape);
    QFETCH(bool, isUsed);
    QFETCH(bool, clickBox);
    QFETCH(QString, readShape);
    QFETCH(bool, readUsed);
    m_view->setTableData({ row(shape, isUsed) });
    if (clickBox)
        m_view->tableWidget()->item(0, 0)->setCheckState(isUsed ? Qt::Unchecked : Qt::Checked);
    m_view->tableWidget()->item(0, 1)->setText("Renamed");
    QList<ZqThermalRow> rows;
    m_view->getTableData(rows);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].size(), 3);
    QCOMPARE(rows[0][0].isChecked, readUsed);
    QCOMPARE(rows[0][0].text, QStringLiteral("7"));
    QCOMPARE(rows[0][1].text, QStringLiteral("Renamed"));
    QCOMPARE(rows[0][2].text, readShape);
    // cell() leaves row and column alone, so these positions must come from the view.
    QCOMPARE(rows[0][2].row, 0);
    QCOMPARE(rows[0][2].column, 2);
}

void TestZqThermalTableView::lastColumnTakesTheRoundingLoss()
{
    QTableWidget *table = m_view->tableWidget();
    const int viewWidth = m_view->width();
    const int first = int(0.3 * viewWidth);
    const int second = int(0.3 * viewWidth);
    const int third = int(0.4 * viewWidth);
    QCOMPARE(table->columnWidth(0), first);
    QCOMPARE(table->columnWidth(1), second);
    QVERIFY(first + second + third < viewWidth);
    // With 401 pixels the last column gets 401 - 120 - 120 - 2 = 159, taken from what the others
    // leave and not from its own share of 160.
    QCOMPARE(table->columnWidth(2), viewWidth - first - second - 2);
}

void TestZqThermalTableView::emptyRowLogsAWarning()
{
    // The expected message has to be announced before the call that logs it; the test fails if it
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("row data is empty"));
    m_view->setTableData({ row("1", true), ZqThermalRow(), row("2", true) });
    QCOMPARE(m_view->rowCount(), 3);
    // The empty row keeps its place in the table but gets no item.
    QVERIFY(!m_view->tableWidget()->item(1, 0));
    QList<ZqThermalRow> rows;
    m_view->getTableData(rows);
    // The row after the empty one must still be read back at index 2, so the empty row may not be
    // dropped from the result either.
    QCOMPARE(rows[2][2].text, QStringLiteral("2"));
}

CORVANE_TEST_MAIN(TestZqThermalTableView)
#include "tst_zqthermaltableview.moc"
