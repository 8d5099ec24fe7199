/*
 * Runs ZipAndUnzip on a worker thread and checks its single result, the target file and the names
 * inside the archive. initTestCase builds a small tree in a temporary folder, and the table
 * crosses it with empty, missing, unwritable and very long paths. Every row goes through the same
 * sequence: connect, move to the thread, set the paths, start, wait, then deliver the queued
 * result.
 */
#include "CorvaneTestMain.h"
#include "ZipAndUnzip.h"

#include <quazip5/quazip.h>

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TestZipAndUnzip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void zipsOnItsThread_data();
    void zipsOnItsThread();

private:
    // A path of exactly byteCount bytes inside the temporary folder, its
    // folders created.
    QString pathOfBytes(int byteCount);

    // Shared by all rows; the folder and what was zipped into it go away with the test object.
    QTemporaryDir m_dir;
};

void TestZipAndUnzip::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("logs/sub"));
    for (const char *name : { "logs/a.log", "logs/sub/b.log", "plain-file" }) {
        // The file object closes at the end of each round, which puts the content on disk before
        // any zipping starts.
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
}

QString TestZipAndUnzip::pathOfBytes(int byteCount)
{
    // Folders of up to 200 bytes, then a file name filling up the rest.
    QString path = m_dir.path() + "/long";
    // Each round adds 201 characters and leaves at least 10, enough for the slash, a name and
    // ".zip". With a 25-character start and 299 wanted, one folder brings the path to 226, and 68
    // letters f plus 5 fixed characters fill the rest. Characters equal bytes only while the
    // temporary path is ASCII.
    while (byteCount - path.size() > 210)
        path += "/" + QString(200, 'd');
    QDir().mkpath(path);
    path += "/" + QString(byteCount - path.size() - 1 - 4, 'f') + ".zip";
    return path;
}

void TestZipAndUnzip::zipsOnItsThread_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expectedLog");

    const QString target = m_dir.filePath("out.zip");
    const QString logs = m_dir.filePath("logs");
    QTest::newRow("empty source") << "" << target << false << QStringList() << "";
    QTest::newRow("empty target") << logs << "" << false << QStringList() << "";
    QTest::newRow("missing source") << m_dir.filePath("missing") << target << false << QStringList() << "";
    QTest::newRow("folder") << logs << target << true << QStringList { "a.log", "sub/", "sub/b.log" } << "";
    QTest::newRow("file") << m_dir.filePath("logs/a.log") << target << true << QStringList { "a.log" } << "";
    // The parent of this target is a file, so the archive cannot be created and the logged error
    // is part of the expectation.
    QTest::newRow("target below a regular file")
        << logs << m_dir.filePath("plain-file/out.zip") << false << QStringList()
        << "ZipAndUnzip::zipFileToDirectory() zip error,ret: -1";
    // This row and the next mark the length limit: 299 bytes must still work, 300 must be refused
    // without a file.
    QTest::newRow("299-byte target") << logs << pathOfBytes(299) << true
                                     << QStringList { "a.log", "sub/", "sub/b.log" } << "";
    QTest::newRow("300-byte target") << logs << pathOfBytes(300) << false << QStringList() << "";
}

void TestZipAndUnzip::zipsOnItsThread()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, expected);
    QFETCH(QStringList, entries);
    QFETCH(QString, expectedLog);

    // Several rows share out.zip; an archive left by an earlier row would spoil the existence
    // check of a failing one.
    if (!target.isEmpty())
        QFile::remove(target);
    if (!expectedLog.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(expectedLog));

    // Driven the way the log export drives it.
    QThread thread;
    auto *zipper = new ZipAndUnzip(this);
    // Qt refuses to move an object that has a parent to another thread, so the constructor must
    // not pass its argument on. The test therefore owns the object and deletes it below.
    QCOMPARE(zipper->parent(), nullptr);
    QList<bool> results;
    // The connection type is settled when the signal is emitted; by then the zipper lives in the
    // worker thread, so the slot runs there.
    connect(&thread, &QThread::started, zipper, &ZipAndUnzip::zipFileToDirectory);
    connect(zipper, &ZipAndUnzip::signalFinished, this, [&](bool isZipped) {
        QCOMPARE(QThread::currentThread(), this->thread()); // queued to the user's thread
        results.append(isZipped);
    });
    // The worker thread ends itself, while this thread waits for it.
    connect(
        zipper, &ZipAndUnzip::signalFinished, zipper, [&] { thread.quit(); }, Qt::DirectConnection);
    zipper->moveToThread(&thread);
    // Setting the paths before the start needs no lock, since the worker is not running yet.
    zipper->setParam(source, target);
    thread.start();
    // This call blocks the test's event loop, so a quit queued to this thread would never arrive
    // and the wait would run out; hence the direct connection above.
    QVERIFY(thread.wait(60000));
    QCoreApplication::processEvents(); // deliver the queued results
    // The worker has ended, so the object can be deleted from here.
    delete zipper;

    // Comparing the whole list also proves that the signal came exactly once.
    QCOMPARE(results, QList<bool> { expected });
    QCOMPARE(QFileInfo::exists(target), expected);
    if (expected) {
        QuaZip zip(target);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QStringList names = zip.getFileNameList();
        // The expected lists are in sorted order, so the order of entries within the archive does
        // not matter.
        names.sort();
        QCOMPARE(names, entries);
    }
}

CORVANE_TEST_GUILESS_MAIN(TestZipAndUnzip)
#include "tst_zipandunzip.moc"
