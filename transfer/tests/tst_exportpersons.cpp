// The person export against the demo platform: one picture folder per
// library, failed downloads, persons without a face, paged queries, safe
// folder and file names, the template, an export built aside and placed
// only when whole, and exports that import again, each seeded library
// field for field.

#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "ExcelHelper.h"
#include "ExportPersons.h"
#include "FaceFileChooser.h"
#include "ImportPersonInfoTask.h"
#include "KeyTranslator.h"
#include "KPTClientAIManager.h"
#include "PersonWorkbook.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Name of the top library. library() puts it before a path, and it is the first part of what an
// exported row holds in its Library column.
const QString kRoot = QStringLiteral("Face libraries");
const std::string kFace = "faces/alice.jpg";
} // namespace

// Each test gets a new platform, scratch folder and dialog from init(). The usual path is
// library() and addPerson() to fill the platform, libraries() to pick what to export, exportTo()
// to run it and readBack() to look at the workbook. Tests that must look at an export under way
// call startExport() instead and wait themselves.
class TestExportPersons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void foldersFollowLibraries();
    void failedDownloadIsCounted();
    void cancelKeepsWhatCame();
    void personWithoutFaceEndsAtOnce();
    void unfinishedExportStaysAside_data();
    void unfinishedExportStaysAside();
    void everyPageIsRead();
    void addedPersonsWithFaces();
    void unsafeNamesStayInside();
    void templateHeader();
    void cancelledDialogsWriteNothing();
    void exportImportsAgain();
    void seededLibrariesComeBack_data();
    void seededLibrariesComeBack();

private:
    // Id of the library at a path below the root, or -1 when the path can't be resolved.
    int library(const QString &path);
    // Id of the new person, or -1 when the platform refuses him. Tests that ignore the result
    // notice a missing person through the row count.
    int addPerson(int groupId, const QString &name, bool withFace = true, const std::string &face = kFace);
    // Starts an export into export/ of the scratch folder without waiting.
    QString startExport(const QVariantMap &libs);
    // Imports a workbook with the import task; its result workbook.
    QString importWorkbook(const QString &path);
    // Every file below folder, relative to it.
    static QStringList filesBelow(const QString &folder);
    QVariantMap libraries(int top);
    // True only for an export that ended whole. False stands for both an incomplete export and a
    // timeout, so a test that expects an incomplete one needs its own spy on exportIncomplete to
    // tell them apart.
    bool exportTo(const QVariantMap &libs, QString *path = nullptr);
    QList<QVariantList> readBack(const QString &path);

    // Has to outlive the dialog, which may still be exporting from it. cleanup() and the member
    // order both keep this: members are destroyed from the last to the first.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ExportPersons> m_dialog;
    // Counts on across tests and is never reset, so each person added through addPerson() has a
    // certificate number of his own: EX-1, EX-2 and so on.
    int m_people = 0;
};

void TestExportPersons::initTestCase()
{
    // Both intervals are static and hold for the whole run. The export's is long on purpose: an
    // export that ends only through its watchdog would take a minute and show up as a slow or
    // failed test.
    ExportPersons::setWatchdogInterval(60000);
    ImportPersonInfoTask::setWatchdogInterval(15000);
}

void TestExportPersons::init()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance()->getPersonGroupNodes();
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialog = std::make_unique<ExportPersons>();
}

void TestExportPersons::cleanup()
{
    // The dialog goes first, while the platform is still up, because a failed test may leave an
    // export running in it.
    m_dialog.reset();
    // The page size is static too. Without this line the size of 2 set by everyPageIsRead() would
    // reach the tests after it.
    ExportPersons::setPageSize(ExportPersons::kPageSize);
    // A chooser may hold a reference to a local of the test, such as the counter in
    // cancelledDialogsWriteNothing(), so it must not stay installed after the test has returned.
    FaceFileChooser::setChooser(nullptr);
    forgetToasts();
    m_platform->control({ "transfer", "--clear" });
    m_platform.reset();
}

int TestExportPersons::library(const QString &path)
{
    int id = -1;
    // The call returns 0 on success and puts the id into its second argument. "S/A" is looked up
    // as "Face libraries/S/A".
    return KPTClientAIManager::getInstance()->parsePersonGroupPath(kRoot + "/" + path, id) == 0 ? id : -1;
}

int TestExportPersons::addPerson(int groupId, const QString &name, bool withFace, const std::string &face)
{
    OstrelPerson person;
    person.set_name(name.toStdString());
    person.set_person_group_id(groupId);
    person.set_gender(1);
    person.set_person_type_code(1);
    person.set_certificate_type(1);
    person.set_certificate_no(QStringLiteral("EX-%1").arg(++m_people).toStdString());
    person.set_birthday("1990-01-01");
    OstrelAddPersonRequestMessage request;
    request.setPerson(person);
    // Without this step the request names no face at all, which is how a person without a picture
    // comes about.
    if (withFace)
        request.addPersonFace(face);
    OstrelAddPersonResponseMessage response;
    return KPTClientAIManager::getInstance()->addPerson(request, response) ? response.id : -1;
}

QVariantMap TestExportPersons::libraries(int top)
{
    // What the page hands over: the library and everything below it.
    QVariantMap libs;
    const QList<OstrelPersonGroup> groups = KPTClientAIManager::getInstance()->getPersonGroups();
    // Walks the tree breadth first. With A below S and B below A, the list holds S, then A, then
    // B, and each id taken out becomes a key of the map. The values stay empty.
    QList<int> open { top };
    while (!open.isEmpty()) {
        const int id = open.takeFirst();
        libs.insert(QString::number(id), QString());
        for (const OstrelPersonGroup &g : groups) {
            // The second condition keeps a library that is its own parent from being queued again
            // on each pass, which would never end.
            if (g.get_parent_id() == id && g.get_id() != id)
                open.append(g.get_id());
        }
    }
    return libs;
}

QString TestExportPersons::startExport(const QVariantMap &libs)
{
    const QString target = m_dir->filePath("export/FaceExport.xlsx");
    // A save dialog offers folders that exist, so the folder is made before the export is given a
    // path in it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Answers in place of the save dialog. The path is captured by value because the chooser stays
    // installed after this function has returned.
    FaceFileChooser::setChooser(
        [target](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) {
            return target;
        });
    // The order matters: the click starts the export, so the libraries and the chooser must be in
    // place before it.
    m_dialog->setLibraries(libs);
    m_dialog->showDialog();
    m_dialog->exportButton()->click();
    return target;
}

bool TestExportPersons::exportTo(const QVariantMap &libs, QString *path)
{
    // Both spies exist before the click, so an export that ends inside the click is counted as
    // well.
    QSignalSpy done(m_dialog.get(), &ExportPersons::exportSuccess);
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    const QString target = startExport(libs);
    if (path)
        *path = target;
    // Either signal ends the wait, so an incomplete export fails at once and doesn't use up the
    // whole time limit.
    return QTest::qWaitFor([&] { return done.count() + partly.count() > 0; }, corvanetest::waitLimitMs(60000))
        && done.count() == 1;
}

QString TestExportPersons::importWorkbook(const QString &path)
{
    auto *task = new ImportPersonInfoTask;
    task->setFilePath(path);
    QString result;
    bool isDone = false;
    // Receiver of the connection. It lives in the test's thread, so a path emitted from the task's
    // thread is queued and the two locals are written here only. Declared after them, it is
    // destroyed first, which cuts the connection before they go.
    QObject guard;
    connect(task, &ImportPersonTask::exportPath, &guard, [&](const QString &p) {
        result = p;
        isDone = true;
    });
    task->start();
    PlatformHarness::waitFor([&] { return isDone; }, 120000);
    // The path can arrive before the task's thread has returned, and a thread must have finished
    // before its object is deleted. After a timeout the result is an empty string.
    task->wait();
    delete task;
    return result;
}

QStringList TestExportPersons::filesBelow(const QString &folder)
{
    QStringList files;
    // The hidden flag also makes the iterator go down into hidden folders. Without it the files of
    // an export still being built aside would not be listed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, and the callers compare whole lists.
    files.sort();
    return files;
}

QList<QVariantList> TestExportPersons::readBack(const QString &path)
{
    QVariantList header;
    QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    // The header becomes row 0, so persons start at index 1 and a workbook of three persons gives
    // a list of four.
    rows.prepend(header);
    return rows;
}

void TestExportPersons::foldersFollowLibraries()
{
    const int s = library("S");
    QVERIFY(library("S/A/B") > 0);
    addPerson(s, "InS");
    addPerson(library("S/A"), "InA");
    addPerson(library("S/A/B"), "InB");
    QString path;
    QVERIFY(exportTo(libraries(s), &path));
    const QList<QVariantList> rows = readBack(path);
    QCOMPARE(rows.size(), 4);
    // Keyed by name, so the test doesn't depend on the order in which the rows were written.
    QMap<QString, QString> columnG;
    for (int i = 1; i < rows.size(); ++i)
        columnG.insert(rows.at(i).at(0).toString(), rows.at(i).at(PersonWorkbook::Picture).toString());
    QVERIFY(columnG.value("InS").startsWith("pic/S/"));
    QVERIFY(columnG.value("InA").startsWith("pic/S/A/"));
    QVERIFY(columnG.value("InB").startsWith("pic/S/A/B/"));
    for (const QString &g : columnG)
        QVERIFY2(QFileInfo(QFileInfo(path).absolutePath() + "/" + g).size() > 0, qPrintable(g));
    // "Face libraries/S" cut at the first slash gives "Face libraries": the column holds the full
    // path from the root, while the picture folders start at the exported library.
    QCOMPARE(rows.at(1).at(PersonWorkbook::Library).toString().section('/', 0, 0), kRoot);
}

void TestExportPersons::failedDownloadIsCounted()
{
    const int s = library("Fails");
    addPerson(s, "Lost");
    QVERIFY(m_platform->control({ "transfer", "--fail-open", "-7011", "--path", "faces/*", "--times", "0" }));
    // The warning in the shipped English words: one row, no persons.
    KeyTranslator english;
    QVERIFY(english.loadFile(QStringLiteral(CORVANE_PROGRAM_DIR "/translations/corvane_en.qm")));
    QCoreApplication::installTranslator(&english);
    // A failing QVERIFY returns from the function, so the translator is taken out by a guard.
    // Later tests compare raw keys such as TK_TypeCode and would fail with the English words still
    // installed.
    const auto restore = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    QString path;
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    QVERIFY(!exportTo(libraries(s), &path));
    QCOMPARE(partly.count(), 1);
    QCOMPARE(toastText(), QString("Export incomplete: 1 row written, 0 persons left out"));
    const QList<QVariantList> rows = readBack(path);
    QCOMPARE(rows.size(), 2);
    // The person keeps his row, and the picture column says why there is no picture. With the
    // header that makes two rows.
    QCOMPARE(rows.at(1).at(PersonWorkbook::Picture).toString(), QString("Download failed"));
}

// The operator stops an export whose downloads hang: the workbook is written
// with what came (nothing here) and the persons not downloaded are counted
// as left out.
void TestExportPersons::cancelKeepsWhatCame()
{
    const int s = library("Stopped");
    addPerson(s, "First");
    addPerson(s, "Second");
    QVERIFY(m_platform->control({ "transfer", "--stall", "--path", "faces/*", "--times", "0" }));
    // exportTo() blocks in an event loop and the progress dialog appears only after its click, so
    // a timer at interval 0 looks for the Cancel button on each turn of that loop.
    QTimer operatorHand;
    operatorHand.setInterval(0);
    connect(&operatorHand, &QTimer::timeout, this, [&] {
        auto *progress = m_dialog->findChild<DevProgressDialog *>();
        auto *cancel = progress ? progress->findChild<QPushButton *>("pushButtonCancel") : nullptr;
        if (!cancel || !cancel->isVisible())
            return;
        // Stopped before the click, so that events handled during the click can't press Cancel a
        // second time.
        operatorHand.stop();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    operatorHand.start();
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    QString path;
    QVERIFY(!exportTo(libraries(s), &path));
    // The timer stops only when it has found and pressed the button. This shows that the
    // operator's cancel was given, and the export didn't end for another reason.
    QVERIFY(!operatorHand.isActive());
    QCOMPARE(partly.count(), 1);
    // The signal carries the rows written and then the persons left out: 0 and 2 here.
    QCOMPARE(partly.first().at(0).toInt(), 0);
    QCOMPARE(partly.first().at(1).toInt(), 2);
    QCOMPARE(readBack(path).size(), 1);
}

// A person without a face gets his row, without a picture, at once.
void TestExportPersons::personWithoutFaceEndsAtOnce()
{
    const int s = library("Some");
    addPerson(s, "One");
    addPerson(s, "Two");
    addPerson(s, "NoFace", false);
    QString path;
    // The watchdog is a minute here: the export must end without it.
    QVERIFY(exportTo(libraries(s), &path));
    const QList<QVariantList> rows = readBack(path);
    QCOMPARE(rows.size(), 4);
    QMap<QString, QString> columnG;
    for (int i = 1; i < rows.size(); ++i)
        columnG.insert(rows.at(i).at(0).toString(), rows.at(i).value(PersonWorkbook::Picture).toString());
    // The fallback "missing" separates two cases that would otherwise look alike: a row with an
    // empty picture cell passes, a person without any row fails.
    QCOMPARE(columnG.value("NoFace", "missing"), QString());
    QVERIFY(columnG.value("One").startsWith("pic/Some/"));
}

// An export is built aside: until it is whole, the chosen folder holds
// neither workbook nor pictures (all a killed program leaves is the hidden
// folder, which the next export there removes). Stopped, it places only
// the workbook and the pictures its rows name; its dialog closed, nothing.
void TestExportPersons::unfinishedExportStaysAside_data()
{
    QTest::addColumn<bool>("isStopped"); // else the dialog goes
    QTest::newRow("operator stops") << true;
    QTest::newRow("dialog closed") << false;
}

void TestExportPersons::unfinishedExportStaysAside()
{
    QFETCH(bool, isStopped);
    const int s = library("Aside");
    // Two different faces, so that one can be stalled by its path while the other comes through.
    // With a shared face both downloads would hang and nothing would be there to keep.
    addPerson(s, "Quick", true, "faces/alice.jpg");
    addPerson(s, "Slow", true, "faces/bruno.jpg");
    QVERIFY(m_platform->control({ "transfer", "--stall", "--path", "faces/bruno.jpg", "--times", "0" }));
    // What a killed export left in the folder before.
    const QString folder = m_dir->filePath("export");
    const QString left = folder + "/" + ExportPersons::kPartPrefix + "k1ll3d";
    QVERIFY(QDir().mkpath(left + "/pic/Aside"));
    QFile leftPicture(left + "/pic/Aside/1_face.jpg");
    QVERIFY(leftPicture.open(QIODevice::WriteOnly));
    leftPicture.close();
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    // Only started, not waited for: the test has to look into the folder while the second download
    // hangs.
    const QString path = startExport(libraries(s));
    // The old folder is gone as soon as the click returns, before any picture of the new export
    // has been waited for.
    QVERIFY(!QFileInfo::exists(left));
    // The quick face came; the slow one hangs.
    QTRY_VERIFY_WITH_TIMEOUT(filesBelow(folder).filter(QRegularExpression("alice\\.jpg$")).size() == 1, 30000);
    // Lists hidden entries too, so the one entry allowed is the new export's own folder. A
    // workbook or a pic folder beside it would make the count 2.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries.first().startsWith(ExportPersons::kPartPrefix), qPrintable(entries.first()));
    if (!isStopped) {
        // Destroying the dialog in the middle of a download has to end the export and remove its
        // folder. The rest of the test is about the stopped export, which this case doesn't have.
        m_dialog.reset();
        QCOMPARE(filesBelow(folder), QStringList());
        return;
    }
    auto *progress = m_dialog->findChild<DevProgressDialog *>();
    QVERIFY(progress);
    auto *cancel = progress->findChild<QPushButton *>("pushButtonCancel");
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_COMPARE(partly.count(), 1);
    // The workbook and the pictures its rows name, nothing else.
    QStringList expected { QFileInfo(path).fileName() };
    // Skips the header. A row with an empty picture cell would add an empty name that matches no
    // file, so each row kept must have its picture on disk.
    for (const QVariantList &row : readBack(path).mid(1))
        expected << row.value(PersonWorkbook::Picture).toString();
    expected.sort();
    QCOMPARE(filesBelow(folder), expected);
    // How the two persons are split isn't fixed here, only that rows written and persons left out
    // account for both.
    QCOMPARE(partly.first().at(0).toInt() + partly.first().at(1).toInt(), 2);
}

void TestExportPersons::everyPageIsRead()
{
    const int s = library("Paged");
    for (int i = 0; i < 5; ++i)
        addPerson(s, QStringLiteral("Paged%1").arg(i));
    ExportPersons::setPageSize(2);
    // The journal may already hold person queries, so the test counts the difference.
    const int before = m_platform->journalOf("OstrelGetPersonRequestMessage").size();
    QString path;
    QVERIFY(exportTo(libraries(s), &path));
    // Five persons in pages of two are read as 2, 2 and 1, which takes three queries. The fifth
    // would be missing if reading stopped at the last full page.
    QCOMPARE(m_platform->journalOf("OstrelGetPersonRequestMessage").size() - before, 3);
    QCOMPARE(readBack(path).size(), 6);
}

// The demo's bulk add, as the export's benchmark uses it: each person gets a
// face of its own in the platform's store, downloaded byte for byte.
void TestExportPersons::addedPersonsWithFaces()
{
    const int s = library("Bulk");
    QVERIFY(m_platform->control(
        { "add-persons", "--group", QString::number(s), "--count", "3", "--prefix", "Bulk", "--faces" }));
    QString path;
    QVERIFY(exportTo(libraries(s), &path));
    const QList<QVariantList> rows = readBack(path);
    QCOMPARE(rows.size(), 4);
    const QString folder = QFileInfo(path).absolutePath();
    // A set of file contents: three entries at the end mean that no two persons were given the
    // same picture.
    QSet<QByteArray> faces;
    for (int i = 1; i < rows.size(); ++i) {
        QVERIFY(rows.at(i).at(0).toString().startsWith("Bulk "));
        QFile local(folder + "/" + rows.at(i).at(PersonWorkbook::Picture).toString());
        QVERIFY2(local.open(QIODevice::ReadOnly), qPrintable(local.fileName()));
        faces.insert(local.readAll());
    }
    QCOMPARE(faces.size(), 3);
    // The first added person's face as the platform stores it, named after the library's id and a
    // running number. Finding its bytes in the set shows that the picture was not changed on the
    // way.
    QFile stored(m_platform->dataDir() + "/files/faces/added/" + QString::number(s) + "-1.jpg");
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(faces.contains(stored.readAll()));
}

void TestExportPersons::unsafeNamesStayInside()
{
    const int parent = library("Top");
    OstrelPersonGroup group;
    group.set_parent_id(parent);
    // Used as a path, this name would lead through a folder a and back up to b. The export must
    // turn it into one folder directly below Top.
    group.set_group_name("a/../b");
    group.set_code(KPTClientAIManager::buildPersonGroupCode(parent, KPTClientAIManager::getInstance()->getPersonGroups()).toStdString());
    OstrelAddPersonGroupRequestMessage request;
    request.setPersonGroup(group);
    OstrelAddPersonGroupResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->addPersonGroup(request, response));
    const int odd = response.id;
    addPerson(odd, "Twin1");
    addPerson(odd, "Twin2");
    QString path;
    QVERIFY(exportTo(libraries(parent), &path));
    const QString pic = QFileInfo(path).absolutePath() + "/pic";
    const QStringList folders = QDir(pic + "/Top").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    // Both persons have the same face file, so file names taken from the face alone would collide
    // and leave one picture where two are needed.
    QCOMPARE(QDir(pic + "/Top/" + folders.first()).entryList(QDir::Files).size(), 2);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList { "pic" });
}

void TestExportPersons::templateHeader()
{
    const QString target = m_dir->filePath("templetPersons.xlsx");
    FaceFileChooser::setChooser(
        [target](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) {
            return target;
        });
    QSignalSpy done(m_dialog.get(), &ExportPersons::exportSuccess);
    m_dialog->templateButton()->click();
    // Checked right after the click without waiting: the template is written before the click
    // returns, unlike an export.
    QCOMPARE(done.count(), 1);
    const QList<QVariantList> rows = readBack(target);
    QCOMPARE(rows.size(), 1);
    // Eight columns, at indexes 0 to 7. The import's result workbook puts its verdict behind them,
    // which is why other tests read index 8.
    QCOMPARE(rows.at(0).size(), 8);
    const QString legend = rows.at(0).at(PersonWorkbook::TypeCode).toString();
    QVERIFY2(legend.startsWith("TK_TypeCode(1.") && legend.endsWith(")") && !legend.endsWith(" )"), qPrintable(legend));
    // The legend lists the types the import matches its names against.
    QCOMPARE(legend, QString("TK_TypeCode(1.Employee 2.Visitor)"));
}

void TestExportPersons::cancelledDialogsWriteNothing()
{
    int asked = 0;
    // An empty path is what a cancelled dialog returns. The buttons are clicked directly here
    // because startExport() would create the export folder and break the last check.
    FaceFileChooser::setChooser(
        [&asked](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) {
            ++asked;
            return QString();
        });
    QSignalSpy done(m_dialog.get(), &ExportPersons::exportSuccess);
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    const int queries = m_platform->journalOf("OstrelGetPersonRequestMessage").size();
    m_dialog->setLibraries(libraries(library("Staff")));
    m_dialog->showDialog();
    m_dialog->templateButton()->click();
    m_dialog->exportButton()->click();
    QCOMPARE(asked, 2);
    // Delivers signals that may have been queued, so that a late one is counted before the check
    // for none.
    QCoreApplication::processEvents();
    QCOMPARE(done.count() + partly.count(), 0);
    QCOMPARE(m_platform->journalOf("OstrelGetPersonRequestMessage").size(), queries);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestExportPersons::exportImportsAgain()
{
    const int s = library("Round");
    QVERIFY(library("Round/Inner") > 0);
    addPerson(s, "R1");
    addPerson(library("Round/Inner"), "R2");
    QString path;
    QVERIFY(exportTo(libraries(s), &path));
    const QString result = importWorkbook(path);
    QVERIFY(!result.isEmpty());
    const QList<QVariantList> rows = readBack(result);
    QCOMPARE(rows.size(), 3);
    for (int i = 1; i < rows.size(); ++i) {
        // The exported persons are still on the platform, so the import may refuse them for that.
        // The test therefore asks only that the library path and the picture path in each row were
        // understood.
        const QString verdict = rows.at(i).value(8).toString();
        QVERIFY2(!verdict.contains("TK_GroupInvalid") && !verdict.contains("TK_PicPathInvalid"), qPrintable(verdict));
    }
}

// Each seeded library exported, its persons deleted and the workbook
// imported: every person comes back with every field the workbook holds
// and the same face, persons of unknown gender and without a face
// included.
void TestExportPersons::seededLibrariesComeBack_data()
{
    QTest::addColumn<QString>("path"); // below the root; empty: the root
    QTest::newRow("every library") << QString();
    QTest::newRow("Staff") << "Staff";
    QTest::newRow("Office") << "Staff/Office";
    QTest::newRow("Visitors") << "Visitors";
}

void TestExportPersons::seededLibrariesComeBack()
{
    QFETCH(QString, path);
    // An empty path stands for the root, whose id is 1. library() would append a slash and an
    // empty name to it.
    const int top = path.isEmpty() ? 1 : library(path);
    QVERIFY(top > 0);
    const QVariantMap libs = libraries(top);
    const QString files = m_platform->dataDir() + "/files/";
    // Number -> the person's fields and his face's bytes.
    const auto stored = [&libs, &files](QList<int> *ids = nullptr) {
        QMap<QString, QStringList> persons;
        OstrelGetPersonRequestMessage request;
        std::vector<int> groups;
        for (const QString &id : libs.keys())
            groups.push_back(id.toInt());
        request.setPersonGroupIDList(groups);
        // One page of 1000 has to hold all persons of the libraries asked for. With more, the
        // snapshot would be cut short.
        request.page_num = 1;
        request.page_size = 1000;
        OstrelGetPersonResponseMessage response;
        if (!KPTClientAIManager::getInstance()->getPerson(request, response))
            return persons;
        for (const OstrelPerson &p : response.getPersonList()) {
            QByteArray face;
            const auto faces = response.person_faces.find(p.get_id());
            if (faces != response.person_faces.end() && !faces->second.empty()) {
                QFile file(files + QString::fromStdString(faces->second.front()));
                // Hashed to keep a failure message short. "unreadable" differs from the empty
                // value of a person without a face, so a lost file isn't taken for no face.
                face = file.open(QIODevice::ReadOnly)
                    ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                    : QByteArray("unreadable");
            }
            // The certificate number is the key because it travels in the workbook. The person's
            // id isn't compared. Of the birthday the first ten characters count, as in 1990-01-01,
            // so a time behind the date makes no difference.
            persons.insert(QString::fromStdString(p.get_certificate_number()),
                { QString::fromStdString(p.get_name()), QString::number(p.get_sex()),
                    QString::fromStdString(p.get_birthday()).left(10), QString::number(p.get_person_type_id()),
                    QString::number(p.get_person_group_id()), QString::fromStdString(p.get_address()),
                    QString::fromLatin1(face) });
            if (ids)
                ids->append(p.get_id());
        }
        return persons;
    };
    QList<int> ids;
    const QMap<QString, QStringList> before = stored(&ids);
    QVERIFY(!before.isEmpty());
    QString workbook;
    QVERIFY(exportTo(libs, &workbook));
    // One row for each person plus the header. Two persons sharing a certificate number would fall
    // together in the map and show up here.
    QCOMPARE(readBack(workbook).size(), before.size() + 1);

    OstrelDelPersonRequestMessage drop;
    drop.setListID(std::vector<int>(ids.cbegin(), ids.cend()));
    OstrelDelPersonResponseMessage dropped;
    QVERIFY(KPTClientAIManager::getInstance()->delPerson(drop, dropped));
    // The persons must be gone before the import, or the later comparison could pass on the old
    // records.
    QVERIFY(stored().isEmpty());

    const QString result = importWorkbook(workbook);
    QVERIFY(!result.isEmpty());
    for (const QVariantList &row : readBack(result).mid(1))
        QVERIFY2(row.value(8).toString() == "TK_Success", qPrintable(row.value(0).toString() + ": " + row.value(8).toString()));
    const QMap<QString, QStringList> after = stored();
    // A person who didn't come back gives an empty list, which differs from the stored fields, so
    // he is reported by his number.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(),
            qPrintable(it.key() + ": " + it.value().join('|') + " came back as " + after.value(it.key()).join('|')));
    // The loop looks only for the persons of the first snapshot. This count also catches persons
    // the import added on top.
    QCOMPARE(after.size(), before.size());
}

CORVANE_TEST_MAIN(TestExportPersons)
#include "tst_exportpersons.moc"
