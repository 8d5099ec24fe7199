#include "CorvaneTestMain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The platform connection lost restarts the program; other reports on the
// login session are only logged. A session the platform closed after a
// forced logout hands the logout's reason to the restarted program.
class TestConnectionLoss : public QObject
{
    Q_OBJECT

private slots:
    void reportOnLoginSession_data();
    void reportOnLoginSession();
};

void TestConnectionLoss::reportOnLoginSession_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("isRestarted");
    QTest::addColumn<QByteArray>("handedOn"); // the restart record's line after the folder
    QTest::newRow("closed by the platform") << "4" << true << QByteArray();
    QTest::newRow("connection broken") << "5" << true << QByteArray();
    QTest::newRow("report only") << "3" << false << QByteArray();
    QTest::newRow("user locked: logged out") << "locked" << true << QByteArray("CORVANE_LOGOUT_REASON=-6201");
}

void TestConnectionLoss::reportOnLoginSession()
{
    QFETCH(QString, type);
    QFETCH(bool, isRestarted);
    QFETCH(QByteArray, handedOn);
    QTemporaryDir dir;
    const QString record = dir.filePath("restart");
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVANE_RESTART_RECORD", record);
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(CONNECTION_PROBE_PATH), { type });
    QVERIFY(probe.waitForFinished(100000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), isRestarted ? 0 : 7);
    QCOMPARE(QFile::exists(record), isRestarted);
    if (!isRestarted)
        return;
    QFile written(record);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().split('\n').value(2), handedOn);
}

CORVANE_TEST_GUILESS_MAIN(TestConnectionLoss)
#include "tst_connectionloss.moc"
