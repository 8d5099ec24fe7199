// The local upgrade account of the first analysis server: its endpoint file,
// its login (the file's token, from this machine only) and the few requests
// it may send.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

// Each test starts its own DemoPlatform on a temporary folder, reads the JSON file the platform
// writes at upgradeEndpoint, and then talks to it through the SDK as a real client would.
// endpoint() turns that file into address, port and token, and login() spends them as the user
// "upgrade". The SDK is initialised once for all tests; everything else, platform and token
// included, belongs to one test. Refusals are checked by their exact code where the reason
// matters, and by sign alone where any failure will do.
class TestFaceUpgradeAccount : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void endpointFileIsOwnerOnlyAndGoesWithThePlatform();
    void accountReachesOnlyItsRequests();
    void wrongTokenIsRefused();
    void refusedFromAnotherMachine();

private:
    QJsonObject endpoint(const QString &path) const;
    // Gives the session handle, above 0, or else the SDK's error code, which the tests expect
    // below 0. One number therefore serves both checks: "> 0" for a login and "== -7002" for a
    // refusal.
    int login(const QString &address, int port, const QByteArray &token) const;
};

void TestFaceUpgradeAccount::initTestCase()
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
}

QJsonObject TestFaceUpgradeAccount::endpoint(const QString &path) const
{
    QFile file(path);
    // A file that cannot be opened and one that is not JSON both give an empty object, so port
    // reads as 0 and token as empty text, and the caller's checks fail instead of crashing.
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

int TestFaceUpgradeAccount::login(const QString &address, int port, const QByteArray &token) const
{
    int handle = 0;
    // The temporary from toUtf8() lives until the end of this statement, so its pointer is good
    // for the call but must not be kept after it.
    const int code = KPT_Login(address.toUtf8().constData(), port, "upgrade", token.constData(), &handle, nullptr, nullptr);
    return code == 0 ? handle : code;
}

void TestFaceUpgradeAccount::endpointFileIsOwnerOnlyAndGoesWithThePlatform()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runtime/corvane-platform/yxa-upgrade.json"));
    // The folder is made before the start, so that the platform meets an existing one with wrong
    // permissions and has to tighten it, not just create its own.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Too open at first.
    QVERIFY(QFile::setPermissions(QFileInfo(path).absolutePath(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    DemoPlatform platform;
    PlatformOptions options;
    options.dataDir = dir.filePath(QStringLiteral("platform"));
    options.upgradeEndpoint = path;
    QVERIFY(platform.start(options));
    // Qt keeps permissions as hex digits: owner, user, group, other. The mask 0x0777 drops the
    // owner digit, so the file must read 0x0600.
    QCOMPARE(QFileInfo(path).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    // The folder was set to 0x0705 above and must now read 0x0700.
    QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x0777,
        QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    const QJsonObject entry = endpoint(path);
    QCOMPARE(entry.value("address").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(entry.value("port").toInt(), platform.topology().analysisPorts.first());
    // The token is base64 text of 32 bytes. Only the check decodes it; a login sends the text as
    // it stands in the file.
    QCOMPARE(QByteArray::fromBase64(entry.value("token").toString().toLatin1()).size(), 32);
    // Stopped by hand, while the temporary folder still exists: once QTemporaryDir has removed
    // everything, a missing file would prove nothing.
    platform.stop();
    QVERIFY(!QFile::exists(path));
}

void TestFaceUpgradeAccount::accountReachesOnlyItsRequests()
{
    QTemporaryDir dir;
    DemoPlatform platform;
    PlatformOptions options;
    options.dataDir = dir.filePath(QStringLiteral("platform"));
    options.upgradeEndpoint = dir.filePath(QStringLiteral("yxa-upgrade.json"));
    QVERIFY(platform.start(options));
    const QJsonObject entry = endpoint(options.upgradeEndpoint);
    const QByteArray token = entry.value("token").toString().toUtf8();
    const int port = entry.value("port").toInt();
    // Not on the platform's port, nor on another analysis server's.
    QVERIFY(login(QStringLiteral("127.0.0.1"), platform.port(), token) < 0);
    // The token's own port is left out here, since the login that must succeed there follows
    // below.
    for (int other : platform.topology().analysisPorts)
        if (other != port)
            QVERIFY(login(QStringLiteral("127.0.0.1"), other, token) < 0);
    // Comes after the refused logins, so it also shows that those did not use up the token.
    const int handle = login(QStringLiteral("127.0.0.1"), port, token);
    QVERIFY(handle > 0);

    OstrelGetFaceUpgradeStateRequestMessage state;
    OstrelGetFaceUpgradeStateResponseMessage answer;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, state, answer), 0);
    QCOMPARE(QString::fromStdString(answer.installed_version), QStringLiteral("1.0"));
    QCOMPARE(QString::fromStdString(answer.available_version), QStringLiteral("1.1"));
    QCOMPARE(QString::fromStdString(answer.package_name), QStringLiteral("upgrade/face-model-1.1.pkg"));
    // A SHA-256 is 32 bytes, 64 characters in hex. Just the length is checked, not the digest.
    QCOMPARE(answer.package_sha256.size(), size_t(64));

    OstrelGetYXARequestMessage other;
    OstrelResponseMessage refused;
    // -6047 is the code for what this account may not do; the file transfers below and the login
    // from a foreign address expect the same one.
    QCOMPARE(KPT_SendReqAndRecvResp(handle, other, refused), -6047);
    OstrelGetPersonGroupRequestMessage groups;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, groups, refused), -6047);

    // Its packages only, and only to read.
    QTemporaryDir local;
    long transfer = 0;
    long long size = 0;
    QCOMPARE(KPT_downloadFileOpen(handle, local.filePath("p").toUtf8().constData(), "faces/alice.jpg", nullptr,
                 nullptr, &transfer, &size),
        -6047);
    // The local file has to exist and be readable, or the upload could fail for want of it. The
    // remote name lies in the package folder on purpose: even there, writing is refused.
    QFile upload(local.filePath("u"));
    QVERIFY(upload.open(QIODevice::WriteOnly));
    upload.write("x");
    upload.close();
    QCOMPARE(KPT_uploadFileOpen(handle, upload.fileName().toUtf8().constData(), "upgrade/face-model-9.pkg", nullptr,
                 nullptr, &transfer),
        -6047);
    KPT_Logout("upgrade", handle);
}

void TestFaceUpgradeAccount::wrongTokenIsRefused()
{
    QTemporaryDir dir;
    DemoPlatform platform;
    PlatformOptions options;
    options.dataDir = dir.filePath(QStringLiteral("platform"));
    options.upgradeEndpoint = dir.filePath(QStringLiteral("yxa-upgrade.json"));
    QVERIFY(platform.start(options));
    const int port = endpoint(options.upgradeEndpoint).value("port").toInt();
    // A wrong token has a code of its own, apart from the -6047 of a right token used where it may
    // not be.
    QCOMPARE(login(QStringLiteral("127.0.0.1"), port, QByteArray("not-the-token")), -7002);
    const QJsonObject entry = endpoint(options.upgradeEndpoint);
    QFile journal(dir.filePath(QStringLiteral("platform/journal.jsonl")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    // The platform is still running, so the refused login must already be in the journal when
    // KPT_Login returns.
    const QByteArray lines = journal.readAll();
    QVERIFY(lines.contains("\"password\":\"***\""));
    QVERIFY(!lines.contains(entry.value("token").toString().toUtf8()));
}

void TestFaceUpgradeAccount::refusedFromAnotherMachine()
{
    QString address;
    // Any IPv4 address but loopback will do; with several, the last one found is used.
    for (const QHostAddress &candidate : QNetworkInterface::allAddresses())
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol && !candidate.isLoopback())
            address = candidate.toString();
    if (address.isEmpty())
        QSKIP("this machine has no address but loopback");
    QTemporaryDir dir;
    DemoPlatform platform;
    PlatformOptions options;
    options.dataDir = dir.filePath(QStringLiteral("platform"));
    options.upgradeEndpoint = dir.filePath(QStringLiteral("yxa-upgrade.json"));
    // Listening on all interfaces lets the connection to the outer address come through. On
    // loopback alone it would fail before the platform could judge the caller.
    options.listenAddress = QStringLiteral("0.0.0.0");
    QVERIFY(platform.start(options));
    const QJsonObject entry = endpoint(options.upgradeEndpoint);
    const QByteArray token = entry.value("token").toString().toUtf8();
    // A connection to the machine's own outer address also comes from that address, so it stands
    // for another machine. The token is the right one, which leaves the address as the reason for
    // the refusal.
    QCOMPARE(login(address, entry.value("port").toInt(), token), -6047);
    // The same token and port over loopback succeed, which rules out every other cause.
    const int handle = login(QStringLiteral("127.0.0.1"), entry.value("port").toInt(), token);
    QVERIFY(handle > 0);
    KPT_Logout("upgrade", handle);
}

CORVANE_TEST_GUILESS_MAIN(TestFaceUpgradeAccount)
#include "tst_faceupgradeaccount.moc"
