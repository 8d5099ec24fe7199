#include "AutoLogin.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "LastSaveConfigXml.h"
#include "PlatformHarness.h"
#include "ProgramSandbox.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <memory>

// The program on an X display of its own that goes away under it, as when
// an X session ends: it ends at once with exit code 1 and says why, writes
// no crash dump and starts no copy, at the login window as well as logged
// in with live video playing. A start without a display says so instead
// of aborting.
class TestDisplayLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displayGoesAway_data();
    void displayGoesAway();
    void startWithoutDisplay();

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
    xvfb.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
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
    QCOMPARE(QDir(box.configDir()).entryList({ "*.dmp" }, QDir::Files), QStringList());
}

CORVANE_TEST_MAIN(TestDisplayLoss)
#include "tst_displayloss.moc"
