#include "AutoLogin.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "LastSaveConfigXml.h"
#include "PlatformHarness.h"
#include "ProgramSandbox.h"
#include "Startup.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <signal.h>

namespace {

// An X display on 127.0.0.1 in front of a private Xvfb, served on a thread
// of its own, that can refuse new connections: a connection it refuses is
// taken and closed at once, which fails the client's connect as an
// overloaded X server does. Connections it passed stay served.
class DisplayProxy
{
public:
    explicit DisplayProxy(const QString &xSocket)
        : m_xSocket(xSocket)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~DisplayProxy()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { qDeleteAll(m_context.children()); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    DisplayProxy(const DisplayProxy &) = delete;
    DisplayProxy &operator=(const DisplayProxy &) = delete;

    // The display name it serves ("127.0.0.1:<n>"), empty when no port was free.
    QString start()
    {
        QString display;
        QMetaObject::invokeMethod(
            &m_context, [this, &display] { display = listen(); }, Qt::BlockingQueuedConnection);
        return display;
    }
    // The next passes new connections go through, the refusals after them
    // are refused, and all later ones go through again.
    void refuse(int passes, int refusals)
    {
        m_passes = passes;
        m_refusals = refusals;
    }
    int refusedCount() const { return m_refused; }

private:
    QString listen()
    {
        auto *server = new QTcpServer(&m_context);
        for (int display = 150; display <= 250; ++display) {
            if (server->listen(QHostAddress::LocalHost, quint16(6000 + display))) {
                QObject::connect(server, &QTcpServer::newConnection, server, [this, server] { accept(server); });
                return QStringLiteral("127.0.0.1:%1").arg(display);
            }
        }
        return QString();
    }
    void accept(QTcpServer *server)
    {
        while (QTcpSocket *client = server->nextPendingConnection()) {
            if (m_passes > 0) {
                --m_passes;
            } else if (m_refusals > 0) {
                --m_refusals;
                ++m_refused;
                client->abort();
                client->deleteLater();
                continue;
            }
            // X is a chatty protocol of small round trips: no Nagle delay.
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            auto *x = new QLocalSocket(client);
            x->connectToServer(m_xSocket);
            if (!x->waitForConnected(10000)) {
                client->abort();
                client->deleteLater();
                continue;
            }
            QObject::connect(client, &QTcpSocket::readyRead, x, [client, x] { x->write(client->readAll()); });
            QObject::connect(x, &QLocalSocket::readyRead, client, [client, x] { client->write(x->readAll()); });
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(x, &QLocalSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            if (client->bytesAvailable() > 0)
                x->write(client->readAll());
        }
    }

    const QString m_xSocket;
    QThread m_thread;
    QObject m_context;
    std::atomic<int> m_passes { 0 };
    std::atomic<int> m_refusals { 0 };
    std::atomic<int> m_refused { 0 };
};

// The login records ("user log" option 1) a platform received.
int loginRecords(const PlatformHarness &platform)
{
    int logins = 0;
    for (const QJsonValue &line : platform.journalOf("OstrelAddUserLogRequestMessage")) {
        const QJsonObject log = line.toObject().value("fields").toObject().value("user_log").toObject();
        logins += log.value("log_type_option_id").toInt() == 1 ? 1 : 0;
    }
    return logins;
}

// The startup lines of a log: a failure's message holds only about a
// thousand characters.
QByteArray startupLines(const QByteArray &log)
{
    QByteArray lines;
    for (const QByteArray &line : log.split('\n')) {
        if (line.contains("Startup:") || line.contains("X display"))
            lines += line.mid(24) + '\n';
    }
    return lines.right(900);
}

} // namespace

// The program on an X display of its own that goes away under it, as when
// an X session ends: it ends at once with exit code 1 and says why, writes
// no crash dump and starts no copy, at the login window as well as logged
// in with live video playing. A start without a display says so instead
// of aborting. A restart whose display is slow to take new connections
// waits for it and leaves exactly one program.
class TestDisplayLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displayGoesAway_data();
    void displayGoesAway();
    void startWithoutDisplay();
    void restartWhileTheDisplayRefusesConnections_data();
    void restartWhileTheDisplayRefusesConnections();

private:
    // A private Xvfb; its display name, empty when it did not start.
    QString startXvfb(QProcess &xvfb);
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestDisplayLoss::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

QString TestDisplayLoss::startXvfb(QProcess &xvfb)
{
    // Without -noreset the server resets whenever its last client leaves,
    // and closes a connection that comes meanwhile unanswered: on a busy
    // machine the program's connection right after its own display check
    // can come then, a failure that no refusal of the test made.
    xvfb.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-noreset") });
    if (!xvfb.waitForStarted() || !xvfb.waitForReadyRead(20000))
        return QString();
    return QLatin1Char(':') + QString::fromLatin1(xvfb.readLine().trimmed());
}

void TestDisplayLoss::displayGoesAway_data()
{
    QTest::addColumn<bool>("isLoggedIn");
    QTest::newRow("at the login window") << false;
    QTest::newRow("logged in, four windows playing") << true;
}

void TestDisplayLoss::displayGoesAway()
{
    QFETCH(bool, isLoggedIn);
    QProcess xvfb;
    const QString display = startXvfb(xvfb);
    QVERIFY2(!display.isEmpty(), "Xvfb did not start");
    ProgramSandbox box;
    ProgramSandbox::leaveCrashSignalsToProgram(box.environment());
    box.environment().insert("DISPLAY", display);
    box.environment().insert("QT_QPA_PLATFORM", "xcb");
    const QString record = box.root() + "/restart-record";
    box.environment().insert("CORVANE_RESTART_RECORD", record);
    const int livesBefore = m_platform->journalOf("KPT_LiveOpen").size();
    if (isLoggedIn) {
        QVERIFY(writeAutoLogin(box, m_platform->port(), "RestoreLayout=true\n"));
        // The live-view tab of the last exit, playing four channels.
        PreviewConfigParam preview;
        preview.id = "1";
        preview.layoutId = "-1";
        preview.layoutMode = "1";
        int window = 0;
        for (const char *uid : { "DEV00001_001", "DEV00002_001", "DEV00002_002", "DEV00004_001" }) {
            const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
            QVERIFY(channel);
            preview.channels.append({ channel->get_id(), ++window });
        }
        LastSaveConfigXml *store = LastSaveConfigXml::getInstance();
        store->setFilePath(box.configDir() + "/LastSaveConfig.xml");
        store->setUser(QStringLiteral("admin")); // the grid of the user who logs in
        store->createXML();
        store->addDataNode({ preview });
    }
    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());
    if (isLoggedIn) {
        QVERIFY2(PlatformHarness::waitFor(
                     [&] { return m_platform->journalOf("KPT_LiveOpen").size() >= livesBefore + 4; }, 90000),
            box.readStderr(run).constData());
    }

    xvfb.kill();
    QVERIFY(xvfb.waitForFinished(10000));
    QVERIFY2(box.waitForExit(run, 30000), box.readStderr(run).constData());
    const QByteArray log = box.readStderr(run);
    QVERIFY2(box.run(run).process->exitStatus() == QProcess::NormalExit, log.constData());
    QCOMPARE(box.run(run).exitCode, 1);
    QVERIFY2(log.contains("the X display is gone"), log.constData());
    QVERIFY2(!log.contains("Sanitizer"), log.constData());
    QCOMPARE(QDir(box.configDir()).entryList({ "*.dmp" }, QDir::Files), QStringList());
    QVERIFY(!QFile::exists(record));
}

void TestDisplayLoss::startWithoutDisplay()
{
    ProgramSandbox box;
    ProgramSandbox::leaveCrashSignalsToProgram(box.environment());
    box.environment().insert("DISPLAY", ":9876");
    box.environment().insert("QT_QPA_PLATFORM", "xcb");
    const int run = box.runToEnd(30000);
    QVERIFY(box.run(run).finished);
    QCOMPARE(box.run(run).exitCode, 1);
    const QByteArray log = box.readStderr(run);
    QVERIFY2(log.contains("Corvane cannot start: no X display at :9876"), log.constData());
    // It tried again before it gave up, and said so.
    QVERIFY2(log.contains("trying again for up to") && log.contains("; tried for 5 s"), log.constData());
    QCOMPARE(QDir(box.configDir()).entryList({ "*.dmp" }, QDir::Files), QStringList());
}

void TestDisplayLoss::restartWhileTheDisplayRefusesConnections_data()
{
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("report");
    // The copy's tries come 0.1, 0.2, 0.4 and 0.8 s apart: about a second
    // and a half of refusals.
    QTest::newRow("every new connection refused for a while") << 0 << 5 << "5 failed tries and 0 new starts";
    // The copy's check passes, Qt's own connection right after it fails.
    QTest::newRow("the program's own connection refused") << 1 << 1 << "1 failed tries and 1 new starts";
}

// The platform drops the session of a logged-in program (it restarts
// itself) while its X server refuses new connections: the copy tries
// again, says so in its log, logs in again, and is the only program.
void TestDisplayLoss::restartWhileTheDisplayRefusesConnections()
{
    QFETCH(int, passes);
    QFETCH(int, refusals);
    QFETCH(QString, report);
    QProcess xvfb;
    const QString display = startXvfb(xvfb);
    QVERIFY2(!display.isEmpty(), "Xvfb did not start");
    DisplayProxy proxy(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1));
    const QString proxied = proxy.start();
    QVERIFY2(!proxied.isEmpty(), "no free display port for the proxy");
    PlatformHarness platform; // a session of its own: the drop ends every admin session
    QVERIFY(platform.isRunning());
    ProgramSandbox box;
    ProgramSandbox::leaveCrashSignalsToProgram(box.environment());
    box.environment().insert("DISPLAY", proxied);
    box.environment().insert("QT_QPA_PLATFORM", "xcb");
    // Shared-memory pictures hand a descriptor over the X socket, which a
    // proxy does not pass on.
    box.environment().insert("QT_XCB_NO_MITSHM", "1");
    QVERIFY(writeAutoLogin(box, platform.port()));
    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());
    const QString logFile = box.configDir() + "/log/cu.log";
    // Logged in: the login record has arrived.
    QVERIFY2(PlatformHarness::waitFor([&] { return loginRecords(platform) == 1; }, 90000),
        (box.readStderr(run) + TestFiles::read(logFile).right(3000)).constData());

    proxy.refuse(passes, refusals);
    QVERIFY(platform.control({ "drop", "--user", "admin", "--type", "4" }));
    QVERIFY2(PlatformHarness::waitFor([&] { return box.waitForExit(run, 10); }, 60000),
        box.readStderr(run).constData());
    QVERIFY2(PlatformHarness::waitFor([&] { return loginRecords(platform) == 2; }, 120000),
        (box.readStderr(run) + TestFiles::read(logFile).right(3000)).constData());
    QCOMPARE(proxy.refusedCount(), refusals);

    const QList<qint64> copies = ProgramSandbox::processesRunning(box.programPath());
    QCOMPARE(copies.size(), 1);
    QVERIFY(copies[0] != box.pid(run));
    const QByteArray log = TestFiles::read(logFile);
    QCOMPARE(log.count(Startup::kReadyLine), 2);
    QVERIFY2(log.contains("did not answer at once") && log.contains(report.toUtf8()), startupLines(log).constData());
    QCOMPARE(::kill(pid_t(copies[0]), SIGTERM), 0);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return ProgramSandbox::processesRunning(box.programPath()).isEmpty(); }, 30000));
    xvfb.kill();
    QVERIFY(xvfb.waitForFinished(10000));
}

CORVANE_TEST_MAIN(TestDisplayLoss)
#include "tst_displayloss.moc"
