#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A play URL the client makes plays in the stream viewer (pemqview, run as a
// person would, under Xvfb): the URL's grant opens its channel for the user
// who holds it, and no URL is made for a channel or kind of stream he does
// not hold.
class TestPlayUrlViewer : public QObject
{
    Q_OBJECT

private slots:
    void heldChannelPlaysThroughTheUrl();
};

void TestPlayUrlViewer::heldChannelPlaysThroughTheUrl()
{
    PlatformHarness platform;
    KptClient *client = KptClient::getInstance();
    QVERIFY(client->login("localhost", platform.port(), "operator", "operator123"));
    const OstrelChannel *held = client->getChannelByUid("DEV00002_001");
    QVERIFY(held);
    // The operator may watch DEV00001_001 live but holds no record right on it.
    const OstrelChannel *liveOnly = client->getChannelByUid("DEV00001_001");
    QVERIFY(liveOnly);
    QCOMPARE(client->getPlayUrl(liveOnly->get_id(), 1, "2026-12-13 08:00:00", "2026-12-13 09:00:00", "", 1),
        QString());
    const QString url = client->getPlayUrl(held->get_id(), 2, "", "", "", 0);
    QVERIFY(url.startsWith("kpt://"));

    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // the X and Qt libraries' own allocations
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    viewer.start(PEMQVIEW_PATH, { "--url", url, "--grab", dir.filePath("shown.png"), "--after-ms", "500" });
    QVERIFY(viewer.waitForFinished(90000));
    QCOMPARE(viewer.exitCode(), 0);
    const QImage shown(dir.filePath("shown.png"));
    QCOMPARE(shown.size(), QSize(640, 360));
    const QJsonArray opens = platform.journalOf("KPT_LiveOpen");
    QCOMPARE(opens.size(), 1);
    const QJsonObject fields = opens.first().toObject().value("fields").toObject();
    QCOMPARE(fields.value("channel").toString(), QStringLiteral("DEV00002_001"));
    QCOMPARE(fields.value("code").toInt(), 0);
    QCOMPARE(fields.value("user").toString(), QStringLiteral("operator"));
}

CORVANE_TEST_MAIN(TestPlayUrlViewer)
#include "tst_playurlviewer.moc"
