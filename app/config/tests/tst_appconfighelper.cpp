#include "AppConfigHelper.h"
#include "IniText.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestAppConfigHelper : public QObject
{
    Q_OBJECT

private slots:
    void openGLFlag_data();
    void openGLFlag();
    void writabilityProbeLeavesExistingFiles();
    void mediaFoldersKeepNonAsciiPaths();
    void brokenConfigFolderDegradesQuietly();
    void packagedPasswordIsEmpty();
};

void TestAppConfigHelper::openGLFlag_data()
{
    QTest::addColumn<QByteArray>("openGLGroup");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("group missing") << QByteArray() << true << "true";
    QTest::newRow("Useable=false") << QByteArray("[OpenGL]\nUseable=false\n") << false << "false";
    QTest::newRow("Useable=true") << QByteArray("[OpenGL]\nUseable=true\n") << true << "true";
}

void TestAppConfigHelper::openGLFlag()
{
    QFETCH(QByteArray, openGLGroup);
    QFETCH(bool, expected);
    QFETCH(QString, storedAfter);

    QTemporaryDir program, config;
    QFile file(config.filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[loginSettings]\nusername=u\n" + openGLGroup);
    file.close();

    AppConfigHelper helper(program.path(), config.path());
    QVERIFY(helper.isReady());
    QVERIFY2(helper.isOpenGLUseable(), "true until initOpenGLConfig has run");
    helper.initOpenGLConfig();
    QCOMPARE(helper.isOpenGLUseable(), expected);
    // initOpenGLConfig flushes at once: the file holds the value now.
    QCOMPARE(IniText(config.filePath("config.ini")).value("OpenGL/Useable"), storedAfter);
}

void TestAppConfigHelper::writabilityProbeLeavesExistingFiles()
{
    QTemporaryDir dir;
    QFile keep(dir.filePath("tmp.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    keep.close();

    QVERIFY(AppConfigHelper::isDirWritable(dir.path()));
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("keep"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "tmp.txt" });

    QVERIFY(!AppConfigHelper::isDirWritable(dir.filePath("tmp.txt"))); // a file, not a folder
    QVERIFY(!AppConfigHelper::isDirWritable(QString()));
}

void TestAppConfigHelper::mediaFoldersKeepNonAsciiPaths()
{
    QTemporaryDir program, config, pictures;
    const QString picturePath = pictures.filePath(QStringLiteral("jörg/Bilder 写真"));
    QVERIFY(QDir().mkpath(picturePath));
    {
        AppConfigHelper helper(program.path(), config.path());
        QSignalSpy changed(&helper, &AppConfigHelper::signalFilePathConfigChanged);
        AppConfigFilePath paths = helper.getFilePathConfig();
        paths.PictureSavePath = picturePath;
        paths.VideoSavePath = QStringLiteral("/nonexistent/x");
        helper.setFilePathConfig(paths);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<AppConfigFilePath>().VideoSavePath,
                 QStringLiteral("/nonexistent/x"));
    }
    // A fresh object reads back what was stored; the picture folder survives
    // the next start's normalisation.
    AppConfigHelper again(program.path(), config.path());
    const AppConfigFilePath stored = again.getFilePathConfig();
    QCOMPARE(stored.PictureSavePath, picturePath);
    QCOMPARE(stored.VideoSavePath, config.filePath("record"));
    QCOMPARE(stored.SoundSavePath, config.filePath("sound"));
    QVERIFY(QFileInfo(config.filePath("record")).isDir());
}

void TestAppConfigHelper::brokenConfigFolderDegradesQuietly()
{
    QTemporaryDir program, parent;
    QFile blocker(parent.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("open m_strConfigFilePath!"));
    AppConfigHelper helper(program.path(), parent.filePath("file/inside"));
    QVERIFY(!helper.isReady());
    QCOMPARE(helper.getLoginConfig().username, QString());
    QCOMPARE(helper.getFilePathConfig().PictureSavePath, QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setFilePathConfig.*ignored"));
    helper.setFilePathConfig(AppConfigFilePath {});
    helper.initOpenGLConfig();
    QVERIFY(helper.isOpenGLUseable());
}

void TestAppConfigHelper::packagedPasswordIsEmpty()
{
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    const AppConfigLogin login = helper.getLoginConfig();
    QCOMPARE(login.username, QStringLiteral("admin"));
    QCOMPARE(login.password, QString());
    QCOMPARE(login.serverIp, QStringLiteral("127.0.0.1"));
    QVERIFY(login.loginRememberPass);
    QCOMPARE(login.InitialPageID, 1);
}

QTEST_GUILESS_MAIN(TestAppConfigHelper)
#include "tst_appconfighelper.moc"
