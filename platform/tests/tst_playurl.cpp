/*
 * Checks PlayUrl alone first: a URL is built and parsed back, bad URLs are refused, and the
 * password is masked. The last test then logs in to a PlatformHarness and has KptClient build URLs
 * from the media-server answer. That test depends on its order, because a scripted answer is set,
 * counted and cleared before the platform's own answers are compared. Data rows feed the first
 * tests, and a string map carries each parsed result.
 */
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlayUrl.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QtTest>

// Play URLs: built from the platform's media-server answer, parsed back,
// and masked for the log.
class TestPlayUrl : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void urlWithoutPort();
    void maskedForTheLog();
    void builtFromTheMediaServer();
};

void TestPlayUrl::roundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("startTime");
    QTest::newRow("plain") << "p"
                           << "DEV00001_001" << QString();
    // Each value holds characters that mean something in a URL. Unescaped, the & in the password
    // would end its value early and the # would begin a fragment, so the round trip passes only if
    // build escapes them and parse restores them.
    QTest::newRow("query characters") << "a&b=c#d%e+f"
                                      << "U&1=#_001"
                                      << "2026-12-13 08:00:00";
    QTest::newRow("non-ASCII") << QString::fromUtf8("pässwörd") << "X_002"
                               << "";
}

void TestPlayUrl::roundTrip()
{
    QFETCH(QString, password);
    QFETCH(QString, uid);
    QFETCH(QString, startTime);
    PlayUrl::Parts parts;
    parts.host = "10.1.2.3";
    parts.port = 554;
    parts.userName = "media";
    parts.password = password;
    parts.channelUid = uid;
    parts.streamId = 2;
    parts.startTime = startTime;
    parts.type = 1;
    // The map starts with an entry of the caller's own, to show that parse adds to the map and
    // does not clear it.
    QMap<QString, QString> fields { { "other", "kept" } };
    QVERIFY(PlayUrl::parse(PlayUrl::build(parts), fields));
    QCOMPARE(fields.value("scheme"), QStringLiteral("kpt"));
    QCOMPARE(fields.value("serverIp"), QStringLiteral("10.1.2.3"));
    QCOMPARE(fields.value("serverPort"), QStringLiteral("554"));
    QCOMPARE(fields.value("password"), password);
    QCOMPARE(fields.value("channelUid"), uid);
    QCOMPARE(fields.value("startTime"), startTime);
    QCOMPARE(fields.value("streamId"), QStringLiteral("2"));
    QCOMPARE(fields.value("type"), QStringLiteral("1"));
    // Only the key is checked here, as no channel name was put into the parts.
    QVERIFY(fields.contains("channelName"));
    QCOMPARE(fields.value("other"), QStringLiteral("kept"));
}

// The second column is the number of entries parse leaves in an empty map when it refuses. A wrong
// or absent scheme leaves 0, while a URL refused for its query leaves 3, so a filled map is no
// sign of success; only the return value is.
void TestPlayUrl::refused_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("entries");
    QTest::newRow("rtsp") << "rtsp://10.0.0.1:554/?username=u&password=p&channelUid=c&streamId=1" << 0;
    QTest::newRow("no scheme") << "10.0.0.1:554/?username=u" << 0;
    QTest::newRow("no query") << "kpt://10.0.0.1:554/" << 3;
    // The user name here is good, yet the count stays at 3 as with no query at all: no query field
    // is stored when a required one is empty.
    QTest::newRow("empty password") << "kpt://10.0.0.1:554/?username=u&password=&channelUid=c&streamId=1"
                                    << 3;
}

void TestPlayUrl::refused()
{
    QFETCH(QString, url);
    QFETCH(int, entries);
    QMap<QString, QString> fields;
    QVERIFY(!PlayUrl::parse(url, fields));
    QCOMPARE(fields.size(), entries);
}

void TestPlayUrl::urlWithoutPort()
{
    QMap<QString, QString> fields;
    QVERIFY(PlayUrl::parse("kpt://media.local/?username=u&password=p&channelUid=c&streamId=1", fields));
    // A missing port is no error. It arrives as the text "-1", the number QUrl::port() gives when
    // a URL has none.
    QCOMPARE(fields.value("serverPort"), QStringLiteral("-1"));
    // The type is optional too: parse accepts a URL without it, and the lookup gives an empty
    // string.
    QCOMPARE(fields.value("type"), QString());
}

void TestPlayUrl::maskedForTheLog()
{
    // The password is "s&cret" with its & escaped as %26. Masking has to run on the escaped text
    // up to the real separator; decoded first, the value would seem to end at "s" and "cret" would
    // reach the log.
    const QString url = "kpt://h:1/?username=u&password=s%26cret&channelUid=c&streamId=1";
    const QString masked = PlayUrl::maskPassword(url);
    QVERIFY(!masked.contains("cret"));
    QVERIFY(masked.contains("password=***&channelUid=c"));
}

void TestPlayUrl::builtFromTheMediaServer()
{
    PlatformHarness platform;
    KptClient *client = KptClient::getInstance();
    QVERIFY(client->login(
        "localhost", platform.port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword));
    // Scripts the answer so that the whole URL can be compared as text.
    QVERIFY(platform.control({ "answer", "--class", "OstrelGetMediaServerRequestMessage", "--with",
        R"({"server_ip": "127.0.0.1", "server_port": 554, "user_name": "u", "password": "p"})", "--times",
        "9" }));
    const OstrelChannel *channel = client->getChannelByUid("DEV00002_001");
    QVERIFY(channel);
    const QString url = client->getPlayUrl(channel->get_id(), 1, "", "", "", 0);
    // The host is the "localhost" of the login, although the answer names 127.0.0.1. Empty times
    // still appear as keys with no value.
    QCOMPARE(url,
        QStringLiteral("kpt://localhost:554/?username=u&password=p&channelUid=DEV00002_001&streamId=1"
                       "&startTime=&endTime=&playRecTime=&type=0"));
    QMap<QString, QString> fields;
    QVERIFY(client->parsePlayUrl(url, fields));
    QCOMPARE(fields.value("serverPort"), QStringLiteral("554"));
    QCOMPARE(fields.value("type"), QStringLiteral("0"));

    const int requests = platform.journalOf("OstrelGetMediaServerRequestMessage").size();
    // Starts at 1, a value not expected below, so the check of -7014 proves that the call wrote
    // it.
    int result = 1;
    QCOMPARE(client->getPlayUrl(424242, 1, "", "", "", 0, &result), QString());
    // The journal has not grown, so an unknown channel id is refused in the client before a
    // request goes out.
    QCOMPARE(platform.journalOf("OstrelGetMediaServerRequestMessage").size(), requests);
    QCOMPARE(result, -7014);

    // The platform itself answers with a grant of this login for the channel
    // and the kind of stream (live, or record for playback and download),
    // not with a password of the media server.
    QVERIFY(platform.control({ "answer", "--class", "OstrelGetMediaServerRequestMessage", "--clear" }));
    // Each request's code comes with its own answer, a refusal's too.
    QVERIFY(platform.control(
        { "answer", "--class", "OstrelGetMediaServerRequestMessage", "--code", "-6047", "--times", "1" }));
    QCOMPARE(client->getPlayUrl(channel->get_id(), 1, "", "", "", 2, &result), QString());
    QCOMPARE(result, -6047);
    // The scripted refusal was good for one request, so this call succeeds and has to replace
    // -6047 with 0.
    const QString fixtureUrl = client->getPlayUrl(channel->get_id(), 0, "", "", "", 0, &result);
    QCOMPARE(result, 0);
    // The map still holds the first URL's values, so parse must overwrite "u" with "admin" for the
    // next check to pass.
    QVERIFY(client->parsePlayUrl(fixtureUrl, fields));
    QCOMPARE(fields.value("username"), QStringLiteral("admin"));
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID("DEV00002_001");
    OstrelGetMediaServerResponseMessage live;
    // Sends the same request directly. Its password equals the one in the URL, so a repeated live
    // request for this login and channel yields the same grant.
    QCOMPARE(KPT_SendReqAndRecvResp(client->m_nLoginHandle, request, live), 0);
    QCOMPARE(fields.value("password"), QString::fromStdString(live.password));
    const QString recordUrl
        = client->getPlayUrl(channel->get_id(), 1, "2026-12-13 08:00:00", "2026-12-13 09:00:00", "", 1);
    QMap<QString, QString> recordFields;
    QVERIFY(client->parsePlayUrl(recordUrl, recordFields));
    // Same channel and login, but a record grant differs from the live one.
    QVERIFY(recordFields.value("password") != fields.value("password"));
    // A download is the same record stream under a grant of its own.
    const QString downloadUrl
        = client->getPlayUrl(channel->get_id(), 1, "2026-12-13 08:00:00", "2026-12-13 09:00:00", "", 2);
    QMap<QString, QString> downloadFields;
    QVERIFY(client->parsePlayUrl(downloadUrl, downloadFields));
    QVERIFY(!downloadFields.value("password").isEmpty());
    // The passwords are taken out and the type is made equal, so the comparison covers what is
    // left: address, user, channel, stream and times must be the same for download and playback.
    downloadFields.remove("password");
    recordFields.remove("password");
    QCOMPARE(downloadFields.value("type"), QStringLiteral("2"));
    downloadFields["type"] = recordFields.value("type");
    QCOMPARE(downloadFields, recordFields);
}

CORVANE_TEST_MAIN(TestPlayUrl)
#include "tst_playurl.moc"
