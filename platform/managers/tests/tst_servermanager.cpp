/*
 * Drives KPTClientServerManager against the demo platform and checks what it makes of the answers:
 * Qt lists and maps, page figures, last results and progress signals. readPage() and runJob() wrap
 * the paged lists and the backup and restore jobs, so that tests can compare plain numbers.
 * Platform and manager are shared by the whole run, so a deleted server or a changed parameter can
 * be seen by later tests. The function near the end is the main of a second program, which the
 * restore test runs beside this one to see who gets logged out.
 */
#include "CorvaneTestMain.h"
#include "KPTClientServerManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "SecondProgram.h"

#include <OstrelMessageRegistry.h>
#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Selects a list in both readPage() and requestClassOf(); a new value needs a case in each.
enum class PagedList { Relays, OnlineDevices, OnlineUsers, SnapCounts };

// Runs one of the paged server lists on page 1 of size 2; the number of
// rows it received.
bool readPage(PagedList kind, int &rows)
{
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    // Request, list and member pointer have different types for each kind, so the lambda is
    // generic. The caller passes an empty request and an empty list, which are taken by value and
    // used for this one call. rows is set on failure too, from whatever the list then holds.
    const auto run = [&](auto request, auto list, auto call, const char *serverUid) {
        request.setUID(serverUid);
        request.page_num = 1;
        request.page_size = 2;
        const bool isDone = (manager->*call)(request, list);
        rows = list.size();
        return isDone;
    };
    switch (kind) {
    case PagedList::Relays:
        return run(OstrelGetMDURelayInfoRequestMessage(), QList<OstrelRelay>(),
            &KPTClientServerManager::getMDURelayInfo, "MDU-0001");
    case PagedList::OnlineDevices:
        return run(OstrelGetCMUOnlineDevicesRequestMessage(), QList<OstrelOnlineDevice>(),
            &KPTClientServerManager::getCMUOnlineDevices, "CMU-0001");
    case PagedList::OnlineUsers:
        return run(OstrelGetCMUOnlineUsersRequestMessage(), QList<OstrelOnlineUser>(),
            &KPTClientServerManager::getCMUOnlineUsers, "CMU-0001");
    // This call fills a whole response message instead of a QList, so it does not fit the lambda
    // and repeats its steps.
    case PagedList::SnapCounts: {
        OstrelGetYXASnapInfoRequestMessage request;
        request.setUID("YXA-0001");
        request.page_num = 1;
        request.page_size = 2;
        OstrelGetYXASnapInfoResponseMessage response;
        const bool isDone = manager->getYXASnapInfo(request, response);
        rows = int(response.snaps.size());
        return isDone;
    }
    }
    // Not reached for the four kinds, as each case returns.
    return false;
}

// The platform is told by this name which request to fail, so it must be the class that readPage()
// sends for the same kind.
const char *requestClassOf(PagedList kind)
{
    switch (kind) {
    case PagedList::Relays:
        return "OstrelGetMDURelayInfoRequestMessage";
    case PagedList::OnlineDevices:
        return "OstrelGetCMUOnlineDevicesRequestMessage";
    case PagedList::OnlineUsers:
        return "OstrelGetCMUOnlineUsersRequestMessage";
    case PagedList::SnapCounts:
        return "OstrelGetYXASnapInfoRequestMessage";
    }
    return "";
}

} // namespace

// Lets QTest keep the enum in a data column and QFETCH read it back. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PagedList)

// The server manager against the demo platform: domains and servers,
// parameters, load, the paged lists, deletion, and database backup and
// restore with their progress relayed.
class TestServerManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyRequestClassHasAHandler_data();
    void everyRequestClassHasAHandler();
    void domainsAndTheirServers();
    void domainWithoutServersGetsEmptyList();
    void failedDomainRequestKeepsOutputs();
    void parametersRoundTrip();
    void loadIsThisProcess();
    void pagedLists_data();
    void pagedLists();
    void serverInUseIsNotDeleted();
    void backupRelaysProgressToTheEnd();
    void backupRefusesNamesOutsideItsFolder_data();
    void backupRefusesNamesOutsideItsFolder();
    void failedBackupEndsNegative();
    void restoreBringsBackTheBackedUpState();

private:
    // Runs a backup or restore and waits for its last progress figure.
    int runJob(bool isBackup, const QString &name, QList<int> *figures = nullptr, QString *archive = nullptr);

    std::unique_ptr<PlatformHarness> m_platform;
};

void TestServerManager::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestServerManager::cleanupTestCase()
{
    m_platform.reset();
}

void TestServerManager::everyRequestClassHasAHandler_data()
{
    QTest::addColumn<QString>("className");
    // Servers, users and roles, organizations. Sent empty, none changes
    // anything: each is refused or acts on nothing.
    for (const char *name : { "GetDomainServer", "GetServerParam", "ModifyServerParam", "GetServerPayload",
             "DeleteServer", "BackupDatabase", "RestoreBackupDatabase", "GetMDURelayInfo", "GetCMUOnlineDevices",
             "GetCMUOnlineUsers", "GetYXASnapInfo", "GetUser", "AddUser", "ModifyUser", "DelUser",
             "ModifyUserPassword", "GetUserChannel", "GetRole", "AddRole", "ModifyRole", "DelRole",
             "GetRoleChannel", "GetOrga", "AddOrga", "ModifyOrga", "DelOrga" }) {
        // The row keeps the short name and the column gets the full one: GetUser becomes
        // OstrelGetUserRequestMessage.
        const QString className = QStringLiteral("Ostrel%1RequestMessage").arg(QLatin1String(name));
        QTest::newRow(name) << className;
    }
}

void TestServerManager::everyRequestClassHasAHandler()
{
    QFETCH(QString, className);
    std::unique_ptr<OstrelMessage> message = ostrel::createMessage(className.toStdString());
    // Gives null both when the registry made no message for the name and when the message is not a
    // request, so the check below guards the dereference.
    auto *request = dynamic_cast<OstrelRequestMessage *>(message.get());
    QVERIFY(request);
    std::unique_ptr<OstrelResponseMessage> response = ostrel::createAnswerFor(*request);
    CuKPTClientManager manager;
    // The return value is left aside because an empty request may rightly be refused; any last
    // result other than -13 passes.
    manager.sendsyncMessage(*request, *response);
    QVERIFY2(manager.getLastResult() != -13, qPrintable(className));
}

void TestServerManager::domainsAndTheirServers()
{
    OstrelGetDomainServerRequestMessage request;
    QList<OstrelDomain> domains;
    QMap<int, QList<OstrelServer>> servers;
    QVERIFY(KPTClientServerManager::getInstance()->getDomainServer(request, domains, servers));
    QCOMPARE(domains.size(), 2); // the local domain and a branch
    QCOMPARE(servers.value(2).size(), 2);
    // The map is keyed by domain id, and the local domain is the first in the list.
    const QList<OstrelServer> local = servers.value(domains.first().get_id());
    QStringList yxaUids;
    bool hasLoginCmu = false;
    for (const OstrelServer &server : local) {
        // Servers are told apart by type code: 5 selects the YXA uids, and 2 the CMU, whose uid
        // must be the one this client is logged in to.
        if (server.get_server_type_code() == 5)
            yxaUids << QString::fromStdString(server.get_server_uid());
        if (server.get_server_type_code() == 2)
            hasLoginCmu = QString::fromStdString(server.get_server_uid())
                == KptClient::getInstance()->getLoginCMUID();
    }
    QVERIFY(hasLoginCmu);
    // The order is compared as well as the uids.
    QCOMPARE(yxaUids, QStringList({ "YXA-0001", "YXA-0002" }));
}

void TestServerManager::domainWithoutServersGetsEmptyList()
{
    // The prepared answer names domains 1 and 7 but has servers for 1 only.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetDomainServerRequestMessage", "--with",
        R"({"domains":[{"id":1},{"id":7}],"servers":{"1":[{"id":1,"server_type_code":2}]}})" }));
    OstrelGetDomainServerRequestMessage request;
    QList<OstrelDomain> domains;
    // The key 99 was there before the call and must be gone after it: a success replaces the map
    // and does not merge into it.
    QMap<int, QList<OstrelServer>> servers { { 99, {} } };
    QVERIFY(KPTClientServerManager::getInstance()->getDomainServer(request, domains, servers));
    QCOMPARE(domains.size(), 2);
    // Domain 7 gets a key with an empty list although the answer had no entry for it, so each
    // listed domain can be looked up.
    QCOMPARE(servers.keys(), QList<int>({ 1, 7 }));
    QVERIFY(servers.value(7).isEmpty());
}

void TestServerManager::failedDomainRequestKeepsOutputs()
{
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetDomainServerRequestMessage", "--code", "-6161", "--times", "1" }));
    // 42 marks the old content of both outputs. After the failure it must still be there, so that
    // a caller keeps showing what it had.
    OstrelDomain kept;
    kept.set_id(42);
    QList<OstrelDomain> domains { kept };
    QMap<int, QList<OstrelServer>> servers { { 42, {} } };
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression("^KPTClientServerManager::getDomainServer error\\s+-6161$"));
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    OstrelGetDomainServerRequestMessage request;
    QVERIFY(!manager->getDomainServer(request, domains, servers));
    QCOMPARE(manager->getLastResult(), -6161);
    QCOMPARE(domains.size(), 1);
    QCOMPARE(domains.first().get_id(), 42);
    QCOMPARE(servers.keys(), QList<int>({ 42 }));
}

void TestServerManager::parametersRoundTrip()
{
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    // Writes two parameters along with the name, address and port, then reads the server back with
    // a separate request.
    OstrelModifyServerParamRequestMessage change;
    change.setUID("MDU-0001");
    change.setName("Relay");
    change.setRemoteIP("192.0.2.7");
    change.remote_port = 9000;
    change.addServerParam("maxRelays", "64");
    change.addServerParam("note", "second floor");
    OstrelModifyServerParamResponseMessage changed;
    QVERIFY(manager->modifyServParam(change, changed));

    OstrelGetServerParamRequestMessage request;
    request.setUID("MDU-0001");
    OstrelGetServerParamResponseMessage response;
    QVERIFY(manager->getServerParam(request, response));
    // A map makes the check independent of the order in which the pairs arrive.
    QMap<std::string, std::string> pairs;
    for (const OstrelServerParam &pair : response.getParamPairList())
        pairs.insert(pair.key, pair.value);
    QCOMPARE(pairs.value("maxRelays"), std::string("64"));
    QCOMPARE(pairs.value("note"), std::string("second floor"));
    // This pair was not in the change, so it shows that modifying adds to the stored parameters
    // and does not replace the whole set.
    QCOMPARE(pairs.value("LogLevel"), std::string("CU:4,KPT:4"));
    QCOMPARE(response.name, std::string("Relay"));
    QCOMPARE(response.remote_ip, std::string("192.0.2.7"));
    QCOMPARE(response.remote_port, 9000);
    QCOMPARE(response.run_state, 1);

    // The request object is reused with a uid that the platform does not know.
    request.setUID("NONE-77");
    QVERIFY(!manager->getServerParam(request, response));
    QCOMPARE(manager->getLastResult(), -6161);
}

void TestServerManager::loadIsThisProcess()
{
    OstrelGetServerPayloadRequestMessage request;
    request.setUID("CMU-0001");
    OstrelGetServerPayloadResponseMessage response;
    QVERIFY(KPTClientServerManager::getInstance()->getServPayload(request, response));
    // The figures differ from run to run, so only their ranges are checked: own memory above 0 and
    // at most the used memory, own CPU share from 0 to 100.
    QVERIFY(response.memory.get_total() > 0);
    QVERIFY(response.memory.get_own() > 0 && response.memory.get_own() <= response.memory.get_used());
    QVERIFY(response.cpu.get_own() >= 0 && response.cpu.get_own() <= 100);
}

void TestServerManager::pagedLists_data()
{
    // total counts all entries on the platform, rows those on page 1 of size 2. With 15 online
    // devices the page holds 2, and with a single session it holds 1.
    QTest::addColumn<PagedList>("kind");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("rows");
    QTest::newRow("relays") << PagedList::Relays << 3 << 2;
    QTest::newRow("online devices (state 1)") << PagedList::OnlineDevices << 15 << 2;
    QTest::newRow("online users (sessions)") << PagedList::OnlineUsers << 1 << 1;
    QTest::newRow("snapshot counts") << PagedList::SnapCounts << 2 << 2;
}

void TestServerManager::pagedLists()
{
    QFETCH(PagedList, kind);
    QFETCH(int, total);
    QFETCH(int, rows);
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    // The page figures live in the shared manager, so they are cleared first; otherwise those of
    // an earlier list could pass for this one's.
    manager->m_objPageInfo = PageInfo();
    // -1 cannot be a row count, so it would show if nothing had been written.
    int received = -1;
    QVERIFY(readPage(kind, received));
    QCOMPARE(received, rows);
    QCOMPARE(manager->m_objPageInfo.totalCount, total);
    QCOMPARE(manager->m_objPageInfo.pageSize, 2);
    // Adding 1 before the division by 2 rounds up: 15 entries give 8 pages, 3 give 2, 2 give 1 and
    // 1 gives 1.
    QCOMPARE(manager->m_objPageInfo.pageCount, (total + 1) / 2);

    // A failure keeps the paging of the last success.
    QVERIFY(m_platform->control(
        { "answer", "--class", requestClassOf(kind), "--code", "-7009", "--times", "1" }));
    QVERIFY(!readPage(kind, received));
    QCOMPARE(manager->m_objPageInfo.totalCount, total);
}

void TestServerManager::serverInUseIsNotDeleted()
{
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    // Builds an entry with both the id and the uid, which have to name the same server.
    const auto entry = [](int id, const char *uid) {
        ST_OstrelServerDel server;
        server.server_id = id;
        server.uid = uid;
        return server;
    };
    OstrelDeleteServerRequestMessage request;
    // The offline recorder server with the CMU in use, then with an online one.
    request.setList({ entry(7, "NRU-0002"), entry(1, "CMU-0001") });
    OstrelDeleteServerResponseMessage response;
    // One server in use is enough to refuse the whole call, even when an offline one stands before
    // it in the list.
    QVERIFY(!manager->deleteServer(request, response));
    QCOMPARE(manager->getLastResult(), -7009);
    request.setList({ entry(7, "NRU-0002"), entry(3, "NRU-0001") });
    QVERIFY(!manager->deleteServer(request, response));
    QCOMPARE(manager->getLastResult(), -7009);

    request.setList({ entry(7, "NRU-0002") });
    QVERIFY(manager->deleteServer(request, response));
    OstrelGetDomainServerRequestMessage listing;
    QList<OstrelDomain> domains;
    QMap<int, QList<OstrelServer>> servers;
    QVERIFY(manager->getDomainServer(listing, domains, servers));
    // Ids from both domains are joined, local ones first. Only 7 may be missing, so the refused
    // calls must have left 1 and 3 alone.
    QList<int> ids;
    for (const OstrelServer &server : servers.value(1) + servers.value(2))
        ids << server.get_id();
    QCOMPARE(ids, QList<int>({ 1, 2, 3, 4, 5, 6 }));
}

// name has two meanings: for a backup it is the kind as text, such as "2", and for a restore the
// path of the archive. The result is the last progress figure, 100 or a negative one; if the job
// did not start it is the manager's last result, and if no final figure came in time it is 1000.
int TestServerManager::runJob(bool isBackup, const QString &name, QList<int> *figures, QString *archive)
{
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    // Set up before the job starts, so that its first figures are not missed.
    QSignalSpy spy(manager,
        isBackup ? &KPTClientServerManager::signalBackupProcessChanged
                 : &KPTClientServerManager::signalRestoreProcessChanged);
    bool isStarted = false;
    if (isBackup) {
        OstrelBackupDatabaseRequestMessage request;
        request.backup_type = name.toInt();
        OstrelBackupDatabaseResponseMessage response;
        isStarted = manager->backupDataBase(request, response);
        // The platform names the archive in its answer to the start, before the job has ended. The
        // same path is what a later restore passes as name.
        if (archive)
            *archive = QString::fromStdString(response.file_path);
    } else {
        OstrelRestoreBackupDatabaseRequestMessage request;
        request.setURL(name.toStdString());
        OstrelRestoreBackupDatabaseResponseMessage response;
        isStarted = manager->restoreBackup(request, response);
    }
    if (!isStarted)
        return manager->getLastResult();
    // Without any signal yet this gives 0, which is not a final figure, so the wait goes on.
    const auto last = [&] { return spy.isEmpty() ? 0 : spy.last().first().toInt(); };
    if (!PlatformHarness::waitFor([&] { return last() == 100 || last() < 0; }))
        return 1000;
    // Filled only after the job has ended, so a caller gets the whole sequence or, on a refusal or
    // time-out, nothing.
    if (figures) {
        for (const QList<QVariant> &signal : spy)
            figures->append(signal.first().toInt());
    }
    return last();
}

void TestServerManager::backupRelaysProgressToTheEnd()
{
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    // The test uses its own spy instead of runJob(), because it has to send a second backup while
    // the first is still running.
    QSignalSpy spy(manager, &KPTClientServerManager::signalBackupProcessChanged);
    OstrelBackupDatabaseRequestMessage request;
    request.backup_type = 1;
    OstrelBackupDatabaseResponseMessage response;
    QVERIFY(manager->backupDataBase(request, response));
    QVERIFY(QString::fromStdString(response.file_path).startsWith("OstrelDatabase\\backup_1_"));
    // One job at a time.
    QVERIFY(!manager->backupDataBase(request, response));
    // The refusal must not disturb the running job, whose figures still have to reach 100 below.
    QCOMPARE(manager->getLastResult(), -6206);
    QVERIFY(PlatformHarness::waitFor([&] { return !spy.isEmpty() && spy.last().first().toInt() == 100; }));
    QList<int> figures;
    for (const QList<QVariant> &signal : spy)
        figures << signal.first().toInt();
    QCOMPARE(figures.first(), 0);
    // Sorted means never falling; the same figure may come twice.
    QVERIFY(std::is_sorted(figures.begin(), figures.end()));
}

void TestServerManager::backupRefusesNamesOutsideItsFolder_data()
{
    QTest::addColumn<bool>("isBackup");
    QTest::addColumn<QString>("name");
    // The first two rows try backup kinds at either side of those used by the other tests (1 to
    // 3). The rest are restores: one path starts with the right folder but climbs out of it, one
    // is absolute, one is empty, and the last stays inside but names no archive.
    QTest::newRow("kind 0") << true << "0";
    QTest::newRow("kind 5") << true << "5";
    QTest::newRow("parent folder") << false << "OstrelDatabase\\..\\..\\escape.zip";
    QTest::newRow("absolute") << false << "/tmp/escape.zip";
    QTest::newRow("empty") << false << "";
    QTest::newRow("missing") << false << "OstrelDatabase\\missing.zip";
}

void TestServerManager::backupRefusesNamesOutsideItsFolder()
{
    QFETCH(bool, isBackup);
    QFETCH(QString, name);
    // runJob() returns the last result here because the start itself is refused, so no job runs
    // and no progress is awaited.
    QCOMPARE(runJob(isBackup, name), -7009);
}

void TestServerManager::failedBackupEndsNegative()
{
    // Makes the platform fail a backup. The second job then has to reach 100, which shows that a
    // failed job neither repeats its error nor blocks the next one.
    QVERIFY(m_platform->control({ "database-fail", "--kind", "backup" }));
    QVERIFY(runJob(true, "2") < 0);
    QCOMPARE(runJob(true, "3"), 100);
}

void TestServerManager::restoreBringsBackTheBackedUpState()
{
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    const auto setParameter = [&](const std::string &value) {
        OstrelModifyServerParamRequestMessage change;
        change.setUID("YXA-0001");
        change.setName("Analysis 1");
        change.addServerParam("snapKeepDays", value);
        OstrelModifyServerParamResponseMessage changed;
        return manager->modifyServParam(change, changed);
    };
    // Gives an empty string when the parameter is missing or the request fails, which cannot be
    // mistaken for "7" or "365".
    const auto parameter = [&] {
        OstrelGetServerParamRequestMessage request;
        request.setUID("YXA-0001");
        OstrelGetServerParamResponseMessage response;
        manager->getServerParam(request, response);
        for (const OstrelServerParam &pair : response.getParamPairList())
            if (pair.key == "snapKeepDays")
                return pair.value;
        return std::string();
    };
    // The value goes from 7 to 365 with the backup taken in between, so reading 7 at the end can
    // only come from the restored archive.
    QVERIFY(setParameter("7"));
    QString archive;
    QCOMPARE(runJob(true, "2", nullptr, &archive), 100);
    QVERIFY(setParameter("365"));
    // A restore that is refused at the start, tried before the other program logs in, so that only
    // the successful one below can log it out.
    QCOMPARE(runJob(false, "OstrelDatabase\\missing.zip"), -7009);

    // Another operator's program is logged out by the restore (it logged in
    // as every program does, with the same handle as this one); this
    // program, which restored, is not.
    SecondProgram other(m_platform->port(), QStringLiteral("operator"), QStringLiteral("operator123"));
    QVERIFY2(other.start(), qPrintable(other.loginError()));
    // Watches this program's own logouts from before the restore starts.
    QSignalSpy logouts(KptClient::getInstance(), &KptClient::signalLogoutNotifyReceived);
    QList<int> figures;
    QCOMPARE(runJob(false, archive, &figures), 100);
    // More than two figures means that progress was reported between the first and the last.
    QVERIFY(figures.size() > 2);
    QCOMPARE(parameter(), std::string("7"));
    // The other program writes this text when its client signals a logout with reason -6225.
    QVERIFY(other.waitForReport(QStringLiteral("logout -6225")));
    // A logout notice could still be on its way; without this wait the empty spy would prove
    // nothing.
    QVERIFY(PlatformHarness::settleNotifications());
    QVERIFY(logouts.isEmpty());
    QVERIFY(other.quit());
}

namespace {

// Another operator's program: reports the logouts the platform tells it.
int loggedOutProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Connected before serve() runs, so that no logout during it is missed. The text has to match
    // what the restore test waits for.
    QObject::connect(KptClient::getInstance(), &KptClient::signalLogoutNotifyReceived,
        [](int reason) { SecondProgram::report(QStringLiteral("logout %1").arg(reason)); });
    return SecondProgram::serve({});
}

} // namespace

// Makes loggedOutProgram the main of the peer program, next to the main that runs the tests.
CORVANE_TEST_PEER_MAIN(loggedOutProgram)
CORVANE_TEST_MAIN(TestServerManager)
#include "tst_servermanager.moc"
