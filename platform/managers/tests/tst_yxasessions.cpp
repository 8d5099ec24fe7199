/*
 * Runs the client against a demo platform in the test process and checks which analysis-server
 * sessions it opens, reuses and drops. Tests that need a fresh start drop the known sessions,
 * stage a server list and then ask the manager for handles or server information. The platform's
 * journal supplies the login and listing counts. The platform, the client's login and the manager
 * are shared by the tests, so what one test leaves open is still there for the next.
 */
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Sessions to the analysis servers: listing, logging in, look-ups and the
// loss of one connection.
class TestYxaSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Compares an absolute login count, so it has to run before the tests that reopen sessions; Qt
    // Test runs private slots in the order they are declared here.
    void opensEveryListedServer();
    void unknownServerIdIsListedAgain();
    void duplicateAndEmptyUids();
    void otherAddressesAreUsedUnchanged();
    void droppedConnectionDropsOnlyThatSession();

private:
    // Replaces the server list the platform answers; "port" of a known uid
    // is filled in when 0.
    void stageList(QJsonArray servers);
    int loginsTo(const QString &uid) const;
    void forgetAllSessions();

    // Held by pointer so that the platform starts in initTestCase and goes away, with the client
    // logged out, in cleanupTestCase.
    std::unique_ptr<PlatformHarness> m_platform;
    QTemporaryDir m_dir;
    KPTClientAIManager *m_manager = nullptr;
};

void TestYxaSessions::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(KptClient::getInstance()->login(
        "localhost", m_platform->port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword));
    m_manager = KPTClientAIManager::getInstance();
    QCOMPARE(KPTClientAIManager::getInstance(), m_manager);
}

void TestYxaSessions::cleanupTestCase()
{
    m_platform.reset();
}

void TestYxaSessions::stageList(QJsonArray servers)
{
    const QMap<QString, int> ports = m_platform->platform().topology().analysisPorts;
    for (QJsonValueRef value : servers) {
        QJsonObject server = value.toObject();
        // A uid without a known port keeps 0, which is why the entry with an empty uid brings its
        // own port.
        if (server.value("port").toInt() == 0)
            server.insert("port", ports.value(server.value("uid").toString()));
        // toObject gave a copy; assigning through the reference puts the completed object back
        // into the array.
        value = server;
    }
    QFile file(m_dir.filePath("yxa.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(servers).toJson());
    // The command gets just the file's name, so the text has to be flushed to disk before it is
    // sent.
    file.close();
    QVERIFY(m_platform->control({ "yxa-list", "--json", file.fileName() }));
}

int TestYxaSessions::loginsTo(const QString &uid) const
{
    int count = 0;
    for (const QJsonValue &line : m_platform->journalOf("KPT_Login"))
        count += line.toObject().value("server").toString() == uid;
    return count;
}

// Looking up a handle can itself open a session, so a test takes its login counts after this call,
// not before.
void TestYxaSessions::forgetAllSessions()
{
    for (const QString &uid : { QStringLiteral("YXA-0001"), QStringLiteral("YXA-0002") }) {
        const int handle = m_manager->getYXAServerHandle(uid);
        // A failed look-up gives -1, which is no session to drop.
        if (handle > 0)
            m_manager->slotYXAConnectFail(handle);
    }
}

// Leaves the port at 0 for stageList to fill in, and picks the password that goes with the uid.
QJsonObject server(int id, const QString &uid, const QString &address = "127.0.0.1")
{
    const QString password = uid == "YXA-0002" ? "yxa&Pass=2" : "yxa&Pass=1";
    return QJsonObject { { "id", id }, { "address", address }, { "userName", "yxa" },
        { "password", password }, { "uid", uid }, { "port", 0 } };
}

void TestYxaSessions::opensEveryListedServer()
{
    const int first = m_manager->getYXAServerHandle(QStringLiteral("YXA-0001"));
    const int second = m_manager->getYXAServerHandle(5);
    QVERIFY(first > 0);
    QVERIFY(second > 0 && second != first);
    QCOMPARE(m_manager->getYXAServerUid(second), QStringLiteral("YXA-0002"));
    YXAServerInfo info;
    QVERIFY(m_manager->getYXAServerInfoByHandle(first, info));
    QCOMPARE(QString::fromStdString(info.address), QStringLiteral("localhost")); // the platform's address
    // Still one login after the look-ups above: they shared the open session.
    QCOMPARE(loginsTo("YXA-0001"), 1);
}

void TestYxaSessions::unknownServerIdIsListedAgain()
{
    const int listings = m_platform->journalOf("OstrelGetYXARequestMessage").size();
    // Has to be announced before the call that logs it; the test fails if the message does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, "getYXAServerHandle failed! use fist one! yxa server uid: 7");
    QCOMPARE(m_manager->getYXAServerHandle(7), -1);
    // An id missing from the known list costs exactly one new listing before the look-up gives up.
    QCOMPARE(m_platform->journalOf("OstrelGetYXARequestMessage").size(), listings + 1);

    forgetAllSessions();
    // Id 7 now belongs to YXA-0002, so the look-up that gave -1 has to succeed from the new list.
    stageList({ server(4, "YXA-0001"), server(7, "YXA-0002") });
    QVERIFY(m_manager->getYXAServerHandle(7) > 0);
}

void TestYxaSessions::duplicateAndEmptyUids()
{
    forgetAllSessions();
    const int before1 = loginsTo("YXA-0001");
    const int before2 = loginsTo("YXA-0002");
    QJsonObject noUid = server(5, "YXA-0002");
    noUid.insert("uid", "");
    // With the real port of YXA-0002 the entry differs from a usable one by its empty uid alone.
    noUid.insert("port", m_platform->platform().topology().analysisPorts.value("YXA-0002"));
    stageList({ server(4, "YXA-0001"), server(9, "YXA-0001"), noUid });
    m_manager->getYXAServerInfo();
    // Ids 4 and 9 share a uid and together cost one login; the entry without a uid costs none.
    QCOMPARE(loginsTo("YXA-0001"), before1 + 1);
    QCOMPARE(loginsTo("YXA-0002"), before2);
    QCOMPARE(m_manager->getYXAServerHandle(4), m_manager->getYXAServerHandle(QStringLiteral("YXA-0001")));
}

void TestYxaSessions::otherAddressesAreUsedUnchanged()
{
    forgetAllSessions();
    stageList({ server(5, "YXA-0002", "127.0.0.10") });
    // The inner quotes belong to the text, as QDebug prints a QString quoted.
    QTest::ignoreMessage(QtDebugMsg, "yxa server login failed! \"127.0.0.10\"");
    m_manager->getYXAServerInfo();
    QCOMPARE(m_manager->getYXAServerUid(1), QString());
}

void TestYxaSessions::droppedConnectionDropsOnlyThatSession()
{
    forgetAllSessions();
    stageList({ server(4, "YXA-0001"), server(5, "YXA-0002") });
    const int handle = m_manager->getYXAServerHandle(QStringLiteral("YXA-0001"));
    QVERIFY(handle > 0);
    // Noted before the drop, to show afterwards that the client did not log in to the platform
    // anew.
    const int loginHandle = KptClient::getInstance()->m_nLoginHandle;
    QVERIFY(m_platform->control({ "drop", "--session", QString::number(handle), "--type", "5" }));
    // The loss reaches the client through events, so the test processes them until the handle has
    // no uid.
    QVERIFY(PlatformHarness::waitFor([&] { return m_manager->getYXAServerUid(handle).isEmpty(); }));
    QVERIFY(m_manager->getYXAServerHandle(5) > 0);
    QCOMPARE(int(KptClient::getInstance()->m_nLoginHandle), loginHandle);
    CuKPTClientManager frame;
    OstrelGetOstrelTypeRequestMessage request;
    OstrelGetOstrelTypeResponseMessage response;
    QVERIFY(frame.sendsyncMessage(request, response)); // the platform session lives on
}

CORVANE_TEST_MAIN(TestYxaSessions)
#include "tst_yxasessions.moc"
