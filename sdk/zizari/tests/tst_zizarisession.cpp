/*
 * Tests the life of a session against a running platform: logins and refusals, requests and their
 * answers, paging, asynchronous calls, timeouts, dropped connections and the journal. The tests
 * open their own sessions, often through loginAdmin, and log out at the end unless the platform
 * has dropped the session. State reports arrive on another thread and are recorded, so a test
 * waits for the first and then a little longer to catch a second. An answer staged with a control
 * command is used up by the next request of its class, so staging has to come right before that
 * request. The journal test stands last because it reads what the others have left.
 */
#include "CorvaneTestMain.h"
#include "SdkTestPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QtTest>

#include <atomic>

class TestZizariSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs before each test function and each data row, so that the tests which expect exactly one
    // state report count their own.
    void init() { SdkTestPlatform::clearRecords(); }
    void generatedIdFitsItsBuffer();
    void login_data();
    void login();
    void nothingListening();
    void sessionLimitOfTheFixture();
    void currentUserWithPrivileges();
    void otherUserNeedsUserManagement();
    void channelPagesAfterAddingDevices();
    void mediaServerOfAChannel();
    void lateAnswerRunsTheIdleCallback();
    void asyncTimeoutAnswersOnceWithNull();
    void asyncOnDeadHandleNeverCallsBack();
    void blockingExchangeGivesUp();
    void dropReportsOnce_data();
    void dropReportsOnce();
    void stateReportKeepsTheSession();
    void analysisServersHaveTheirOwnSessions();
    void responseOfAnotherClassIsRefused();
    void exchangesFromManyThreadsGetTheirOwnAnswers();
    void nestedExchangeFromTheIdleCallback();
    void journalKeepsNoPassword();
    void cleanupTestCase() { m_platform.reset(); }

private:
    int loginAdmin();
    std::unique_ptr<SdkTestPlatform> m_platform;
};

// Returns 0 when the login fails. Good handles are greater than 0, so a caller can tell the two
// apart.
int TestZizariSession::loginAdmin()
{
    int handle = 0;
    return m_platform->login("admin", "admin123", &handle) == 0 ? handle : 0;
}

void TestZizariSession::initTestCase()
{
    m_platform = std::make_unique<SdkTestPlatform>();
    QVERIFY(m_platform->isRunning());
}

void TestZizariSession::generatedIdFitsItsBuffer()
{
    char buffer[20];
    // The filling shows a write past the given size: with 17, the 16 characters and the closing
    // null take places 0 to 16, and place 17 has to keep its x.
    memset(buffer, 'x', sizeof buffer);
    QCOMPARE(KPT_GenerateUID(buffer, 17), 0);
    QCOMPARE(strlen(buffer), size_t(16));
    QCOMPARE(buffer[17], 'x');
    for (int i = 0; i < 16; ++i)
        QVERIFY(isxdigit(buffer[i]));
    memset(buffer, 'x', sizeof buffer);
    // A smaller size shortens the id and is no error: 5 leaves four characters and the null.
    QCOMPARE(KPT_GenerateUID(buffer, 5), 0);
    QCOMPARE(strlen(buffer), size_t(4));
    QCOMPARE(buffer[5], 'x');
    QVERIFY(KPT_GenerateUID(nullptr, 17) != 0);
}

void TestZizariSession::login_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
    QTest::newRow("administrator") << QByteArray("admin") << QByteArray("admin123") << 0;
    QTest::newRow("wrong password") << QByteArray("admin") << QByteArray("nope") << -7002;
    QTest::newRow("unknown user") << QByteArray("nobody") << QByteArray("admin123") << -7001;
    QTest::newRow("locked user") << QByteArray("locked") << QByteArray("locked123") << -7006;
}

void TestZizariSession::login()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(int, code);
    int handle = 0;
    int userId = 0;
    std::string cmuId;
    QCOMPARE(m_platform->login(user.constData(), password.constData(), &handle, &userId, &cmuId), code);
    if (code != 0) {
        // After a refused login the handle is 0, so nothing has to be logged out.
        QCOMPARE(handle, 0);
        return;
    }
    QVERIFY(handle > 0);
    // Only the administrator's row gets this far, hence the fixed user id.
    QCOMPARE(userId, 1);
    // The CMU id is the uid of the type-2 server the domain answer lists.
    OstrelGetDomainServerRequestMessage request;
    OstrelGetDomainServerResponseMessage response;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, response), 0);
    std::string cmuUid;
    // The servers come in groups, so the search goes through all of them; with several servers of
    // type 2 the last would count.
    for (const auto &entry : response.servers) {
        for (const OstrelServer &server : entry.second) {
            if (server.get_server_type_code() == 2)
                cmuUid = server.get_server_uid();
        }
    }
    QCOMPARE(cmuId, cmuUid);
    // Two empty ids would be equal as well, so the comparison alone proves nothing.
    QVERIFY(!cmuId.empty());
    KPT_Logout(user.constData(), handle);
}

void TestZizariSession::nothingListening()
{
    // The system picks a free port for the probe. Once the probe is closed, nothing answers at
    // that number.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    int handle = 0;
    QCOMPARE(m_platform->login("admin", "admin123", &handle, nullptr, nullptr, port), -4004);
    // Nothing listens here either, yet the missing password gets a code of its own and not the
    // -4004 of a failed connection: the arguments are judged first.
    QCOMPARE(KPT_Login("127.0.0.1", port, "admin", nullptr, &handle, nullptr, nullptr), -7009);
}

void TestZizariSession::sessionLimitOfTheFixture()
{
    QFile builtIn(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    QVERIFY(builtIn.open(QIODevice::ReadOnly));
    // Takes the built-in fixture and changes one setting, so users and passwords stay the same as
    // on the shared platform.
    QJsonObject fixture = QJsonDocument::fromJson(builtIn.readAll()).object();
    QJsonObject settings = fixture.value(QLatin1String("platform")).toObject();
    settings.insert(QStringLiteral("sessionLimit"), 1);
    // value() gave a copy, so the changed settings have to be put back into the fixture.
    fixture.insert(QStringLiteral("platform"), settings);
    QTemporaryDir dir;
    QFile seed(dir.filePath(QStringLiteral("seed.json")));
    QVERIFY(seed.open(QIODevice::WriteOnly));
    seed.write(QJsonDocument(fixture).toJson());
    // Closing writes out what is still buffered, before the platform reads the file.
    seed.close();
    // Declared after dir and so destroyed before it: the data folder is still there while the
    // platform goes down.
    demo::DemoPlatform limited;
    demo::PlatformOptions options;
    options.dataDir = dir.filePath(QStringLiteral("data"));
    options.seedFile = seed.fileName();
    options.hasControlSocket = false;
    QVERIFY(limited.start(options));
    int first = 0;
    int second = 0;
    QCOMPARE(KPT_Login("127.0.0.1", limited.port(), "admin", "admin123", &first, nullptr, nullptr), 0);
    // The first session takes the only place, so a login that would otherwise succeed is refused
    // with -7004.
    QCOMPARE(
        KPT_Login("127.0.0.1", limited.port(), "operator", "operator123", &second, nullptr, nullptr), -7004);
    KPT_Logout("admin", first);
    limited.stop();
}

void TestZizariSession::currentUserWithPrivileges()
{
    const int handle = loginAdmin();
    QVERIFY(handle > 0);
    OstrelGetUserRequestMessage request;
    request.user_id = 1;
    OstrelGetUserResponseMessage response;
    QCOMPARE(KPT_GetUsers(handle, request, response), 0);
    QCOMPARE(response.getCode(), 0);
    QCOMPARE(int(response.users.size()), 1);
    // The answer describes the user but leaves the password empty.
    QVERIFY(response.users.front().get_user_password().empty());
    const std::vector<OstrelMenuPrivilege> &menus = response.menu_privileges[1];
    QCOMPARE(int(menus.size()), 29); // the 25 functions and 4 sub-menus
    // Only the length is checked here: 3 or 6 characters pass, 4 do not.
    for (const OstrelMenuPrivilege &menu : menus)
        QCOMPARE(menu.get_menu_privilege_code().size() % 3, size_t(0));
    QCOMPARE(int(response.channel_privileges[1].size()), 3);
    QCOMPARE(response.channel_privileges[1].front().get_id(), 1);
    // A typed exchange refuses another request class.
    OstrelGetOrgaRequestMessage orgas;
    // KPT_GetUsers checks the class of the request, while KPT_SendReqAndRecvResp is used in this
    // class with requests of many kinds.
    QCOMPARE(KPT_GetUsers(handle, orgas, response), -7009);
    KPT_Logout("admin", handle);
}

void TestZizariSession::otherUserNeedsUserManagement()
{
    int handle = 0;
    QCOMPARE(m_platform->login("operator", "operator123", &handle), 0);
    OstrelGetUserRequestMessage request;
    request.user_id = 1;
    OstrelGetUserResponseMessage response;
    // The operator asks about user 1, who is somebody else. The refusal has to show in the return
    // value and in the response, with no user data beside it.
    QCOMPARE(KPT_GetUsers(handle, request, response), -6047);
    QCOMPARE(response.getCode(), -6047);
    QVERIFY(response.users.empty());
    KPT_Logout("operator", handle);
}

void TestZizariSession::channelPagesAfterAddingDevices()
{
    // 250 devices at 100 to a page make at least three pages, which the checks of the journal
    // below count on.
    QVERIFY(m_platform->control({ "add-devices", "--count", "250", "--user", "operator" }));
    int handle = 0;
    int userId = 0;
    QCOMPARE(m_platform->login("operator", "operator123", &handle, &userId), 0);
    // The journal also holds lines from before this test, so only its growth is compared.
    const int journalBefore
        = m_platform->journalOf(QStringLiteral("OstrelGetUserChannelRequestMessage")).size();
    OstrelGetUserChannelRequestMessage request;
    request.user_id = userId;
    request.page_num = 1;
    request.page_size = 100;
    // Page 1 is asked outside the loop, because its answer tells how many pages there are.
    OstrelGetUserChannelResponseMessage first;
    QCOMPARE(KPT_GetUserChannel(handle, request, first), 0);
    QVERIFY(first.paging.page_count >= 3);
    QVERIFY(first.paging.total_count >= 250);
    int devices = int(first.device_channel_privilege.devices.size());
    for (int page = 2; page <= first.paging.page_count; ++page) {
        request.page_num = page;
        // A new response for each page, so the devices added up are those of this page alone.
        OstrelGetUserChannelResponseMessage next;
        QCOMPARE(KPT_GetUserChannel(handle, request, next), 0);
        devices += int(next.device_channel_privilege.devices.size());
        for (const OstrelDevice &d : next.device_channel_privilege.devices) {
            std::vector<OstrelChannel> channels;
            // The page that lists a device has to carry its channels too. If they were split over
            // two pages, GetChannel would find none here.
            QVERIFY(next.device_channel_privilege.GetChannel(d.get_id(), channels) > 0);
        }
    }
    // total_count counts devices, not channels, and the pages together have to hold exactly that
    // many.
    QCOMPARE(devices, first.paging.total_count);
    const QJsonArray lines = m_platform->journalOf(QStringLiteral("OstrelGetUserChannelRequestMessage"));
    // Each page asked has to leave exactly one line in the journal.
    QCOMPARE(lines.size() - journalBefore, first.paging.page_count);
    for (int page = 1; page <= 3; ++page) {
        // Pages count from 1 and the array from 0, so page 1 is the first line after the old ones,
        // at journalBefore + 0.
        const QJsonObject line = lines.at(journalBefore + page - 1).toObject();
        QCOMPARE(
            line.value(QLatin1String("fields")).toObject().value(QLatin1String("page_num")).toInt(), page);
        QCOMPARE(line.value(QLatin1String("user")).toString(), QStringLiteral("operator"));
        QCOMPARE(line.value(QLatin1String("handle")).toInt(), handle);
    }
    KPT_Logout("operator", handle);
}

void TestZizariSession::mediaServerOfAChannel()
{
    const int handle = loginAdmin();
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID("DEV00002_001");
    OstrelGetMediaServerResponseMessage response;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, response), 0);
    QCOMPARE(response.server_ip, std::string("127.0.0.1"));
    // The port is compared with the running platform's, since it need not be the same in each run.
    QCOMPARE(response.server_port, m_platform->platform().topology().mediaPort);
    // Not the media server's own password: a grant of this session for the
    // channel, the same when asked again, another for another channel.
    QCOMPARE(response.user_name, std::string("admin"));
    QVERIFY(response.password.size() >= 32);
    QVERIFY(response.password != "me&dia=42");
    OstrelGetMediaServerResponseMessage again;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, again), 0);
    QCOMPARE(again.password, response.password);
    request.setChannelUID("DEV00002_002");
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, again), 0);
    QVERIFY(again.password != response.password);
    KPT_Logout("admin", handle);
}

void TestZizariSession::lateAnswerRunsTheIdleCallback()
{
    const int handle = loginAdmin();
    // Holds the answer back for 300 ms, so the blocking call below has something to wait for.
    QVERIFY(
        m_platform->control({ "answer", "--class", "OstrelGetOstrelTypeRequestMessage", "--late", "300" }));
    // A later initialisation without an idle callback (as every stream source
    // makes) keeps the first one.
    KPT_SDKInit("other", nullptr, nullptr);
    OstrelGetOstrelTypeRequestMessage request;
    OstrelGetOstrelTypeResponseMessage response;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, response), 0);
    // Five calls within 300 ms are one in 60 ms on average: the callback has to run again and
    // again during the wait, and on the thread that waits.
    QVERIFY(SdkTestPlatform::idleCalls(QThread::currentThreadId()) >= 5);
    QVERIFY(!response.device_types.empty());
    QVERIFY(!response.alarm_types.empty());
    KPT_Logout("admin", handle);
}

namespace {

// Written on the callback's thread and read on the test's, hence the atomics.
struct AsyncRecord {
    std::atomic<int> calls { 0 };
    std::atomic<int> result { 0 };
    std::atomic<bool> hadResponse { false };
    std::atomic<Qt::HANDLE> thread { nullptr };
};

// The callback has to free the response. A timeout passes null, which delete accepts, so both
// cases take the same path.
int onAsyncAnswer(long, int result, OstrelResponseMessage *response, void *user)
{
    auto *record = static_cast<AsyncRecord *>(user);
    record->result = result;
    record->hadResponse = response != nullptr;
    record->thread = QThread::currentThreadId();
    // Raised last: a test that sees calls above 0 can rely on the other fields being written
    // already.
    ++record->calls;
    delete response;
    return 1;
}

} // namespace

void TestZizariSession::asyncTimeoutAnswersOnceWithNull()
{
    const int handle = loginAdmin();
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetOrgaRequestMessage", "--never" }));
    // Lies on the stack and is handed over as a plain pointer, so the callback has to be through
    // before the test returns.
    AsyncRecord record;
    OstrelGetOrgaRequestMessage request;
    long first = 0;
    // With 1 as the last argument the request gives up by itself, well within the three seconds of
    // the wait below.
    QCOMPARE(KPT_AsyncMessageReq(handle, request, onAsyncAnswer, &first, &record, 1), 0);
    QVERIFY(first > 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return record.calls > 0; }, 3000));
    QCOMPARE(record.result.load(), -4010);
    QVERIFY(!record.hadResponse);
    QVERIFY(record.thread != QThread::currentThreadId());
    // Leaves room for a second call, which a timeout must not make.
    QTest::qWait(300);
    QCOMPARE(record.calls.load(), 1);
    // The next request is answered, with a larger id.
    AsyncRecord answered;
    long second = 0;
    // The staged silence was used up by the first request, so this one of the same class gets its
    // answer.
    QCOMPARE(KPT_AsyncMessageReq(handle, request, onAsyncAnswer, &second, &answered, 0), 0);
    QVERIFY(second > first);
    QVERIFY(SdkTestPlatform::waitFor([&] { return answered.calls > 0; }));
    QCOMPARE(answered.result.load(), 0);
    QVERIFY(answered.hadResponse);
    KPT_Logout("admin", handle);
}

void TestZizariSession::asyncOnDeadHandleNeverCallsBack()
{
    AsyncRecord record;
    OstrelGetOrgaRequestMessage request;
    long id = 0;
    // The failure shows in the return value alone. As no callback follows, a caller has to clean
    // up its user data itself here.
    QVERIFY(KPT_AsyncMessageReq(0, request, onAsyncAnswer, &id, &record, 1) != 0);
    QTest::qWait(1500);
    QCOMPARE(record.calls.load(), 0);
}

void TestZizariSession::blockingExchangeGivesUp()
{
    const int handle = loginAdmin();
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetOrgaRequestMessage", "--never" }));
    // Set after the login, so the limit has to take effect on a session that is already open.
    qputenv("ZIZARI_SYNC_TIMEOUT_MS", "500");
    OstrelGetOrgaRequestMessage request;
    OstrelGetOrgaResponseMessage response;
    QElapsedTimer timer;
    timer.start();
    const int code = KPT_GetOrgas(handle, request, response);
    // Unset before the checks, because a failing one returns at once and would leave the short
    // limit to the tests after it.
    qunsetenv("ZIZARI_SYNC_TIMEOUT_MS");
    // The same code that the asynchronous callback gets for a timeout.
    QCOMPARE(code, -4010);
    QVERIFY(timer.elapsed() >= 500);
    // The timeout does not cost the session: the same handle works again at once.
    QCOMPARE(KPT_GetOrgas(handle, request, response), 0);
    KPT_Logout("admin", handle);
}

void TestZizariSession::dropReportsOnce_data()
{
    // Kept as text because it goes into the command as an argument; the report is compared with it
    // as a number.
    QTest::addColumn<QString>("type");
    QTest::newRow("closed by the platform") << "4";
    QTest::newRow("connection broke") << "5";
}

void TestZizariSession::dropReportsOnce()
{
    QFETCH(QString, type);
    const int handle = loginAdmin();
    // Names the user and not the session, so an admin session left open by an earlier test could
    // add a report and upset the count below.
    QVERIFY(m_platform->control({ "drop", "--user", "admin", "--type", type }));
    QVERIFY(SdkTestPlatform::waitFor([] { return !SdkTestPlatform::stateReports().empty(); }));
    // A drop must be reported once, even if both sides notice it; the wait gives a second report
    // time to arrive.
    QTest::qWait(200);
    const auto reports = SdkTestPlatform::stateReports();
    QCOMPARE(int(reports.size()), 1);
    QCOMPARE(reports.front().type, type.toInt());
    QCOMPARE(reports.front().handle, handle);
    QVERIFY(reports.front().thread != QThread::currentThreadId());
    OstrelGetOrgaRequestMessage request;
    OstrelGetOrgaResponseMessage response;
    // The handle is dead after the drop, so requests fail with -7021 and there is nothing left to
    // log out.
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, response), -7021);
}

void TestZizariSession::stateReportKeepsTheSession()
{
    const int handle = loginAdmin();
    // Type 3 is a report only. Unlike types 4 and 5 in the test above, it leaves the session
    // usable.
    QVERIFY(m_platform->control({ "state", "--session", QString::number(handle), "--type", "3" }));
    QVERIFY(SdkTestPlatform::waitFor([] { return !SdkTestPlatform::stateReports().empty(); }));
    QCOMPARE(SdkTestPlatform::stateReports().front().type, 3);
    QCOMPARE(SdkTestPlatform::stateReports().front().handle, handle);
    OstrelGetOrgaRequestMessage request;
    OstrelGetOrgaResponseMessage response;
    QCOMPARE(KPT_GetOrgas(handle, request, response), 0);
    QCOMPARE(int(response.orgas.size()), 5);
    KPT_Logout("admin", handle);
}

void TestZizariSession::analysisServersHaveTheirOwnSessions()
{
    const int platformHandle = loginAdmin();
    OstrelGetYXARequestMessage request;
    OstrelGetYXAResponseMessage response;
    QCOMPARE(KPT_SendReqAndRecvResp(platformHandle, request, response), 0);
    QVERIFY(response.servers.size() >= 2);
    std::vector<int> handles;
    // The answer names address, port, user and password of each server, and a login with them has
    // to give a handle different from the platform's.
    for (const YXAServerInfo &server : response.servers) {
        QCOMPARE(server.address, std::string("127.0.0.1"));
        int handle = 0;
        QCOMPARE(KPT_Login(server.address.c_str(), server.port, server.userName.c_str(),
                     server.password.c_str(), &handle, nullptr, nullptr),
            0);
        QVERIFY(handle != platformHandle);
        handles.push_back(handle);
    }
    int refused = 0;
    QCOMPARE(KPT_Login("127.0.0.1", response.servers.front().port, response.servers.front().userName.c_str(),
                 "wrong", &refused, nullptr, nullptr),
        -7002);
    // Names one session, so a single report is expected, and for that handle only.
    QVERIFY(m_platform->control({ "drop", "--session", QString::number(handles.front()) }));
    QVERIFY(SdkTestPlatform::waitFor([] { return !SdkTestPlatform::stateReports().empty(); }));
    QTest::qWait(200);
    QCOMPARE(int(SdkTestPlatform::stateReports().size()), 1);
    QCOMPARE(SdkTestPlatform::stateReports().front().handle, handles.front());
    OstrelGetOrgaRequestMessage orgas;
    OstrelGetOrgaResponseMessage orgaAnswer;
    // The platform's own session has to outlive the loss of an analysis server.
    QCOMPARE(KPT_GetOrgas(platformHandle, orgas, orgaAnswer), 0);
    // Starts at 1 because the first session was dropped above.
    for (size_t i = 1; i < handles.size(); ++i)
        KPT_Logout("yxa", handles[i]);
    KPT_Logout("admin", platformHandle);
}

void TestZizariSession::responseOfAnotherClassIsRefused()
{
    const int handle = loginAdmin();
    OstrelGetOrgaRequestMessage request;
    OstrelGetUserResponseMessage wrong;
    // The answer belongs to another class than the object meant to receive it, so the call fails
    // and does not fill it with foreign data.
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, wrong), -7017);
    // The base class is accepted for the same request, which suits a caller that needs the code
    // alone.
    OstrelResponseMessage plain;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, plain), 0);
    // A refusal (here -13, as for a class without a handler) fills the code of
    // the response too.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetDeviceRequestMessage", "--code", "-13" }));
    OstrelGetDeviceRequestMessage devices;
    OstrelGetDeviceResponseMessage deviceAnswer;
    QCOMPARE(KPT_GetDevice(handle, devices, deviceAnswer), -13);
    QCOMPARE(deviceAnswer.getCode(), -13);
    KPT_Logout("admin", handle);
}

void TestZizariSession::exchangesFromManyThreadsGetTheirOwnAnswers()
{
    const int handle = loginAdmin();
    // The threads count their failures, as a check macro inside the lambda would merely return
    // from the lambda. The test thread judges the sum at the end.
    std::atomic<int> failures { 0 };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // The handle and t are copied, because t changes while the threads run; failures has to be
        // shared and is taken by reference.
        threads.emplace_back(QThread::create([handle, t, &failures] {
            for (int i = 0; i < 20; ++i) {
                // Alternates two kinds of request and sets neighbouring threads out of step:
                // thread 0 begins with the orgas, thread 1 with the users. An answer handed to the
                // wrong thread would show as a wrong class or a wrong number of entries.
                if ((t + i) % 2 == 0) {
                    OstrelGetOrgaRequestMessage request;
                    OstrelGetOrgaResponseMessage response;
                    if (KPT_GetOrgas(handle, request, response) != 0 || response.orgas.size() != 5)
                        ++failures;
                } else {
                    OstrelGetUserRequestMessage request;
                    OstrelGetUserResponseMessage response;
                    if (KPT_GetUsers(handle, request, response) != 0 || response.users.size() != 1)
                        ++failures;
                }
            }
        }));
        threads.back()->start();
    }
    // Waits for the threads before the sum is read and before the session they share is closed.
    for (auto &thread : threads)
        QVERIFY(thread->wait(60000));
    QCOMPARE(failures.load(), 0);
    KPT_Logout("admin", handle);
}

void TestZizariSession::nestedExchangeFromTheIdleCallback()
{
    // The idle callback processes events, as the program's does: a timer
    // that fires while an exchange waits makes an exchange of its own.
    const int handle = loginAdmin();
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetUserRequestMessage", "--late", "300" }));
    // Starts at 1 for "the timer never ran"; the timer turns it into 0 on success and -1 when its
    // exchange fails.
    int nested = 1;
    // Fires after 20 ms, well inside the 300 ms for which the outer answer is held back. No event
    // loop runs here, so it can fire only through the idle callback.
    QTimer::singleShot(20, [&] {
        OstrelGetOrgaRequestMessage request;
        OstrelGetOrgaResponseMessage response;
        nested = KPT_GetOrgas(handle, request, response) == 0 && response.orgas.size() == 5 ? 0 : -1;
    });
    OstrelGetUserRequestMessage request;
    OstrelGetUserResponseMessage response;
    // The inner exchange ends first, yet the outer one still has to get its own answer.
    QCOMPARE(KPT_GetUsers(handle, request, response), 0);
    QCOMPARE(int(response.users.size()), 1);
    // No events are processed after the outer call has returned, so the inner exchange must have
    // run during it.
    QCOMPARE(nested, 0);
    KPT_Logout("admin", handle);
}

void TestZizariSession::journalKeepsNoPassword()
{
    const QJsonArray lines = m_platform->journal();
    // An empty journal would pass the search for passwords without proving anything.
    QVERIFY(lines.size() > 10);
    const QByteArray text = QJsonDocument(lines).toJson();
    // A part of a password is enough to look for; QVERIFY2 names the one that was found.
    for (const char *secret : { "admin123", "operator123", "locked123", "yxa&Pass", "me&dia" })
        QVERIFY2(!text.contains(secret), secret);
    for (const QJsonValue &v : lines) {
        const QJsonObject line = v.toObject();
        // These eight keys have to be present in each line, whatever it records.
        for (const char *key : { "time", "handle", "client", "server", "user", "class", "cmd", "fields" })
            QVERIFY2(line.contains(QLatin1String(key)), key);
    }
    // Login and logout are found under the names of their functions, while other requests are
    // found under their message class.
    QVERIFY(!m_platform->journalOf(QStringLiteral("KPT_Login")).isEmpty());
    QVERIFY(!m_platform->journalOf(QStringLiteral("KPT_Logout")).isEmpty());
}

CORVANE_TEST_GUILESS_MAIN(TestZizariSession)
#include "tst_zizarisession.moc"
