// The plate workbooks: row reading, the import against the demo platform
// with its result workbook, the template and the export of a whole library,
// and the rule that a failed write leaves an older file alone.

#include "BaseWidget.h"
#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "ExcelHelper.h"
#include "ExportLicensePlateInfo.h"
#include "FaceFileChooser.h"
#include "KPTClientAIManager.h"
#include "LicensePlateLib.h"
#include "LicensePlateLibTrreView.h"
#include "PlateWorkbook.h"
#include "PlateWorkbookTransfer.h"
#include "PlatformHarness.h"
#include "ToastHistory.h"
#include "ProgressCancel.h"
#include "TimerMarker.h"
#include "ToastSeen.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTableView.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
// Ids of libraries the platform holds from the start. The tests need at least one plate in
// kResidents and more than 50 in kBuildingA, and they check both before relying on them.
constexpr int kResidents = 2;
constexpr int kBuildingA = 4;

QList<QVariantList> readBack(const QString &path)
{
    // The helper hands back the first row apart from the others. Putting it in front again makes
    // row 0 the header, so the sizes compared in the tests are plates plus one; an empty header is
    // left out and adds no blank row.
    QVariantList header;
    QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    if (!header.isEmpty())
        rows.prepend(header);
    return rows;
}

QStringList texts(const QVariantList &row)
{
    // The reader gives QVariant cells; PlateWorkbook's own conversion turns them into strings, so
    // a row can be compared with a QStringList.
    return PlateWorkbook::rowTexts(row);
}
} // namespace

// Drives PlateWorkbookTransfer and the two plate dialogs against one running platform. Static
// hooks replace the save dialog and the workbook writer, and the platform's request journal shows
// what was really sent. A typical test builds a workbook in m_dir, notes the journal's length,
// runs the transfer, then checks its counts, the toast, the stored records and the result
// workbook. The platform keeps its plates from test to test, while hooks, page and toasts are
// renewed for each one.
class TestPlateWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void readRow_data();
    void readRow();
    void importsWorkbook_data();
    void importsWorkbook();
    void importChecksEveryRow();
    void roundTrip();
    void seededLibrariesRoundTrip_data();
    void seededLibrariesRoundTrip();
    void importRefusals_data();
    void importRefusals();
    void importCanBeCancelled_data();
    void importCanBeCancelled();
    void resultIsWrittenWhileTheWindowIsServed();
    void templateWorkbook();
    void templateRefusals_data();
    void templateRefusals();
    void exportWritesWholeLibrary();
    void exportCanBeStoppedAndWritesAside();
    void failedWriteKeepsOldFile();
    void pageImportsAndReloads();
    void sameWorkbookTwiceAddsNothingUnseen();

private:
    QList<OstrelArchive> list(int libraryId, int page, int size);
    // A new empty plate library; its id, or -1.
    int addLibrary(const QString &name);
    // The add requests the platform received after the first `from`.
    QStringList addedPlates(int from) const;
    // A writer that writes only when the GUI thread's event loop turns while
    // it waits; *isWrittenAside tells whether it did.
    static void writeOnlyWhileServed(bool *isWrittenAside)
    {
        // Shared between the writer and the queued call: after a timeout the writer may have
        // returned while the call still waits in the queue, so the semaphore has to outlive
        // whichever of them ends first.
        auto served = std::make_shared<QSemaphore>();
        // The writer keeps the bare flag pointer, so the caller's flag must live until the last
        // write of the test; cleanup() then removes the writer.
        PlateWorkbookTransfer::setWriter(
            [served, isWrittenAside](const QString &target, const QList<QVariantList> &rows) {
                // qApp lives in the GUI thread, so the release runs only when that thread gets
                // back to its event loop. The 60000 ms limit turns a blocked GUI thread into a
                // failed check instead of a hang.
                QMetaObject::invokeMethod(qApp, [served] { served->release(); }, Qt::QueuedConnection);
                *isWrittenAside = served->tryAcquire(1, 60000);
                // After a timeout nothing is written and the transfer is told that the write
                // failed.
                return *isWrittenAside && ExcelHelper::getInstance()->setExcel(target, rows);
            });
    }
    void chooseSaveName(const QString &name)
    {
        // Counting starts anew here, so m_asked tells how often a name was asked for since the
        // last call of this method.
        m_asked = 0;
        // Answers in place of the file dialog, so no window waits for a user. An empty name plays
        // the part of a cancelled dialog. The hook is static and stays in force until cleanup()
        // clears it.
        FaceFileChooser::setChooser([this, name](FaceFileChooser::Mode, QWidget *, const QString &,
                                        const QString &, const QString &) {
            ++m_asked;
            return name;
        });
    }

    std::unique_ptr<PlatformHarness> m_platform;
    // Shared by all tests of the run, and the files are deleted with it. Data rows of one test
    // reuse the same file names, so a later row overwrites what an earlier one wrote.
    QTemporaryDir m_dir;
    // Parent for the transfers and dialogs, made new by init() for each test and each data row.
    QWidget *m_page = nullptr;
    // Times the save name was asked for; chooseSaveName() sets it back to 0.
    int m_asked = 0;
};

// One platform for the program: every test that adds plates adds them to a
// library of its own or counts the requests it caused.
void TestPlateWorkbook::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    // Qt Test runs no test function when initTestCase() fails, so none of them starts without a
    // session.
    QVERIFY(m_platform->login());
}

void TestPlateWorkbook::cleanupTestCase()
{
    m_platform.reset();
}

void TestPlateWorkbook::init()
{
    m_page = new QWidget;
    m_page->resize(800, 600);
}

// Qt Test calls this after every data row too, and also after a failed one, so a test that returns
// early at a failed check still leaves no hook behind.
void TestPlateWorkbook::cleanup()
{
    delete m_page;
    // Chooser, writer and page size are static, so they would carry over into the next test;
    // nullptr and 0 drop what a test has set.
    FaceFileChooser::setChooser(nullptr);
    PlateWorkbookTransfer::setWriter(nullptr);
    PlateWorkbookTransfer::setLibraryPageSize(0);
    // Without this, the next test's toastText() could match a message left over from this one.
    forgetToasts();
}

int TestPlateWorkbook::addLibrary(const QString &name)
{
    // Counts over the whole run, because the added libraries stay on the platform: the first gets
    // the code 001060, the next 001061. Starting again at 60 would repeat a code.
    static int codes = 60;
    OstrelArchiveGroup library;
    library.set_parent_id(1);
    library.set_group_name(name.toStdString());
    library.set_code(QStringLiteral("0010%1").arg(codes++).toStdString());
    library.set_archive_group_type(2);
    OstrelAddArchiveGroupRequestMessage request;
    request.setArchiveGroup(library);
    OstrelAddArchiveGroupResponseMessage response;
    // Goes through the client manager and not through a page, so the tests can make a library
    // without any window. Callers check for an id above 0 before they use it.
    return KPTClientAIManager::getInstance()->addLicensePlateLibrary(request, response) ? int(response.id) : -1;
}

QStringList TestPlateWorkbook::addedPlates(int from) const
{
    // The journal holds the requests of the whole run, so a caller takes its size before the
    // action and passes that as `from`. If nothing was sent since, the loop does not run and the
    // list is empty.
    const QJsonArray adds = m_platform->journalOf("OstrelAddArchiveRequestMessage");
    QStringList plates;
    // The plate is read from the request as it was sent, not from the stored record, so a plate
    // that was sent and then refused by the platform would show up here as well.
    for (int i = from; i < adds.size(); ++i)
        plates << adds.at(i).toObject().value("fields").toObject().value("archive").toObject().value("name").toString();
    return plates;
}

// Fetches one page straight from the manager, without PlateWorkbookTransfer::loadLibrary(), so the
// import checks do not rest on the class they test.
QList<OstrelArchive> TestPlateWorkbook::list(int libraryId, int page, int size)
{
    OstrelGetArchiveRequestMessage request;
    request.setArchiveGroupIDList({ libraryId });
    request.page_num = page;
    request.page_size = size;
    OstrelGetArchiveResponseMessage response;
    QList<OstrelArchive> records;
    // A failed request gives an empty list, the same as an empty library; the callers notice it
    // because they expect a certain size or a non-empty name.
    if (KPTClientAIManager::getInstance()->getArchive(request, response)) {
        for (const OstrelArchive &a : response.getArchiveList())
            records.append(a);
    }
    return records;
}

void TestPlateWorkbook::readRow_data()
{
    QTest::addColumn<QStringList>("cells");
    // Empty means that the row is accepted, so this one column gives both the expected reason and
    // the expected return value.
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("note");
    // The marker that readRow() puts into both times beforehand. Where a row expects it back, the
    // validity could not be used and the record's times must stay untouched.
    const QString keep = QStringLiteral("kept");
    const QString year = QStringLiteral("2024-01-01 00:00:00~2024-12-31 23:59:59");
    const QString permanent = QStringLiteral("1970-01-01 00:00:00");
    // The plate loses the blanks around it, the note keeps them: " A1 " becomes "A1", but " n "
    // stays " n ".
    QTest::newRow("both times") << QStringList { " A1 ", year, " n " } << QString() << "2024-01-01 00:00:00"
                                << "2024-12-31 23:59:59" << " n ";
    QTest::newRow("no note cell") << QStringList { "A1", year } << QString() << "2024-01-01 00:00:00"
                                  << "2024-12-31 23:59:59" << "";
    // The permanent word and the pair of 1970 times in the next row must end in the same stored
    // form, the 1970 time as begin and as end.
    QTest::newRow("permanent word") << QStringList { "A1", "TK_PermanentValidity", "" } << QString() << permanent
                                    << permanent << "";
    QTest::newRow("permanent times") << QStringList { "A1", permanent + "~" + permanent, "" } << QString()
                                     << permanent << permanent << "";
    QTest::newRow("blanks around the times")
        << QStringList { "A1", " 2024-01-01 00:00:00 ~ 2024-12-31 23:59:59 ", "" } << QString()
        << "2024-01-01 00:00:00" << "2024-12-31 23:59:59" << "";
    // One time without "~" is not a period. The row is refused, yet its note is still read into
    // the record.
    QTest::newRow("one time") << QStringList { "A1", "2024-01-01 00:00:00", "n" } << "TK_ValidTimeInvalid" << keep
                              << keep << "n";
    QTest::newRow("no validity") << QStringList { "A1", "", "n" } << "TK_ValidTimeEmpty" << keep << keep << "n";
    QTest::newRow("plate alone") << QStringList { "A1" } << "TK_ValidTimeEmpty" << keep << keep << "";
    QTest::newRow("word in another case") << QStringList { "A1", "permanent", "" } << "TK_ValidTimeInvalid" << keep
                                          << keep << "";
    // A "~" alone is not enough, both halves must be real times. Month 13 and the word after the
    // "~" are reported as an error and not taken for a permanent record.
    QTest::newRow("no such date") << QStringList { "A1", "2099-13-45 99:99:99~garbage", "" }
                                  << "TK_ValidTimeInvalid" << keep << keep << "";
    // Both times can be read here, so the reason differs from the unreadable case, but the
    // record's times stay untouched all the same.
    QTest::newRow("end before begin") << QStringList { "A1", "2025-01-01 00:00:00~2024-01-01 00:00:00", "" }
                                      << "TK_ValidTimeEndBeforeBegin" << keep << keep << "";
    // A bad plate does not stop the reading: the expected times are those of the cell and not
    // "kept", so the validity is taken over although the row is refused.
    QTest::newRow("middle dot") << QStringList { QString::fromUtf8("京A·12345"), year, "" } << "TK_WithSpecialChar"
                                << "2024-01-01 00:00:00" << "2024-12-31 23:59:59" << "";
    QTest::newRow("markup") << QStringList { QString::fromUtf8("苏E<script>"), year, "" } << "TK_WithSpecialChar"
                            << "2024-01-01 00:00:00" << "2024-12-31 23:59:59" << "";
    QTest::newRow("25 characters") << QStringList { QString(25, QLatin1Char('A')), year, "" }
                                   << "TK_StrCanNotMoreThen20" << "2024-01-01 00:00:00" << "2024-12-31 23:59:59"
                                   << "";
    // Both faults are reported, the plate's first, joined by "/". A plate of one blank counts as
    // empty because it is trimmed before the check.
    QTest::newRow("no plate, no validity") << QStringList { " ", "", "n" } << "TK_StrCanNotEmpty/TK_ValidTimeEmpty"
                                           << keep << keep << "n";
}

// Every row is read with the record dialog's rules; an unreadable validity
// is an error, never a permanent record.
void TestPlateWorkbook::readRow()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, error);
    OstrelArchive record;
    // Filled beforehand so that "left alone" can be told from "set to empty": a validity error
    // that cleared the times would otherwise look like a harmless result.
    record.set_valid_time_begin("kept");
    record.set_valid_time_end("kept");
    QString reason;
    QCOMPARE(PlateWorkbook::readRow(cells, record, reason), error.isEmpty());
    QCOMPARE(reason, error);
    // QTEST compares with the data column of that name, which is why begin, end and note are not
    // fetched above.
    QTEST(QString::fromStdString(record.get_valid_time_begin()), "begin");
    QTEST(QString::fromStdString(record.get_valid_time_end()), "end");
    QTEST(QString::fromStdString(record.get_address()), "note");
    // Holds for refused rows too: the trimmed plate is in the record whatever the verdict.
    // value(0) also copes with an empty list of cells.
    QCOMPARE(QString::fromStdString(record.get_name()), cells.value(0).trimmed());
}

void TestPlateWorkbook::importsWorkbook_data()
{
    QTest::addColumn<QString>("workbook");
    const QString data = QStringLiteral(CORVANE_SOURCE_DIR "/plate/tests/data/");
    // The path comes from a macro, while the other workbooks lie in the source tree.
    // pageImportsAndReloads() imports this same workbook.
    QTest::newRow("xlsx by libxlsxwriter") << QStringLiteral(PLATE_XLSX_FIXTURE);
    QTest::newRow("xlsx by openpyxl") << data + "plates-openpyxl.xlsx";
    QTest::newRow("xlsx by LibreOffice") << data + "plates-libreoffice.xlsx";
    QTest::newRow("xls by xlwt") << data + "plates.xls";
    QTest::newRow("xls by LibreOffice") << data + "plates-libreoffice.xls";
}

// The same rows from every writer: three added exactly as written (an
// expired period and a missing note included), the row with one time only
// refused, and the closing message a warning that counts both.
void TestPlateWorkbook::importsWorkbook()
{
    QFETCH(QString, workbook);
    const QString result = m_dir.filePath("result.xlsx");
    chooseSaveName(result);
    // Each workbook gets a new library named after its data row. The rows hold the same plates, so
    // in one shared library the second workbook's plates would already exist and the count of
    // three would not hold.
    const int libraryId = addLibrary(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(libraryId > 0);
    PlateWorkbookTransfer transfer(m_page);
    QCOMPARE(transfer.importWorkbook(workbook, libraryId), PlateWorkbookTransfer::Imported);
    // The name for the result workbook is asked for once per import, not once per row or per
    // refusal.
    QCOMPARE(m_asked, 1);
    QCOMPARE(transfer.addedCount(), 3);
    QCOMPARE(transfer.refusedCount(), 1);
    QCOMPARE(transfer.summary(), QString("TK_ImportAdded3, TK_ImportRefused1"));
    // One refused row is enough for a warning, even with three plates added.
    QCOMPARE(transfer.summaryKind(), ZqMessageBoxFlowDownWidget::Warning);
    QCOMPARE(toastText(), transfer.summary());

    const QList<OstrelArchive> records = list(libraryId, 1, 100);
    QCOMPARE(records.size(), 3);
    // Keyed by plate, so the check does not depend on the order in which the platform lists the
    // records.
    QMap<QString, QStringList> stored;
    for (const OstrelArchive &r : records) {
        const QString name = QString::fromStdString(r.get_name());
        stored.insert(name, { QString::fromStdString(r.get_valid_time_begin()),
                                QString::fromStdString(r.get_valid_time_end()), QString::fromStdString(r.get_address()) });
        if (name.startsWith(QString::fromUtf8("粤C"))) {
            QFAIL("the refused row was added");
        }
    }
    QCOMPARE(stored.value(QString::fromUtf8("京A12345")),
        QStringList({ "2024-01-01 00:00:00", "2024-12-31 23:59:59", "gate A" }));
    // The permanent row is stored as the pair of 1970 times and not as the word that the workbook
    // shows.
    QCOMPARE(stored.value(QString::fromUtf8("沪B67890")),
        QStringList({ "1970-01-01 00:00:00", "1970-01-01 00:00:00", "visitor" }));
    QCOMPARE(stored.value(QString::fromUtf8("浙D55555")),
        QStringList({ "2020-01-01 00:00:00", "2020-12-31 23:59:59", "" }));

    const QList<QVariantList> rows = readBack(result);
    // The header and the four rows of the workbook: the refused row is listed beside the added
    // ones.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(texts(rows.at(0)),
        QStringList({ "TK_LicensePlate", "TK_ValidTime", "TK_ProcessNote", "TK_ImportResultColumn" }));
    QCOMPARE(texts(rows.at(1)), QStringList({ QString::fromUtf8("京A12345"),
                                    "2024-01-01 00:00:00~2024-12-31 23:59:59", "gate A", "TK_Success" }));
    // On the way out the stored 1970 pair becomes the permanent word again.
    QCOMPARE(texts(rows.at(2)),
        QStringList({ QString::fromUtf8("沪B67890"), "TK_PermanentValidity", "visitor", "TK_Success" }));
    QCOMPARE(texts(rows.at(3)), QStringList({ QString::fromUtf8("浙D55555"),
                                    "2020-01-01 00:00:00~2020-12-31 23:59:59", "", "TK_Success" }));
    // The refused row keeps its validity cell as it was written, with the reason in the fourth
    // column.
    QCOMPARE(texts(rows.at(4)),
        QStringList({ QString::fromUtf8("粤C00001"), "2024-01-01 00:00:00", "", "TK_ValidTimeInvalid" }));
}

// One workbook of every kind of row the record dialog would refuse, beside
// two it accepts: only those two are sent, each refusal has its reason in
// the result, and the closing message is a warning.
void TestPlateWorkbook::importChecksEveryRow()
{
    // Takes a plate that the library really holds instead of naming one, so the test does not
    // depend on the seeded plates. An empty name would mean that nothing was listed, and the case
    // for an existing plate would prove nothing.
    const QString stored = QString::fromStdString(list(kResidents, 1, 1).value(0).get_name());
    QVERIFY(!stored.isEmpty());
    const QString year = QStringLiteral("2024-01-01 00:00:00~2024-12-31 23:59:59");
    // 沪A11111 stands here twice: the first row is accepted, the second refused as a repeat within
    // the file, although its own cells are fine. Its note "again" tells the two apart in the
    // result. The first row has no note cell at all, which must not count against it.
    const struct {
        QStringList cells;
        QString verdict;
    } cases[] = {
        { { QString::fromUtf8("沪A11111"), "TK_PermanentValidity" }, "TK_Success" },
        { { QString::fromUtf8("京A·12345"), year, "" }, "TK_WithSpecialChar" },
        { { QString(25, QLatin1Char('B')), year, "" }, "TK_StrCanNotMoreThen20" },
        { { QString::fromUtf8("苏E<script>"), year, "" }, "TK_WithSpecialChar" },
        { { QString::fromUtf8("沪A11111"), year, "again" }, "TK_PlateTwiceInFile" },
        { { stored, year, "stored" }, "TK_LicensePlateExists" },
        { { QString::fromUtf8("沪A22222"), "2099-13-45 99:99:99~garbage", "" }, "TK_ValidTimeInvalid" },
        { { QString::fromUtf8("沪A33333"), "", "blank" }, "TK_ValidTimeEmpty" },
        { { QString::fromUtf8("沪A44444"), "permanent", "" }, "TK_ValidTimeInvalid" },
        { { QString::fromUtf8("沪A66666"), year, "" }, "TK_Success" },
    };
    QList<QVariantList> sheet { PlateWorkbook::header() };
    for (const auto &c : cases) {
        QVariantList row;
        for (const QString &cell : c.cells)
            row.append(cell);
        sheet.append(row);
    }
    const QString path = m_dir.filePath("checked.xlsx");
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, sheet));
    const QString result = m_dir.filePath("checked-result.xlsx");
    chooseSaveName(result);
    // The journal already holds the adds of earlier tests; from this length on, the requests
    // belong to this import.
    const int asked = m_platform->journalOf("OstrelAddArchiveRequestMessage").size();
    PlateWorkbookTransfer transfer(m_page);
    // The two accepted plates stay in this shared library for the rest of the run, so later tests
    // must measure its size and not assume a number.
    QCOMPARE(transfer.importWorkbook(path, kResidents), PlateWorkbookTransfer::Imported);
    QCOMPARE(transfer.addedCount(), 2);
    QCOMPARE(transfer.refusedCount(), 8);
    QCOMPARE(transfer.summaryKind(), ZqMessageBoxFlowDownWidget::Warning);
    // Looks at what was sent and not just at the counts: the eight refused rows must be stopped
    // before a request goes out, and the two good ones go in sheet order.
    QCOMPARE(addedPlates(asked), QStringList({ QString::fromUtf8("沪A11111"), QString::fromUtf8("沪A66666") }));

    // The plate alone would not do as a key, since 沪A11111 is listed twice: "沪A11111|" and
    // "沪A11111|again" keep their own verdicts, whatever the order of the result rows.
    QMap<QString, QString> verdicts; // plate and note -> verdict
    const QList<QVariantList> rows = readBack(result);
    QCOMPARE(rows.size(), 11);
    for (int i = 1; i < rows.size(); ++i)
        verdicts.insert(rows.at(i).value(0).toString() + "|" + rows.at(i).value(2).toString(),
            rows.at(i).value(3).toString());
    for (const auto &c : cases) {
        const QString key = c.cells.value(0) + "|" + c.cells.value(2);
        // Checked first so that a missing row is reported by its key; value() alone would give an
        // empty verdict without naming the row.
        QVERIFY2(verdicts.contains(key), qPrintable(key));
        QCOMPARE(verdicts.value(key), c.verdict);
    }
}

// Every plate of a library goes out, all pages of it, and comes back into
// an empty library as it was: same plates, same validity (an expired period
// and a permanent one included), same notes. A small page size makes a few
// plates span three pages.
void TestPlateWorkbook::roundTrip()
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const int sourceId = addLibrary("Round trip source");
    QVERIFY(sourceId > 0);
    // Covers expired, permanent, running and one-day periods, notes with and without Chinese text,
    // and a plate in plain Latin letters. The strings are UTF-8, so the expected lines are built
    // with fromUtf8().
    const struct {
        const char *plate;
        const char *begin;
        const char *end;
        const char *note;
    } plates[] = {
        { "闽F00001", "2020-01-01 00:00:00", "2020-06-30 23:59:59", "" }, // expired
        { "闽F00002", "1970-01-01 00:00:00", "1970-01-01 00:00:00", "永久 visitor" },
        { "闽F00003", "2024-01-01 00:00:00", "2099-12-31 23:59:59", "gate B" },
        { "AB12345", "2026-03-01 08:00:00", "2026-03-01 18:00:00", "" },
        { "闽F00005", "1970-01-01 00:00:00", "1970-01-01 00:00:00", "" },
    };
    for (const auto &p : plates) {
        OstrelArchive record;
        record.set_id(-99999);
        record.set_name(p.plate);
        record.set_archive_group_id(sourceId);
        record.set_archive_type_code(2);
        record.set_certificate_type(4);
        record.set_certificate_no(p.plate);
        record.set_valid_time_begin(p.begin);
        record.set_valid_time_end(p.end);
        record.set_address(p.note);
        OstrelAddArchiveRequestMessage add;
        add.setArchive(record);
        OstrelAddArchiveResponseMessage added;
        // The source plates are added through the manager, not by an import, so a fault in the
        // import cannot shape the data it is compared with.
        QVERIFY2(manager->addArchive(add, added), p.plate);
    }
    // Five plates at two a page make pages of 2, 2 and 1.
    PlateWorkbookTransfer::setLibraryPageSize(2);
    QList<OstrelArchive> source;
    QVERIFY(PlateWorkbookTransfer::loadLibrary(sourceId, source));
    QCOMPARE(source.size(), int(std::size(plates)));

    // Taken after the loadLibrary() above, whose own page requests would otherwise be counted with
    // the export's.
    const int asked = m_platform->journalOf("OstrelGetArchiveRequestMessage").size();
    const QString path = m_dir.filePath("library.xlsx");
    PlateWorkbookTransfer transfer(m_page);
    QVERIFY(transfer.exportLibrary(path, sourceId));
    // Exactly three requests for five plates: a fourth would ask for an empty page, and fewer
    // would lose plates.
    QCOMPARE(m_platform->journalOf("OstrelGetArchiveRequestMessage").size() - asked, 3);
    QCOMPARE(readBack(path).size(), source.size() + 1);

    const int copyId = addLibrary("Round trip");
    QVERIFY(copyId > 0);
    // The question for the result's file name is answered with nothing. That skips the result
    // workbook only; the import must still count as done.
    chooseSaveName(QString());
    QCOMPARE(transfer.importWorkbook(path, copyId), PlateWorkbookTransfer::Imported);
    QCOMPARE(transfer.refusedCount(), 0);
    QCOMPARE(transfer.addedCount(), source.size());
    // Success needs every row to be added; importsWorkbook() shows that one refusal turns it into
    // a warning.
    QCOMPARE(transfer.summaryKind(), ZqMessageBoxFlowDownWidget::Success);

    QList<OstrelArchive> copy;
    QVERIFY(PlateWorkbookTransfer::loadLibrary(copyId, copy));
    // One line per record, sorted, so that a different listing order in the two libraries makes no
    // difference while a lost or doubled plate still does.
    const auto shape = [](const QList<OstrelArchive> &records) {
        QStringList lines;
        for (const OstrelArchive &r : records)
            lines << QStringList { QString::fromStdString(r.get_name()), QString::fromStdString(r.get_valid_time_begin()),
                         QString::fromStdString(r.get_valid_time_end()), QString::fromStdString(r.get_address()) }
                         .join('|');
        lines.sort();
        return lines;
    };
    // Built from the table and not from `source`. Checking the source first tells a loss while
    // storing or loading from a loss in the workbook.
    QStringList expected;
    for (const auto &p : plates)
        expected << QString::fromUtf8(p.plate) + '|' + p.begin + '|' + p.end + '|' + QString::fromUtf8(p.note);
    expected.sort();
    QCOMPARE(shape(source), expected);
    QCOMPARE(shape(copy), expected);
}

// Every seeded library, exported and imported into an empty library, gives
// back each of its plates with every field (permanent, expired and not yet
// valid plates, notes, a plate another library also holds).
void TestPlateWorkbook::seededLibrariesRoundTrip_data()
{
    QTest::addColumn<int>("libraryId");
    QTest::newRow("Residents") << kResidents;
    QTest::newRow("Blocked") << 3;
    QTest::newRow("Building A, many pages") << kBuildingA;
}

void TestPlateWorkbook::seededLibrariesRoundTrip()
{
    QFETCH(int, libraryId);
    // Each record's fields but the ones that place it.
    const auto fields = [](const QList<OstrelArchive> &records) {
        QStringList lines;
        for (const OstrelArchive &record : records) {
            QJsonObject object = ostrel::recordToJson(record);
            // Both differ in any copy, since the platform gives the new record its own id and the
            // library is another one. Every field that remains must match, so the import has to
            // fill in those for which the workbook has no column.
            object.remove("id");
            object.remove("archive_group_id");
            lines << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        }
        // Sorted for the same reason as in roundTrip(). QJsonObject keeps its keys in order, so
        // equal records give equal text.
        lines.sort();
        return lines;
    };
    QList<OstrelArchive> source;
    QVERIFY(PlateWorkbookTransfer::loadLibrary(libraryId, source));
    // An empty library would be equal to its empty copy, and the test would pass without moving a
    // plate.
    QVERIFY(!source.isEmpty());
    const QString path = m_dir.filePath(QStringLiteral("seeded-%1.xlsx").arg(libraryId));
    PlateWorkbookTransfer transfer(m_page);
    QVERIFY(transfer.exportLibrary(path, libraryId));
    const int copyId = addLibrary(QStringLiteral("Copy of %1").arg(libraryId));
    QVERIFY(copyId > 0);
    chooseSaveName(QString());
    QCOMPARE(transfer.importWorkbook(path, copyId), PlateWorkbookTransfer::Imported);
    QCOMPARE(transfer.refusedCount(), 0);
    // Every plate has to be accepted again, so the export must not write a cell that the import's
    // own row check refuses.
    QCOMPARE(transfer.addedCount(), source.size());
    QList<OstrelArchive> copy;
    QVERIFY(PlateWorkbookTransfer::loadLibrary(copyId, copy));
    QCOMPARE(fields(copy), fields(source));
}

void TestPlateWorkbook::importRefusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("toast");
    // The reason, and that nothing was imported.
    QTest::newRow("header only") << "header.xlsx" << "TK_SeleteFileOpenFaile TK_NothingImported";
    // Has the right suffix but holds comma-separated text, so it must be refused for its content.
    // It gets the same message as a workbook with a header and no rows.
    QTest::newRow("not a workbook") << "text.xlsx" << "TK_SeleteFileOpenFaile TK_NothingImported";
    QTest::newRow("missing file") << "missing.xlsx" << "TK_SeleteFileNotFound TK_NothingImported";
}

void TestPlateWorkbook::importRefusals()
{
    QFETCH(QString, file);
    // The files are made anew for every data row, whichever one the row uses; missing.xlsx is the
    // name that is not created.
    QVERIFY(ExcelHelper::getInstance()->setExcel(m_dir.filePath("header.xlsx"), { PlateWorkbook::header() }));
    {
        // The block closes the file, and so flushes it, before the import opens it by name.
        QFile text(m_dir.filePath("text.xlsx"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Plate,Validity,Note\nA1,TK_PermanentValidity,\n");
    }
    chooseSaveName(m_dir.filePath("never.xlsx"));
    const int asked = m_platform->journalOf("OstrelAddArchiveRequestMessage").size();
    PlateWorkbookTransfer transfer(m_page);
    QCOMPARE(transfer.importWorkbook(m_dir.filePath(file), kResidents), PlateWorkbookTransfer::NotRead);
    QTEST(toastText(), "toast");
    // With no rows read there is no result to save, so the operator must not be asked for a file
    // name.
    QCOMPARE(m_asked, 0);
    QCOMPARE(addedPlates(asked), QStringList());
}

void TestPlateWorkbook::importCanBeCancelled_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("closing the dialog") << "close";
}

// Stopped after five rows, the import keeps those five, tries none of the
// rest, and lists and counts them as not tried.
void TestPlateWorkbook::importCanBeCancelled()
{
    QFETCH(QString, how);
    // Each way of stopping gets plates of its own, from CB00000, CE00000 or CX00000 on, so the
    // requests of the three runs can be told apart.
    const QString prefix = how == QLatin1String("button") ? "CB" : how == QLatin1String("escape") ? "CE" : "CX";
    QList<QVariantList> sheet { PlateWorkbook::header() };
    // Twenty good rows, the number padded to five digits: row 7 of the button run is CB00007. None
    // of them can be refused for its content, so rows that are not added must be due to the stop.
    for (int i = 0; i < 20; ++i)
        sheet.append({ prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("2024-01-01 00:00:00~2099-12-31 23:59:59"), QString() });
    const QString path = m_dir.filePath("cancelled.xlsx");
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, sheet));
    const QString result = m_dir.filePath("cancelled-result.xlsx");
    chooseSaveName(result);
    const int libraryId = addLibrary(QStringLiteral("Cancel %1").arg(how));
    QVERIFY(libraryId > 0);
    const int asked = m_platform->journalOf("OstrelAddArchiveRequestMessage").size();
    PlateWorkbookTransfer transfer(m_page);
    // Runs at every turn of the event loop the import serves between rows:
    // the operator stops it once five plates are in.
    QTimer operatorHand;
    // An interval of 0 fires whenever the event loop has nothing else to do, so the stop falls as
    // soon as the fifth row is counted and not some rows later.
    operatorHand.setInterval(0);
    // The lambda holds references to locals. The timer is declared after `transfer`, so it is
    // destroyed first and cannot fire into an object that is gone.
    connect(&operatorHand, &QTimer::timeout, [&] {
        DevProgressDialog *dialog = transfer.progressDialog();
        // There is no dialog before the import has opened it, and below 5 it is too early. In both
        // cases the timer simply tries again at the next turn.
        if (!dialog || dialog->value() < 5)
            return;
        // Stopped before acting, because the click or close may run the event loop again and would
        // then enter this lambda a second time.
        operatorHand.stop();
        // A failed check here leaves only the lambda. The import would then run through all twenty
        // rows and fail at the counts below.
        QVERIFY(dialog->isVisible());
        if (how == QLatin1String("button"))
            QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonCancel"), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    operatorHand.start();
    QCOMPARE(transfer.importWorkbook(path, libraryId), PlateWorkbookTransfer::Imported);
    // Shows that the hand really acted: the timer is still active if the dialog never reached five
    // rows.
    QVERIFY(!operatorHand.isActive());
    // Exactly five and not six: the import must serve the event loop after each row and look at
    // the stop before it sends the next one.
    QCOMPARE(transfer.addedCount(), 5);
    QCOMPARE(transfer.refusedCount(), 0);
    QCOMPARE(transfer.notTriedCount(), 15);
    QCOMPARE(transfer.summary(), QString("TK_ImportAdded5, TK_ImportRefused0, TK_ImportNotTried15"));
    // Nothing was refused, but rows left untried are reason enough for a warning.
    QCOMPARE(transfer.summaryKind(), ZqMessageBoxFlowDownWidget::Warning);
    QCOMPARE(addedPlates(asked).size(), 5);
    QCOMPARE(list(libraryId, 1, 100).size(), 5);
    const QList<QVariantList> rows = readBack(result);
    // The header and all twenty rows: those not tried are listed too, each with its own verdict.
    QCOMPARE(rows.size(), 21);
    int notTried = 0;
    for (int i = 1; i < rows.size(); ++i)
        notTried += rows.at(i).value(3).toString() == QLatin1String("TK_ImportNotTriedRow") ? 1 : 0;
    QCOMPARE(notTried, 15);
}

// The result workbook is written while the window is served: the writer
// waits for a turn of the GUI thread's event loop, which a write on the GUI
// thread itself would never see.
void TestPlateWorkbook::resultIsWrittenWhileTheWindowIsServed()
{
    const QList<QVariantList> sheet { PlateWorkbook::header(),
        { QStringLiteral("SW00001"), QStringLiteral("2024-01-01 00:00:00~2099-12-31 23:59:59"), QString() } };
    const QString path = m_dir.filePath("served.xlsx");
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, sheet));
    chooseSaveName(m_dir.filePath("served-result.xlsx"));
    const int libraryId = addLibrary(QStringLiteral("Served"));
    QVERIFY(libraryId > 0);
    bool isWrittenAside = false;
    // Set after the workbook above has been made. That one is written by ExcelHelper directly, so
    // the hook sees only the writes of the transfer.
    writeOnlyWhileServed(&isWrittenAside);
    PlateWorkbookTransfer transfer(m_page);
    QCOMPARE(transfer.importWorkbook(path, libraryId), PlateWorkbookTransfer::Imported);
    QVERIFY(isWrittenAside);
    QCOMPARE(transfer.addedCount(), 1);
    // The flag alone would be set before anything is on disk; reading the file back, header and
    // one plate, shows that the write itself was carried through.
    QCOMPARE(readBack(m_dir.filePath("served-result.xlsx")).size(), 2);
}

void TestPlateWorkbook::templateWorkbook()
{
    ExportLicensePlateInfo dialog(m_page);
    QSignalSpy written(&dialog, &ExportLicensePlateInfo::exportSuccess);
    const QString path = m_dir.filePath("templet.xls");
    chooseSaveName(path);
    // The click runs the whole action before it returns, so the signal can be counted at once,
    // without waiting.
    dialog.templateButton()->click();
    QCOMPARE(written.count(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("PK")); // an .xlsx under the name given
    file.close();
    // templet.xls becomes templet.xlsx, so that the name agrees with the content before it is read
    // back.
    QFile::rename(path, path + "x");
    const QList<QVariantList> rows = readBack(path + "x");
    // The template is the header alone. Imported unfilled, it falls under the header-only refusal
    // in importRefusals().
    QCOMPARE(rows.size(), 1);
    QCOMPARE(texts(rows.at(0)), QStringList({ "TK_LicensePlate", "TK_ValidTime", "TK_ProcessNote" }));
}

void TestPlateWorkbook::templateRefusals_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("toast");
    QTest::newRow("cancelled") << QString() << QString();
    // A directory stands where the file should go, so the write has to fail. A cancelled choice,
    // in contrast, is no error and must bring no toast.
    QTest::newRow("a folder of that name") << "folder" << "TK_ExportFailed";
}

void TestPlateWorkbook::templateRefusals()
{
    QFETCH(QString, answer);
    QVERIFY(QDir(m_dir.path()).mkpath("folder"));
    ExportLicensePlateInfo dialog(m_page);
    // Shown first, as the last check wants the dialog to be still open after the refusal; a dialog
    // never shown could not tell.
    dialog.showDialog();
    QSignalSpy written(&dialog, &ExportLicensePlateInfo::exportSuccess);
    QSignalSpy started(&dialog, &ExportLicensePlateInfo::signalStartExportLicensePlate);
    chooseSaveName(answer.isEmpty() ? answer : m_dir.filePath(answer));
    dialog.templateButton()->click();
    // After a cancelled choice the export button is tried as well: both buttons ask for a name,
    // and neither may go on without one. That makes two questions here and one in the folder case.
    if (answer.isEmpty())
        dialog.exportButton()->click();
    QCOMPARE(m_asked, answer.isEmpty() ? 2 : 1);
    QCOMPARE(written.count(), 0);
    // The start signal would set off an export to an empty path, so it must not come after a
    // cancelled choice.
    QCOMPARE(started.count(), 0);
    QTEST(toastText(), "toast");
    QVERIFY(dialog.isVisible());
}

void TestPlateWorkbook::exportWritesWholeLibrary()
{
    QList<OstrelArchive> all;
    QVERIFY(PlateWorkbookTransfer::loadLibrary(kBuildingA, all));
    // Makes sure that the library is large; with a handful of plates, an export that stops after
    // its first page could pass.
    QVERIFY(all.size() > 50);
    ExportLicensePlateInfo dialog(m_page);
    PlateWorkbookTransfer transfer(m_page);
    // The dialog only finds the path and emits it. The test connects the export itself, and as
    // this is a direct call, the click below returns when the export has ended.
    connect(&dialog, &ExportLicensePlateInfo::signalStartExportLicensePlate,
        [&](const QString &path) { transfer.exportLibrary(path, kBuildingA); });
    const QString path = m_dir.filePath("export.xlsx");
    chooseSaveName(path);
    dialog.exportButton()->click();
    QCOMPARE(toastText(), QString("TK_ExportSuccess"));
    const QList<QVariantList> rows = readBack(path);
    QCOMPARE(rows.size(), all.size() + 1);
    // Compared by position: the workbook lists the plates in the order in which loadLibrary()
    // returns them, one row lower because of the header.
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(texts(rows.at(i + 1)).value(0), QString::fromStdString(all.at(i).get_name()));
}

// A big library is read page by page under a progress dialog: its Cancel
// stops the reading and nothing is written over the older file; the
// workbook itself is written while the window is served.
void TestPlateWorkbook::exportCanBeStoppedAndWritesAside()
{
    const QString path = m_dir.filePath("stopped.xlsx");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older bytes");
    }
    QList<OstrelArchive> all;
    // Loaded before the page size is changed and before the requests are counted, so it affects
    // neither.
    QVERIFY(PlateWorkbookTransfer::loadLibrary(kBuildingA, all));
    PlateWorkbookTransfer::setLibraryPageSize(2);
    int writes = 0;
    // Counts and reports success without writing. If the stopped export reached the writer after
    // all, the count would show it, while the file would still hold its older bytes.
    PlateWorkbookTransfer::setWriter([&writes](const QString &, const QList<QVariantList> &) {
        ++writes;
        return true;
    });
    ProgressCancel operatorHand(m_page, 4);
    const int asked = m_platform->journalOf("OstrelGetArchiveRequestMessage").size();
    PlateWorkbookTransfer transfer(m_page);
    QVERIFY(!transfer.exportLibrary(path, kBuildingA));
    QVERIFY(operatorHand.seen() >= 4);
    // With two plates a page, progress of 4 means two pages read. The journal must show just that
    // many requests, so no page is fetched after the stop.
    const int pagesSeen = operatorHand.seen() / 2;
    QCOMPARE(toastText(), QString("TK_ExportStoppedNothing"));
    QCOMPARE(writes, 0);
    QCOMPARE(m_platform->journalOf("OstrelGetArchiveRequestMessage").size() - asked, pagesSeen);
    // (n + 1) / 2 is the number of pages rounded up, 26 for 51 plates. Fewer pages than that prove
    // that the reading was cut short.
    QVERIFY(pagesSeen < (all.size() + 1) / 2);
    // The progress dialog must be gone when the call returns, or it would stay over the page after
    // a stopped export.
    QVERIFY(!m_page->findChild<DevProgressDialog *>());
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older bytes"));
    old.close();

    // Again to the end: the writer runs while the window answers.
    PlateWorkbookTransfer::setLibraryPageSize(0);
    bool isWrittenAside = false;
    // Takes the place of the counting writer, so this time the file is really written over.
    writeOnlyWhileServed(&isWrittenAside);
    QVERIFY(transfer.exportLibrary(path, kBuildingA));
    QVERIFY(isWrittenAside);
    QCOMPARE(toastText(), QString("TK_ExportSuccess"));
    // The older bytes are replaced by a readable workbook with every plate, so the earlier stop
    // left nothing behind that hinders a second export with the same transfer.
    QCOMPARE(readBack(path).size(), all.size() + 1);
}

void TestPlateWorkbook::failedWriteKeepsOldFile()
{
    const QString path = m_dir.filePath("old.xlsx");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older bytes");
    }
    // Fails without touching the disk. What the checks below show is that the callers, too, leave
    // the old file alone: they must not remove or empty it before the write has succeeded.
    PlateWorkbookTransfer::setWriter([](const QString &, const QList<QVariantList> &) { return false; });
    PlateWorkbookTransfer transfer(m_page);
    QVERIFY(!transfer.exportLibrary(path, kBuildingA));
    // Export and template report a failed write with different texts, so each toast is checked
    // before the next action replaces it.
    QCOMPARE(toastText(), QString("TK_ExportOpenFaile"));
    ExportLicensePlateInfo dialog(m_page);
    QSignalSpy written(&dialog, &ExportLicensePlateInfo::exportSuccess);
    chooseSaveName(path);
    // The template goes through the same writer hook, so the second failure hits the same old
    // file.
    dialog.templateButton()->click();
    QCOMPARE(written.count(), 0);
    QCOMPARE(toastText(), QString("TK_ExportFailed"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // Read after both failures and compared byte for byte, so a file cut to zero length would be
    // noticed.
    QCOMPARE(old.readAll(), QByteArray("older bytes"));
}

void TestPlateWorkbook::pageImportsAndReloads()
{
    LicensePlateLib page;
    page.resize(1200, 800);
    page.show();
    // The page's and its tree's work after their first show runs now: on a
    // loaded machine their timers could fire after the import, and the tree
    // then chose its root library over the one chosen here.
    page.slotTimeout();
    LicensePlateLibTrreView *tree = page.findChild<LicensePlateLibTrreView *>();
    QVERIFY(tree);
    tree->slotTimeout();
    page.slotTreeSelect(kResidents);
    // Measured, not assumed, because importChecksEveryRow() adds plates to this library when it
    // has run before.
    const int before = page.table()->rowCount();
    chooseSaveName(QString());
    page.slotImportFileSelected(QStringLiteral(PLATE_XLSX_FIXTURE));
    QCOMPARE(m_asked, 1);
    // Three of the workbook's four rows are added. The table is filled by a reload that may come
    // later, hence the retrying compare. The plates are new here because importsWorkbook() puts
    // them into libraries of its own.
    QTRY_COMPARE(page.table()->rowCount(), before + 3);
    // The closing counts stay over the reload's own tip, said once.
    const QString summary("TK_ImportAdded3, TK_ImportRefused1");
    QTRY_COMPARE(toastText(), summary);
    QVERIFY(TimerMarker::passInterval(BaseWidget::kTipDelayMs)); // every delayed tip has shown
    // The same check again after the delay: a tip from the reload that came late would have
    // replaced the counts by now.
    QCOMPARE(toastText(), summary);
    // Counts the entries of the toast history with exactly this text. The visible toast shows only
    // the latest message and could not reveal that one was said twice.
    const auto said = [](const QString &text) {
        int times = 0;
        for (const ToastHistory::Entry &entry : ToastHistory::instance()->entries())
            times += entry.text == text ? 1 : 0;
        return times;
    };
    QCOMPARE(said(summary), 1);
    // The export dialog writes the whole library, and its closing words
    // stay on the page once its progress dialog has gone.
    forgetToasts();
    // The export gets a history of its own, so the count of its closing words below starts from
    // nothing.
    const QString path = m_dir.filePath("listed.xlsx");
    chooseSaveName(path);
    page.on_exportPushButton_clicked();
    page.exportDialog()->exportButton()->click();
    QList<OstrelArchive> all;
    QVERIFY(PlateWorkbookTransfer::loadLibrary(kResidents, all));
    // Compared with the library as loaded and not with the table, since the export must not depend
    // on what the page shows.
    QCOMPARE(readBack(path).size(), all.size() + 1);
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    QVERIFY(toast);
    QVERIFY(toast->isVisible());
    // The toast must belong to the page. As a child of the progress dialog it would be destroyed
    // together with it.
    QCOMPARE(toast->parentWidget(), &page);
    QCOMPARE(toastText(), QString("TK_ExportSuccess"));
    QCOMPARE(said("TK_ExportSuccess"), 1);
    // A library added: said once.
    forgetToasts();
    page.slotShowAddLib();
    QVERIFY(TimerMarker::passInterval(BaseWidget::kTipDelayMs));
    QTRY_COMPARE(toastText(), QString("TK_AddSuccess"));
    // Waits a second time after the text has appeared, so that a repeated message still on its
    // delay is in the history before it is counted.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kTipDelayMs));
    QCOMPARE(said("TK_AddSuccess"), 1);
}

// The librarian may add to Building A but not list it: the platform, not
// what he sees, refuses the plates the library holds, so the second and
// third imports of one workbook add nothing and say why.
void TestPlateWorkbook::sameWorkbookTwiceAddsNothingUnseen()
{
    const QStringList plates { QString::fromUtf8("浙B10001"), QString::fromUtf8("浙B10002"),
        QString::fromUtf8("浙B10003") };
    QList<QVariantList> sheet { PlateWorkbook::header() };
    for (const QString &plate : plates)
        sheet.append({ plate, QStringLiteral("2024-01-01 00:00:00~2099-12-31 23:59:59"), QStringLiteral("gate") });
    const QString path = m_dir.filePath("thrice.xlsx");
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, sheet));
    // Changes the session of the shared platform, so the default login has to be restored below
    // before the library can be listed.
    QVERIFY(m_platform->login(QStringLiteral("librarian"), QStringLiteral("librarian123")));
    chooseSaveName(QString());
    // The expected number of added plates for each pass; the others of the three must be refused.
    for (const int added : { 3, 0, 0 }) {
        // A new transfer for each pass, so it cannot know the plates from the pass before and the
        // refusal has to come from elsewhere.
        PlateWorkbookTransfer transfer(m_page);
        QCOMPARE(transfer.importWorkbook(path, kBuildingA), PlateWorkbookTransfer::Imported);
        QCOMPARE(transfer.addedCount(), added);
        QCOMPARE(transfer.refusedCount(), 3 - added);
        // mid(1) skips the header. The rows are taken from the transfer itself, as the cancelled
        // save name leaves no result workbook to read.
        for (const QVariantList &row : transfer.lastResultRows().mid(1)) {
            const QString verdict = row.value(3).toString();
            // For a refused row the verdict only has to contain the key, so further words around
            // the reason are allowed; a success must match exactly.
            QVERIFY2(added > 0 ? verdict == "TK_Success" : verdict.contains("TK_LicensePlateExists"),
                qPrintable(verdict));
        }
    }
    QVERIFY(m_platform->login());
    QList<OstrelArchive> stored;
    QVERIFY(PlateWorkbookTransfer::loadLibrary(kBuildingA, stored));
    for (const QString &plate : plates) {
        // Exactly one of each: 0 would mean that the first pass lost a plate, 2 or 3 that a
        // repeated import stored it again.
        const int count = int(std::count_if(stored.begin(), stored.end(),
            [&plate](const OstrelArchive &r) { return QString::fromStdString(r.get_name()) == plate; }));
        QCOMPARE(count, 1);
    }
}

CORVANE_TEST_MAIN(TestPlateWorkbook)
#include "tst_plateworkbook.moc"
