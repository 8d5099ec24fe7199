#include "CorvaneTestMain.h"
#include "OstrelConfigDir.h"
#include "SingleInstanceApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

// Where the single-instance socket lies when the session has no runtime
// folder: never under a predictable name in the shared temp folder.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void socketFolder_data();
    void socketFolder();
    void listensInsideTheConfigurationFolder();
};

void TestSingleInstance::socketFolder_data()
{
    QTest::addColumn<QString>("runtime"); // "valid", "unset" or "file"
    QTest::addColumn<QString>("existingRun"); // "", "open" (0777) or "file"
    QTest::addColumn<QString>("expectedIn"); // "runtime", "config" or "temp"
    QTest::newRow("runtime folder") << "valid"
                                    << ""
                                    << "runtime";
    QTest::newRow("no runtime folder") << "unset"
                                       << ""
                                       << "config";
    QTest::newRow("runtime is a file") << "file"
                                       << ""
                                       << "config";
    QTest::newRow("open run folder is narrowed") << "unset"
                                                 << "open"
                                                 << "config";
    QTest::newRow("run is a file: temp, restricted by the server") << "unset"
                                                                   << "file"
                                                                   << "temp";
}

void TestSingleInstance::socketFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, existingRun);
    QFETCH(QString, expectedIn);
    QTemporaryDir root;
    const QString config = root.filePath(QStringLiteral("config"));
    const QString runFolder = config + QStringLiteral("/run");
    QVERIFY(QDir().mkpath(config));
    QString runtimeDir;
    if (runtime == QLatin1String("valid")) {
        runtimeDir = root.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtimeDir));
    } else if (runtime == QLatin1String("file")) {
        runtimeDir = root.filePath(QStringLiteral("runtime-file"));
        QFile file(runtimeDir);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (existingRun == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(runFolder));
        QVERIFY(::chmod(QFile::encodeName(runFolder).constData(), 0777) == 0);
    } else if (existingRun == QLatin1String("file")) {
        QFile file(runFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const QString name = SingleInstanceApplication::serverNameFor(
        QCoreApplication::applicationFilePath(), ::getuid(), runtimeDir, config);
    const QString folder = QFileInfo(name).path();
    if (expectedIn == QLatin1String("runtime")) {
        QCOMPARE(folder, runtimeDir);
    } else if (expectedIn == QLatin1String("config")) {
        QCOMPARE(folder, runFolder);
        QCOMPARE(modeOf(runFolder), 0700);
    } else {
        QCOMPARE(folder, QDir::tempPath());
    }
    QVERIFY(name.endsWith(QLatin1String(".sock")));
}

// The running program without XDG_RUNTIME_DIR (set up in main) listens in
// its own configuration folder.
void TestSingleInstance::listensInsideTheConfigurationFolder()
{
    auto *app = qobject_cast<SingleInstanceApplication *>(QCoreApplication::instance());
    QVERIFY(app);
    const QString runFolder = ostrel::configDir() + QStringLiteral("/run");
    QCOMPARE(QFileInfo(app->serverName()).path(), runFolder);
    QVERIFY(QFileInfo(app->serverName()).path() != QDir::tempPath());
    QCOMPARE(modeOf(runFolder), 0700);
    QVERIFY(!app->sendMessage(QStringLiteral("Wake up!"), 1000)); // nobody else runs
    QVERIFY(app->isListening());
    QVERIFY(QFileInfo::exists(app->serverName()));
}

namespace {
int runSingleInstanceTest(int argc, char **argv)
{
    QTemporaryDir home;
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SingleInstanceApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
} // namespace

CORVANE_TEST_MAIN_FUNCTION(runSingleInstanceTest)

#include "tst_singleinstance.moc"
