// The person import task against the demo platform: verdicts and counts of
// workbook rows, batches of add requests, pictures confined to the
// workbook's folder, libraries created on the way, per-person add answers,
// the watchdog of silent uploads and the private result folder; and the
// picture-folder import with its in-place scaling.

#include "CorvaneTestMain.h"
#include "ExcelHelper.h"
#include "ImportPersonInfoTask.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PersonImportRunner.h"
#include "PersonWorkbook.h"
#include "PlatformHarness.h"

#include <QDirIterator>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
const QString kRoot = QStringLiteral("Face libraries");

struct Run {
    QList<QList<int>> progress;
    QList<QList<int>> steps; // importProgress: done, steps
    QString resultPath;
    bool isDone = false;
    // The closing summary: added, refused, and why a whole file was refused.
    QList<int> summary;
    QString refusal;
};

QStringList texts(const QVariantList &row)
{
    QStringList t;
    for (const QVariant &v : row)
        t << v.toString();
    return t;
}
} // namespace

class TestImportPersonTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void threeValidRows();
    void thirtyOnePersonsTwoBatches();
    void xlsWorkbook();
    void refusedWorkbooks_data();
    void refusedWorkbooks();
    void refusedRowsCreateNoLibrary();
    void typesAreMadeForAddedPersonsOnly();
    void longNumbers_data();
    void longNumbers();
    void reimportSaysNumberTaken();
    void refusedRows_data();
    void refusedRows();
    void missingLevelsCreatedOnce();
    void repeatedCertificateGetsOwnVerdicts();
    void refusedBatchStillSendsNext();
    void libraryWithoutAddRightRefused();
    void libraryMadeByARowIsItsMakers();
    void addAnsweredLate_data();
    void addAnsweredLate();
    void repeatedPersonInLateBatchCountedOnce_data();
    void repeatedPersonInLateBatchCountedOnce();
    void resultKeepsTheWorkbooksCodes();
    void personsWithoutPictureOrGender();
    void cancelWhileAddingWritesTheResult();
    void refusedRowsLeaveNoPicture();
    void silentUploadsEndByWatchdog();
    void oneSilentUploadEndsRun();
    void closingThePageCancelsTheRun_data();
    void closingThePageCancelsTheRun();
    void resultFolderIsPrivate();
    void pictureFolder();
    void pictureFolderKeepsPictureWithoutBackup();

private:
    QString picture(const QString &relative, int width = 64, int height = 64);
    QList<QVariantList> personRows(int count, const QString &prefix = QStringLiteral("P"));
    QString workbook(const QList<QVariantList> &rows, const QList<PersonWorkbook::Type> &legend = {});
    // whileRunning, when given, acts on the started task (a cancel, say).
    Run runTask(const QString &path, bool isImage = false,
        const std::function<void(ImportPersonInfoTask *)> &whileRunning = nullptr);
    QList<QVariantList> result(const Run &run);
    int adds() const { return m_platform->journalOf("OstrelAddPersonsRequestMessage").size() - m_addsBefore; }
    QString copyFixture(const QString &name);
    int uploads() const { return uploadNames().size(); }
    QStringList uploadNames() const;
    QList<int> batchSizes() const;
    // The pictures in the platform's register/ folder: uploads, whether a
    // person names them or not.
    int registerFiles() const;
    static void checkCountedOnce(const Run &run);

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_addsBefore = 0;
};

// Long enough that a loaded machine never trips it; the tests of silent
// uploads shorten it.
constexpr int kWatchdogMs = 15000;
constexpr int kSilentWatchdogMs = 1500;

void TestImportPersonTask::initTestCase()
{
    ImportPersonInfoTask::setWatchdogInterval(kWatchdogMs);
}

namespace {
// Refused workbooks and rows send nothing to the platform (each case checks
// that): the rows of such a case share one platform. Every other case
// starts its own, as a case after a failed one does.
bool sendsNothing(const char *function)
{
    return qstrcmp(function, "refusedWorkbooks") == 0 || qstrcmp(function, "refusedRows") == 0;
}
} // namespace

void TestImportPersonTask::init()
{
    if (!m_platform || !sendsNothing(QTest::currentTestFunction())) {
        m_platform.reset();
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->login());
        KPTClientAIManager::getInstance()->getPersonGroupNodes();
    }
    m_dir = std::make_unique<QTemporaryDir>();
    m_addsBefore = m_platform->journalOf("OstrelAddPersonsRequestMessage").size();
}

void TestImportPersonTask::cleanup()
{
    ImportPersonInfoTask::setWatchdogInterval(kWatchdogMs);
    m_dir.reset();
    if (sendsNothing(QTest::currentTestFunction()) && !QTest::currentTestFailed())
        return;
    m_platform->control({ "transfer", "--clear" });
    m_platform->control({ "answer", "--class", "OstrelAddPersonsRequestMessage", "--clear" });
    m_platform.reset();
}

void TestImportPersonTask::cleanupTestCase()
{
    m_platform.reset();
}

QStringList TestImportPersonTask::uploadNames() const
{
    QStringList names;
    for (const QJsonValue &entry : m_platform->journalOf("KPT_uploadFileOpen")) {
        const QString path = entry.toObject().value("fields").toObject().value("path").toString();
        if (path.startsWith("register/"))
            names << path;
    }
    return names;
}

QList<int> TestImportPersonTask::batchSizes() const
{
    QList<int> sizes;
    const QJsonArray journal = m_platform->journalOf("OstrelAddPersonsRequestMessage");
    for (int i = m_addsBefore; i < journal.size(); ++i)
        sizes << journal.at(i).toObject().value("fields").toObject().value("persons").toArray().size();
    return sizes;
}

int TestImportPersonTask::registerFiles() const
{
    int count = 0;
    QDirIterator files(m_platform->dataDir() + "/files/register", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++count;
    }
    return count;
}

// The counts only grow, never past the total, and the progress runs once
// from 0 to its end.
void TestImportPersonTask::checkCountedOnce(const Run &run)
{
    for (int i = 1; i < run.progress.size(); ++i) {
        const QList<int> &before = run.progress.at(i - 1);
        const QList<int> &now = run.progress.at(i);
        QVERIFY2(now.at(1) >= before.at(1) && now.at(2) >= before.at(2),
            qPrintable(QStringLiteral("%1 after %2").arg(now.at(2)).arg(before.at(2))));
        QVERIFY(now.at(1) + now.at(2) <= now.at(0));
    }
    QVERIFY(!run.steps.isEmpty());
    QCOMPARE(run.steps.first().at(0), 0);
    for (int i = 1; i < run.steps.size(); ++i)
        QVERIFY(run.steps.at(i).at(0) >= run.steps.at(i - 1).at(0));
}

QString TestImportPersonTask::picture(const QString &relative, int width, int height)
{
    const QString path = m_dir->filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "JPG");
    return path;
}

QList<QVariantList> TestImportPersonTask::personRows(int count, const QString &prefix)
{
    picture("pic/face.jpg");
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        rows.append({ QStringLiteral("%1%2").arg(prefix).arg(i), "1", "1990-01-01",
            QStringLiteral("%1-%2-%3").arg(prefix).arg(i).arg(QDateTime::currentMSecsSinceEpoch()), "1",
            kRoot + "/Staff", "pic/face.jpg", "note" });
    }
    return rows;
}

QString TestImportPersonTask::workbook(
    const QList<QVariantList> &rows, const QList<PersonWorkbook::Type> &legend)
{
    const QString path = m_dir->filePath("persons.xlsx");
    QList<QVariantList> all { PersonWorkbook::header(
        QList<PersonWorkbook::Type> { { 1, "Employee" }, { 2, "Visitor" } } + legend, false) };
    all.append(rows);
    if (!ExcelHelper::getInstance()->setExcel(path, all))
        return QString();
    return path;
}

Run TestImportPersonTask::runTask(
    const QString &path, bool isImage, const std::function<void(ImportPersonInfoTask *)> &whileRunning)
{
    Run run;
    auto *task = new ImportPersonInfoTask(this);
    task->setFilePath(path);
    task->setImportImage(isImage);
    QObject guard;
    connect(task, &ImportPersonTask::transResult, &guard,
        [&run](int total, int failed, int succeeded) { run.progress.append({ total, failed, succeeded }); });
    connect(task, &ImportPersonTask::importProgress, &guard, [&run](int done, int steps) {
        run.steps.append({ done, steps });
    });
    connect(task, &ImportPersonTask::importSummary, &guard, [&run](int added, int refused, const QString &why) {
        run.summary = { added, refused };
        run.refusal = why;
    });
    connect(task, &ImportPersonTask::exportPath, &guard, [&run](const QString &p) {
        run.resultPath = p;
        run.isDone = true;
    });
    task->start();
    if (whileRunning)
        whileRunning(task);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(run.isDone, 60000); }();
    task->wait();
    QCoreApplication::processEvents();
    delete task;
    return run;
}

QList<QVariantList> TestImportPersonTask::result(const Run &run)
{
    QVariantList header;
    QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(run.resultPath, header);
    if (!header.isEmpty())
        rows.prepend(header);
    return rows;
}

QString TestImportPersonTask::copyFixture(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QFile::copy(QStringLiteral(CORVANE_SOURCE_DIR "/transfer/tests/data/") + name, path);
    return path;
}

void TestImportPersonTask::threeValidRows()
{
    const Run run = runTask(workbook(personRows(3)));
    QCOMPARE(run.summary, QList<int>({ 3, 0 }));
    QVERIFY(run.refusal.isEmpty());
    QVERIFY(!run.progress.isEmpty());
    QCOMPARE(run.progress.first(), QList<int>({ 3, 0, 0 }));
    QCOMPARE(run.progress.last(), QList<int>({ 3, 0, 3 }));
    QCOMPARE(batchSizes(), QList<int>({ 3 }));
    // Each face goes to its own numbered name in the platform's default
    // package, and the added person names that upload.
    const QStringList names = uploadNames();
    QCOMPARE(names.size(), 3);
    const QRegularExpression shape("^register/defaultPackage/\\d+\\.jpg$");
    for (const QString &name : names)
        QVERIFY2(shape.match(name).hasMatch(), qPrintable(name));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);
    const QJsonArray sent = m_platform->journalOf("OstrelAddPersonsRequestMessage")
                                .last()
                                .toObject()
                                .value("fields")
                                .toObject()
                                .value("persons")
                                .toArray();
    QStringList faces;
    for (const QJsonValue &person : sent)
        faces << person.toObject().value("face_picture_url").toString();
    QStringList uploaded = names;
    uploaded.sort();
    faces.sort();
    QCOMPARE(faces, uploaded);
    const QList<QVariantList> rows = result(run);
    QCOMPARE(rows.size(), 4);
    // The workbook's header as it was, and a header over the verdicts.
    QVariantList header;
    ExcelHelper::getInstance()->getExcelList(m_dir->filePath("persons.xlsx"), header);
    QCOMPARE(texts(rows.at(0)), texts(header) << "TK_ImportResultColumn");
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(rows.at(i).value(8).toString(), QString("TK_Success"));
        QCOMPARE(rows.at(i).value(PersonWorkbook::Library).toString(), kRoot + "/Staff");
    }
}

void TestImportPersonTask::thirtyOnePersonsTwoBatches()
{
    const Run run = runTask(workbook(personRows(31)));
    QCOMPARE(run.progress.last(), QList<int>({ 31, 0, 31 }));
    QCOMPARE(batchSizes(), QList<int>({ 30, 1 }));
}

// A workbook of the older format, with number and date cells: the legend's
// unknown type is created, the date cell gives the birthday.
void TestImportPersonTask::xlsWorkbook()
{
    const QString path = m_dir->filePath("persons.xls");
    QVERIFY(QFile::copy(QStringLiteral(CORVANE_SOURCE_DIR "/transfer/tests/data/persons.xls"), path));
    picture("pic/ann.jpg");
    picture("pic/bob.jpg");
    const Run run = runTask(path);
    QCOMPARE(run.progress.last(), QList<int>({ 2, 0, 2 }));
    OstrelGetPersonTypeRequestMessage request;
    OstrelGetPersonTypeResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getPersonType(request, response));
    int guest = 0;
    for (const auto &type : response.person_types)
        guest = type.second == "Guest" ? type.first : guest;
    QVERIFY(guest > 2);
    const QJsonArray sent = m_platform->journalOf("OstrelAddPersonsRequestMessage")
                                .last()
                                .toObject()
                                .value("fields")
                                .toObject()
                                .value("persons")
                                .toArray();
    QCOMPARE(sent.size(), 2);
    const QJsonObject ann = sent.at(0).toObject();
    QCOMPARE(ann.value("name").toString(), QString("Ann"));
    QCOMPARE(ann.value("sex").toInt(), 2);
    QVERIFY2(ann.value("birthday").toString().startsWith("1985-06-15"), qPrintable(ann.value("birthday").toString()));
    QCOMPARE(ann.value("person_type_id").toInt(), guest);
    QCOMPARE(ann.value("certificate_number").toString(), QString("XLS-1"));
    const QJsonObject bob = sent.at(1).toObject();
    QCOMPARE(bob.value("name").toString(), QString("Bob"));
    QCOMPARE(bob.value("birthday").toString().left(10), QString("1990-01-02"));
    QCOMPARE(bob.value("person_type_id").toInt(), 1);
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(1).value(8).toString(), QString("TK_Success"));
    QCOMPARE(out.at(2).value(8).toString(), QString("TK_Success"));
}

void TestImportPersonTask::refusedWorkbooks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty xlsx by openpyxl") << "refused-empty.xlsx" << "TK_ImportNoPersonRows";
    QTest::newRow("empty xls by xlwt") << "refused-empty.xls" << "TK_ImportNoPersonRows";
    QTest::newRow("header only") << "HEADER" << "TK_ImportNoPersonRows";
    QTest::newRow("three columns, xlsx by openpyxl") << "refused-columns.xlsx" << "TK_ImportColumnsMissing";
    QTest::newRow("three columns, xls by LibreOffice") << "refused-columns-libreoffice.xls"
                                                       << "TK_ImportColumnsMissing";
    QTest::newRow("text renamed") << "TEXT" << "TK_ImportFileUnreadable";
    QTest::newRow("no such file") << "missing.xlsx" << "TK_ImportFileUnreadable";
}

// A file that cannot be read, holds no person or lacks the columns is
// refused with its reason before any type, library or upload is made.
void TestImportPersonTask::refusedWorkbooks()
{
    QFETCH(QString, file);
    QString path;
    if (file == "HEADER") {
        path = workbook({});
    } else if (file == "TEXT") {
        path = m_dir->filePath("persons.xlsx");
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("name;gender;birthday\nAnn;2;1985-06-15\n");
    } else if (file == "missing.xlsx") {
        path = m_dir->filePath(file);
    } else {
        path = copyFixture(file);
    }
    const int types = m_platform->journalOf("OstrelAddPersonTypeRequestMessage").size();
    const int groups = m_platform->journalOf("OstrelAddPersonGroupRequestMessage").size();
    const Run run = runTask(path);
    QTEST(run.refusal, "refusal");
    QCOMPARE(run.summary, QList<int>({ 0, 0 }));
    QVERIFY(run.progress.isEmpty());
    QCOMPARE(adds(), 0);
    QCOMPARE(uploads(), 0);
    QCOMPARE(m_platform->journalOf("OstrelAddPersonTypeRequestMessage").size(), types);
    QCOMPARE(m_platform->journalOf("OstrelAddPersonGroupRequestMessage").size(), groups);
}

// Libraries named by refused rows are not created.
void TestImportPersonTask::refusedRowsCreateNoLibrary()
{
    QList<QVariantList> rows = personRows(2);
    rows[0][PersonWorkbook::Library] = kRoot + "/Staff/Nowhere";
    rows[0][PersonWorkbook::Name] = QString();
    rows[1][PersonWorkbook::Library] = kRoot + "/Staff/Nowhere/Deeper";
    rows[1][PersonWorkbook::Picture] = "pic/none.jpg";
    const int groups = m_platform->journalOf("OstrelAddPersonGroupRequestMessage").size();
    const Run run = runTask(workbook(rows));
    QCOMPARE(run.summary, QList<int>({ 0, 2 }));
    QCOMPARE(m_platform->journalOf("OstrelAddPersonGroupRequestMessage").size(), groups);
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(1).value(PersonWorkbook::Library).toString(), kRoot + "/Staff/Nowhere");
    QCOMPARE(out.at(2).value(8).toString(), QString("TK_Fail(TK_PicPathInvalid)"));
}

// A type of the workbook's legend that the platform lacks is made with the
// first person of that type that is added, and never for refused rows.
void TestImportPersonTask::typesAreMadeForAddedPersonsOnly()
{
    const QString contractor = QStringLiteral("Contractor%1").arg(QDateTime::currentMSecsSinceEpoch());
    const QString cleaner = QStringLiteral("Cleaner%1").arg(QDateTime::currentMSecsSinceEpoch());
    QList<QVariantList> rows = personRows(4);
    for (QVariantList &row : rows)
        row[PersonWorkbook::TypeCode] = "3";
    rows[0][PersonWorkbook::Name] = QString(); // refused
    rows[1][PersonWorkbook::Picture] = "pic/none.jpg"; // refused
    rows[3][PersonWorkbook::TypeCode] = "4";
    rows[3][PersonWorkbook::Gender] = "7"; // refused: its type is never needed
    const int before = m_platform->journalOf("OstrelAddPersonTypeRequestMessage").size();
    const Run run = runTask(workbook(rows, { { 3, contractor }, { 4, cleaner } }));
    QCOMPARE(run.summary, QList<int>({ 1, 3 }));
    const QJsonArray made = m_platform->journalOf("OstrelAddPersonTypeRequestMessage");
    QCOMPARE(made.size(), before + 1);
    QCOMPARE(made.last().toObject().value("fields").toObject().value("type_name").toString(), contractor);
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 5);
    // The refused rows keep the workbook's codes of the types never made.
    for (int i = 1; i < out.size(); ++i)
        QVERIFY(out.at(i).value(PersonWorkbook::TypeCode).toInt() > 0);

    // Every row refused: no type at all.
    QList<QVariantList> refused = personRows(2, "R");
    for (QVariantList &row : refused) {
        row[PersonWorkbook::TypeCode] = "3";
        row[PersonWorkbook::Name] = QString();
    }
    const QString other = QStringLiteral("Guard%1").arg(QDateTime::currentMSecsSinceEpoch());
    const Run none = runTask(workbook(refused, { { 3, other } }));
    QCOMPARE(none.summary, QList<int>({ 0, 2 }));
    QCOMPARE(m_platform->journalOf("OstrelAddPersonTypeRequestMessage").size(), before + 1);
}

void TestImportPersonTask::longNumbers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("annVerdict");
    const QString lost = QStringLiteral("TK_Fail(TK_NumberDigitsLost)");
    QTest::newRow("xlsx holding every digit") << "ids-digits.xlsx" << "TK_Success";
    QTest::newRow("xlsx by openpyxl") << "ids-openpyxl.xlsx" << lost;
    QTest::newRow("xlsx by LibreOffice") << "ids-libreoffice.xlsx" << lost;
    QTest::newRow("xls by xlwt") << "ids.xls" << lost;
    QTest::newRow("xls by LibreOffice") << "ids-libreoffice.xls" << lost;
}

// An 18-digit identity number held as a number keeps every digit where the
// file has them; where the file lost them the row says so instead of
// storing another number. Texts and 15-digit numbers are exact everywhere.
void TestImportPersonTask::longNumbers()
{
    QFETCH(QString, file);
    QFETCH(QString, annVerdict);
    const QString path = copyFixture(file);
    for (const char *name : { "pic/ann.jpg", "pic/bob.jpg", "pic/cid.jpg" })
        picture(name);
    const Run run = runTask(path);
    const bool isAnnAdded = annVerdict == "TK_Success";
    QCOMPARE(run.summary, QList<int>({ isAnnAdded ? 3 : 2, isAnnAdded ? 0 : 1 }));
    QStringList numbers;
    for (const QJsonValue &add : m_platform->journalOf("OstrelAddPersonsRequestMessage")) {
        for (const QJsonValue &person : add.toObject().value("fields").toObject().value("persons").toArray())
            numbers << person.toObject().value("certificate_number").toString();
    }
    QStringList expected { "110101199003077788", "110101199003077" };
    if (isAnnAdded)
        expected.prepend("110101199003077777");
    QCOMPARE(numbers, expected);
    QMap<QString, QString> verdicts;
    for (const QVariantList &row : result(run).mid(1))
        verdicts.insert(row.value(PersonWorkbook::Name).toString(), row.value(8).toString());
    QCOMPARE(verdicts.value("Ann"), annVerdict);
    QCOMPARE(verdicts.value("Bob"), QString("TK_Success"));
    QCOMPARE(verdicts.value("Cid"), QString("TK_Success"));
}

// Importing persons again says which number is taken, and uploads nothing.
void TestImportPersonTask::reimportSaysNumberTaken()
{
    const QString path = workbook(personRows(2));
    QCOMPARE(runTask(path).summary, QList<int>({ 2, 0 }));
    const int uploaded = uploads();
    const Run again = runTask(path);
    QCOMPARE(again.summary, QList<int>({ 0, 2 }));
    QCOMPARE(uploads(), uploaded);
    const QList<QVariantList> out = result(again);
    QCOMPARE(out.size(), 3);
    for (int i = 1; i < out.size(); ++i)
        QCOMPARE(out.at(i).value(8).toString(), QString("TK_Fail(TK_NumberExists)"));
}

void TestImportPersonTask::refusedRows_data()
{
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QString>("verdict");
    const QString lib = kRoot + "/Staff";
    QTest::newRow("name, gender, picture") << QVariantList { "", "9", "", "N1", "1", lib, "pic/none.jpg", "" }
                                           << "TK_Fail(TK_NameEmpty/TK_GenderInvalid/TK_PicPathInvalid)";
    QTest::newRow("gender not a number") << QVariantList { "A", "male", "", "N7", "1", lib, "pic/face.jpg", "" }
                                         << "TK_Fail(TK_GenderInvalid)";
    QTest::newRow("gender empty") << QVariantList { "A", "", "", "N8", "1", lib, "pic/face.jpg", "" }
                                  << "TK_Fail(TK_GenderInvalid)";
    QTest::newRow("missing picture") << QVariantList { "A", "1", "", "N2", "1", lib, "pic/none.jpg", "" }
                                     << "TK_Fail(TK_PicPathInvalid)";
    QTest::newRow("picture too big") << QVariantList { "A", "1", "", "N3", "1", lib, "pic/big.jpg", "" }
                                     << "TK_Fail(TK_PicTooBig)";
    QTest::newRow("leaves the folder") << QVariantList { "A", "1", "", "N4", "1", lib, "../x.jpg", "" }
                                       << "TK_Fail(TK_PicPathInvalid)";
    QTest::newRow("absolute path") << QVariantList { "A", "1", "", "N5", "1", lib, "ABSOLUTE", "" }
                                   << "TK_Fail(TK_PicPathInvalid)";
    QTest::newRow("not under the root") << QVariantList { "A", "1", "", "N6", "1", "Other/Staff", "pic/face.jpg", "" }
                                        << "TK_Fail(TK_GroupInvalid)";
}

void TestImportPersonTask::refusedRows()
{
    QFETCH(QVariantList, row);
    picture("pic/face.jpg");
    picture("pic/big.jpg", 1024, 768);
    // Pictures that exist, outside the workbook's folder.
    QTemporaryDir outside;
    const QString absolute = outside.filePath("x.jpg");
    QImage(8, 8, QImage::Format_RGB32).save(absolute, "JPG");
    QImage(8, 8, QImage::Format_RGB32).save(QFileInfo(m_dir->path()).absolutePath() + "/x.jpg", "JPG");
    if (row.at(PersonWorkbook::Picture).toString() == "ABSOLUTE")
        row[PersonWorkbook::Picture] = absolute;
    const Run run = runTask(workbook({ row }));
    QFile::remove(QFileInfo(m_dir->path()).absolutePath() + "/x.jpg");
    const QList<QVariantList> rows = result(run);
    QCOMPARE(rows.size(), 2);
    QTEST(rows.at(1).value(8).toString(), "verdict");
    QCOMPARE(run.progress.last(), QList<int>({ 1, 1, 0 }));
    QCOMPARE(adds(), 0);
    QCOMPARE(uploads(), 0);
}

void TestImportPersonTask::missingLevelsCreatedOnce()
{
    QList<QVariantList> rows = personRows(2);
    for (QVariantList &row : rows)
        row[PersonWorkbook::Library] = kRoot + "/Staff/Lab/Bench";
    const int before = KPTClientAIManager::getInstance()->getPersonGroups().size();
    const Run run = runTask(workbook(rows));
    QCOMPARE(run.progress.last(), QList<int>({ 2, 0, 2 }));
    KPTClientAIManager::getInstance()->getPersonGroupNodes();
    const QList<OstrelPersonGroup> groups = KPTClientAIManager::getInstance()->getPersonGroups();
    QCOMPARE(groups.size(), before + 2);
    int created = 0;
    for (const OstrelPersonGroup &g : groups) {
        if (g.get_group_name() == "Lab" || g.get_group_name() == "Bench") {
            ++created;
            QCOMPARE(QString::fromStdString(g.get_note()), QString("auto creat"));
        }
    }
    QCOMPARE(created, 2);
}

void TestImportPersonTask::repeatedCertificateGetsOwnVerdicts()
{
    QList<QVariantList> rows = personRows(2);
    rows[1][PersonWorkbook::Number] = rows[0][PersonWorkbook::Number];
    rows[1][PersonWorkbook::Name] = "Second";
    const Run run = runTask(workbook(rows));
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(1).value(0).toString(), QString("P0"));
    QCOMPARE(out.at(1).value(8).toString(), QString("TK_Success"));
    QCOMPARE(out.at(2).value(0).toString(), QString("Second"));
    QCOMPARE(out.at(2).value(8).toString(), QString("TK_Fail(TK_NumberExists)"));
    QCOMPARE(run.progress.last(), QList<int>({ 2, 1, 1 }));
    QCOMPARE(run.summary, QList<int>({ 1, 1 }));
}

void TestImportPersonTask::refusedBatchStillSendsNext()
{
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelAddPersonsRequestMessage", "--code", "-6047", "--count", "1" }));
    const Run run = runTask(workbook(personRows(31)));
    QCOMPARE(adds(), 2);
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 32);
    int refused = 0;
    for (int i = 1; i < out.size(); ++i)
        refused += out.at(i).value(8).toString().startsWith("TK_Fail(") ? 1 : 0;
    QCOMPARE(refused, 30);
    QCOMPARE(run.progress.last(), QList<int>({ 31, 30, 1 }));
}

// A user who may add to Visitors but not to Staff/Office: the add answers
// each person by the user's right on its own library.
void TestImportPersonTask::libraryWithoutAddRightRefused()
{
    QVERIFY(m_platform->login("librarian", "librarian123"));
    KPTClientAIManager::getInstance()->getPersonGroupNodes();
    QList<QVariantList> rows = personRows(2);
    rows[0][PersonWorkbook::Library] = kRoot + "/Visitors";
    rows[1][PersonWorkbook::Library] = kRoot + "/Staff/Office";
    const Run run = runTask(workbook(rows));
    QCOMPARE(batchSizes(), QList<int>({ 2 }));
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 3);
    QMap<QString, QString> verdicts;
    for (int i = 1; i < out.size(); ++i)
        verdicts.insert(out.at(i).value(PersonWorkbook::Library).toString(), out.at(i).value(8).toString());
    QCOMPARE(verdicts.value(kRoot + "/Visitors"), QString("TK_Success"));
    QVERIFY(verdicts.value(kRoot + "/Staff/Office").startsWith("TK_Fail("));
    QCOMPARE(run.progress.last(), QList<int>({ 2, 1, 1 }));
}

// A library an import row makes is its maker's with his rights on its
// parent, so its person goes in; under a library he may not add to, the
// row says the library was not made and why.
void TestImportPersonTask::libraryMadeByARowIsItsMakers()
{
    QVERIFY(m_platform->login("librarian", "librarian123"));
    KPTClientAIManager::getInstance()->getPersonGroupNodes();
    QList<QVariantList> rows = personRows(2);
    rows[0][PersonWorkbook::Library] = kRoot + "/Visitors/Lab";
    rows[1][PersonWorkbook::Library] = kRoot + "/Staff/Desk";
    const Run run = runTask(workbook(rows));
    QMap<QString, QString> verdicts;
    for (const QVariantList &row : result(run).mid(1))
        verdicts.insert(row.value(PersonWorkbook::Library).toString(), row.value(8).toString());
    QCOMPARE(verdicts.value(kRoot + "/Visitors/Lab"), QString("TK_Success"));
    QVERIFY2(verdicts.value(kRoot + "/Staff/Desk").startsWith("TK_Fail(TK_LibraryNotCreated"),
        qPrintable(verdicts.value(kRoot + "/Staff/Desk")));
    QCOMPARE(run.summary, QList<int>({ 1, 1 }));
}

// An add whose answer comes late. Held past the uploads' watchdog, the
// adding goes on and each row is counted once; held past the request's own
// time-out, the rows count by what the platform stored; never handled, they
// fail, and only they.
void TestImportPersonTask::addAnsweredLate_data()
{
    QTest::addColumn<int>("watchdogMs");
    QTest::addColumn<QByteArray>("syncTimeoutMs"); // empty: the SDK's own
    QTest::addColumn<QStringList>("staging");
    QTest::addColumn<int>("refused");
    QTest::newRow("answer after the uploads' watchdog")
        << 5000 << QByteArray() << QStringList { "--late", "10000", "--nth", "1" } << 0;
    QTest::newRow("answer after the request's time-out, stored")
        << kWatchdogMs << QByteArray("8000") << QStringList { "--late", "20000", "--nth", "2" } << 0;
    QTest::newRow("never answered, never stored")
        << kWatchdogMs << QByteArray("8000") << QStringList { "--never", "--nth", "3" } << 30;
}

void TestImportPersonTask::addAnsweredLate()
{
    QFETCH(int, watchdogMs);
    QFETCH(QByteArray, syncTimeoutMs);
    QFETCH(QStringList, staging);
    QFETCH(int, refused);
    ImportPersonInfoTask::setWatchdogInterval(watchdogMs);
    if (!syncTimeoutMs.isEmpty())
        qputenv("ZIZARI_SYNC_TIMEOUT_MS", syncTimeoutMs);
    const auto restore = qScopeGuard([] { qunsetenv("ZIZARI_SYNC_TIMEOUT_MS"); });
    QVERIFY(
        m_platform->control(QStringList { "answer", "--class", "OstrelAddPersonsRequestMessage" } + staging));
    constexpr int kRows = 90;
    const Run run = runTask(workbook(personRows(kRows)));
    QCOMPARE(batchSizes(), QList<int>({ 30, 30, 30 }));
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), kRows + 1);
    int failed = 0;
    for (int i = 1; i < out.size(); ++i) {
        const QString verdict = out.at(i).value(8).toString();
        QVERIFY2(verdict == "TK_Success" || verdict.startsWith("TK_Fail("), qPrintable(verdict));
        failed += verdict == "TK_Success" ? 0 : 1;
    }
    QCOMPARE(failed, refused);
    QCOMPARE(run.summary, QList<int>({ kRows - refused, refused }));
    QCOMPARE(run.progress.last(), QList<int>({ kRows, refused, kRows - refused }));
    checkCountedOnce(run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.steps.last(), QList<int>({ 2 * kRows, 2 * kRows }));
    // The refused rows' pictures went; the stored persons' stay.
    QCOMPARE(registerFiles(), kRows - refused);
}

// One person listed twice, sent in an add whose answer comes after the
// request's time-out: the platform stores him once (his number is taken for
// the second row), and he is counted once, by the row whose upload he
// names; a person without a picture likewise, by his first row.
void TestImportPersonTask::repeatedPersonInLateBatchCountedOnce_data()
{
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<int>("pictures"); // left on the platform
    QTest::newRow("with a picture") << true << 1;
    QTest::newRow("without a picture") << false << 0;
}

void TestImportPersonTask::repeatedPersonInLateBatchCountedOnce()
{
    QFETCH(bool, hasPicture);
    qputenv("ZIZARI_SYNC_TIMEOUT_MS", "3000");
    const auto restore = qScopeGuard([] { qunsetenv("ZIZARI_SYNC_TIMEOUT_MS"); });
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelAddPersonsRequestMessage", "--late", "8000", "--nth", "1" }));
    QList<QVariantList> rows = personRows(1);
    if (!hasPicture)
        rows[0][PersonWorkbook::Picture] = QString();
    rows.append(rows[0]);
    const Run run = runTask(workbook(rows));
    QCOMPARE(batchSizes(), QList<int>({ 2 }));
    QStringList verdicts;
    for (const QVariantList &row : result(run).mid(1))
        verdicts << (row.value(8) == "TK_Success" ? "stored" : "refused");
    verdicts.sort();
    QCOMPARE(verdicts, QStringList({ "refused", "stored" }));
    QCOMPARE(run.summary, QList<int>({ 1, 1 }));
    // The refused row's picture went, the stored one's stayed.
    QTEST(registerFiles(), "pictures");
}

// The result workbook keeps the workbook's header, legend and all, and
// each row's own type code, so that its rows can be mended and imported
// again; its verdict column has a header.
void TestImportPersonTask::resultKeepsTheWorkbooksCodes()
{
    QList<QVariantList> rows = personRows(1);
    rows[0][PersonWorkbook::TypeCode] = "7";
    const QString path = workbook(rows, { { 7, "Visitor" } });
    QVariantList header;
    ExcelHelper::getInstance()->getExcelList(path, header);
    const Run run = runTask(path);
    QCOMPARE(run.summary, QList<int>({ 1, 0 }));
    const QJsonArray sent = m_platform->journalOf("OstrelAddPersonsRequestMessage")
                                .last()
                                .toObject()
                                .value("fields")
                                .toObject()
                                .value("persons")
                                .toArray();
    QCOMPARE(sent.at(0).toObject().value("person_type_id").toInt(), 2);
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 2);
    QCOMPARE(texts(out.at(0)), texts(header) << "TK_ImportResultColumn");
    QCOMPARE(out.at(1).value(PersonWorkbook::TypeCode).toString(), QString("7"));
}

// Rows as an export writes them: no picture is a person without a face,
// and the genders stored as unknown stay as they are.
void TestImportPersonTask::personsWithoutPictureOrGender()
{
    QList<QVariantList> rows = personRows(3);
    rows[0][PersonWorkbook::Gender] = "0";
    rows[1][PersonWorkbook::Gender] = "3";
    rows[1][PersonWorkbook::Picture] = QString();
    const Run run = runTask(workbook(rows));
    QCOMPARE(run.summary, QList<int>({ 3, 0 }));
    QCOMPARE(uploads(), 2);
    QMap<QString, QString> stored; // name -> gender and face
    const QJsonArray sent = m_platform->journalOf("OstrelAddPersonsRequestMessage")
                                .last()
                                .toObject()
                                .value("fields")
                                .toObject()
                                .value("persons")
                                .toArray();
    for (const QJsonValue &person : sent) {
        const QJsonObject p = person.toObject();
        stored.insert(p.value("name").toString(),
            QString::number(p.value("sex").toInt()) + (p.value("face_picture_url").toString().isEmpty() ? " bare" : " face"));
    }
    QCOMPARE(stored.value("P0"), QString("0 face"));
    QCOMPARE(stored.value("P1"), QString("3 bare"));
    QCOMPARE(stored.value("P2"), QString("1 face"));
}

// The operator cancels while an add waits for its answer: that batch counts
// by its answer, the rows never sent are not tried, the result workbook
// says so, and their pictures leave the platform.
void TestImportPersonTask::cancelWhileAddingWritesTheResult()
{
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelAddPersonsRequestMessage", "--late", "5000", "--nth", "2" }));
    constexpr int kRows = 90;
    const Run run = runTask(workbook(personRows(kRows)), false, [this](ImportPersonInfoTask *task) {
        QVERIFY(PlatformHarness::waitFor([&] { return adds() >= 2; }, 60000));
        task->cancel();
    });

    QCOMPARE(adds(), 2);
    QCOMPARE(run.summary, QList<int>({ 60, 0 }));
    checkCountedOnce(run);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!run.resultPath.isEmpty());
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), kRows + 1);
    int added = 0;
    int notTried = 0;
    for (int i = 1; i < out.size(); ++i) {
        added += out.at(i).value(8).toString() == "TK_Success" ? 1 : 0;
        notTried += out.at(i).value(8).toString() == "TK_ImportNotTriedRow" ? 1 : 0;
    }
    QCOMPARE(added, 60);
    QCOMPARE(notTried, 30);
    QCOMPARE(registerFiles(), 60);
}

// Rows the platform refuses, here for want of the right to add to their
// library, leave no picture behind; the stored row keeps its own.
void TestImportPersonTask::refusedRowsLeaveNoPicture()
{
    QVERIFY(m_platform->login("librarian", "librarian123"));
    KPTClientAIManager::getInstance()->getPersonGroupNodes();
    QList<QVariantList> rows = personRows(6);
    for (QVariantList &row : rows)
        row[PersonWorkbook::Library] = kRoot + "/Staff/Office";
    rows[0][PersonWorkbook::Library] = kRoot + "/Visitors";
    const Run run = runTask(workbook(rows));
    QCOMPARE(run.summary, QList<int>({ 1, 5 }));
    QCOMPARE(uploads(), 6);
    QCOMPARE(registerFiles(), 1);
}

void TestImportPersonTask::silentUploadsEndByWatchdog()
{
    ImportPersonInfoTask::setWatchdogInterval(kSilentWatchdogMs);
    QVERIFY(m_platform->control({ "transfer", "--stall", "--path", "register/*/*", "--times", "0" }));
    const Run run = runTask(workbook(personRows(3)));
    QVERIFY(!run.resultPath.isEmpty());
    QCOMPARE(adds(), 0);
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 4);
    for (int i = 1; i < out.size(); ++i)
        QCOMPARE(out.at(i).value(8).toString(), QString("TK_Fail(TK_Timeout)"));
    QCOMPARE(run.progress.last(), QList<int>({ 3, 3, 0 }));
}

void TestImportPersonTask::oneSilentUploadEndsRun()
{
    // Only the PNG face's upload stays silent, however often it is tried:
    // the others arrive, and the run ends by the watchdog after the last of
    // them, adding nobody.
    ImportPersonInfoTask::setWatchdogInterval(5000);
    QVERIFY(m_platform->control({ "transfer", "--stall", "--path", "register/*/*.png", "--times", "0" }));
    QList<QVariantList> rows = personRows(3);
    const QString png = m_dir->filePath("pic/odd.png");
    QImage odd(64, 64, QImage::Format_RGB32);
    odd.fill(Qt::darkRed);
    QVERIFY(odd.save(png, "PNG"));
    rows[1][PersonWorkbook::Picture] = "pic/odd.png";
    const Run run = runTask(workbook(rows));
    QVERIFY(!run.resultPath.isEmpty());
    // Two pictures arrived, nobody was stored: half of their rows done.
    QVERIFY(run.steps.contains(QList<int>({ 2, 6 })));
    QVERIFY(!run.progress.contains(QList<int>({ 3, 0, 2 })));
    const QStringList names = uploadNames();
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);
    QCOMPARE(adds(), 0);
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 4);
    for (int i = 1; i < out.size(); ++i)
        QCOMPARE(out.at(i).value(8).toString(), QString("TK_Fail(TK_Timeout)"));
    QCOMPARE(run.progress.last(), QList<int>({ 3, 3, 0 }));
}

// The face library page closes while its import runs: its handle goes at
// once, even while the run waits for the platform to create a person type
// of the workbook's legend (the run must not then wait for the GUI thread,
// which is busy closing the page), and the run ends without adding anybody.
void TestImportPersonTask::closingThePageCancelsTheRun_data()
{
    QTest::addColumn<QStringList>("staging");
    QTest::addColumn<QString>("waitedFor"); // the journal class that shows the run is waiting
    QTest::newRow("while a person type is created")
        << QStringList { "answer", "--class", "OstrelAddPersonTypeRequestMessage", "--late", "3000" }
        << "OstrelAddPersonTypeRequestMessage";
    QTest::newRow("while the uploads are silent") << QStringList { "transfer", "--stall", "--path",
        "register/*/*", "--times", "0" } << "KPT_uploadFileOpen";
}

void TestImportPersonTask::closingThePageCancelsTheRun()
{
    QFETCH(QStringList, staging);
    QFETCH(QString, waitedFor);
    // Only the cancel may end these runs.
    ImportPersonInfoTask::setWatchdogInterval(600000);
    const QString courier = QStringLiteral("Courier%1").arg(QDateTime::currentMSecsSinceEpoch());
    // Persons of the legend's new type, so that the type is made for them.
    QList<QVariantList> rows = personRows(3);
    for (QVariantList &row : rows)
        row[PersonWorkbook::TypeCode] = "3";
    const QString path = workbook(rows, { { 3, courier } });
    const int before = m_platform->journalOf(waitedFor).size();
    QVERIFY(m_platform->control(staging));
    auto *runner = new PersonImportRunner(path, nullptr);
    QPointer<ImportPersonInfoTask> task = runner->task();
    QVERIFY(task);
    runner->start();
    QVERIFY(
        PlatformHarness::waitFor([&] { return m_platform->journalOf(waitedFor).size() > before; }, 60000));

    delete runner;
    QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), 60000);
    QCOMPARE(adds(), 0);
    // A type the platform did create reaches the client's list all the same.
    if (waitedFor == "OstrelAddPersonTypeRequestMessage") {
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QVector<Node> types;
                KptClient::getInstance()->getPersonTypeList(types);
                return std::any_of(
                    types.cbegin(), types.cend(), [&](const Node &type) { return type.name == courier; });
            }(),
            20000);
    }
}

void TestImportPersonTask::resultFolderIsPrivate()
{
    const Run run = runTask(workbook(personRows(1)));
    const QFileInfo file(run.resultPath);
    QVERIFY(file.isFile());
    QVERIFY(file.fileName().startsWith("persons_result_"));
    const QFileInfo folder(file.absolutePath());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(folder.permissions() & others, QFile::Permissions());
    QVERIFY(folder.permissions() & QFile::ExeOwner);
    QVERIFY(folder.fileName() != "tmp");
    QDir(folder.absoluteFilePath()).removeRecursively();
}

void TestImportPersonTask::pictureFolder()
{
    const QString folder = m_dir->filePath("faces");
    picture("faces/Ann#1#1990-01-01#PF1#" + kRoot + "-Staff#Guest.jpg", 1024, 768);
    picture("faces/Bob#1#1990-01-01#PF2#" + kRoot + "-Staff#Guest.jpg");
    const Run run = runTask(folder, true);
    QCOMPARE(run.progress.last(), QList<int>({ 2, 0, 2 }));
    QCOMPARE(QImage(folder + "/Ann#1#1990-01-01#PF1#" + kRoot + "-Staff#Guest.jpg").size(), QSize(400, 300));
    QCOMPARE(QImage(folder + "/backup/Ann#1#1990-01-01#PF1#" + kRoot + "-Staff#Guest.jpg").size(), QSize(1024, 768));
    OstrelGetPersonTypeRequestMessage request;
    OstrelGetPersonTypeResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getPersonType(request, response));
    int guests = 0;
    for (const auto &type : response.person_types)
        guests += type.second == "Guest" ? 1 : 0;
    QCOMPARE(guests, 1);
    const QList<QVariantList> out = result(run);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(1).value(PersonWorkbook::Library).toString(), kRoot + "/Staff");
}

void TestImportPersonTask::pictureFolderKeepsPictureWithoutBackup()
{
    const QString folder = m_dir->filePath("faces");
    const QString path = picture("faces/Ann#1#1990-01-01#PF9#" + kRoot + "-Staff#Guest.jpg", 1024, 768);
    QFile blocker(folder + "/backup");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("imageScaling left unscaled"));
    const Run run = runTask(folder, true);
    QCOMPARE(QImage(path).size(), QSize(1024, 768));
    QCOMPARE(result(run).value(1).value(8).toString(), QString("TK_Fail(TK_PicTooBig)"));
}

CORVANE_TEST_MAIN(TestImportPersonTask)
#include "tst_importpersontask.moc"
