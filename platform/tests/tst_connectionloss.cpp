#include "CorvaneTestMain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The platform connection lost restarts the program; other reports on the
// login session are only logged.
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
    QTest::newRow("closed by the platform") << "4" << true;
    QTest::newRow("connection broken") << "5" << true;
    QTest::newRow("report only") << "3" << false;
}

void TestConnectionLoss::reportOnLoginSession()
{
    QFETCH(QString, type);
    QFETCH(bool, isRestarted);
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
}

CORVANE_TEST_GUILESS_MAIN(TestConnectionLoss)
#include "tst_connectionloss.moc"
