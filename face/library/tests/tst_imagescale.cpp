/*
 * Runs the shrinking job against real files in a temporary directory that each test makes for
 * itself. Outside the pool test, runJob() calls the job's run() directly on the test thread and
 * returns the arguments of finished(), a success flag and the picture's path; the files are then
 * read back. The last test hands the job to a thread pool, where the signal arrives through the
 * event loop.
 */
#include "CorvaneTestMain.h"
#include "ImageScaleThread.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <unistd.h>

// The picture-shrinking job on its own: sizes, the backup that keeps the
// first version, and failures that leave the picture as it was.
class TestImageScale : public QObject
{
    Q_OBJECT

private slots:
    void shrinks_data();
    void shrinks();
    void secondRunKeepsFirstBackup();
    void missingFileMakesNoBackup();
    void failuresLeavePicture_data();
    void failuresLeavePicture();
    void runsOnPool();

private:
    static QString writePicture(const QString &dir, const QSize &size, const QColor &colour = Qt::red);
    // Runs the job on this thread and returns the one finished() it gives.
    static QList<QVariant> runJob(const QString &path);
};

// A failed save is only logged and the path still returned. The name is fixed, so a second call
// for the same directory overwrites the first picture.
QString TestImageScale::writePicture(const QString &dir, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir + QStringLiteral("/face.jpg");
    if (!image.save(path))
        qWarning() << "picture not written" << path;
    return path;
}

QList<QVariant> TestImageScale::runJob(const QString &path)
{
    ImageScaleThread job(path, 10000);
    job.setAutoDelete(false);
    QSignalSpy spy(&job, &ImageScaleThread::finished);
    job.run();
    // Anything but exactly one finished() gives an empty list. It reads as false and an empty
    // path, so the path comparison catches a missing or doubled signal even in tests that expect
    // failure.
    return spy.count() == 1 ? spy.takeFirst() : QList<QVariant>();
}

void TestImageScale::shrinks_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("shrunk");
    // The shorter side comes down to 300 and the ratio stays: 1200 x 800 times 0.375 is 450 x 300.
    // A picture whose shorter side is already below that, here 100, keeps its size.
    QTest::newRow("landscape") << QSize(1200, 800) << QSize(450, 300);
    QTest::newRow("portrait") << QSize(800, 1200) << QSize(300, 450);
    QTest::newRow("small kept") << QSize(200, 100) << QSize(200, 100);
}

void TestImageScale::shrinks()
{
    QFETCH(QSize, original);
    QFETCH(QSize, shrunk);
    QTemporaryDir dir;
    const QString path = writePicture(dir.path(), original);
    const QList<QVariant> result = runJob(path);
    QCOMPARE(result.value(0).toBool(), true);
    QCOMPARE(result.value(1).toString(), path);
    QCOMPARE(QImage(path).size(), shrunk);
    // The backup is expected for the small picture too, although its size does not change.
    QCOMPARE(QImage(dir.path() + QStringLiteral("/backup/face.jpg")).size(), original);
}

void TestImageScale::secondRunKeepsFirstBackup()
{
    QTemporaryDir dir;
    const QString path = writePicture(dir.path(), QSize(1200, 800));
    QVERIFY(runJob(path).value(0).toBool());
    // This run starts from the 450 x 300 picture; were it to back up again, the backup would lose
    // the 1200 x 800 original.
    QVERIFY(runJob(path).value(0).toBool());
    QCOMPARE(QImage(path).size(), QSize(450, 300));
    QCOMPARE(QImage(dir.path() + QStringLiteral("/backup/face.jpg")).size(), QSize(1200, 800));
}

void TestImageScale::missingFileMakesNoBackup()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/none.jpg");
    const QList<QVariant> result = runJob(path);
    QCOMPARE(result.value(0).toBool(), false);
    QCOMPARE(result.value(1).toString(), path);
    QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/backup")));
}

void TestImageScale::failuresLeavePicture_data()
{
    // What blocks the job: a file where the backup folder should be, a
    // locked backup folder, a locked picture, or a format Qt reads but
    // cannot write. The permission rows do not bind root.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("backup is a file") << "face.jpg" << "backup file";
    QTest::newRow("backup folder unwritable") << "face.jpg" << "backup locked";
    QTest::newRow("picture unwritable") << "face.jpg" << "picture locked";
    QTest::newRow("format not writable") << "face.gif" << "none";
}

void TestImageScale::failuresLeavePicture()
{
    QFETCH(QString, name);
    QFETCH(QString, obstacle);
    if (obstacle.endsWith(QLatin1String("locked")) && ::geteuid() == 0)
        QSKIP("file permissions do not bind root");
    QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + name;
    if (name.endsWith(QLatin1String(".gif"))) {
        // A tiny GIF87a of 400 x 400 (one colour): readable, not writable.
        QVERIFY(QFile::copy(QFINDTESTDATA("data/square.gif"), path));
        // The copy takes over the source file's permissions, so write access is set to leave the
        // missing GIF writer as the sole obstacle.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        QCOMPARE(writePicture(dir.path(), QSize(1200, 800)), path);
    }
    QFile picture(path);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    const QByteArray before = picture.readAll();
    picture.close();
    // The picture must be readable and wider than 300, or the job could fail or do nothing for
    // another reason.
    QVERIFY(QImage(path).width() > 300);
    const QString backupDir = dir.path() + QStringLiteral("/backup");
    if (obstacle == QLatin1String("backup file")) {
        QFile blocker(backupDir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (obstacle == QLatin1String("backup locked")) {
        QVERIFY(QDir().mkpath(backupDir));
        QVERIFY(QFile::setPermissions(backupDir, QFile::ReadOwner | QFile::ExeOwner));
    } else if (obstacle == QLatin1String("picture locked")) {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    }

    const QList<QVariant> result = runJob(path);
    QCOMPARE(result.value(0).toBool(), false);
    QCOMPARE(result.value(1).toString(), path);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    // Bytes are compared, not the size, so a re-encoded picture counts as a change too.
    QCOMPARE(picture.readAll(), before);
    // Rights come back so that the temporary directory can be removed; the results are ignored
    // because the backup folder need not exist.
    QFile::setPermissions(backupDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void TestImageScale::runsOnPool()
{
    // The scaling view's way: jobs on a pool, finished() queued to this thread.
    QTemporaryDir dir;
    const QString path = writePicture(dir.path(), QSize(1200, 800));
    auto *job = new ImageScaleThread(path, 10000);
    QList<QVariant> heard;
    // With this as context object the lambda runs on the test thread, when QTRY spins the event
    // loop, so heard needs no lock.
    connect(job, &ImageScaleThread::finished, this, [&heard](bool ok, const QString &file) {
        heard = { ok, file };
    });
    QThreadPool pool;
    pool.start(job);
    QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 2, 20000);
    QCOMPARE(heard.value(0).toBool(), true);
    pool.waitForDone();
}

CORVANE_TEST_GUILESS_MAIN(TestImageScale)
#include "tst_imagescale.moc"
