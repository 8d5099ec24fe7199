/*
 * Tests the platform's SQLite store, seeded from the JSON fixture: user and server logins, menus
 * and channel privileges, device paging, online states and the password hash. initTestCase opens
 * one store on the connection "store-test", which later methods share, some of them querying its
 * tables directly by that name. Qt Test runs the slots in the order they are declared, and some
 * change the shared data: the exact device count in restrictedRoleSeesSomeChannelsOnly holds only
 * before addDevicesGivesTheRoleEveryPrivilege adds 250 more. The tests of refused input open
 * stores of their own under other connection names.
 */
#include "CorvaneTestMain.h"
#include "PasswordHash.h"
#include "PlatformStore.h"

#include <openssl/evp.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

namespace {

// Reads the fixture from the source tree, whose path is fixed at build time, so the tests do not
// depend on the working directory.
QByteArray defaultFixture()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestPlatformStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void authenticate_data();
    void authenticate();
    void userRecordCarriesMenusAndTheirChannelPrivileges();
    void passwordsAreStoredHashed();
    void serverLogins_data();
    void serverLogins();
    void pagesCoverEveryDeviceOnce();
    void restrictedRoleSeesSomeChannelsOnly();
    void addDevicesGivesTheRoleEveryPrivilege();
    void singleChannelDeviceSharesItsState();
    void fixtureNamesSomeChannels();
    void otherSchemaVersionIsRefused();
    void malformedFixtureIsRefused();
    void passwordHashMatchesLibcrypto_data();
    void passwordHashMatchesLibcrypto();

private:
    // Declared before m_store and so destroyed after it: the store goes before the folder that
    // holds its database.
    QTemporaryDir m_dir;
    std::unique_ptr<PlatformStore> m_store;
};

void TestPlatformStore::initTestCase()
{
    QElapsedTimer timer;
    timer.start();
    m_store = std::make_unique<PlatformStore>(QStringLiteral("store-test"));
    QString why;
    QVERIFY2(m_store->open(m_dir.filePath(QStringLiteral("p.db")), defaultFixture(), &why), qPrintable(why));
    qInfo() << "seeded in" << timer.elapsed() << "ms";
    QCOMPARE(m_store->schemaVersion(), PlatformStore::kSchemaVersion);
}

void TestPlatformStore::authenticate_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
    QTest::newRow("admin") << "admin" << QByteArray("admin123") << 0;
    QTest::newRow("wrong password") << "admin" << QByteArray("admin124") << -7002;
    QTest::newRow("unknown user") << "nobody" << QByteArray("admin123") << -7001;
    QTest::newRow("locked") << "locked" << QByteArray("locked123") << -7006;
    // The password is checked before the lock. A wrong one gives -7002 even for a locked user, so
    // the lock shows only to a caller who has the right password.
    QTest::newRow("locked, wrong password") << "locked" << QByteArray("x") << -7002;
    // Pasted into SQL text, this name would close the string and comment out the rest, matching
    // admin. The code for an unknown user shows it is looked up as a plain name.
    QTest::newRow("quote in name") << "admin' --" << QByteArray("admin123") << -7001;
}

void TestPlatformStore::authenticate()
{
    QFETCH(QString, user);
    QFETCH(QByteArray, password);
    QFETCH(int, code);
    int userId = 0;
    QCOMPARE(m_store->authenticate(user, password, &userId), code);
    if (code == 0)
        QVERIFY(userId > 0);
}

void TestPlatformStore::userRecordCarriesMenusAndTheirChannelPrivileges()
{
    UserRow admin;
    QVERIFY(m_store->user(1, admin));
    // The 25 function pages and 4 sub-menus.
    QCOMPARE(admin.menus.size(), 29);
    QCOMPARE(admin.channelPrivilegesByMenu.value(1).size(), 3);
    UserRow op;
    QVERIFY(m_store->user(m_store->userIdByName(QStringLiteral("operator")), op));
    QVector<int> ids;
    for (const MenuPrivilegeRow &m : op.menus)
        ids.append(m.id);
    // The vector is compared as returned, so the order of the menus counts as well as which ones
    // there are.
    QCOMPARE(ids, QVector<int>({ 1, 2, 8 }));
    QVERIFY(op.roleId != 1);
    // Menu 10 is not among the operator's 1, 2 and 8, while the administrator, user 1, holds it.
    QVERIFY(!m_store->userHasMenu(op.id, 10));
    QVERIFY(m_store->userHasMenu(1, 10));
}

void TestPlatformStore::passwordsAreStoredHashed()
{
    // Fetches the connection the store opened under this name, so the query sees the store's own
    // database without opening the file a second time.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("store-test")));
    QVERIFY(q.exec(QStringLiteral("SELECT password_hash, salt, name FROM users")));
    int seriesUsers = 0;
    while (q.next()) {
        // The fixture's series of visitors has no password at all: nothing
        // matches an empty salt and hash.
        if (q.value(2).toString().startsWith(QLatin1String("visitor"))) {
            QVERIFY(q.value(0).toByteArray().isEmpty() && q.value(1).toByteArray().isEmpty());
            ++seriesUsers;
            continue;
        }
        // Raw bytes, not hex: 32 is the length of a SHA-256 result, and the salt takes 16.
        QCOMPARE(q.value(0).toByteArray().size(), 32);
        QCOMPARE(q.value(1).toByteArray().size(), 16);
        QVERIFY(!q.value(0).toByteArray().contains("123"));
    }
    // Shows that the branch for users without a password was really taken, once for each of the 17
    // visitors.
    QCOMPARE(seriesUsers, 17);
    int userId = 0;
    // The user exists, so the code is -7002 and not -7001. An empty password must not match the
    // empty stored hash.
    QCOMPARE(m_store->authenticate(QStringLiteral("visitor01"), QByteArray(), &userId), -7002);
    QCOMPARE(m_store->authenticate(QStringLiteral("visitor01"), QByteArrayLiteral("visitor01"), &userId), -7002);
}

void TestPlatformStore::serverLogins_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
    QTest::newRow("media server") << "media"
                                  << "media" << QByteArray("me&dia=42") << 0;
    QTest::newRow("media, wrong password") << "media"
                                           << "media" << QByteArray("me&dia=43") << -7002;
    QTest::newRow("media, unknown user") << "media"
                                         << "yxa" << QByteArray("me&dia=42") << -7001;
    QTest::newRow("analysis server") << "YXA-0002"
                                     << "yxa" << QByteArray("yxa&Pass=2") << 0;
    QTest::newRow("another server's password") << "YXA-0002"
                                               << "yxa" << QByteArray("yxa&Pass=1") << -7002;
    // The empty password is a marker: serverLogins puts the stored hash in its place, to show that
    // knowing the hash is not enough to log in.
    QTest::newRow("hash as password") << "media"
                                      << "media" << QByteArray() << -7002;
}

// Server logins compare against hashes: no clear server password is kept,
// and a store opened again (seeded before) keeps none either.
void TestPlatformStore::serverLogins()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QByteArray, password);
    QFETCH(int, code);
    if (password.isEmpty()) {
        const QJsonObject entry
            = m_store->document(QStringLiteral("mediaServers")).toArray().first().toObject();
        // Taken from the first media server's entry. The check after it makes sure the row really
        // tries a hash and not an empty password.
        password = entry.value(QLatin1String("hash")).toString().toLatin1();
        QVERIFY(!password.isEmpty());
        QVERIFY(!entry.contains(QLatin1String("password")));
    }
    QCOMPARE(m_store->authenticateServer(server, user, password), code);
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("store-test")));
    // Searches the body of each stored document for pieces of the clear server passwords, so a
    // copy kept under some other key would be found too.
    QVERIFY(q.exec(QStringLiteral("SELECT body FROM documents")));
    while (q.next())
        QVERIFY(!q.value(0).toString().contains(QLatin1String("&Pass="))
            && !q.value(0).toString().contains(QLatin1String("me&dia")));
}

void TestPlatformStore::pagesCoverEveryDeviceOnce()
{
    const DevicePage first = m_store->userDevicePage(1, 1, 5);
    QVERIFY(first.totalCount >= 16);
    // The page count is rounded up: 16 devices at 5 a page give (16 + 4) / 5 = 4 pages, the last
    // with a single device.
    QCOMPARE(first.pageCount, (first.totalCount + 4) / 5);
    QSet<int> seen;
    for (int page = 1; page <= first.pageCount; ++page) {
        const DevicePage p = m_store->userDevicePage(1, page, 5);
        for (const DeviceRow &d : p.devices) {
            QVERIFY(!seen.contains(d.id));
            seen.insert(d.id);
            QVERIFY(!p.channelsByDevice.value(d.id).isEmpty());
        }
    }
    // No id came twice, so a set as large as the total means that each device was on exactly one
    // page.
    QCOMPARE(seen.size(), first.totalCount);
    // A page past the last is empty and not an error.
    QCOMPARE(m_store->userDevicePage(1, first.pageCount + 1, 5).devices.size(), 0);
}

void TestPlatformStore::restrictedRoleSeesSomeChannelsOnly()
{
    const int op = m_store->userIdByName(QStringLiteral("operator"));
    const DevicePage page = m_store->userDevicePage(op, 1, 100);
    QVERIFY(page.totalCount > 0);
    QVERIFY(page.totalCount < m_store->userDevicePage(1, 1, 100).totalCount);
    // Live view on the first four channels of DEV00001, 2, 4 and 6; record
    // besides on those of DEV00002 and DEV00004, PTZ on those of DEV00002.
    for (const DeviceRow &device : page.devices) {
        // Privilege 1 is live view, 2 record and 3 PTZ, which gives device 2 all three, device 4
        // the first two, and devices 1 and 6 live view alone.
        const QVector<int> expected = device.id == 2 ? QVector<int> { 1, 2, 3 }
            : device.id == 4                         ? QVector<int> { 1, 2 }
                                                     : QVector<int> { 1 };
        for (const ChannelRow &channel : page.channelsByDevice.value(device.id)) {
            QVector<int> held;
            for (const ChannelPrivilegeRow &p : page.privilegesByChannel.value(channel.id))
                held.append(p.id);
            // Sorted because the order in which a channel's privileges arrive is not part of the
            // check.
            std::sort(held.begin(), held.end());
            QCOMPARE(held, expected);
        }
    }
    QCOMPARE(page.totalCount, 4);
    // The guest's role reaches no channel, so no device is listed at all.
    QCOMPARE(m_store->userDevicePage(m_store->userIdByName(QStringLiteral("guest")), 1, 100).totalCount, 0);
}

void TestPlatformStore::addDevicesGivesTheRoleEveryPrivilege()
{
    const int op = m_store->userIdByName(QStringLiteral("operator"));
    const int before = m_store->userDevicePage(op, 1, 100).totalCount;
    QString why;
    const int added = m_store->addDevices(250, 4, QStringLiteral("001001"), QStringLiteral("operator"), &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(added, 250);
    // With the operator's 4 devices from before there are 254, and (254 + 99) / 100 gives 3 pages,
    // so page 3 is the last.
    const DevicePage page = m_store->userDevicePage(op, 3, 100);
    QCOMPARE(page.totalCount, before + 250);
    QCOMPARE(page.pageCount, (before + 250 + 99) / 100);
    // With "999" in place of "001001" nothing is added: the result is 0 and why, empty until now,
    // gives the reason.
    QCOMPARE(m_store->addDevices(1, 4, QStringLiteral("999"), QString(), &why), 0);
    QVERIFY(!why.isEmpty());
}

void TestPlatformStore::singleChannelDeviceSharesItsState()
{
    const QVector<OnlineChange> changes = m_store->setOnline(QStringLiteral("DEV00001"), 0);
    // Taking the device offline is reported as one change and not as two, yet the state of its
    // only channel, read below, follows it.
    QCOMPARE(changes.size(), 1);
    ChannelRow channel;
    QVERIFY(m_store->channelByUid(QStringLiteral("DEV00001_001"), channel));
    QCOMPARE(channel.state, 0);
    // An unknown uid changes nothing and gives an empty list.
    QVERIFY(m_store->setOnline(QStringLiteral("no-such-uid"), 1).isEmpty());
    // The uid of a channel works here as well as that of a device, and isChannel tells the two
    // apart in the result.
    QCOMPARE(m_store->setOnline(QStringLiteral("DEV00002_003"), 1).first().isChannel, true);
}

// A device entry may name channels; the others keep "<device> CHn".
void TestPlatformStore::fixtureNamesSomeChannels()
{
    ChannelRow channel;
    QVERIFY(m_store->channelByUid(QStringLiteral("DEV00009_004"), channel));
    // The name is stored as the fixture gives it, dots and slashes included, so code that builds
    // file names from channel names cannot take them as they are.
    QCOMPARE(channel.name, QStringLiteral("../Gate/North"));
    QVERIFY(m_store->channelByUid(QStringLiteral("DEV00009_003"), channel));
    // The fallback is built from the device's name, here "NVR2 9", and the channel number 3.
    QCOMPARE(channel.name, QStringLiteral("NVR2 9 CH3"));
}

void TestPlatformStore::otherSchemaVersionIsRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("old.db"));
    {
        // The inner block destroys the first store before the second one opens the same file, and
        // each has its own connection name.
        PlatformStore store(QStringLiteral("old-1"));
        QString why;
        QVERIFY(store.open(path, defaultFixture(), &why));
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("old-1")));
        // Writes a foreign version straight into the table, leaving an otherwise valid database,
        // so the version alone can cause the refusal.
        QVERIFY(q.exec(QStringLiteral("UPDATE meta SET value = '99' WHERE key = 'schema_version'")));
    }
    PlatformStore again(QStringLiteral("old-2"));
    QString why;
    QVERIFY(!again.open(path, defaultFixture(), &why));
    // The reason has to name the version found, not just say that opening failed.
    QVERIFY(why.contains(QLatin1String("99")));
}

void TestPlatformStore::malformedFixtureIsRefused()
{
    PlatformStore store(QStringLiteral("bad"));
    QString why;
    // The JSON breaks off inside an array, so parsing fails; open must return false with a reason
    // and not seed a partial database.
    QVERIFY(!store.open(m_dir.filePath(QStringLiteral("bad.db")), QByteArray("{\"users\": [1,"), &why));
    QVERIFY(!why.isEmpty());
}

void TestPlatformStore::passwordHashMatchesLibcrypto_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::newRow("short") << QByteArray("passwd") << QByteArray("salt") << 1;
    QTest::newRow("some rounds") << QByteArray("admin123") << QByteArray("0123456789abcdef") << 1000;
    // 100 bytes are more than SHA-256's block of 64, so HMAC first hashes the password down to a
    // key. The shorter rows do not reach that path.
    QTest::newRow("long password") << QByteArray(100, 'p') << QByteArray("s") << 3;
    // An empty password is a valid key for the derivation, though the store lets nobody log in
    // with one.
    QTest::newRow("empty password") << QByteArray() << QByteArray("s") << 2;
}

void TestPlatformStore::passwordHashMatchesLibcrypto()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QByteArray expected(32, 0);
    // libcrypto's PBKDF2 with HMAC-SHA-256 is the reference. The 32 bytes asked for are exactly
    // one SHA-256 result, so only the first block of the derivation is compared.
    QVERIFY(PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
        reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), iterations, EVP_sha256(),
        expected.size(), reinterpret_cast<unsigned char *>(expected.data())));
    // Compared as hex so that a mismatch prints readable text.
    QCOMPARE(PasswordHash::derive(password, salt, iterations).toHex(), expected.toHex());
}

CORVANE_TEST_GUILESS_MAIN(TestPlatformStore)
#include "tst_platformstore.moc"
