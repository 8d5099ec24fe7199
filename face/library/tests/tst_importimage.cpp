/*
 * Drives the import dialog with a scripted task in place of the real one. initTestCase() registers
 * a factory that puts each new task into m_tasks; start() chooses a folder and clicks import, and
 * the task then waits on its semaphore until finish() releases it, so a test can look at the
 * dialog while an import is under way. The save step is also tested alone by calling
 * slotChoicePath() with scripted file names. Outcomes are read from the files and from the toast
 * text.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "ImportImage.h"
#include "ToastSeen.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// A task whose work the test scripts: it waits until released, then reports
// and writes its result file.
class ScriptedTask : public ImportPersonTask
{
public:
    using ImportPersonTask::ImportPersonTask;
    void setImportImage(bool isImage) override { m_isImage = isImage; }
    void setFilePath(const QString &path) override { m_path = path; }
    QString m_path;
    bool m_isImage = false;
    QString m_result;
    // Starts with no permits, so run() blocks until the test releases one.
    QSemaphore m_release;

protected:
    void run() override
    {
        m_release.acquire();
        emit transResult(2, 0, 0);
        emit transResult(2, 1, 1);
        emit refreshTree();
        emit exportPath(m_result);
    }
};

} // namespace

class TestImportImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void countsPictures();
    void emptyFolderTips();
    void runsTaskWithProgressAndSave();
    void secondClickStartsNothing();
    void saveReplacesExisting();
    void refusedCopyWarns();
    void failedSaveKeepsTheOldFile();

private:
    ScriptedTask *start(ImportImage &dialog, const QString &folder);
    bool finish(ScriptedTask *task);
    QTemporaryDir m_dir;
    // Pointers without ownership: once finish() has returned true the task is destroyed, and its
    // entry serves only for counting.
    QList<ScriptedTask *> m_tasks;
    QString m_result;
};

void TestImportImage::initTestCase()
{
    initCorvaneResources();
    QCoreApplication::setOrganizationName(QStringLiteral("corvane-test"));
    QVERIFY(m_dir.isValid());
    m_result = m_dir.filePath(QStringLiteral("result.xlsx"));
    QFile file(m_result);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("workbook");
    file.close();
    // The factory is static and serves every dialog of the run, so it is set before the first
    // test.
    ImportImage::setTaskFactory([this](QObject *owner) {
        auto *task = new ScriptedTask(owner);
        task->m_result = m_result;
        m_tasks.append(task);
        return task;
    });
}

// Tests count m_tasks from zero and wait for toast keys that other tests also raise, so neither
// may carry over.
void TestImportImage::cleanup()
{
    m_tasks.clear();
    forgetToasts();
}

ScriptedTask *TestImportImage::start(ImportImage &dialog, const QString &folder)
{
    // The folder is captured by value because the chooser stays in the dialog after this call
    // returns.
    dialog.setFolderChooser([folder] { return folder; });
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFolder"))->click();
    const int before = m_tasks.size();
    dialog.importButton()->click();
    // Null means the click started no task.
    return m_tasks.size() > before ? m_tasks.last() : nullptr;
}

// The wait spins the event loop, so queued signals and deferred deletions are handled meanwhile; a
// true result means that the task object is gone and must not be used again.
bool TestImportImage::finish(ScriptedTask *task)
{
    QPointer<ScriptedTask> watched(task);
    task->m_release.release();
    return QTest::qWaitFor([&watched] { return watched.isNull(); }, corvanetest::waitLimitMs(20000));
}

void TestImportImage::countsPictures()
{
    QTemporaryDir folder;
    for (const char *name : { "a.jpg", "b.jpg", "c.JPG", "d.png", "e.PNG", "f.gif" }) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Neither this directory nor f.gif counts: three JPG and two PNG names, in either case, make
    // 5. The files are empty, so the names alone decide.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub.jpg")));
    ImportImage dialog;
    dialog.setFolderChooser([&folder] { return folder.path(); });
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFolder"))->click();
    QCOMPARE(dialog.containsLabel()->text(), QStringLiteral("5"));
}

void TestImportImage::emptyFolderTips()
{
    ImportImage dialog;
    dialog.show();
    dialog.importButton()->click();
    QVERIFY(m_tasks.isEmpty());
    QTRY_COMPARE(toastText(), QStringLiteral("TK_PathEmpty"));
}

void TestImportImage::runsTaskWithProgressAndSave()
{
    ImportImage dialog;
    dialog.show();
    QSignalSpy refresh(&dialog, &ImportImage::refreshTree);
    const QString target = m_dir.filePath(QStringLiteral("saved.xlsx"));
    bool progressGoneAtSave = false;
    dialog.setSaveNameChooser([&](const QString &) {
        // Records whether the progress dialog was already gone when the file name was asked for.
        progressGoneAtSave = dialog.progressDialog() == nullptr;
        return target;
    });
    ScriptedTask *task = start(dialog, QStringLiteral("C:\\faces\\batch"));
    QVERIFY(task);
    // The task is still held at its semaphore, so its fields can be read; backslashes must have
    // become forward slashes by now.
    QCOMPARE(task->m_path, QStringLiteral("C:/faces/batch"));
    QVERIFY(task->m_isImage);
    QVERIFY(finish(task));
    QVERIFY(progressGoneAtSave);
    QCOMPARE(refresh.count(), 1);
    QVERIFY(QFile::exists(target));
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ImportCompleted"));
    QVERIFY(dialog.importButton()->isEnabled());
}

void TestImportImage::secondClickStartsNothing()
{
    ImportImage dialog;
    // An empty name leaves nothing to save, and the import must still end with the button enabled.
    dialog.setSaveNameChooser([](const QString &) { return QString(); });
    ScriptedTask *task = start(dialog, m_dir.path());
    QVERIFY(task);
    QVERIFY(!dialog.importButton()->isEnabled());
    // click() does nothing on a disabled button, so the slot is called by name to show that it
    // refuses by itself.
    QMetaObject::invokeMethod(&dialog, "on_pushButtonImportImage_clicked");
    QCOMPARE(m_tasks.size(), 1);
    QVERIFY(finish(task));
    QTRY_VERIFY(dialog.importButton()->isEnabled());
}

void TestImportImage::saveReplacesExisting()
{
    const QString target = m_dir.filePath(QStringLiteral("existing.xlsx"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ImportImage dialog;
    dialog.show();
    dialog.setSaveNameChooser([&target](const QString &) { return target; });
    dialog.slotChoicePath(m_result);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("workbook"));
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ImportCompleted"));
}

// As written, a failed copy was only logged and the import reported as
// completed. The target's folder refuses the copy (permissions are no bar
// to root, so the folder is missing altogether).
void TestImportImage::refusedCopyWarns()
{
    ImportImage dialog;
    dialog.show();
    const QString target = m_dir.filePath(QStringLiteral("missing/r.xlsx"));
    dialog.setSaveNameChooser([&target](const QString &) { return target; });
    dialog.slotChoicePath(m_result);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_Fail"));
    QVERIFY(!QFile::exists(target));
}

// The operator confirmed replacing a file, and the result cannot be read
// (gone from the temporary folder): the old file stays as it was.
void TestImportImage::failedSaveKeepsTheOldFile()
{
    const QString target = m_dir.filePath(QStringLiteral("kept.xlsx"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ImportImage dialog;
    dialog.show();
    dialog.setSaveNameChooser([&target](const QString &) { return target; });
    dialog.slotChoicePath(m_dir.filePath(QStringLiteral("gone/result.xlsx")));
    QTRY_COMPARE(toastText(), QStringLiteral("TK_Fail"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    // Hidden files are listed too, so a leftover temporary such as .kept.xlsx.tmp would fail the
    // test.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("*kept*") }, QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("kept.xlsx") });
}

CORVANE_TEST_MAIN(TestImportImage)
#include "tst_importimage.moc"
