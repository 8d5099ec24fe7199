/*
 * Drives the attendance data page through its own widgets against a demo platform, then checks the
 * requests the platform journalled, the texts in the tables and the workbooks the export wrote. A
 * typical test sets the combo boxes and date pickers, clicks search or export, and reads the last
 * journalled request or waits for a toast. init() starts a platform, logs in and then opens the
 * page; cleanup() closes them in the opposite order, so no test inherits another's rows, prepared
 * failures or journal. The save dialog is replaced through a static hook on the page class, which
 * outlives the page and so has to be cleared after each test.
 */
#include "AttendanceLibrary.h"
#include "AttendanceManage.h"
#include "AttendanceSearch.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "ExcelHelper.h"
#include "KPTClientAIManager.h"
#include "KPTClientAttendanceManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterAttendancePages.h"
#include "ToastSeen.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// Message class names select requests in the platform's journal and in its "answer" command, which
// makes a request of that class fail with a given code.
const char kDetail[] = "OstrelGetAttendanceDetailRequestMessage";
const char kStatistic[] = "OstrelGetAttendanceStatisticRequestMessage";

// A missing or non-array value gives an empty list, so an isEmpty() check on the result passes for
// an absent field as well as for an empty array.
QList<int> ints(const QJsonValue &value)
{
    QList<int> out;
    for (const QJsonValue &v : value.toArray())
        out << v.toInt();
    return out;
}

// The key doubles as the name. Tests pass type 1001 with a group's code as key ("001002"), and
// 1002 with the code, a '#' and the person's id ("001001#7").
Node node(const QString &key, int id, int type, bool checked)
{
    Node n;
    n.key = key;
    n.id = id;
    n.name = key;
    n.type = type;
    n.checked = checked;
    return n;
}

// Every key translates to itself with a mark, so a test sees which key a
// text came from after a language change.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator without a loaded file counts as empty, and Qt sends no language change event
    // when an empty one is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // "TK_Week" becomes "*TK_Week". The null string for other sources makes Qt fall through to
        // the next translator and finally to the source text, so unrelated texts stay unmarked.
        return QLatin1String(source).startsWith(QLatin1String("TK_")) ? QStringLiteral("*") + QLatin1String(source)
                                                                       : QString();
    }
};

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of crashing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows of the export's workbook, header first, as texts.
QList<QStringList> workbookRows(const QString &path)
{
    // getExcelList() hands the header back through this argument and the body as its result. An
    // empty header counts as an unreadable workbook and gives no rows at all.
    QVariantList header;
    const QList<QVariantList> body = ExcelHelper::getInstance()->getExcelList(path, header);
    QList<QStringList> rows;
    if (header.isEmpty())
        return rows;
    // The header is put in front as row 0, so the result is one longer than the number of records:
    // 1005 records give 1006 rows, and the first record is at index 1.
    for (const QVariantList &row : QList<QVariantList> { header } + body) {
        QStringList texts;
        for (const QVariant &v : row)
            texts << v.toString();
        rows << texts;
    }
    return rows;
}

// Makes the fixture's empty library ("TK_DefaultLib", id 5, code 001003) an
// attendance group of `count` persons.
bool seedAttendanceGroup(PlatformHarness &platform, int count)
{
    // The persons go in first, then the group gets capability 1, the one that marks an attendance
    // group. False means one of the two steps failed, so callers wrap the call in QVERIFY.
    if (!platform.control({ "add-persons", "--group", "5", "--count", QString::number(count) }))
        return false;
    OstrelModifyPersonGroupsRequestMessage request;
    request.setCmd("modify_person_groups");
    request.setPersonGroupList({ { 5, { 1 } } });
    return KPTClientDeviceParamManager::getInstance()->setPersonGroupsToAttendanceGroups(request);
}

} // namespace

// The attendance data page: its periods, queries, tables and person tree
// against the demo platform.
class TestAttendanceData : public QObject
{
    Q_OBJECT

private:
    // Declared before the page, so that even without cleanup() the page would be destroyed first
    // and never outlive the platform it talks to.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<AttendanceSearch> m_page;

    // Finds a widget by its object name. The names are a contract with the page: a renamed or
    // retyped widget gives null here, and the tests use the result without checking it.
    template <typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    // Fields of the newest request of the class. With none sent the object is empty, and reads
    // from it give "" or 0 rather than an error.
    QJsonObject lastFields(const char *className) const
    {
        const QJsonArray sent = m_platform->journalOf(className);
        return sent.isEmpty() ? QJsonObject() : sent.last().toObject().value("fields").toObject();
    }

private slots:
    // Runs once, before the first init() creates a widget.
    void initTestCase() { initCorvaneResources(); }

    // A failed QVERIFY returns at once, so the page is not created on a platform that did not
    // start or refused the login. The final wait matters because the tests send real mouse clicks
    // to the window.
    void init()
    {
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login());
        m_page = std::make_unique<AttendanceSearch>();
        m_page->resize(1200, 800);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    void cleanup()
    {
        // The chooser is static and the tests' lambdas capture local variables by reference. Left
        // in place, it would let a later export call into a stack frame that no longer exists.
        AttendanceSearch::setSaveChooser(nullptr);
        forgetToasts();
        m_page.reset();
        m_platform.reset();
    }

    // Period 0 is the week from its Monday, period 1 the month from the 1st. Both end on the given
    // day, not at the end of the week or month: Wednesday 2026-12-02 gives 2026-11-30 to
    // 2026-12-02.
    void periods_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::newRow("week on a Monday") << QDate(2026, 12, 14) << 0 << "2026-12-14" << "2026-12-14";
        QTest::newRow("week on a Sunday") << QDate(2026, 12, 20) << 0 << "2026-12-14" << "2026-12-20";
        QTest::newRow("week across months") << QDate(2026, 12, 2) << 0 << "2026-11-30" << "2026-12-02";
        QTest::newRow("month on the 1st") << QDate(2026, 12, 1) << 1 << "2026-12-01" << "2026-12-01";
        QTest::newRow("month") << QDate(2026, 12, 17) << 1 << "2026-12-01" << "2026-12-17";
    }

    void periods()
    {
        QFETCH(QDate, today);
        QFETCH(int, period);
        // Pins the page's date, so the expected range does not depend on the day the test runs.
        m_page->setToday(today);
        child<QComboBox>("timeComboBox")->setCurrentIndex(period);
        // The journal is read right after the click without waiting, which works because the page
        // sends the query before its click handler returns.
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        const QJsonObject fields = lastFields(kStatistic);
        QTEST(fields.value("begin_time").toString(), "begin");
        QTEST(fields.value("end_time").toString(), "end");
        // The pickers show the searched period.
        QTEST(child<QDateEdit>("dateEditStart")->date().toString("yyyy-MM-dd"), "begin");
        QTEST(child<QDateEdit>("dateEditEnd")->date().toString("yyyy-MM-dd"), "end");
    }

    void customPeriod()
    {
        // Index 2 is the free period, the choice in which the operator may edit the pickers.
        child<QComboBox>("timeComboBox")->setCurrentIndex(2);
        QVERIFY(child<QDateEdit>("dateEditStart")->isEnabled());
        child<QDateEdit>("dateEditStart")->setDate(QDate(2026, 12, 11));
        child<QDateEdit>("dateEditEnd")->setDate(QDate(2026, 12, 10));
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_TimeInvalid"), 10000);
        // No statistics request at all: the reversed dates stopped the search, and opening the
        // page did not send one either.
        QVERIFY(m_platform->journalOf(kStatistic).isEmpty());
        // Equal dates are the boundary case: start and end may both be 2026-12-10, which asks for
        // that single day.
        child<QDateEdit>("dateEditStart")->setDate(QDate(2026, 12, 10));
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QCOMPARE(lastFields(kStatistic).value("begin_time").toString(), QString("2026-12-10"));
        QCOMPARE(lastFields(kStatistic).value("end_time").toString(), QString("2026-12-10"));
    }

    void pagingAndSelection()
    {
        // Pages count from 1, so page 0 goes out as page 1, and a page size of 5 goes out as 20.
        m_page->slotGoToPage(0, 5);
        const QJsonObject fields = lastFields(kStatistic);
        QCOMPARE(fields.value("page_num").toInt(), 1);
        QCOMPARE(fields.value("page_size").toInt(), 20);
        // With nothing ticked in the tree both id lists stay empty; the query names neither groups
        // nor persons.
        QVERIFY(ints(fields.value("group_ids")).isEmpty());
        QVERIFY(ints(fields.value("person_ids")).isEmpty());
    }

    // Minutes count from midnight: 510 is 8 * 60 + 30, hence "08:30". Zero stands for no time and
    // gives an empty text, not "00:00". 1440 is 24 * 60, the first value past the end of the day,
    // and is empty like the negative one.
    void cellTexts_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("08:30") << 510 << "08:30";
        QTest::newRow("none") << 0 << "";
        QTest::newRow("past midnight") << 1440 << "";
        QTest::newRow("negative") << -5 << "";
    }

    void cellTexts()
    {
        QFETCH(int, minutes);
        QTEST(minutesToTimeText(minutes), "text");
        // Status codes without a text, here 0 and 6, give an empty cell instead of a number or a
        // key.
        QCOMPARE(attendanceStatusText(6), QString());
        QCOMPARE(attendanceStatusText(0), QString());
        QCOMPARE(attendanceStatusText(3), QString("TK_Late"));
    }

    void statisticsThenDetails()
    {
        // Uses the real date, as the details query further down also counts its days back from
        // currentDate().
        m_page->setToday(QDate::currentDate());
        child<QComboBox>("timeComboBox")->setCurrentIndex(1);
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        auto *stack = child<QStackedWidget>("stackedWidgetTable");
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(child<QLabel>("label")->text(), QString("TK_AttendanceStatistics"));
        QVERIFY(child<ZqTableView>("SummaryWidget")->rowCount() >= 2);
        QCOMPARE(child<ZqTableView>("SummaryWidget")->columnCount(), 9);

        // Choosing another query type is followed by a search before the stack is checked, as the
        // search is what brings the other table to the front.
        child<QComboBox>("queryTypeComboBox")->setCurrentIndex(1);
        child<QComboBox>("timeComboBox")->setCurrentIndex(2);
        child<QDateEdit>("dateEditStart")->setDate(QDate::currentDate().addDays(-14));
        child<QDateEdit>("dateEditEnd")->setDate(QDate::currentDate());
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(child<QLabel>("label")->text(), QString("TK_AttendanceDetails"));
        ZqTableView *details = child<ZqTableView>("DetailWidget");
        QVERIFY(details->rowCount() > 0);
        const QStringList statuses = { "TK_Normal", "TK_Absenteeism", "TK_Late", "TK_LeaveEarly",
            "TK_LateAndLeaveEarly" };
        // Column 6 holds the status and must be one of the five known keys. Column 4 holds a clock
        // time, and may be empty for a day without one.
        for (int row = 0; row < details->rowCount(); ++row) {
            QVERIFY2(statuses.contains(details->getItemText(row, 6)), qPrintable(details->getItemText(row, 6)));
            const QString first = details->getItemText(row, 4);
            QVERIFY(first.isEmpty() || QTime::fromString(first, "hh:mm").isValid());
        }

        // A failure keeps the rows and names the error.
        const int rows = details->rowCount();
        // Makes the platform answer the details query with an error code. The row count was taken
        // just before, so a table cleared ahead of the failed answer would show.
        QVERIFY(m_platform->control({ "answer", "--class", kDetail, "--code", "-6047" }));
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().startsWith("TK_GetFailed :"), 10000);
        QCOMPARE(details->rowCount(), rows);

        // A reset clears the shown table only and returns to statistics.
        QTest::mouseClick(child<QPushButton>("resetPushButton"), Qt::LeftButton);
        QCOMPARE(details->rowCount(), 0);
        QVERIFY(child<ZqTableView>("SummaryWidget")->rowCount() >= 2);
        // Only the combo box goes back to statistics. The stack and the heading still show the
        // details table, now without rows.
        QCOMPARE(child<QComboBox>("queryTypeComboBox")->currentIndex(), 0);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(child<QLabel>("label")->text(), QString("TK_AttendanceDetails"));
    }

    // Only groups with the attendance capability are shown, with their persons.
    void treeShowsAttendanceGroups()
    {
        ZqTreeView *tree = m_page->personTree()->treeView();
        QVector<Node> nodes;
        // Each poll clears the list before refilling it, so the test judges the tree as it is at
        // that moment. The outer parentheses keep the commas from splitting the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT((nodes.clear(), tree->getAllItemData(nodes), !nodes.isEmpty()), 10000);
        QStringList names;
        for (const Node &n : qAsConst(nodes)) {
            // Persons are skipped, so that a person with a group's name cannot satisfy or upset
            // the checks below.
            if (n.type == 1001)
                names << n.name;
        }
        QVERIFY2(names.contains("Staff") && names.contains("Office"), qPrintable(names.join(',')));
        // "Face libraries" is missing although it is a group like the others: it lacks the
        // capability itself, and having attendance groups in its tree does not bring it in.
        QVERIFY(!names.contains("Visitors") && !names.contains("Face libraries"));
    }

    // A ticked group covers its own and its sub-groups' persons only, even
    // when a person id contains the group's code.
    void selectedIds()
    {
        // Group 001002 ticked whole, two persons of 001001 (one whose id
        // contains 001002's code), a person of a sub-group of 001002.
        const QVector<Node> checked { node("001002", 3, 1001, true), node("001001#7", 7, 1002, true),
            node("001001#1001002", 1001002, 1002, true), node("001002#9", 9, 1002, true),
            node("001002001#12", 12, 1002, true) };
        std::vector<int> personIds;
        std::vector<int> groupIds;
        // What counts is the code before the '#'. "001002#9" and "001002001#12" begin with the
        // ticked group's code and are covered by id 3. "001001#1001002" contains 001002 only in
        // its person id, so it stays a person of its own.
        AttendanceLibrary::splitSelection(checked, personIds, groupIds);
        // In key order: "001001#1001002" sorts before "001001#7".
        QCOMPARE(QVector<int>(groupIds.begin(), groupIds.end()), QVector<int>({ 3 }));
        QCOMPARE(QVector<int>(personIds.begin(), personIds.end()), QVector<int>({ 1001002, 7 }));
    }

    // The export proposes a time-stamped workbook and writes every record of
    // the query the combo boxes make, under the headers of that query type.
    void exportProposesTimestampedName()
    {
        QString proposed;
        // Stands in for the save dialog: it records the proposed path and returns a null string,
        // which the page takes as a cancelled dialog.
        AttendanceSearch::setSaveChooser([&proposed](QWidget *, const QString &, const QString &path,
                                              const QString &filter) {
            proposed = path;
            // QCOMPARE returns without a value when it fails, which would not compile in a lambda
            // returning QString, so it sits in an inner lambda that returns nothing.
            [&] { QCOMPARE(filter, QString("*.xlsx *.xls")); }();
            return QString();
        });
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QTest::mouseClick(child<QPushButton>("exportPushButton"), Qt::LeftButton);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        const QRegularExpression pattern("/AttendanceExport_(\\d{8}_\\d{6})\\.xlsx$");
        const QRegularExpressionMatch match = pattern.match(proposed);
        // If the chooser was never called, the proposed path is still empty and the pattern fails
        // here.
        QVERIFY2(match.hasMatch(), qPrintable(proposed));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyyMMdd_hhmmss");
        // The name carries whole seconds, so the lower bound is cut to a whole second too. A click
        // at 10:00:05.700 is stamped 10:00:05, and the bounds become 10:00:04.000 and 10:00:06.700
        // or slightly later.
        QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
        // Cancelled: nothing asked.
        QVERIFY(m_platform->journalOf(kStatistic).isEmpty());
    }

    // The last header tells the two query types apart. The future row asks for days that have no
    // records yet, where a workbook is still written but holds just its header.
    void exportWritesTheQuery_data()
    {
        QTest::addColumn<int>("queryType");
        QTest::addColumn<bool>("future");
        QTest::addColumn<QString>("lastHeader");
        QTest::newRow("statistics") << 0 << false << "TK_LateAndLeaveEarly";
        QTest::newRow("details") << 1 << false << "TK_AttendanceStatus";
        QTest::newRow("details to come: header only") << 1 << true << "TK_AttendanceStatus";
    }

    void exportWritesTheQuery()
    {
        QFETCH(int, queryType);
        QFETCH(bool, future);
        QTemporaryDir dir;
        const QString path = dir.filePath("attendance.xls");
        AttendanceSearch::setSaveChooser([&path](QWidget *, const QString &, const QString &, const QString &) {
            return path;
        });
        child<QComboBox>("queryTypeComboBox")->setCurrentIndex(queryType);
        child<QComboBox>("timeComboBox")->setCurrentIndex(2);
        const QDate begin = future ? QDate::currentDate().addDays(10) : QDate::currentDate().addDays(-14);
        child<QDateEdit>("dateEditStart")->setDate(begin);
        // The range runs from 14 days ago to today, or from 10 to 13 days ahead.
        child<QDateEdit>("dateEditEnd")->setDate(begin.addDays(future ? 3 : 14));
        QTest::mouseClick(child<QPushButton>("exportPushButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_Exportcompleted"), 10000);
        // A name ending .xls holds an .xlsx workbook (a zip).
        QVERIFY(fileBytes(path).startsWith("PK"));
        // The copy gives the reader a name whose suffix matches the content. QFile::copy() refuses
        // to overwrite, which is no obstacle in a new temporary folder.
        const QString xlsx = dir.filePath("attendance.xlsx");
        QVERIFY(QFile::copy(path, xlsx));
        const QList<QStringList> rows = workbookRows(xlsx);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first().first(), QString("TK_Number"));
        QTEST(rows.first().last(), "lastHeader");
        if (future) {
            QCOMPARE(rows.size(), 1);
            return;
        }
        // The same texts the table shows for that query.
        m_page->slotGoToPage(1, 100);
        ZqTableView *table = child<ZqTableView>(queryType == 0 ? "SummaryWidget" : "DetailWidget");
        QVERIFY(table->rowCount() > 0);
        // The page info sits in the shared manager and is read after the query above, which asked
        // for the same records. The extra one is the header row.
        QCOMPARE(rows.size(), KPTClientAttendanceManager::getInstance()->m_objPageInfo.totalCount + 1);
        // Row 1 of the workbook is the first record and matches row 0 of the table, whose headers
        // are not rows.
        for (int column = 0; column < table->columnCount(); ++column)
            QCOMPARE(rows.at(1).at(column), table->getItemText(0, column));
    }

    // With details shown but statistics chosen, statistics are exported.
    void exportFollowsTheCombos()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("follow.xlsx");
        AttendanceSearch::setSaveChooser([&path](QWidget *, const QString &, const QString &, const QString &) {
            return path;
        });
        child<QComboBox>("queryTypeComboBox")->setCurrentIndex(1);
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QCOMPARE(child<QStackedWidget>("stackedWidgetTable")->currentIndex(), 1);
        // The choice changes without a new search, so the details table is still in front when the
        // export starts.
        child<QComboBox>("queryTypeComboBox")->setCurrentIndex(0);
        QTest::mouseClick(child<QPushButton>("exportPushButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_Exportcompleted"), 10000);
        const QList<QStringList> rows = workbookRows(path);
        // Nine columns with "TK_Should" in the fourth are the statistics layout.
        QCOMPARE(rows.first().size(), 9);
        QCOMPARE(rows.first().at(3), QString("TK_Should"));
        QVERIFY(rows.size() > 1);
        // The export's query becomes the page's last search; its page size of 1000000 asks for all
        // records at once.
        QCOMPARE(m_page->lastSearchParm().pageSize, 1000000);
    }

    // A failed query or write leaves an existing file as it was and says so.
    void exportFailureKeepsTheFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("toast");
        QTest::newRow("read-only folder") << "folder" << "TK_ExportFailed";
        QTest::newRow("a folder of that name") << "directory" << "TK_ExportFailed";
        QTest::newRow("query fails") << "query" << "TK_GetFailed :";
        QTest::newRow("later page fails") << "page" << "TK_GetFailed :";
    }

    void exportFailureKeepsTheFile()
    {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        QString path = dir.filePath("kept.xlsx");
        {
            // The inner scope closes the file, so its bytes are on disk before the export runs.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older bytes");
        }
        if (failure == "folder") {
            // Root ignores the permission bits, so the write would succeed and the row would prove
            // nothing.
            if (::geteuid() == 0)
                QSKIP("root writes into read-only folders");
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        } else if (failure == "directory") {
            // Points the export at a folder instead of kept.xlsx. The chooser below captures the
            // variable by reference and so returns this path.
            path = dir.filePath("folder.xlsx");
            QVERIFY(QDir(dir.path()).mkdir("folder.xlsx"));
        } else if (failure == "query") {
            QVERIFY(m_platform->control({ "answer", "--class", kStatistic, "--code", "-6047" }));
        } else {
            // 1005 persons do not fit into one answer of 1000, so the export needs a second
            // request, and that is the one made to fail.
            QVERIFY(seedAttendanceGroup(*m_platform, 1005));
            QVERIFY(m_platform->control({ "answer", "--class", kStatistic, "--nth", "2", "--code", "-6047" }));
        }
        AttendanceSearch::setSaveChooser([&path](QWidget *, const QString &, const QString &, const QString &) {
            return path;
        });
        QTest::mouseClick(child<QPushButton>("exportPushButton"), Qt::LeftButton);
        QFETCH(QString, toast);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().startsWith(toast), 10000);
        // Gives back the write access that QTemporaryDir needs to delete the folder's contents. In
        // the other rows the owner has it already.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(fileBytes(dir.filePath("kept.xlsx")), QByteArray("older bytes"));
        // No partial or temporary file may be left beside the old one. The filter leaves out
        // folders, so folder.xlsx from the "directory" row does not count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "kept.xlsx" });
    }

    // A group larger than the platform's page: the tree loads every person
    // and the export asks the later pages until every row has come.
    void largeGroupLoadsAndExportsWhole()
    {
        QVERIFY(seedAttendanceGroup(*m_platform, 1005));
        // The page was opened before the group was seeded, so its tree learns of the persons
        // through this signal. The tree is read straight afterwards, so the reload has to finish
        // within the emit.
        emit KPTClientAIManager::getInstance()->signalAttendanceLibraryChanged();
        ZqTreeView *tree = m_page->personTree()->treeView();
        QVector<Node> nodes;
        tree->getAllItemData(nodes);
        int persons = 0;
        // The '#' limits the count to persons directly in group 001003; the group's own node and
        // sub-groups such as 001003001 do not match.
        for (const Node &n : qAsConst(nodes))
            persons += n.key.startsWith("001003#") ? 1 : 0;
        QCOMPARE(persons, 1005);

        Node group = node("001003", 5, 1001, true);
        tree->updateItemCheckState({ group });
        std::vector<int> personIds;
        std::vector<int> groupIds;
        // The whole group comes back as the one id 5 with no persons, although 1005 of them sit
        // below it.
        m_page->personTree()->getSelectedIds(personIds, groupIds);
        QCOMPARE(QVector<int>(groupIds.begin(), groupIds.end()), QVector<int>({ 5 }));
        QVERIFY(personIds.empty());

        QTemporaryDir dir;
        const QString path = dir.filePath("large.xlsx");
        AttendanceSearch::setSaveChooser([&path](QWidget *, const QString &, const QString &, const QString &) {
            return path;
        });
        QTest::mouseClick(child<QPushButton>("exportPushButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_Exportcompleted"), 20000);
        QCOMPARE(workbookRows(path).size(), 1006);
        const QJsonArray asked = m_platform->journalOf(kStatistic);
        // The first request asks for 1000000 rows but gets one platform page of 1000. The second
        // therefore asks for page 2 in pages of 1000, which brings the remaining 5; page 2 of
        // 1000000 would start far past the end.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).toObject().value("fields").toObject().value("page_size").toInt(), 1000000);
        QCOMPARE(asked.at(1).toObject().value("fields").toObject().value("page_num").toInt(), 2);
        QCOMPARE(asked.at(1).toObject().value("fields").toObject().value("page_size").toInt(), 1000);
    }

    // A language change renames the columns and the combos' items in place;
    // the operator's choices stay, as the results they chose stay shown.
    void languageChangeRenamesColumns()
    {
        // Both combo boxes start away from index 0, so a page that refilled them and lost the
        // choice would be noticed.
        child<QComboBox>("queryTypeComboBox")->setCurrentIndex(1);
        child<QComboBox>("timeComboBox")->setCurrentIndex(2);
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        m_page->initTranslation();
        // The translator comes out before the first check that can return early. The texts set by
        // initTranslation() are plain strings and keep their marks.
        QCoreApplication::removeTranslator(&marking);
        ZqTableView *summary = child<ZqTableView>("SummaryWidget");
        QCOMPARE(summary->columnCount(), 9);
        QStringList headers;
        // Reads the headers from the inner QTableWidget. A column without a header item gives null
        // there and is skipped.
        for (int column = 0; column < summary->tableWidget()->columnCount(); ++column) {
            if (QTableWidgetItem *item = summary->tableWidget()->horizontalHeaderItem(column))
                headers << item->text();
        }
        QVERIFY2(headers.contains("*TK_Number") && headers.contains("*TK_LateAndLeaveEarly"),
            qPrintable(headers.join(',')));
        QCOMPARE(child<QComboBox>("queryTypeComboBox")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>("timeComboBox")->currentIndex(), 2);
        QCOMPARE(child<QComboBox>("timeComboBox")->itemText(0), QString("*TK_Week"));
    }

    // A group without a code sits under the root "001".
    void groupWithoutCodeUnderRoot()
    {
        QList<OstrelPersonGroup> groups;
        OstrelPersonGroup root;
        root.set_id(1);
        root.set_code("001");
        root.set_group_name("Face libraries");
        OstrelPersonGroup nameless;
        nameless.set_id(9);
        nameless.set_parent_id(1);
        // No code is set on this group, just its parent's id. The list is built by hand, so the
        // result does not depend on the demo platform's groups.
        nameless.set_group_name("No code");
        nameless.set_group_have_capabality({ 1 });
        groups << root << nameless;
        QVector<Node> nodes;
        KptClient::getInstance()->organizePersonGroupNodes(nodes, groups);
        // Searches by id, because the expected key is the root's own code and would not tell the
        // two nodes apart.
        const auto it = std::find_if(nodes.begin(), nodes.end(), [](const Node &n) { return n.id == 9; });
        QVERIFY(it != nodes.end());
        QCOMPARE(it->key, QString("001"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it;
// without that the test class would not link.
CORVANE_TEST_MAIN(TestAttendanceData)
#include "tst_attendancedata.moc"
