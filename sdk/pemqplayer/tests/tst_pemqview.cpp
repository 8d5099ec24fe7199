#include "CorvaneTestMain.h"
#include "SdkTestPlatform.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// pemqview run as a person would, under Xvfb, against the demo platform.
class TestPemqview : public QObject
{
    Q_OBJECT

private slots:
    void liveWindowShowsARunningPicture();
    void channelNotHeldIsRefused();
};

// A live channel in the viewer's window, grabbed twice a second apart: the
// window holds the drawn picture, and the pictures differ because the time in
// them runs. The viewer logs in as a user who holds the channel and asks the
// platform for the stream's grant; the media server's own login is not
// needed, nor known, here.
void TestPemqview::liveWindowShowsARunningPicture()
{
    SdkTestPlatform platform;
    QVERIFY(platform.isRunning());

    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // the X and Qt libraries' own allocations
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    viewer.start(PEMQVIEW_PATH,
        { "--address", "127.0.0.1", "--port", QString::number(platform.port()), "--user", "operator",
            "--password", "operator123", "--channel", "DEV00002_001", "--stream", "2", "--grab",
            dir.filePath("first.png"), "--grab", dir.filePath("second.png"), "--after-ms", "1000" });
    QVERIFY(viewer.waitForFinished(90000));
    QCOMPARE(viewer.exitCode(), 0);
    QCOMPARE(
        platform.journalOf("OstrelGetMediaServerRequestMessage").last().toObject().value("user").toString(),
        QStringLiteral("operator"));

    const QImage first(dir.filePath("first.png"));
    const QImage second(dir.filePath("second.png"));
    QCOMPARE(first.size(), QSize(640, 360));
    QCOMPARE(second.size(), QSize(640, 360));
    QSet<QRgb> colours;
    for (int y = 0; y < first.height(); y += 4) {
        for (int x = 0; x < first.width(); x += 4)
            colours.insert(first.pixel(x, y));
    }
    QVERIFY2(colours.size() > 8, "the window holds no drawn picture");
    QVERIFY(first != second);
}

// A user who does not hold the channel gets no stream: the viewer says so.
void TestPemqview::channelNotHeldIsRefused()
{
    SdkTestPlatform platform;
    QVERIFY(platform.isRunning());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.start(PEMQVIEW_PATH,
        { "--port", QString::number(platform.port()), "--user", "guest", "--password", "guest123",
            "--channel", "DEV00002_001" });
    QVERIFY(viewer.waitForFinished(60000));
    QCOMPARE(viewer.exitCode(), 1);
    QVERIFY(viewer.readAllStandardError().contains("-6047"));
    QVERIFY(platform.journalOf("KPT_LiveOpen").isEmpty());
}

CORVANE_TEST_MAIN(TestPemqview)
#include "tst_pemqview.moc"
