#include "SdkTestPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

// pemqview run as a person would, under Xvfb, against the demo platform.
class TestPemqview : public QObject
{
    Q_OBJECT

private slots:
    void liveWindowShowsARunningPicture();
};

// A live channel in the viewer's window, grabbed twice a second apart: the
// window holds the drawn picture, and the pictures differ because the time in
// them runs.
void TestPemqview::liveWindowShowsARunningPicture()
{
    SdkTestPlatform platform;
    QVERIFY(platform.isRunning());
    int handle = 0;
    QCOMPARE(platform.login("admin", "admin123", &handle), 0);
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID("DEV00002_001");
    OstrelGetMediaServerResponseMessage media;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, media), 0);

    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // the X and Qt libraries' own allocations
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    viewer.start(PEMQVIEW_PATH,
        { "--address", QString::fromStdString(media.server_ip), "--port", QString::number(media.server_port),
            "--user", QString::fromStdString(media.user_name), "--password",
            QString::fromStdString(media.password), "--channel", "DEV00002_001", "--stream", "2", "--grab",
            dir.filePath("first.png"), "--grab", dir.filePath("second.png"), "--after-ms", "1000" });
    QVERIFY(viewer.waitForFinished(90000));
    QCOMPARE(viewer.exitCode(), 0);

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

QTEST_MAIN(TestPemqview)
#include "tst_pemqview.moc"
