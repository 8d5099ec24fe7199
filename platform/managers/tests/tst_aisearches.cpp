/*
 * Exercises the AI manager's searches, comparisons, alarms and settings on a demo platform shared
 * by the whole run. Requests travel over the login connection or over a handle to one analysis
 * server, obtained by the server's uid. Picture searches answer twice: the call returns a
 * response, and the hits follow through a KptClient signal that ends with a closing message, so
 * the tests connect before sending and then wait. Paged calls leave their numbers in the manager's
 * m_objPageInfo. Tests that change stored data run in declaration order on the same platform.
 */
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessageRegistry.h>
#include <ZizariSdk.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Messages logged while it lives.
class LogCapture
{
public:
    // The lines are static because Qt takes a plain function as handler. They are cleared here, so
    // a second capture started while one is alive would empty the first one's lines. The old
    // handler is kept to be put back.
    LogCapture() { s_lines.clear(), m_previous = qInstallMessageHandler(&LogCapture::handler); }
    // Puts back the handler found at construction, so captures have to end in the reverse order of
    // their start.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Messages are stored and not passed on. While a capture lives, Qt Test's own handler sees
    // none of them, so QTest::ignoreMessage can't be combined with it.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text) { s_lines.append(text); }
    static QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
QStringList LogCapture::s_lines;

} // namespace

// Snapshot searches over analysis-server handles, comparisons,
// over-temperature, mail strategies, the temporary library and temperature
// parameters on the demo platform.
class TestAiSearches : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these in the order declared. There is no init slot here, so nothing is reset
    // between tests.
    void initTestCase();
    void cleanupTestCase();
    void emptyChannelListSendsNothing();
    void searchByPictureAnswersInBatches();
    void searchRightAfterStoringFindsTheFace();
    void attributeSearchIsPaged();
    void refusedCompareResultKeepsPaging();
    void sendOverDeadHandleFails();
    void detailImageOverAnalysisServer();
    void compareParameters_data();
    void compareParameters();
    void overTemperatureReasonsAndAlarms();
    void mailStrategies();
    void temporaryLibraryAndTemperature();
    // Last: empty requests leave stray search batches behind.
    void everyRequestHasHandler_data();
    void everyRequestHasHandler();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    KPTClientAIManager *m_manager = nullptr;
    // Option id and detail text, as in the library tests. Entries pile up across tests, so a test
    // that compares them clears the list first.
    QVector<QPair<int, QString>> m_logs;
};

void TestAiSearches::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_manager = KPTClientAIManager::getInstance();
    // Records log entries here instead of passing them on. It captures this object, which is why
    // cleanupTestCase removes the writer before anything is destroyed.
    KPTClientAIManager::setUserLogWriter([this](int option, const QString &detail) {
        m_logs.append({ option, detail });
    });
}

void TestAiSearches::cleanupTestCase()
{
    KPTClientAIManager::setUserLogWriter(nullptr);
    m_platform.reset();
}

void TestAiSearches::everyRequestHasHandler_data()
{
    // One row per request class, named after the class, so a failure points straight at the
    // request concerned.
    QTest::addColumn<QString>("className");
    for (const char *name : { "OstrelGetPersonGroupRequestMessage", "OstrelGetArchiveGroupRequestMessage",
             "OstrelAddPersonGroupRequestMessage", "OstrelModifyPersonGroupRequestMessage",
             "OstrelDelPersonGroupRequestMessage", "OstrelGetPersonRequestMessage",
             "OstrelAddPersonRequestMessage", "OstrelAddPersonsRequestMessage",
             "OstrelModifyPersonRequestMessage", "OstrelDelPersonRequestMessage",
             "OstrelGetPersonTypeRequestMessage", "OstrelAddPersonTypeRequestMessage",
             "OstrelDeletePersonTypeRequestMessage", "OstrelAddArchiveGroupRequestMessage",
             "OstrelModifyArchiveGroupRequestMessage", "OstrelDelArchiveGroupRequestMessage",
             "OstrelGetArchiveRequestMessage", "OstrelAddArchiveRequestMessage",
             "OstrelModifyArchiveRequestMessage", "OstrelDelArchiveRequestMessage",
             "OstrelSearchSnapFaceRequestMessage", "OstrelGetSnapInfoRequestMessage",
             "OstrelStopSearchSnapFaceRequestMessage", "OstrelGetCompareAlarmRequestMessage",
             "OstrelGetTargetCompareAlarmRequestMessage", "OstrelGetSnapCompareResultRequestMessage",
             "OstrelGetFaceCompareParamRequestMessage", "OstrelGetOverTemperatureReasonRequestMessage",
             "OstrelAddOverTemperatureReasonRequestMessage",
             "OstrelDeleteOverTemperatureReasonRequestMessage", "OstrelGetOverTemperatureAlarmRequestMessage",
             "OstrelSetOverTemperatureAlarmRequestMessage", "OstrelAddMailStrategyRequestMessage",
             "OstrelSetMailStrategyRequestMessage", "OstrelDelMailStrategyRequestMessage",
             "OstrelGetMailStrategyRequestMessage", "OstrelTestMailConnectivityRequestMessage",
             "OstrelGetTemporaryGroupConfigRequestMessage", "OstrelSetTemporaryGroupConfigRequestMessage",
             "OstrelGetTemporaryGroupInfoRequestMessage", "OstrelSetTemporaryGroupInfoRequestMessage",
             "OstrelGetTemperatureParamRequestMessage", "OstrelSetTemperatureParamRequestMessage",
             "OstrelGetThermalSnapRequestMessage", "OstrelGetDetailImageInfoRequestMessage" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAiSearches::everyRequestHasHandler()
{
    QFETCH(QString, className);
    // The message is created from its class name alone and so goes out with default fields. The
    // unique_ptr owns it, and the request pointer below points into it, so both are valid until
    // the function ends.
    std::unique_ptr<OstrelMessage> message = ostrel::createMessage(className.toStdString());
    // The cast gives null both for an unknown name and for a message that isn't a request, so one
    // check covers the two.
    auto *request = dynamic_cast<OstrelRequestMessage *>(message.get());
    QVERIFY(request);
    std::unique_ptr<OstrelResponseMessage> response = ostrel::createAnswerFor(*request);
    QVERIFY(response);
    // The return value is ignored on purpose: the platform may well refuse an empty request. Just
    // the result -13 makes a row fail.
    m_manager->sendRequest(KptClient::getInstance()->m_nLoginHandle, *request, *response);
    QVERIFY2(m_manager->getLastResult() != -13, qPrintable(className));
}

void TestAiSearches::emptyChannelListSendsNothing()
{
    const int handle = m_manager->getYXAServerHandle(QStringLiteral("YXA-0001"));
    QVERIFY(handle > 0);
    // Runs once with -1 and once with a live handle. The same outcome for both shows that the
    // channel list is checked before the handle is used.
    for (int onHandle : { -1, handle }) {
        const int journal = m_platform->journalOf("OstrelSearchSnapFaceRequestMessage").size();
        // A marker value: still reading 1234 after both refusals proves that neither of them sets
        // the last result.
        m_manager->setLastResult(1234);
        OstrelSearchSnapFaceRequestMessage byPicture;
        OstrelSearchSnapFaceResponseMessage pictureAnswer;
        // The text has to match exactly, including the two spaces. Each registration covers one
        // message, so it is repeated before the second call.
        QTest::ignoreMessage(QtDebugMsg, "ChannelUIDList  empty!");
        QVERIFY(!m_manager->searchSnapFace(onHandle, byPicture, pictureAnswer));
        OstrelGetSnapInfoRequestMessage byAttributes;
        OstrelGeSnapInfoResponseMessage attributeAnswer;
        QTest::ignoreMessage(QtDebugMsg, "ChannelUIDList  empty!");
        // The message type picks the overload: this one searches by attributes, the one above by
        // picture. Both must refuse an empty channel list.
        QVERIFY(!m_manager->searchSnapFace(onHandle, byAttributes, attributeAnswer));
        QCOMPARE(m_manager->getLastResult(), 1234);
        QCOMPARE(m_platform->journalOf("OstrelSearchSnapFaceRequestMessage").size(), journal);
    }
}

void TestAiSearches::searchByPictureAnswersInBatches()
{
    const int handle = m_manager->getYXAServerHandle(QStringLiteral("YXA-0001"));
    QStringList images;
    int total = -1;
    bool isEnd = false;
    int batches = 0;
    // Connected before the search is sent so that no batch is missed. The lambda refers to local
    // variables while its context object outlives the function, so it is disconnected before they
    // go out of scope.
    auto connection = connect(KptClient::getInstance(), &KptClient::signalSearchSnapFaceNotifyReceived, this,
        [&](OstrelSearchSnapFaceInfoList list, int count, bool end) {
            // The closing message repeats the last hit to name its server.
            for (const OstrelSearchSnapFaceInfo &info : list) {
                if (!end)
                    images << QString::fromStdString(info.image_url);
            }
            // The latest message decides both the total and the end flag; total starts at -1 so
            // that a search that never reports can't pass for one with no hits.
            total = count;
            isEnd = end;
            ++batches;
        });
    OstrelSearchSnapFaceRequestMessage request;
    request.setChannelUIDList({ "DEV00001_001", "DEV00002_001" });
    request.setFaceUrlList({ "faces/alice.jpg" }); // Alice's registered picture
    OstrelSearchSnapFaceResponseMessage response;
    // The call returns before the hits are in; they arrive as signals while waitFor runs, until
    // the closing message sets isEnd.
    QVERIFY(m_manager->searchSnapFace(handle, request, response));
    QVERIFY(PlatformHarness::waitFor([&] { return isEnd; }));
    disconnect(connection);
    QCOMPARE(total, 4);
    QCOMPARE(batches, 2); // one batch of hits and the closing message
    // Sorted because the test is about which snapshots are found, not the order in which they
    // arrive.
    images.sort();
    QCOMPARE(images, (QStringList { "snaps/1.jpg", "snaps/2.jpg", "snaps/4.jpg", "snaps/5.jpg" }));
    // The journal names the server a request went to, which proves the search used the handle's
    // connection rather than the login's.
    QCOMPARE(
        m_platform->journalOf("OstrelSearchSnapFaceRequestMessage").last().toObject()["server"].toString(),
        QStringLiteral("YXA-0001"));
}

void TestAiSearches::searchRightAfterStoringFindsTheFace()
{
    // A face stored by a comparison is found by a copy of its picture at
    // once, and another person's stored face is not.
    QJsonObject stored[2];
    // Stores one face each for persons 2 and 3 on the same channel. A search of that channel
    // covers both, so the picture alone can tell them apart.
    for (int i = 0; i < 2; ++i) {
        stored[i] = m_platform->platform().control(
            { "compare", "--channel", "DEV00013_001", "--person", QString::number(2 + i), "--user", "admin" });
        QVERIFY(stored[i].value("ok").toBool());
    }
    // The analysis server keeps its files in the harness's data directory, so the test can put the
    // query picture there directly and name it by a relative path.
    const QString root = m_platform->dataDir() + QStringLiteral("/yxa/YXA-0001/files/");
    const QString face = stored[0].value("snapshot").toString();
    QVERIFY(QDir().mkpath(root + "register/tmp"));
    // QFile::copy doesn't overwrite, so a copy left by an earlier run would make the next line
    // fail.
    QFile::remove(root + "register/tmp/stored.jpg");
    QVERIFY(QFile::copy(root + face, root + "register/tmp/stored.jpg"));

    // Keyed by face picture, so the last hit, repeated in the closing message, merely overwrites
    // its own entry.
    QMap<QString, float> hits;
    bool isEnd = false;
    auto connection = connect(KptClient::getInstance(), &KptClient::signalSearchSnapFaceNotifyReceived, this,
        [&](OstrelSearchSnapFaceInfoList list, int, bool end) {
            for (const OstrelSearchSnapFaceInfo &info : list)
                hits.insert(QString::fromStdString(info.face_url), info.similarity);
            // Once set, the flag stays set, whatever message comes after the closing one.
            isEnd = isEnd || end;
        });
    OstrelSearchSnapFaceRequestMessage request;
    request.setChannelUIDList({ "DEV00013_001" });
    request.setFaceUrlList({ "register/tmp/stored.jpg" });
    // Hits below this similarity aren't wanted. The second person's face has to stay out at 80,
    // while the copy must reach 95 or more.
    request.similarity = 80;
    OstrelSearchSnapFaceResponseMessage response;
    QVERIFY(m_manager->searchSnapFace(m_manager->getYXAServerHandle(QStringLiteral("YXA-0001")), request, response));
    // The direct answer already carries the total. At least one is asked for rather than exactly
    // one, as the channel may hold other matching faces.
    QVERIFY(response.total >= 1);
    QVERIFY(PlatformHarness::waitFor([&] { return isEnd; }));
    disconnect(connection);
    // On failure the message lists the faces that were found instead, which shows whether the
    // search came back empty or matched the wrong ones.
    QVERIFY2(hits.contains(face), qPrintable(QStringList(hits.keys()).join(',')));
    QVERIFY2(hits.value(face) >= 95, qPrintable(QString::number(hits.value(face))));
    QVERIFY(!hits.contains(stored[1].value("snapshot").toString()));
}

void TestAiSearches::attributeSearchIsPaged()
{
    const int handle = m_manager->getYXAServerHandle(QStringLiteral("YXA-0002"));
    OstrelGetSnapInfoRequestMessage request;
    // The stored vehicles of two cameras (faces are never answered here).
    request.setChannelUIDList({ "DEV00001_001", "DEV00002_001" });
    // Type 1 asks for faces. The call succeeds but both lists stay empty, so an empty answer is
    // not an error here.
    request.image_types = { 1 };
    OstrelGeSnapInfoResponseMessage faces;
    QVERIFY(m_manager->searchSnapFace(handle, request, faces));
    QVERIFY(faces.snaps.empty() && faces.records.empty());
    request.image_types = { 4 };
    // Two vehicles at one to a page make two pages, and page 2 holds the second vehicle.
    request.page_num = 2;
    request.page_size = 1;
    OstrelGeSnapInfoResponseMessage response;
    QVERIFY(m_manager->searchSnapFace(handle, request, response));
    // m_objPageInfo is one field shared by the manager's paged calls, so it has to be read before
    // another such call replaces it.
    QCOMPARE(m_manager->m_objPageInfo.totalCount, 2);
    QCOMPARE(m_manager->m_objPageInfo.pageCount, 2);
    QCOMPARE(m_manager->m_objPageInfo.pageNum, 2);
    QCOMPARE(int(response.snaps.size()), 1);
}

void TestAiSearches::refusedCompareResultKeepsPaging()
{
    // A refusal that still carries paging: code 5 sits in the answer itself, next to page 3 of 4
    // with 17 records in total.
    const QJsonObject fields { { "code", 5 },
        { "paging",
            QJsonObject {
                { "page_num", 3 }, { "page_count", 4 }, { "page_size", 5 }, { "total_count", 17 } } } };
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetCompareAlarmRequestMessage", "--with",
        QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)), "--code-in-answer" }));
    // The staged paging has no online count. A value set beforehand shows that the other numbers
    // are copied one by one and this one is left alone.
    m_manager->m_objPageInfo.onlineCount = 8;
    OstrelGetCompareAlarmRequestMessage request;
    OstrelGetCompareAlarmResponseMessage response;
    LogCapture capture;
    // The call reports failure because of code 5, yet the paging is taken over all the same, and
    // nothing is logged. Callers can still read the page numbers after a refusal.
    QVERIFY(!m_manager->getCompareResult(request, response));
    QCOMPARE(capture.lines(), QStringList());
    QCOMPARE(response.getCode(), 5);
    QCOMPARE(m_manager->m_objPageInfo.pageNum, 3);
    QCOMPARE(m_manager->m_objPageInfo.pageCount, 4);
    QCOMPARE(m_manager->m_objPageInfo.pageSize, 5);
    QCOMPARE(m_manager->m_objPageInfo.totalCount, 17);
    QCOMPARE(m_manager->m_objPageInfo.onlineCount, 8);

    // The platform's own answer: its stored comparison alarms (how many
    // depends on the hours its records were topped up for), not the canned page.
    QVERIFY(m_manager->getCompareResult(request, response));
    // The staged answer served one request, so this one got the platform's own. Comparing with 17
    // makes sure the page isn't the canned one left over.
    QVERIFY(m_manager->m_objPageInfo.totalCount > 0);
    QVERIFY(m_manager->m_objPageInfo.totalCount != 17);
}

void TestAiSearches::sendOverDeadHandleFails()
{
    OstrelGetDetailImageInfoRequestMessage request;
    request.setRawImageURL("snaps/1-face.jpg");
    OstrelGetDetailImageInfoResponseMessage response;
    LogCapture capture;
    // A send over an invalid handle has to return false, set a result other than 0 and stay
    // silent. The exact code isn't fixed here.
    QVERIFY(!m_manager->sendRequest(-1, request, response));
    QVERIFY(m_manager->getLastResult() != 0);
    QCOMPARE(capture.lines(), QStringList());
}

void TestAiSearches::detailImageOverAnalysisServer()
{
    OstrelGetDetailImageInfoRequestMessage request;
    request.setRawImageURL("snaps/1-face.jpg");
    OstrelGetDetailImageInfoResponseMessage response;
    // The request holds the path of a cropped face, and the server answers with the whole snapshot
    // it was taken from: snaps/1-face.jpg leads to snaps/1.jpg.
    QVERIFY(
        m_manager->sendRequest(m_manager->getYXAServerHandle(QStringLiteral("YXA-0001")), request, response));
    QCOMPARE(QString::fromStdString(response.image_url), QStringLiteral("snaps/1.jpg"));
}

void TestAiSearches::compareParameters_data()
{
    QTest::addColumn<int>("paramType");
    QTest::addColumn<QString>("serverUid");
    QTest::addColumn<int>("count");
    // two on servers, two of DEV00013, four plate strategies, two
    // attendance points
    QTest::newRow("every parameter of the user") << 0 << "" << 10;
    QTest::newRow("plate strategies") << 3 << "" << 4;
    QTest::newRow("attendance points") << 2 << "" << 2;
    // An unknown server is not an error: the call succeeds in that row as well, with a count of 0.
    QTest::newRow("one server") << 0 << "YXA-0001" << 1;
    QTest::newRow("unknown server") << 0 << "YXA-0009" << 0;
}

void TestAiSearches::compareParameters()
{
    QFETCH(int, paramType);
    QFETCH(QString, serverUid);
    QFETCH(int, count);
    OstrelGetFaceCompareParamRequestMessage request;
    request.param_type = paramType;
    // The type and the server narrow the answer independently of each other: 4 of the user's 10
    // parameters are left for type 3, and 1 for server YXA-0001.
    request.setServerUID(serverUid.toStdString());
    OstrelGetFaceCompareParamResponseMessage response;
    QVERIFY(m_manager->getFaceCompareParam(request, response));
    QCOMPARE(int(response.getFaceCompareParam().size()), count);
}

void TestAiSearches::overTemperatureReasonsAndAlarms()
{
    // Earlier tests may have left entries, and the whole list is compared further down.
    m_logs.clear();
    OstrelAddOverTemperatureReasonRequestMessage add;
    add.reason_text = "Hot drink";
    OstrelAddOverTemperatureReasonResponseMessage added;
    QVERIFY(m_manager->addOverTempReason(add, added));
    // The new reason is cached under the id from the answer, without asking for the list again.
    QCOMPARE(m_manager->getOverTempReasons().value(added.id), std::string("Hot drink"));

    // The platform's list no longer holds the new reason: only the listed
    // reasons stay cached.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetOverTemperatureReasonRequestMessage",
        "--with", R"({"reasons":{"1":"Fever"}})" }));
    OstrelGetOverTemperatureReasonRequestMessage list;
    OstrelGetOverTemperatureReasonResponseMessage listed;
    QVERIFY(m_manager->getOverTempReason(list, listed));
    QCOMPARE(m_manager->getOverTempReasons().keys(), QList<int> { 1 });

    OstrelDeleteOverTemperatureReasonRequestMessage remove;
    remove.reason_id = added.id; // no longer cached
    OstrelDeleteOverTemperatureReasonResponseMessage removed;
    QVERIFY(m_manager->deleteOverTempReason(remove, removed));
    // Adding a reason writes no entry, deleting one does. The detail is empty because the listing
    // above dropped the reason from the cache, where the delete looks up its text.
    QCOMPARE(m_logs, (QVector<QPair<int, QString>> { { 31, QString() } }));

    // A second operator's session hears of the processing; the sender does not.
    int otherHandle = 0;
    // The second session is opened through the SDK in this same process. Its notifications come
    // out of the same KptClient signal, which is how the test can hear them.
    int otherUserId = 0;
    std::string otherId;
    QCOMPARE(KPT_Login("127.0.0.1", m_platform->port(), "operator", "operator123", &otherHandle, &otherUserId,
                 &otherId),
        0);
    std::vector<int32_t> heard;
    auto connection = connect(KptClient::getInstance(), &KptClient::signalProcessOverTemperatureAlarm, this,
        [&](std::vector<int32_t> ids) { heard.insert(heard.end(), ids.begin(), ids.end()); });
    // Moves alarm 2 to process state 1; the change is sent over the first session, logged in as
    // admin.
    OstrelProcessOverTemperatureAlarm step;
    step.set_alarm_id(2);
    step.set_process_state(1);
    step.set_note("checked");
    QVERIFY(m_manager->processOverTempAlarm({ step }));
    // The call succeeds before the other session has heard of it, so the notification is waited
    // for.
    QVERIFY(PlatformHarness::waitFor([&] { return !heard.empty(); }));
    disconnect(connection);
    KPT_Logout("operator", otherHandle);
    // Exactly one 2: had the sender been told as well, the id could show up twice.
    QCOMPARE(heard, std::vector<int32_t> { 2 });
    OstrelGetOverTemperatureAlarmRequestMessage alarms;
    alarms.start_time = "2026-12-01 10:00:00";
    alarms.end_time = "2026-12-01 10:59:59";
    OstrelGetOverTemperatureAlarmResponseMessage page;
    QVERIFY(m_manager->getOverTemperatureAlarmMessage(alarms, page));
    // The time window is chosen to hold a single alarm. Its status is the process state sent
    // above, and the accepter is the user of the session that processed it.
    QCOMPARE(int(page.alarms.size()), 1);
    QCOMPARE(page.alarms.front().get_alarm().get_status(), 1);
    QCOMPARE(QString::fromStdString(page.alarms.front().get_alarm().get_accepter()), QStringLiteral("admin"));

    // Processing an alarm that doesn't exist must fail rather than be passed over.
    step.set_alarm_id(999);
    QVERIFY(!m_manager->processOverTempAlarm({ step }));
}

void TestAiSearches::mailStrategies()
{
    ST_MailStrategy strategy;
    strategy.strategy_name = "Night alarms";
    strategy.smtp_host = "mail.example.test";
    strategy.sender = "nvr@example.test";
    strategy.recipients = { "guard@example.test" };
    // Counted before anything is added, so the checks below hold however many strategies the
    // fixture brings.
    OstrelGetMailStrategyResponseMessage before;
    QVERIFY(m_manager->getEmailStrategy(before));
    const int seeded = int(before.mail_strategies.size()); // the fixture's
    OstrelAddMailStrategyRequestMessage add;
    add.setMailStrategy(strategy);
    OstrelAddMailStrategyResponseMessage added;
    QVERIFY(m_manager->addEmailStrategy(add, added));

    // The platform assigned the id on adding. It has to be filled in before the update, or the
    // platform couldn't tell which strategy is meant.
    strategy.id = added.id;
    strategy.strategy_name = "All alarms";
    OstrelSetMailStrategyRequestMessage set;
    set.setMailStrategy(strategy);
    QVERIFY(m_manager->setEmailStrategy(set));
    OstrelGetMailStrategyResponseMessage listed;
    QVERIFY(m_manager->getEmailStrategy(listed));
    // One more than at the start: the update renamed the strategy and didn't add another. The
    // newest one comes last in the list.
    QCOMPARE(int(listed.mail_strategies.size()), seeded + 1);
    QCOMPARE(listed.mail_strategies.back().id, added.id);
    QCOMPARE(listed.mail_strategies.back().strategy_name, std::string("All alarms"));

    // The connectivity test carries its own mail settings, so it doesn't depend on a strategy
    // being stored.
    OstrelTestMailConnectivityRequestMessage test;
    test.smtp_host = strategy.smtp_host;
    test.sender = strategy.sender;
    OstrelTestMailConnectivityResponseMessage tested;
    // The exchange succeeds; the mail server's verdict is the result.
    QVERIFY(m_manager->emailConnectivityTest(test, tested));
    QCOMPARE(tested.result, -1); // no recipient
    // With one recipient set, the same request gives result 0 and one entry in the recipient
    // results.
    test.recipients = strategy.recipients;
    QVERIFY(m_manager->emailConnectivityTest(test, tested));
    QCOMPARE(tested.result, 0);
    QCOMPARE(int(tested.recipient_results.size()), 1);

    OstrelDelMailStrategyRequestMessage remove;
    remove.addID(added.id);
    QVERIFY(m_manager->deleteEmailStrategy(remove));
    QVERIFY(m_manager->getEmailStrategy(listed));
    QCOMPARE(int(listed.mail_strategies.size()), seeded);
    // The count alone would also fit if another strategy had been deleted, so the id is looked for
    // as well.
    for (const ST_MailStrategy &left : listed.mail_strategies)
        QVERIFY(left.id != added.id);
}

void TestAiSearches::temporaryLibraryAndTemperature()
{
    OstrelSetTemperatureParamRequestMessage setTemperature;
    // The four limits have to rise: 35.5 < 36.0 < 37.2 < 37.8.
    setTemperature.lower_threshold = 35.5f;
    setTemperature.normal_min = 36.0f;
    setTemperature.normal_max = 37.2f;
    setTemperature.over_threshold = 37.8f;
    setTemperature.alarm_interval = 30;
    QVERIFY(m_manager->setTemperatureParam(setTemperature));
    OstrelGetTemperatureParamResponseMessage temperature;
    QVERIFY(m_manager->getTemperatureParam(temperature));
    QCOMPARE(temperature.over_threshold, 37.8f);
    QCOMPARE(temperature.normal_max, 37.2f);
    QCOMPARE(temperature.alarm_interval, 30);
    // The range is strict: a maximum at the over threshold is refused.
    setTemperature.normal_max = 37.8f;
    // The maximum of 37.8 now equals the over threshold, so the platform must refuse the whole
    // set. The other values are the ones accepted before, which leaves this as the sole reason.
    QVERIFY(!m_manager->setTemperatureParam(setTemperature));

    // These settings belong to a user, and the platform compares the id in the request with the
    // session's. The id of the logged-in user is therefore used throughout.
    const int userId = KptClient::getInstance()->m_nUserId;
    OstrelSetTemporaryGroupConfigRequestMessage setConfig;
    setConfig.user_id = userId;
    setConfig.save_time = 2;
    setConfig.show_photo = 2;
    setConfig.name_rule = 3;
    OstrelSetTemporaryGroupConfigResponseMessage configSet;
    QVERIFY(m_manager->setTemporaryGroupConfig(setConfig, configSet));
    OstrelGetTemporaryGroupConfigRequestMessage getConfig;
    getConfig.user_id = userId;
    OstrelGetTemporaryGroupConfigResponseMessage config;
    QVERIFY(m_manager->getTemporaryGroupConfig(getConfig, config));
    QCOMPARE(config.save_time, 2);
    QCOMPARE(config.name_rule, 3);
    // Another user's settings and switch are not this user's to change.
    OstrelSetTemporaryGroupConfigRequestMessage foreign = setConfig;
    // A copy of the accepted settings with just the user changed, so the refusal can't come from
    // any other field.
    foreign.user_id = userId + 1;
    QVERIFY(!m_manager->setTemporaryGroupConfig(foreign, configSet));
    OstrelSetTemporaryGroupInfoRequestMessage foreignSwitch;
    foreignSwitch.user_id = userId + 1;
    foreignSwitch.enabled = 0;
    OstrelSetTemporaryGroupInfoResponseMessage foreignSwitched;
    QVERIFY(!m_manager->setTemporaryGroupInfo(foreignSwitch, foreignSwitched));

    OstrelGetTemporaryGroupInfoRequestMessage strangers;
    strangers.user_id = userId;
    strangers.page_num = 1;
    strangers.page_size = 10;
    OstrelGetTemporaryGroupInfoResponseMessage page;
    QVERIFY(m_manager->getTemporaryGroupInfo(strangers, page));
    QCOMPARE(page.auto_add, 1);
    // The count is read from the shared paging, right after the call that set it.
    QCOMPARE(m_manager->m_objPageInfo.totalCount, 6);

    // Enrolment is an add and a delete; the stranger's id is its own, so the
    // delete leaves the library persons alone.
    OstrelDelPersonRequestMessage drop;
    drop.setListID({ page.persons.front().id });
    OstrelDelPersonResponseMessage dropped;
    QVERIFY(m_manager->delPerson(drop, dropped));
    QVERIFY(m_manager->getTemporaryGroupInfo(strangers, page));
    // One stranger of six was dropped, leaving 5. Deleting goes through the same call as for
    // library persons, told apart by the id.
    QCOMPARE(m_manager->m_objPageInfo.totalCount, 5);

    OstrelSetTemporaryGroupInfoRequestMessage off;
    off.user_id = userId;
    off.enabled = 0;
    OstrelSetTemporaryGroupInfoResponseMessage switched;
    QVERIFY(m_manager->setTemporaryGroupInfo(off, switched));
    QVERIFY(m_manager->getTemporaryGroupInfo(strangers, page));
    // After switching off, the query still succeeds but reports 0 and lists nobody, although five
    // strangers were there just before.
    QCOMPARE(page.auto_add, 0);
    QVERIFY(page.persons.empty());
    OstrelGetPersonRequestMessage persons;
    persons.setPersonGroupIDList({ 3 });
    OstrelGetPersonResponseMessage inGroup;
    QVERIFY(m_manager->getPerson(persons, inGroup));
    // Group 3 is Visitors. Its three persons are still there, so dropping the stranger didn't
    // touch them.
    QCOMPARE(int(inGroup.getPersonList().size()), 3); // Carla, Erin and Felix
}

// As the class with Q_OBJECT is declared in this source file, its moc file has to be included
// below.
CORVANE_TEST_MAIN(TestAiSearches)
#include "tst_aisearches.moc"
