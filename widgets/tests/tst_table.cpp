/*
 * Exercises a table view with its cell items and the strip of row buttons: sorting, column widths,
 * rolling and refreshed rows, pictures read in the background and widgets made late. Rows come as
 * plain strings or as records; a record's first cell carries the key by which buttons, checks and
 * searches know the row. Tests on geometry, tips or deferred widgets show the view and wait until
 * it is exposed. Results that arrive through the event loop are awaited with the QTRY macros.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "ZqTableColumnOperator.h"
#include "ZqTableView.h"
#include "ZqTableWidgetItem.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolTip>
#include <QScrollBar>
#include <QtTest>

namespace {

// With just a text given, the cell has no key and can be checked. In a row, the first cell's key
// and checkable flag are the ones the tests rely on.
ZqTableData cell(const QString &text, const QString &key = QString(), bool checkable = true)
{
    ZqTableData d;
    d.text = text;
    d.key = key;
    d.checkable = checkable;
    return d;
}

// The first column shows the key itself, so tests can tell rows apart by getItemText(row, 0).
// record("a") reads "a", "name a", "x".
ZqTableDataList record(const QString &key, bool checkable = true)
{
    return { cell(key, key, checkable), cell("name " + key), cell("x") };
}

// The shares add up to exactly one. The last column is where the row buttons or the progress bar
// go.
QList<ZqTableColumn> threeColumns()
{
    return { { "A", 0.3, SortText }, { "B", 0.4, SortText }, { "C", 0.3, SortText } };
}

// A picture of one colour saved as name in dir; empty when it cannot be.
QString savedPicture(const QTemporaryDir &dir, const QString &name, QSize size, Qt::GlobalColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    // The ending of the name picks the file format, so .jpg and .png give different files.
    const QString path = dir.filePath(name);
    return picture.save(path) ? path : QString();
}

// Asks for visibility relative to the strip, so it also works while the strip itself is not shown.
// The names come in the order of the strip's children, on which the expected lists depend.
QStringList visibleButtons(ZqTableColumnOperator *strip)
{
    QStringList names;
    for (QPushButton *b : strip->findChildren<QPushButton *>()) {
        if (b->isVisibleTo(strip))
            names << b->objectName();
    }
    return names;
}

} // namespace

// The private slots are the tests. A slot with the ending _data supplies the rows for the test of
// the same name, which then runs once for each row.
class TestTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        // Needed so that signal spies can store this argument type and hand it back with value().
        qRegisterMetaType<ZqOperatorType>();
    }

    void stripShowsItsSetLeftAligned();
    void stripWithTheNoneSetShowsViewAndAdd();
    void stripWithoutRowReportsMinusOne();

    void sortTypesCompare_data();
    void sortTypesCompare();

    void widthsFollowTheRatios();
    void sharesAboveTheWholeFitTheView();
    void timesKeepTheirWidth();
    void headersShowWholeInTwoLines();
    void cutCellsShowTheirTextInATip();
    void cellsTakeTheRoomOthersSpare_data();
    void cellsTakeTheRoomOthersSpare();
    void rowsBeyondTheViewLeaveNoSidewaysScroll();
    void progressTableMovesTheBar();
    void uncheckableRecordRowGetsNoBoxNoStripAndNoReport();
    void stringRowsRollOnTop();
    void recordRowsRollOnTopWithTheirKeys();
    void updateKeepsTheRowsThatStay();
    void buttonActsForTheKeyItWasPressedOn();
    void findRowByKeyStopsAtARowWithoutRecord();
    void headerBoxFollowsTheRows();
    void rowButtonReportsItsKey();
    void rowButtonMakesItsKeysRowCurrent();
    void clearTableKeepsTheColumns();
    void picturesFillInAfterTheRows();
    void missingPictureStandsIn();
    void deferredWidgetsFollowTheView();
    void onlySafePathsAreOpened_data();
    void onlySafePathsAreOpened();
};

void TestTable::stripShowsItsSetLeftAligned()
{
    ZqTableColumnOperator strip(nullptr, OperatorEdit | OperatorDelete);
    strip.resize(240, 29);
    strip.show();
    QCOMPARE(visibleButtons(&strip), (QStringList { "pushButtonEdit", "pushButtonDelete" }));
    // Near the left edge, so hidden buttons take up no room before the first visible one.
    QVERIFY(strip.button(OperatorEdit)->x() < 20);
    strip.setRow(7);
    strip.setKey("k7");
    // The signal is overloaded, so the version with button, row and key has to be named.
    QSignalSpy clicked(&strip,
        qOverload<ZqOperatorType, int, const QString &>(&ZqTableColumnOperator::operatorButtonClicked));
    strip.button(OperatorDelete)->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).value<ZqOperatorType>(), OperatorDelete);
    QCOMPARE(clicked.first().at(1).toInt(), 7);
    QCOMPARE(clicked.first().at(2).toString(), QString("k7"));
    // The View button exists although it is not in the set; it is hidden, not missing.
    QCOMPARE(strip.button(OperatorView)->toolTip(), QString("TK_View"));
}

// Setting no operators does not empty the strip: View and Add appear instead, while
// operatorTypes() still returns the value that was set.
void TestTable::stripWithTheNoneSetShowsViewAndAdd()
{
    ZqTableColumnOperator strip(nullptr, OperatorEdit);
    strip.setOperatorTypes(OperatorNone);
    QCOMPARE(visibleButtons(&strip), (QStringList { "pushButtonView", "pushButtonAdd" }));
    QCOMPARE(strip.operatorTypes(), int(OperatorNone));
}

// Before setRow is called, a click reports row -1, so a receiver must not use the row unchecked as
// an index.
void TestTable::stripWithoutRowReportsMinusOne()
{
    ZqTableColumnOperator strip(nullptr, OperatorView);
    QSignalSpy clicked(&strip,
        qOverload<ZqOperatorType, int, const QString &>(&ZqTableColumnOperator::operatorButtonClicked));
    strip.button(OperatorView)->click();
    QCOMPARE(clicked.first().at(1).toInt(), -1);
}

void TestTable::sortTypesCompare_data()
{
    QTest::addColumn<int>("sortType");
    QTest::addColumn<QString>("smaller");
    QTest::addColumn<QString>("larger");
    // Chosen so that plain text order would be wrong: as text "10" comes before "9", and in the
    // next row "10.25" before "2.5".
    QTest::newRow("int") << int(SortInt) << "9"
                         << "10";
    QTest::newRow("real") << int(SortReal) << "2.5"
                          << "10.25";
    QTest::newRow("ipv4 unsigned") << int(SortIPv4) << "10.0.0.1"
                                   << "192.168.1.1";
    QTest::newRow("ipv4 last part") << int(SortIPv4) << "10.0.0.9"
                                    << "10.0.0.10";
    QTest::newRow("no address: text") << int(SortIPv4) << "10.0.300.1"
                                      << "9.0.0.1";
    QTest::newRow("datetime") << int(SortDateTime) << "2023-12-31 23:59:59"
                              << "2024-01-01 00:00:00";
    QTest::newRow("date") << int(SortDate) << "2024-02-09"
                          << "2024-02-10";
    // An empty text is no date; compared as text it comes before any other.
    QTest::newRow("empty date as text") << int(SortDate) << ""
                                        << "2024-02-10";
    // The counterpart of the first row: with SortText "10" is the smaller one.
    QTest::newRow("text") << int(SortText) << "10"
                          << "9";
}

void TestTable::sortTypesCompare()
{
    QFETCH(int, sortType);
    QFETCH(QString, smaller);
    QFETCH(QString, larger);
    QTableWidget table(2, 1);
    auto *a = new ZqTableWidgetItem(smaller, sortType);
    auto *b = new ZqTableWidgetItem(larger, sortType);
    table.setItem(0, 0, a);
    table.setItem(1, 0, b);
    // Tested both ways, since sorting needs a strict order; an operator that always said yes would
    // pass the first check alone.
    QVERIFY(*a < *b);
    QVERIFY(!(*b < *a));
}

void TestTable::widthsFollowTheRatios()
{
    ZqTableView view;
    view.resize(1000, 300);
    view.initHeaders(
        { { "A", 0.2, SortText }, { "B", 0.3, SortText }, { "C", 0.2, SortText }, { "D", 0.3, SortText } },
        true, OperatorEdit | OperatorDelete, true);
    QTableWidget *t = view.tableWidget();
    // These are not the bare shares. They add up to 998 of the view's 1000 pixels, but A, with the
    // check boxes, gets 85 where its share of 0.2 would be about 200, and C, with the same share,
    // gets 471.
    QCOMPARE((QList<int> { t->columnWidth(0), t->columnWidth(1), t->columnWidth(2), t->columnWidth(3) }),
        (QList<int> { 85, 202, 471, 240 }));
    // The box in the header, found as a child of the table.
    QVERIFY(t->findChild<QCheckBox *>());
    // Masked to the horizontal part, because the alignment can carry other flags such as word
    // wrap.
    QCOMPARE(t->horizontalHeaderItem(0)->textAlignment() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
}

// Shares that add up to more than one (the finished backups: 0.1, 0.2,
// 0.2, 0.2 and 0.5) keep their proportions inside the view: the last
// column, a backup's folder, was pushed past the right edge.
void TestTable::sharesAboveTheWholeFitTheView()
{
    ZqTableView view;
    view.resize(800, 300);
    // The shares add up to 1.2, so each counts for its part of that: the folder 0.5 / 1.2, about
    // 333 of 800 pixels, the channel 0.2 / 1.2, about 133.
    view.initHeaders({ { "No.", 0.1, SortInt }, { "Channel", 0.2, SortText }, { "Start", 0.2, SortDateTime },
                         { "End", 0.2, SortDateTime }, { "Folder", 0.5, SortText } },
        true, OperatorNone, true);
    QTableWidget *t = view.tableWidget();
    int total = 0;
    for (int c = 0; c < t->columnCount(); ++c)
        total += t->columnWidth(c);
    // Within the view's width but for the table's frame.
    QVERIFY2(total <= view.width() + 2, qPrintable(QString::number(total)));
    // In proportion: the folder gets two and a half times the channel.
    QVERIFY(t->columnWidth(4) >= 2 * t->columnWidth(1));
}

// The real-time alarm table on a 1280 pixel wide page: the alarm time's
// share is too narrow for a time; the column gets the time's width from
// the other columns, and the table still fits the view.
void TestTable::timesKeepTheirWidth()
{
    ZqTableView view;
    view.resize(1250, 300);
    // The shares add up to one. Taken as they are, the alarm time would get 0.12 x 1250 = 150
    // pixels and the day 0.05 x 1250, about 62.
    view.initHeaders({ { "No.", 0.1, SortInt }, { "Alarm time", 0.12, SortDateTime }, { "Device", 0.1, SortText },
                         { "Channel", 0.1, SortText }, { "Alarm type", 0.1, SortText },
                         { "Processed by", 0.1, SortText }, { "State", 0.1, SortText }, { "Day", 0.05, SortDate },
                         { "Note", 0.23, SortText } },
        true, OperatorEdit | OperatorPlayback | OperatorPlayReal, true);
    QTableWidget *t = view.tableWidget();
    // Measured with the table's own font, so the test does not depend on a pixel width that holds
    // for one font.
    const QFontMetrics metrics = t->fontMetrics();
    QVERIFY(t->columnWidth(1) > metrics.horizontalAdvance(QStringLiteral("2026-12-17 07:12:33")));
    QVERIFY(t->columnWidth(7) > metrics.horizontalAdvance(QStringLiteral("2026-12-17")));
    // Widening the time columns must be paid for by the others, so the sum is checked as well.
    int total = 0;
    for (int c = 0; c < t->columnCount(); ++c)
        total += t->columnWidth(c);
    QVERIFY2(total <= view.width(), qPrintable(QString::number(total)));
    // The others keep their order of size.
    QVERIFY(t->columnWidth(8) > t->columnWidth(2));
}

// The device table on a 1280 pixel screen: headers wider than their
// column's share ("IP&URL&P2PID", "Organization") were cut. Each column is
// at least wide enough for its header in two lines, which the header wraps
// into, and the table still fits the view.
void TestTable::headersShowWholeInTwoLines()
{
    ZqTableView view;
    view.resize(1250, 300);
    // The shares add up to one. At 1250 pixels "Organization" would get 75 and "Not processed by
    // anyone" about 62, too little for their headers.
    const QList<ZqTableColumn> columns { { "No.", 0.05, SortInt }, { "Device name", 0.15, SortText },
        { "IP&URL&P2PID", 0.08, SortText }, { "Organization", 0.06, SortText }, { "Channels", 0.04, SortInt },
        { "Not processed by anyone", 0.05, SortText }, { "Note", 0.57, SortText } };
    view.initHeaders(columns, true, OperatorEdit | OperatorDelete, true);
    QTableWidget *t = view.tableWidget();
    QHeaderView *header = t->horizontalHeader();
    // Without this the header would shorten a long text with dots instead of wrapping it.
    QCOMPARE(header->textElideMode(), Qt::ElideNone);
    const QFontMetrics metrics = header->fontMetrics();
    int total = 0;
    for (int c = 0; c < t->columnCount(); ++c) {
        total += t->columnWidth(c);
        QVERIFY(t->horizontalHeaderItem(c)->textAlignment() & Qt::TextWordWrap);
        if (c == 0)
            continue; // the check column
        const QString text = columns.at(c).name;
        // Wraps the text as the header would, with 12 pixels kept off for the margins. The height
        // of 1000 is there so that it sets no limit of its own.
        const QRect wrapped
            = metrics.boundingRect(QRect(0, 0, t->columnWidth(c) - 12, 1000), Qt::TextWordWrap, text);
        // The width has to be checked too: a single word that is too wide cannot be wrapped and
        // would stick out while still being one line high.
        QVERIFY2(wrapped.width() <= t->columnWidth(c) - 12 && wrapped.height() <= 2 * metrics.lineSpacing(),
            qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(t->columnWidth(c))));
    }
    QVERIFY2(total <= view.width(), qPrintable(QString::number(total)));
    // The note keeps the most room.
    QVERIFY(t->columnWidth(6) > t->columnWidth(1));
}

// A cell too narrow for its text shows the whole text in its tip; a cell
// that shows its text whole gets none.
void TestTable::cutCellsShowTheirTextInATip()
{
    ZqTableView view;
    view.resize(400, 300);
    // Half of 400 pixels is far too narrow for the long name and ample for "ok".
    view.initHeaders({ { "Name", 0.5, SortText }, { "Note", 0.5, SortText } }, false, OperatorNone, true);
    ZqTableData longName;
    longName.text = QStringLiteral("A device name much longer than its column can show at all");
    ZqTableData shortNote;
    shortNote.text = QStringLiteral("ok");
    view.setTableData({ { longName, shortNote } });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTableWidget *t = view.tableWidget();
    // With wrapping on, the long name could spread over several lines, and it has to be cut here.
    t->setWordWrap(false);
    // Sends the tip request straight to the viewport, at the middle of the cell in row 0, instead
    // of resting the mouse there and waiting for the delay.
    const auto askTip = [t](int column) {
        const QPoint at = t->visualRect(t->model()->index(0, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, t->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(t->viewport(), &help);
    };
    askTip(0);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), longName.text);
    // The first tip has to be gone before the second question, or it would be taken for a tip of
    // the short cell.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    askTip(1);
    // That nothing appears can be seen only after giving it time to appear.
    QTest::qWait(200);
    QVERIFY(!QToolTip::isVisible());
}

// A column narrower than its texts (a state, "Not processed") takes the
// room the other columns have beyond their own texts, the shortest lack
// first, and the table still fits the view; a cell stays cut only when no
// column has room to give.
void TestTable::cellsTakeTheRoomOthersSpare_data()
{
    // One text for each column, and the numbers of the columns that must show theirs whole. The
    // columns left out may be cut.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("whole");
    // Room to spare in the note: the state shows whole.
    QTest::newRow("room to spare") << QStringList { "Camera 1", "Not processed by anyone yet", "ok" }
                                   << QList<int> { 0, 1, 2 };
    // Too little for both long texts: the shorter (the state) is whole.
    QTest::newRow("room for one") << QStringList { QString(60, QLatin1Char('n')), "Not processed by anyone yet", "ok" }
                                  << QList<int> { 1, 2 };
    // No column to spare: the state takes from the longest texts, which
    // are cut anyway.
    QTest::newRow("no room") << QStringList { QString(60, QLatin1Char('n')), "Not processed by anyone yet",
        QString(80, QLatin1Char('m')) } << QList<int> { 1 };
}

void TestTable::cellsTakeTheRoomOthersSpare()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, whole);
    ZqTableView view;
    view.resize(600, 300);
    // By its share the state gets about 60 of 600 pixels, less than its text needs, so it depends
    // on what the device and the note can give.
    view.initHeaders({ { "Device", 0.3, SortText }, { "State", 0.1, SortText }, { "Note", 0.6, SortText } }, false,
        OperatorNone, true);
    ZqTableDataList row;
    for (const QString &text : qAsConst(texts))
        row.append(cell(text));
    view.setTableData({ row });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTableWidget *t = view.tableWidget();
    const QFontMetrics metrics = t->fontMetrics();
    // The widths may settle after the view is shown, so the check is repeated until it holds or
    // times out. The sum is taken afterwards, on the settled widths.
    for (int column : qAsConst(whole))
        QTRY_VERIFY2(t->columnWidth(column) > metrics.horizontalAdvance(texts.at(column)),
            qPrintable(QStringLiteral("%1 in %2 px").arg(texts.at(column)).arg(t->columnWidth(column))));
    int total = 0;
    for (int c = 0; c < t->columnCount(); ++c)
        total += t->columnWidth(c);
    QVERIFY2(total <= view.width(), qPrintable(QString::number(total)));
}

// More rows than the view holds bring the vertical scroll bar: the
// columns share the room beside it instead of scrolling sideways by its
// width.
void TestTable::rowsBeyondTheViewLeaveNoSidewaysScroll()
{
    ZqTableView view;
    view.resize(600, 150);
    view.initHeaders(threeColumns(), false, OperatorNone, true);
    QList<ZqTableDataList> rows;
    // Thirty rows in a view 150 pixels high, so the vertical scroll bar has to come.
    for (int i = 0; i < 30; ++i)
        rows.append(record(QString::number(i)));
    view.setTableData(rows);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTableWidget *t = view.tableWidget();
    QTRY_VERIFY(t->verticalScrollBar()->isVisible());
    // The viewport is what remains beside the scroll bar; columns longer than that would bring the
    // horizontal one. The widths change after the bar appears, hence the repeated check.
    QTRY_VERIFY2(t->horizontalHeader()->length() <= t->viewport()->width(),
        qPrintable(QStringLiteral("%1 in %2").arg(t->horizontalHeader()->length()).arg(t->viewport()->width())));
    QTRY_VERIFY(!t->horizontalScrollBar()->isVisible());
}

void TestTable::progressTableMovesTheBar()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), false, OperatorProgress, false);
    // One row comes as strings and one as a record; both ways must create a bar in the last
    // column.
    view.insertNewRow({ QStringList { "f1", "file", "10" } });
    view.appendRows({ { cell("f2", "f2"), cell("file2"), cell("20") } });
    auto *bar = qobject_cast<QProgressBar *>(view.tableWidget()->cellWidget(0, 2));
    QVERIFY(bar);
    QCOMPARE(bar->value(), 10);
    view.updateItemText(0, 2, "40");
    QCOMPARE(bar->value(), 40);
    // The bar stands alone in its cell. An item there would be a second place for the value, and
    // updateItemText must write to the bar.
    QVERIFY(!view.tableWidget()->item(0, 2));
    QCOMPARE(qobject_cast<QProgressBar *>(view.tableWidget()->cellWidget(1, 2))->value(), 20);
    // In a column without a bar the same call changes the item's text.
    view.updateItemText(0, 1, "renamed");
    QCOMPARE(view.getItemText(0, 1), QString("renamed"));
}

void TestTable::uncheckableRecordRowGetsNoBoxNoStripAndNoReport()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), true, OperatorEdit | OperatorDelete, false);
    view.setTableData({ record("a", false), record("b", true) });
    QTableWidget *t = view.tableWidget();
    // No value at all, rather than Unchecked: Qt draws a check box as soon as the item has a valid
    // check state.
    QVERIFY(!t->item(0, 0)->data(Qt::CheckStateRole).isValid());
    QVERIFY(!t->cellWidget(0, 2));
    QVERIFY(qobject_cast<ZqTableColumnOperator *>(t->cellWidget(1, 2)));
    QSignalSpy reports(&view, &ZqTableView::signalOperatorButtonClicked);
    // The slot is called directly, in place of a real double click. Row 0 has no button strip, and
    // a double click on it stays silent as well.
    view.on_tableWidget_doubleClicked(t->model()->index(0, 1));
    QCOMPARE(reports.count(), 0);
    view.on_tableWidget_doubleClicked(t->model()->index(1, 1));
    QCOMPARE(reports.count(), 1);
    // On a row that can be acted on, a double click counts as Edit and carries the row's key.
    QCOMPARE(reports.first().at(0).value<ZqOperatorType>(), OperatorEdit);
    QCOMPARE(reports.first().at(1).toString(), QString("b"));
}

void TestTable::stringRowsRollOnTop()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), false, OperatorNone, false);
    // The rows are pushed one after another, so the last one ends on top: A, then B A, then C B A,
    // cut to two rows as C B.
    view.insertRowsOnTop({ { "A", "1", "x" }, { "B", "2", "x" }, { "C", "3", "x" } }, 2);
    QCOMPARE(view.rowCount(), 2);
    QCOMPARE(view.getItemText(0, 0), QString("C"));
    QCOMPARE(view.getItemText(1, 0), QString("B"));
}

void TestTable::recordRowsRollOnTopWithTheirKeys()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), true, OperatorView, false);
    // Gives a2, a1; the next push puts a3 above them, so a1 is at the bottom and the list is at
    // its limit of three.
    view.pushRowsOnTop({ record("a1"), record("a2") }, 3);
    view.pushRowsOnTop({ record("a3") }, 3);
    QCOMPARE(view.rowCount(), 3);
    view.tableWidget()->item(2, 0)->setCheckState(Qt::Checked); // a1

    // The list is full: the newest alarm comes on top, the oldest leaves.
    ZqTableDataList newest = record("a4");
    newest.first().toolTip = "tip a4";
    view.pushRowsOnTop({ newest }, 3);
    QCOMPARE(view.rowCount(), 3);
    QCOMPARE(view.getItemText(0, 0), QString("a4"));
    QCOMPARE(view.findRowByKey("a4"), 0);
    // The row that left must be forgotten with its key, or a search would lead to another row.
    QCOMPARE(view.findRowByKey("a1"), -1);
    QCOMPARE(view.findRowByKey("a3"), 1);
    QCOMPARE(view.tableWidget()->item(0, 0)->toolTip(), QString("tip a4"));
    // a1 was checked when it dropped out. The check must not pass to the row that came in.
    QCOMPARE(view.tableWidget()->item(0, 0)->checkState(), Qt::Unchecked);

    // Row 1 is a3 now. The checked keys, the double click and the button strip must all go by the
    // new positions.
    view.tableWidget()->item(1, 0)->setCheckState(Qt::Checked);
    QCOMPARE(view.getCheckedRowKeys(), QStringList { "a3" });
    QSignalSpy reports(&view, &ZqTableView::signalOperatorButtonClicked);
    view.on_tableWidget_doubleClicked(view.tableWidget()->model()->index(0, 1));
    QCOMPARE(reports.first().at(1).toString(), QString("a4"));
    auto *strip = qobject_cast<ZqTableColumnOperator *>(view.tableWidget()->cellWidget(0, 2));
    QCOMPARE(strip->key(), QString("a4"));
}

// A rolling list refreshed: rows are written into the rows already there,
// whose buttons then act for their new keys; checks follow the keys.
void TestTable::updateKeepsTheRowsThatStay()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), true, OperatorView, false);
    // The strips are then made for rows in view, so the view is shown before the rows are set.
    view.setDeferredCellWidgets(true);
    view.resize(500, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto page = [](const QStringList &keys) {
        QList<ZqTableDataList> rows;
        for (const QString &key : keys)
            rows << record(key);
        return rows;
    };
    // Reads the keys off the first column, where record() puts them as text.
    const auto keys = [&view] {
        QStringList out;
        for (int r = 0; r < view.rowCount(); ++r)
            out << view.getItemText(r, 0);
        return out;
    };
    QTableWidget *table = view.tableWidget();
    view.setTableData(page({ "a5", "a4", "a3", "a2" }));
    table->item(1, 0)->setCheckState(Qt::Checked); // a4
    // Kept to compare the pointer later: the same strip must still be there after the refresh.
    auto *topStrip = qobject_cast<ZqTableColumnOperator *>(table->cellWidget(0, 2));
    QVERIFY(topStrip);

    // Two new on top, two gone from the bottom, a row's text changed.
    QList<ZqTableDataList> next = page({ "a7", "a6", "a5", "a4" });
    // Row 3 of the new page is a4, which was row 1 and is checked.
    next[3][1].text = "processed";
    next[1][0].toolTip = "tip a6";
    view.updateTableData(next);
    QCOMPARE(keys(), QStringList({ "a7", "a6", "a5", "a4" }));
    QCOMPARE(view.getItemText(3, 1), QString("processed"));
    QCOMPARE(table->item(1, 0)->toolTip(), QString("tip a6"));
    // The check moved with a4 from row 1 to row 3; left in its place it would now belong to a6.
    QCOMPARE(view.getCheckedRowKeys(), QStringList { "a4" });
    QCOMPARE(view.findRowByKey("a6"), 1);
    QCOMPARE(table->cellWidget(0, 2), topStrip); // no new widgets
    // The reused strip must have been given the new key, or its buttons would act for a5.
    QCOMPARE(topStrip->key(), QString("a7"));
    QSignalSpy reports(&view, &ZqTableView::signalOperatorButtonClicked);
    topStrip->button(OperatorView)->click();
    QCOMPARE(reports.takeFirst().at(1).toString(), QString("a7"));
    view.on_tableWidget_doubleClicked(table->model()->index(1, 1));
    QCOMPARE(reports.takeFirst().at(1).toString(), QString("a6"));

    // The page grows, then shrinks.
    view.updateTableData(page({ "a9", "a8", "a7", "a6", "a5", "a4" }));
    QCOMPARE(keys(), QStringList({ "a9", "a8", "a7", "a6", "a5", "a4" }));
    QCOMPARE(view.getCheckedRowKeys(), QStringList { "a4" });
    // Row 5 did not exist before, so it needs a strip of its own.
    QVERIFY(qobject_cast<ZqTableColumnOperator *>(table->cellWidget(5, 2)));
    // Shrinking from six rows to two brings a4 from row 5 to row 1, and both its check and the key
    // of the strip there must follow.
    view.updateTableData(page({ "a9", "a4" }));
    QCOMPARE(keys(), QStringList({ "a9", "a4" }));
    QCOMPARE(view.getCheckedRowKeys(), QStringList { "a4" });
    QCOMPARE(qobject_cast<ZqTableColumnOperator *>(table->cellWidget(1, 2))->key(), QString("a4"));

    // Rows that do not fit the rows there (no check box, a picture) and an
    // empty page are rebuilt, the checks of the rows kept.
    QList<ZqTableDataList> mixed = page({ "a4", "b1" });
    mixed[1] = record("b1", false);
    QList<ZqTableDataList> pictured = page({ "a4" });
    // The file need not exist: a cell with a picture is enough to make the row different from the
    // one there.
    pictured[0][1].picture = "missing.png";
    // The pages follow each other in the same view, so the check on a4 has to survive two
    // rebuilds. The empty page comes last because it takes a4 away.
    for (const auto &other : { mixed, pictured, QList<ZqTableDataList>() }) {
        view.updateTableData(other);
        QCOMPARE(view.rowCount(), other.size());
        QCOMPARE(view.getCheckedRowKeys(), other.isEmpty() ? QStringList() : QStringList { "a4" });
    }
}

// A row button pressed, then the row rewritten in place before the release:
// the click acts for the row it was pressed on.
void TestTable::buttonActsForTheKeyItWasPressedOn()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), true, OperatorEdit, false);
    view.resize(500, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setTableData({ record("a2"), record("a1") });
    auto *strip = qobject_cast<ZqTableColumnOperator *>(view.tableWidget()->cellWidget(0, 2));
    QVERIFY(strip);
    QPushButton *edit = strip->button(OperatorEdit);
    QSignalSpy reports(&view, &ZqTableView::signalOperatorButtonClicked);
    // Press and release are sent separately, so that the refresh falls between them.
    QTest::mousePress(edit, Qt::LeftButton);
    view.updateTableData({ record("a3"), record("a2") });
    // The strip has to be the same one, otherwise the release would go to a button no longer in
    // the table.
    QCOMPARE(view.tableWidget()->cellWidget(0, 2), strip);
    QCOMPARE(strip->key(), QString("a3"));
    QTest::mouseRelease(edit, Qt::LeftButton);
    QCOMPARE(reports.size(), 1);
    // The row held a2 at the press and holds a3 at the release; a2 is reported.
    QCOMPARE(reports.takeFirst().at(1).toString(), QString("a2"));
    // A whole click afterwards acts for a3, so the key remembered at the press is used once and
    // then dropped.
    edit->click();
    QCOMPARE(reports.takeFirst().at(1).toString(), QString("a3"));
}

void TestTable::findRowByKeyStopsAtARowWithoutRecord()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), false, OperatorNone, false);
    view.appendRows({ record("r0"), record("r1") });
    // A row of strings has no record. It lands between r1 and r3.
    view.insertNewRow(2, QStringList { "plain", "row", "x" });
    view.appendRows({ record("r3"), record("r4"), record("r5") });
    QCOMPARE(view.findRowByKey("r1"), 1);
    // The search goes down from the top and ends at the first row without a record, so r5 is not
    // found although it is in row 5. Keys can be looked up only above such a row.
    QCOMPARE(view.findRowByKey("r5"), -1);
}

void TestTable::headerBoxFollowsTheRows()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), true, OperatorNone, false);
    // The third row cannot be checked and must not count when the header box decides whether the
    // rows are all checked.
    view.setTableData({ record("a"), record("b"), record("c", false) });
    auto *box = view.tableWidget()->findChild<QCheckBox *>();
    QSignalSpy changed(&view, &ZqTableView::signalItemSelectStateChanged);
    for (int r = 0; r < 2; ++r) {
        QTableWidgetItem *item = view.tableWidget()->item(r, 0);
        item->setCheckState(Qt::Checked);
        // setCheckState does not emit itemClicked. The view is told by hand, as a mouse click
        // would do it.
        emit view.tableWidget()->itemClicked(item);
    }
    // a and b are checked, c has no box, and that is enough. Unchecking one of them below clears
    // the header box again.
    QVERIFY(box->isChecked());
    QTableWidgetItem *first = view.tableWidget()->item(0, 0);
    first->setCheckState(Qt::Unchecked);
    emit view.tableWidget()->itemClicked(first);
    QVERIFY(!box->isChecked());
    // Two rows checked and one unchecked: one signal for each click.
    QCOMPARE(changed.count(), 3);

    box->click(); // the header box checks every checkable row
    QCOMPARE(view.getCheckedRowKeys(), (QStringList { "a", "b" }));
}

void TestTable::rowButtonReportsItsKey()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), false, OperatorEdit | OperatorDelete, false);
    // For a row of strings the first text serves as the key, so the second row's button reports
    // "dev2".
    view.insertNewRow({ QStringList { "dev1", "n", "" }, QStringList { "dev2", "n", "" } });
    auto *strip = qobject_cast<ZqTableColumnOperator *>(view.tableWidget()->cellWidget(1, 2));
    QVERIFY(strip);
    QSignalSpy reports(&view, &ZqTableView::signalOperatorButtonClicked);
    strip->button(OperatorDelete)->click();
    QCOMPARE(reports.first().at(0).value<ZqOperatorType>(), OperatorDelete);
    QCOMPARE(reports.first().at(1).toString(), QString("dev2"));
    // The click also makes the button's row the current one, which receivers of the signal can
    // use.
    QCOMPARE(view.tableWidget()->currentRow(), 1);
}

// A row's button makes its own row current, found by its key, not a row
// whose running number reads like that key.
void TestTable::rowButtonMakesItsKeysRowCurrent()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), true, OperatorEdit, false);
    view.resize(500, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The texts in the first column run 1, 2, 3 and the keys 3, 1, 2. The button in row 1 has the
    // key "1", which is the text of row 0, so a search by text would make the wrong row current.
    view.setTableData({ { cell("1", "3"), cell("c"), cell("") }, { cell("2", "1"), cell("a"), cell("") },
        { cell("3", "2"), cell("b"), cell("") } });
    auto *strip = qobject_cast<ZqTableColumnOperator *>(view.tableWidget()->cellWidget(1, 2));
    QVERIFY(strip);
    QSignalSpy reports(&view, &ZqTableView::signalOperatorButtonClicked);
    strip->button(OperatorEdit)->click();
    QCOMPARE(reports.first().at(1).toString(), QString("1"));
    QCOMPARE(view.tableWidget()->currentRow(), 1);
}

void TestTable::clearTableKeepsTheColumns()
{
    ZqTableView view;
    view.initHeaders(threeColumns(), true, OperatorEdit, true);
    view.setTableData({ record("a"), record("b") });
    view.clearTable();
    QCOMPARE(view.rowCount(), 0);
    QCOMPARE(view.columnCount(), 3);
    // The warning for an empty record is expected here. The row is added all the same: the count
    // goes from 0 to 1.
    QTest::ignoreMessage(QtWarningMsg, "ZqTableView::insertNewRow 2 failed! row data is empty!");
    view.insertNewRow(0, ZqTableDataList());
    QCOMPARE(view.rowCount(), 1);
}

// A picture cell is read on a worker: the row is there at once, its picture
// comes stretched to the cell, and a cleared table drops late pictures; an
// unreadable file leaves the cell empty.
void TestTable::picturesFillInAfterTheRows()
{
    QTemporaryDir dir;
    const QString path = savedPicture(dir, "snap.jpg", QSize(400, 300), Qt::red);
    QVERIFY(!path.isEmpty());
    ZqTableView view;
    view.initHeaders(threeColumns(), false, OperatorNone, false);
    ZqTableDataList row = record("a");
    row[1].picture = path;
    ZqTableDataList broken = record("b");
    // This file is never written, so the read fails.
    broken[1].picture = dir.filePath("missing.jpg");
    view.setTableData({ row, broken });
    // Twenty replacements start reads whose cells are gone when they finish. Their results must
    // neither crash nor reach the cells of the last call.
    for (int i = 0; i < 20; ++i)
        view.setTableData({ row, row }); // replaced while their pictures are read
    view.setTableData({ row, broken });
    QCOMPARE(view.rowCount(), 2);
    auto *shown = qobject_cast<QLabel *>(view.tableWidget()->cellWidget(0, 1));
    // The label is there before its picture, which arrives later through the event loop.
    QVERIFY(shown);
    // The long limit is for slow machines; the wait ends as soon as the picture is there.
    QTRY_VERIFY_WITH_TIMEOUT(!shown->pixmap(Qt::ReturnByValue).isNull(), 20000);
    // The saved picture is 400 x 300, so equal sizes mean it was stretched to the label.
    QCOMPARE(shown->pixmap(Qt::ReturnByValue).size(), shown->size());
    // JPEG does not keep colours exactly, so a strong red is enough.
    QCOMPARE(shown->pixmap(Qt::ReturnByValue).toImage().pixelColor(5, 5).red() > 200, true);
    auto *empty = qobject_cast<QLabel *>(view.tableWidget()->cellWidget(1, 1));
    QVERIFY(empty);
    // First the workers have to end, then their queued results have to be delivered. Checked
    // earlier, the label could be empty just because nothing had arrived yet.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(empty->pixmap(Qt::ReturnByValue).isNull());
}

// A picture that does not decode (a good header over a cut body, or no
// picture at all) shows the table's missing picture when it has one.
void TestTable::missingPictureStandsIn()
{
    QTemporaryDir dir;
    const QString standIn = savedPicture(dir, "nodata.png", QSize(40, 30), Qt::blue);
    const QString whole = savedPicture(dir, "whole.png", QSize(400, 300), Qt::red);
    QVERIFY(!standIn.isEmpty() && !whole.isEmpty());
    QFile file(whole);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString cut = dir.filePath("cut.png");
    QFile cutFile(cut);
    QVERIFY(cutFile.open(QIODevice::WriteOnly));
    // The first third keeps the PNG header with its size, but not the whole image data, so the
    // file looks right until it is decoded.
    cutFile.write(bytes.left(bytes.size() / 3));
    cutFile.close();
    const QString text = dir.filePath("text.jpg");
    QFile textFile(text);
    QVERIFY(textFile.open(QIODevice::WriteOnly));
    textFile.write("not a picture");
    textFile.close();

    ZqTableView view;
    view.initHeaders(threeColumns(), false, OperatorNone, false);
    // Set before the rows, so that it is known when the first read fails.
    view.setMissingPicture(standIn);
    QList<ZqTableDataList> rows;
    for (const QString &path : { whole, cut, text }) {
        ZqTableDataList row = record(path);
        row[1].picture = path;
        rows << row;
    }
    view.setTableData(rows);
    const QList<QColor> expected { Qt::red, Qt::blue, Qt::blue };
    for (int r = 0; r < rows.size(); ++r) {
        auto *shown = qobject_cast<QLabel *>(view.tableWidget()->cellWidget(r, 1));
        QVERIFY(shown);
        QTRY_VERIFY_WITH_TIMEOUT(!shown->pixmap(Qt::ReturnByValue).isNull(), 20000);
        const QColor centre = shown->pixmap(Qt::ReturnByValue).toImage().pixelColor(shown->width() / 2, 5);
        // Red and blue differ by 255 in both channels compared, so a tolerance of 60 allows for
        // scaling and still tells them apart.
        QVERIFY2(qAbs(centre.red() - expected.at(r).red()) < 60 && qAbs(centre.blue() - expected.at(r).blue()) < 60,
            qPrintable(QStringLiteral("row %1: %2").arg(r).arg(centre.name())));
    }
}

// With deferred cell widgets only the rows in view (and one either side) get
// their pictures, labels and buttons; the others get them as a scroll or a
// sort brings them into view, each for its own row. A label changed before
// its row came into view shows the new text; a cleared table forgets rows.
void TestTable::deferredWidgetsFollowTheView()
{
    QTemporaryDir dir;
    const QString path = savedPicture(dir, "snap.jpg", QSize(40, 30), Qt::red);
    QVERIFY(!path.isEmpty());
    ZqTableView view;
    view.initHeaders({ { "A", 0.2, SortText }, { "P", 0.2, SortText }, { "L", 0.3, SortText }, { "C", 0.3, SortText } },
        true, OperatorEdit, true);
    // At 40 pixels a row, a view 300 pixels high shows about seven of the 60 rows.
    view.setRowHeight(40);
    view.setDeferredCellWidgets(true);
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QList<ZqTableDataList> rows;
    for (int i = 0; i < 60; ++i) {
        // Padded to two digits, k00 to k59, so that sorting by text gives the order of the
        // numbers.
        const QString key = QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
        ZqTableDataList row = { cell(key, key), cell(QString()), cell(QString()), cell("x") };
        row[1].picture = path;
        row[2].label = QStringLiteral("label %1").arg(i);
        rows << row;
    }
    view.appendRows(rows);
    QTableWidget *table = view.tableWidget();
    const auto keyOf = [table](int row) { return table->item(row, 0)->text(); };
    const auto labelOf = [table](int row) {
        auto *label = qobject_cast<QLabel *>(table->cellWidget(row, 2));
        return label ? label->text() : QString();
    };
    // The row at the lowest pixel of the viewport, which may be visible only in part. rowAt gives
    // -1 when no row is there, which the next check rules out.
    const int lastShown = table->rowAt(table->viewport()->height() - 1);
    QVERIFY(lastShown > 0 && lastShown < 50);
    QCOMPARE(labelOf(0), QString("label 0"));
    auto *picture = qobject_cast<QLabel *>(table->cellWidget(lastShown, 1));
    QVERIFY(picture);
    QTRY_VERIFY_WITH_TIMEOUT(!picture->pixmap(Qt::ReturnByValue).isNull(), 20000);
    QVERIFY(qobject_cast<ZqTableColumnOperator *>(table->cellWidget(lastShown, 3)));
    QVERIFY(!table->cellWidget(59, 1) && !table->cellWidget(59, 2) && !table->cellWidget(59, 3));
    // Rows 0 to lastShown are in view and one more below is prepared, lastShown + 2 in all. With
    // lastShown at 6, 52 rows are still waiting.
    QCOMPARE(view.deferredRowCount(), 60 - (lastShown + 2));

    // Row 59 has no label yet, so the text has to be kept with the row until the label is made.
    view.setCellLabelText(59, 2, QStringLiteral("changed"));
    table->scrollToBottom();
    QCOMPARE(labelOf(59), QString("changed"));
    QVERIFY(qobject_cast<QLabel *>(table->cellWidget(59, 1)));
    auto *strip = qobject_cast<ZqTableColumnOperator *>(table->cellWidget(58, 3));
    QVERIFY(strip);
    QSignalSpy reports(&view, &ZqTableView::signalOperatorButtonClicked);
    strip->button(OperatorEdit)->click();
    QCOMPARE(reports.size(), 1);
    // The strip was made on scrolling, and must have been given the key of the row it stands in.
    QCOMPARE(reports.first().at(1).toString(), keyOf(58));

    // Sorted the other way, the rows from the middle come to the top: each
    // row that gets widgets gets its own.
    table->scrollToTop();
    // Sorting moves the items, so what a row still waits for has to be found by the row itself,
    // not by its old number.
    table->sortItems(0, Qt::DescendingOrder);
    QTRY_COMPARE(keyOf(0), QString("k59"));
    QTRY_VERIFY(!labelOf(lastShown).isEmpty());
    // After the sort, row 0 is the former row 59 with its changed text, and row 3 is the former 56
    // with "label 56".
    for (int row = 0; row <= lastShown; ++row)
        QCOMPARE(labelOf(row), row == 0 ? QString("changed") : QStringLiteral("label %1").arg(59 - row));

    view.clearTable();
    QCOMPARE(view.deferredRowCount(), 0);
    // New rows take the numbers of the old ones; row 1 must show its own label, with nothing left
    // over from before the clearing.
    view.appendRows(rows.mid(0, 2));
    QCOMPARE(labelOf(1), QString("label 1"));
}

void TestTable::onlySafePathsAreOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isExecutable");
    QTest::addColumn<bool>("isSafe");
    // An empty name stands for the temporary folder itself, which is accepted.
    QTest::newRow("folder") << "" << false << true;
    QTest::newRow("plain file") << "clip.mp4" << false << true;
    // Refused for its execute permission, which the test sets on the file.
    QTest::newRow("executable") << "run.sh" << true << false;
    // Refused without any execute permission, so the name's ending has to count as well.
    QTest::newRow("launcher") << "evil.desktop" << false << false;
    QTest::newRow("missing") << "missing.jpg" << false << false;
}

void TestTable::onlySafePathsAreOpened()
{
    QFETCH(QString, name);
    QFETCH(bool, isExecutable);
    QFETCH(bool, isSafe);
    QTemporaryDir dir;
    QString path = dir.path();
    if (!name.isEmpty()) {
        path = dir.filePath(name);
        // This one name is left without a file, to test a path that leads nowhere.
        if (name != "missing.jpg") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.close();
            if (isExecutable)
                file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
    }
    QCOMPARE(ZqTableView::isSafeToOpen(path), isSafe);

    // Refused paths are also tried through a click in a table, where the view has to log a warning
    // instead of opening them.
    if (!isSafe) {
        ZqTableView view;
        view.initHeaders(threeColumns(), false, OperatorNone, false);
        // Clicking a cell opens the file it names only when this is switched on.
        view.m_bOpenFileOnClick = true;
        // The spaces around the path belong to the test: the cell's text need not be the bare
        // path.
        view.insertNewRow({ QStringList { "1", "n", " " + path + " " } });
        // The test fails if this message does not come, so it proves that the click got as far as
        // the refusal.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ZqTableView: not opening"));
        view.slot_itemClicked(view.tableWidget()->item(0, 2));
    }
}

CORVANE_TEST_MAIN(TestTable)
#include "tst_table.moc"
