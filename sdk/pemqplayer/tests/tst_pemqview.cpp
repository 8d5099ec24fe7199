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

// Two viewers of one live channel, grabbed a second apart: both windows hold
// the drawn picture, and the pictures differ because the time in them runs.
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
    const QStringList stream = { "--address", QString::fromStdString(media.server_ip), "--port",
        QString::number(media.server_port), "--user", QString::fromStdString(media.user_name), "--password",
        QString::fromStdString(media.password), "--channel", "DEV00002_001", "--stream", "2" };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // the X and Qt libraries' own allocations
    QProcess viewers[2];
    for (int i = 0; i < 2; ++i) {
        viewers[i].setProcessEnvironment(environment);
        viewers[i].setProcessChannelMode(QProcess::ForwardedChannels);
        viewers[i].start(PEMQVIEW_PATH,
            stream
                + QStringList { "--grab", dir.filePath(QString("grab%1.png").arg(i)), "--after-ms",
                    QString::number(4000 + 1000 * i) });
    }
    for (QProcess &viewer : viewers) {
        QVERIFY(viewer.waitForFinished(60000));
        QCOMPARE(viewer.exitCode(), 0);
    }

    const QImage first(dir.filePath("grab0.png"));
    const QImage second(dir.filePath("grab1.png"));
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
