#include "CorvaneTestMain.h"
#include "FakeInstance.h"
#include "InstanceLock.h"
#include "OstrelConfigDir.h"
#include "SingleInstanceApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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
// folder: never under a predictable name in the shared temp folder. How a
// start tells an instance that answers, one that is busy and one that ends
// while it is asked.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void socketFolder_data();
    void socketFolder();
    void listensInsideTheConfigurationFolder();
    void deliveryTellsEndedFromBusy_data();
    void deliveryTellsEndedFromBusy();
    void onlyTheLockHolderTakesTheName_data();
    void onlyTheLockHolderTakesTheName();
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

void TestSingleInstance::deliveryTellsEndedFromBusy_data()
{
    using Delivery = SingleInstanceApplication::Delivery;
    QTest::addColumn<int>("behaviour"); // a FakeInstance::Behaviour, or -1: a socket file nobody holds
    QTest::addColumn<Delivery>("expected");
    QTest::newRow("answers") << int(FakeInstance::Acknowledges) << Delivery::Delivered;
    QTest::newRow("ends while asked") << int(FakeInstance::EndsUnanswered) << Delivery::Ended;
    QTest::newRow("holds the message unanswered") << int(FakeInstance::HoldsUnanswered) << Delivery::Busy;
    QTest::newRow("socket file of an ended instance") << -1 << Delivery::NoInstance;
}

void TestSingleInstance::deliveryTellsEndedFromBusy()
{
    QFETCH(int, behaviour);
    QFETCH(SingleInstanceApplication::Delivery, expected);
    QTemporaryDir root;
    const QString name = root.filePath(QStringLiteral("instance.sock"));
    {
        FakeInstance instance(name, FakeInstance::Behaviour(qMax(0, behaviour)));
        QVERIFY(instance.isListening());
        if (behaviour < 0)
            instance.end(); // what a killed instance leaves: the file, nobody behind it
        // The busy row waits its whole second; the others are answered at once.
        QCOMPARE(SingleInstanceApplication::deliver(name, QStringLiteral("Wake up!"), 1000), expected);
        if (behaviour >= 0)
            QCOMPARE(instance.waitForMessage(1000), QByteArray("Wake up!"));
    }
    QVERIFY(QFileInfo::exists(name));
    QCOMPARE(SingleInstanceApplication::deliver(name, QStringLiteral("Wake up!"), 1000),
        SingleInstanceApplication::Delivery::NoInstance);
}

void TestSingleInstance::onlyTheLockHolderTakesTheName_data()
{
    QTest::addColumn<bool>("isOtherListening"); // another instance took the socket name
    QTest::addColumn<bool>("isLockHeld"); // and holds the lock
    QTest::addColumn<SingleInstanceApplication::Claim>("expected");
    using Claim = SingleInstanceApplication::Claim;
    // Between this start's look and its taking the name, another start
    // took it: its socket is never removed, whatever file is there.
    QTest::newRow("another start listens since the look") << true << true << Claim::HeldByAnother;
    QTest::newRow("another start holds the place, not listening yet") << false << true << Claim::HeldByAnother;
    QTest::newRow("socket file of an ended instance") << true << false << Claim::Listening;
    QTest::newRow("nothing there") << false << false << Claim::Listening;
}

void TestSingleInstance::onlyTheLockHolderTakesTheName()
{
    QFETCH(bool, isOtherListening);
    QFETCH(bool, isLockHeld);
    QFETCH(SingleInstanceApplication::Claim, expected);
    QTemporaryDir root;
    const QString name = root.filePath(QStringLiteral("instance.sock"));
    InstanceLock otherLock(name);
    if (isLockHeld)
        QCOMPARE(otherLock.tryLock(), InstanceLock::Result::Locked);
    std::unique_ptr<FakeInstance> other;
    if (isOtherListening) {
        other = std::make_unique<FakeInstance>(name, FakeInstance::Acknowledges);
        QVERIFY(other->isListening());
        if (!isLockHeld)
            other->end(); // a killed instance: its file stays, its lock went with it
    }
    QLocalServer server;
    InstanceLock lock(name);
    QCOMPARE(SingleInstanceApplication::claimName(&server, &lock, name), expected);
    const bool isTaken = expected == SingleInstanceApplication::Claim::Listening;
    QCOMPARE(server.isListening(), isTaken);
    QCOMPARE(lock.isLocked(), isTaken);
    if (isLockHeld) {
        // The other start is still the one reached.
        QCOMPARE(SingleInstanceApplication::deliver(name, QStringLiteral("Wake up!"), 1000),
            isOtherListening ? SingleInstanceApplication::Delivery::Delivered
                             : SingleInstanceApplication::Delivery::NoInstance);
        // Once it ends (socket, then lock), the place is free.
        other.reset();
        QLocalServer::removeServer(name);
        otherLock.unlock();
        QCOMPARE(SingleInstanceApplication::claimName(&server, &lock, name),
            SingleInstanceApplication::Claim::Listening);
    } else {
        QCOMPARE(otherLock.tryLock(), InstanceLock::Result::HeldElsewhere);
    }
    QVERIFY(QFileInfo::exists(name));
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
