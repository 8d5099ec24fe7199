// The person export against the demo platform: one picture folder per
// library, failed downloads, persons without a face, paged queries, safe
// folder and file names, the template, and an export that imports again.

#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "ExcelHelper.h"
#include "ExportPersons.h"
#include "FaceFileChooser.h"
#include "ImportPersonInfoTask.h"
#include "KPTClientAIManager.h"
#include "PersonWorkbook.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
const QString kRoot = QStringLiteral("Face libraries");
const std::string kFace = "faces/alice.jpg";
} // namespace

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
    void everyPageIsRead();
    void addedPersonsWithFaces();
    void unsafeNamesStayInside();
    void templateHeader();
    void cancelledDialogsWriteNothing();
    void exportImportsAgain();

private:
    int library(const QString &path);
    int addPerson(int groupId, const QString &name, bool withFace = true);
    QVariantMap libraries(int top);
    bool exportTo(const QVariantMap &libs, QString *path = nullptr);
    QList<QVariantList> readBack(const QString &path);

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ExportPersons> m_dialog;
    int m_people = 0;
};

void TestExportPersons::initTestCase()
{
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
    m_dialog.reset();
    ExportPersons::setPageSize(ExportPersons::kPageSize);
    FaceFileChooser::setChooser(nullptr);
    forgetToasts();
    m_platform->control({ "transfer", "--clear" });
    m_platform.reset();
}

int TestExportPersons::library(const QString &path)
{
    int id = -1;
    return KPTClientAIManager::getInstance()->parsePersonGroupPath(kRoot + "/" + path, id) == 0 ? id : -1;
}

int TestExportPersons::addPerson(int groupId, const QString &name, bool withFace)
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
    if (withFace)
        request.addPersonFace(kFace);
    OstrelAddPersonResponseMessage response;
    return KPTClientAIManager::getInstance()->addPerson(request, response) ? response.id : -1;
}

QVariantMap TestExportPersons::libraries(int top)
{
    // What the page hands over: the library and everything below it.
    QVariantMap libs;
    const QList<OstrelPersonGroup> groups = KPTClientAIManager::getInstance()->getPersonGroups();
    QList<int> open { top };
    while (!open.isEmpty()) {
        const int id = open.takeFirst();
        libs.insert(QString::number(id), QString());
        for (const OstrelPersonGroup &g : groups) {
            if (g.get_parent_id() == id && g.get_id() != id)
                open.append(g.get_id());
        }
    }
    return libs;
}

bool TestExportPersons::exportTo(const QVariantMap &libs, QString *path)
{
    const QString target = m_dir->filePath("export/FaceExport.xlsx");
    QDir().mkpath(QFileInfo(target).absolutePath());
    FaceFileChooser::setChooser(
        [target](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) {
            return target;
        });
    if (path)
        *path = target;
    QSignalSpy done(m_dialog.get(), &ExportPersons::exportSuccess);
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    m_dialog->setLibraries(libs);
    m_dialog->showDialog();
    m_dialog->exportButton()->click();
    return QTest::qWaitFor([&] { return done.count() + partly.count() > 0; }, corvanetest::waitLimitMs(30000))
        && done.count() == 1;
}

QList<QVariantList> TestExportPersons::readBack(const QString &path)
{
    QVariantList header;
    QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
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
    QMap<QString, QString> columnG;
    for (int i = 1; i < rows.size(); ++i)
        columnG.insert(rows.at(i).at(0).toString(), rows.at(i).at(PersonWorkbook::Picture).toString());
    QVERIFY(columnG.value("InS").startsWith("pic/S/"));
    QVERIFY(columnG.value("InA").startsWith("pic/S/A/"));
    QVERIFY(columnG.value("InB").startsWith("pic/S/A/B/"));
    for (const QString &g : columnG)
        QVERIFY2(QFileInfo(QFileInfo(path).absolutePath() + "/" + g).size() > 0, qPrintable(g));
    QCOMPARE(rows.at(1).at(PersonWorkbook::Library).toString().section('/', 0, 0), kRoot);
}

void TestExportPersons::failedDownloadIsCounted()
{
    const int s = library("Fails");
    addPerson(s, "Lost");
    QVERIFY(m_platform->control({ "transfer", "--fail-open", "-7011", "--path", "faces/*", "--times", "0" }));
    QString path;
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    QVERIFY(!exportTo(libraries(s), &path));
    QCOMPARE(partly.count(), 1);
    const QList<QVariantList> rows = readBack(path);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).at(PersonWorkbook::Picture).toString(), QString("TK_DownloadFailed"));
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
    QTimer operatorHand;
    operatorHand.setInterval(0);
    connect(&operatorHand, &QTimer::timeout, this, [&] {
        auto *progress = m_dialog->findChild<DevProgressDialog *>();
        auto *cancel = progress ? progress->findChild<QPushButton *>("pushButtonCancel") : nullptr;
        if (!cancel || !cancel->isVisible())
            return;
        operatorHand.stop();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    operatorHand.start();
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    QString path;
    QVERIFY(!exportTo(libraries(s), &path));
    QVERIFY(!operatorHand.isActive());
    QCOMPARE(partly.count(), 1);
    QCOMPARE(partly.first().at(0).toInt(), 0);
    QCOMPARE(partly.first().at(1).toInt(), 2);
    QCOMPARE(readBack(path).size(), 1);
}

void TestExportPersons::personWithoutFaceEndsAtOnce()
{
    const int s = library("Some");
    addPerson(s, "One");
    addPerson(s, "Two");
    addPerson(s, "NoFace", false);
    QSignalSpy partly(m_dialog.get(), &ExportPersons::exportIncomplete);
    QString path;
    // The watchdog is a minute here: the export must end without it.
    QVERIFY(!exportTo(libraries(s), &path));
    QCOMPARE(partly.count(), 1);
    QCOMPARE(partly.first().at(0).toInt(), 2);
    QCOMPARE(partly.first().at(1).toInt(), 1);
    QCOMPARE(readBack(path).size(), 3);
}

void TestExportPersons::everyPageIsRead()
{
    const int s = library("Paged");
    for (int i = 0; i < 5; ++i)
        addPerson(s, QStringLiteral("Paged%1").arg(i));
    ExportPersons::setPageSize(2);
    const int before = m_platform->journalOf("OstrelGetPersonRequestMessage").size();
    QString path;
    QVERIFY(exportTo(libraries(s), &path));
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
    QSet<QByteArray> faces;
    for (int i = 1; i < rows.size(); ++i) {
        QVERIFY(rows.at(i).at(0).toString().startsWith("Bulk "));
        QFile local(folder + "/" + rows.at(i).at(PersonWorkbook::Picture).toString());
        QVERIFY2(local.open(QIODevice::ReadOnly), qPrintable(local.fileName()));
        faces.insert(local.readAll());
    }
    QCOMPARE(faces.size(), 3);
    QFile stored(m_platform->dataDir() + "/files/faces/added/" + QString::number(s) + "-1.jpg");
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(faces.contains(stored.readAll()));
}

void TestExportPersons::unsafeNamesStayInside()
{
    const int parent = library("Top");
    OstrelPersonGroup group;
    group.set_parent_id(parent);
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
    QCOMPARE(done.count(), 1);
    const QList<QVariantList> rows = readBack(target);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).size(), 8);
    const QString legend = rows.at(0).at(PersonWorkbook::TypeCode).toString();
    QVERIFY2(legend.startsWith("TK_TypeCode(1.") && legend.endsWith(")") && !legend.endsWith(" )"), qPrintable(legend));
    // The legend lists the types the import matches its names against.
    QCOMPARE(legend, QString("TK_TypeCode(1.Employee 2.Visitor)"));
}

void TestExportPersons::cancelledDialogsWriteNothing()
{
    int asked = 0;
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
    auto *task = new ImportPersonInfoTask;
    task->setFilePath(path);
    QString result;
    bool isDone = false;
    QObject guard;
    connect(task, &ImportPersonTask::exportPath, &guard, [&](const QString &p) {
        result = p;
        isDone = true;
    });
    task->start();
    QTRY_VERIFY_WITH_TIMEOUT(isDone, 60000);
    task->wait();
    delete task;
    const QList<QVariantList> rows = readBack(result);
    QCOMPARE(rows.size(), 3);
    for (int i = 1; i < rows.size(); ++i) {
        const QString verdict = rows.at(i).value(8).toString();
        QVERIFY2(!verdict.contains("TK_GroupInvalid") && !verdict.contains("TK_PicPathInvalid"), qPrintable(verdict));
    }
}

CORVANE_TEST_MAIN(TestExportPersons)
#include "tst_exportpersons.moc"
