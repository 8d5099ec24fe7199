/*
 * Runs the built keldrin program on a temporary configuration folder and judges it from outside,
 * by its exit code, its log and the untouched config.ini. init() builds a folder in which no check
 * should find a problem before each data row. findings() then spoils one thing in it and expects
 * the matching log line, while wrongArguments() passes arguments that the program must refuse. No
 * row depends on what another one left behind.
 */
#include "CorvaneTestMain.h"
#include "TestFiles.h"
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Qt reports the owner's rights twice, as Owner and as User flags when the owner runs the test.
// Both are needed for the comparison with permissions() in findings().
constexpr QFile::Permissions kMode600
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
constexpr QFile::Permissions kMode700 = kMode600 | QFile::ExeOwner | QFile::ExeUser;
// Covers others as well as the group, 0044 in all: added to kMode600 it gives 0644.
constexpr QFile::Permissions kGroupRead = QFile::ReadGroup | QFile::ReadOther;

struct Result {
    int exitCode = -1;
};

// The exit code; -1 when keldrin crashed or did not end on its own.
Result runKeldrin(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(KELDRIN_PATH), arguments);
    // waitForFinished() also returns false when the program could not be started, so that gives -1
    // too and matches no expected exit code.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return { process.exitCode() };
}

} // namespace

class TestKeldrin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void findings_data();
    void findings();
    void wrongArguments_data();
    void wrongArguments();

private:
    // Owns the folder on disk: replacing the pointer deletes the previous row's tree.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_configDir;
    QString m_configFile;
};

// Qt Test calls this before each data row, so every row starts with a new tree and without a log
// folder.
void TestKeldrin::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_configDir = m_root->path() + "/corvane";
    m_configFile = m_configDir + "/config.ini";
    QVERIFY(QDir().mkpath(m_configDir));
    for (const char *media : { "snap", "record", "sound" })
        QVERIFY(QDir(m_configDir).mkdir(media));
    QFile file(m_configFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("[Log]\nType=3\n[FilePathSettings]\nPictureSavePath=%1/snap\nVideoSavePath=%1/record\n"
                       "SoundSavePath=%1/sound\n")
                   .arg(m_configDir)
                   .toUtf8());
    file.close();
    // The rights are set explicitly at the end, because those given at creation depend on the
    // umask of whoever runs the test.
    QVERIFY(QFile::setPermissions(m_configFile, kMode600));
    QVERIFY(QFile::setPermissions(m_configDir, kMode700));
}

void TestKeldrin::findings_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("exitCode");
    // "config.ini-path" in this column is a placeholder: the real path differs for each row and is
    // filled in by findings().
    QTest::addColumn<QByteArray>("expectedLine");
    // Only " ok " is asked for, as a nearly full disk may add a warning without changing the exit
    // code 0.
    QTest::newRow("sound environment") << "" << 0 << QByteArray(" ok ");
    QTest::newRow("file readable by others")
        << "file 0644" << 1 << QByteArray(" problem config.ini-path has permissions 0644");
    QTest::newRow("file not writable")
        << "file 0400" << 1 << QByteArray(" problem config.ini-path has permissions 0400");
    QTest::newRow("folder open to others") << "folder 0755" << 1 << QByteArray(" problem folder ");
    QTest::newRow("media folder missing") << "no record" << 1 << QByteArray(" problem VideoSavePath folder ");
}

void TestKeldrin::findings()
{
    QFETCH(QString, change);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, expectedLine);
    // Each change name is matched by one of these branches; the empty one of the first row matches
    // none and leaves the tree as init() built it.
    if (change == "file 0644")
        QFile::setPermissions(m_configFile, kMode600 | kGroupRead);
    if (change == "file 0400")
        QFile::setPermissions(m_configFile, QFile::ReadOwner | QFile::ReadUser);
    if (change == "folder 0755")
        QFile::setPermissions(m_configDir, kMode700 | kGroupRead | QFile::ExeGroup | QFile::ExeOther);
    if (change == "no record")
        QVERIFY(QDir(m_configDir + "/record").removeRecursively());
    // Taken after the row's change, so that only what keldrin does is compared later.
    const QByteArray configBefore = TestFiles::read(m_configFile);
    const QDateTime modifiedBefore = QFileInfo(m_configFile).lastModified();

    const Result result = runKeldrin({ m_configFile });
    QCOMPARE(result.exitCode, exitCode);

    const QString logPath = m_configDir + "/log/keldrin.log";
    // Qt keeps one hex digit each for owner, user, group and others, so 0x7777 covers them all.
    // The expected value is 0x6600: read and write for owner and user, nothing for the rest.
    QCOMPARE(QFileInfo(logPath).permissions() & 0x7777, kMode600);
    const QByteArray log = TestFiles::read(logPath);
    const QList<QByteArray> lines = log.trimmed().split('\n');
    // The count is the same in every row: a missing media folder still gives its one line.
    QCOMPARE(lines.size(), 6); // file, folder, three media folders, free space
    for (const QByteArray &line : lines)
        QVERIFY2(
            QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} (ok|warning|problem) ")
                .match(QString::fromUtf8(line))
                .hasMatch(),
            line.constData());
    QByteArray expected = expectedLine;
    expected.replace("config.ini-path", m_configFile.toUtf8());
    QVERIFY2(log.contains(expected), log.constData());
    // The spaces around the word limit the search to the verdict column, as a temporary path is
    // not expected to contain them.
    if (exitCode == 0)
        QVERIFY2(!log.contains(" problem "), log.constData());

    // Appends, and never writes config.ini.
    QCOMPARE(runKeldrin({ m_configFile }).exitCode, exitCode);
    // Two runs of six lines each; a log that was overwritten would have six.
    QCOMPARE(TestFiles::read(logPath).trimmed().split('\n').size(), 12);
    QCOMPARE(TestFiles::read(m_configFile), configBefore);
    QCOMPARE(QFileInfo(m_configFile).lastModified(), modifiedBefore);
}

void TestKeldrin::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("two") << QStringList { "a", "b" };
    // This row and the next have the right number of arguments and are refused because the path is
    // not a regular file.
    QTest::newRow("missing file") << QStringList { "/nonexistent/config.ini" };
    QTest::newRow("a folder") << QStringList { "." };
}

void TestKeldrin::wrongArguments()
{
    QFETCH(QStringList, arguments);
    QCOMPARE(runKeldrin(arguments).exitCode, 2);
    // init() creates no log folder, so one found here would have been made by the refused run.
    QVERIFY(!QFileInfo::exists(m_configDir + "/log"));
}

CORVANE_TEST_GUILESS_MAIN(TestKeldrin)
#include "tst_keldrin.moc"
