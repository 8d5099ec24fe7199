// The second program of a test: a copy of the test's executable that logs
// in through the client as the program does and answers the test's
// questions.
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "SecondProgram.h"

#include <QApplication>

// Tests the helper itself, with a good login and with a refused one.
class TestSecondProgram : public QObject
{
    Q_OBJECT

private slots:
    void holdsTheDevicesOfItsUser();
    void saysWhyItsLoginFailed();
};

void TestSecondProgram::holdsTheDevicesOfItsUser()
{
    PlatformHarness platform;
    QVERIFY(platform.login(QStringLiteral("operator"), QStringLiteral("operator123")));
    QStringList ids;
    for (const OstrelDevice &device : KptClient::getInstance()->getCurUserDevices())
        ids << QString::number(device.get_id());
    // Sorted as numbers, since as text "10" would come before "9". The ids are compared below as
    // one joined string, so their order counts.
    std::sort(ids.begin(), ids.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    // Without this, two empty lists would compare equal and prove nothing.
    QVERIFY(!ids.isEmpty());

    SecondProgram second(platform.port(), QStringLiteral("operator"), QStringLiteral("operator123"));
    QVERIFY2(second.start(), qPrintable(second.loginError() + QString::fromUtf8(second.errorOutput())));
    QCOMPARE(second.ask(QStringLiteral("devices")), ids.join(QLatin1Char(' ')));
    QCOMPARE(second.ask(QStringLiteral("ping")), QStringLiteral("pong"));
    // The peer sends this report before it returns "pong", so the report may already have arrived
    // when the wait begins.
    QVERIFY(second.waitForReport(QStringLiteral("pinged")));
    QVERIFY(second.quit());
}

void TestSecondProgram::saysWhyItsLoginFailed()
{
    PlatformHarness platform;
    SecondProgram second(platform.port(), QStringLiteral("operator"), QStringLiteral("wrong"));
    // The peer's login is part of start(), so a wrong password makes start() itself fail and
    // leaves the reason in loginError().
    QVERIFY(!second.start());
    QVERIFY(!second.loginError().isEmpty());
}

namespace {

int secondProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Only "ping" is supplied here; "devices", which the first test also asks, is answered by
    // serve() itself.
    return SecondProgram::serve({ { QStringLiteral("ping"), [](const QStringList &) {
                                       SecondProgram::report(QStringLiteral("pinged"));
                                       return QStringLiteral("pong");
                                   } } });
}

} // namespace

CORVANE_TEST_PEER_MAIN(secondProgram)
CORVANE_TEST_MAIN(TestSecondProgram)
#include "tst_secondprogram.moc"
