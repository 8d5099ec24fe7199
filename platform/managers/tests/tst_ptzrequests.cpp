/*
 * Sends PTZ requests through KPTClientDeviceParamManager to the demo platform and checks both
 * ends: the platform's journal of what it received and the events that come back. A test fills the
 * record, passes it to a manager operation, waits until the panel has stored the answer, then
 * reads the panel or the last journal line. init() gives each test a new panel and a new record
 * aimed at the dome, so a test may change both freely. The login, the journal and the presets and
 * cruises on the platform are shared by the whole run.
 */
#include "CorvaneTestMain.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "PlatformHarness.h"
#include "ZqPTZCtrlManager.h"

#include <OstrelMessages.h>

#include <QtTest>

#include <memory>

namespace {

// The uid and the device id set with it belong together: init() pairs DEV00004 with 4, and the
// test of the fixed camera pairs DEV00001 with 1.
const char *const kDomeChannel = "DEV00004_001"; // a dome camera: full PTZ
const char *const kFixedChannel = "DEV00001_001"; // an IP camera without PTZ

// Keeps the class names and codes of the answers it receives.
class PtzPanel : public QObject
{
public:
    struct Answer {
        std::string className;
        int result = 0;
        long requestId = 0;
        // A copy owned here, or null when the event brought no message. It makes Answer movable
        // but not copyable.
        std::unique_ptr<OstrelResponseMessage> response;
    };
    std::vector<Answer> answers;

    bool event(QEvent *event) override
    {
        // Other event types go on to QObject, which needs them for its own work, such as deferred
        // deletion.
        if (event->type() != KPTAsyncMessageRecvEvent::EventType)
            return QObject::event(event);
        auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
        Answer kept;
        kept.result = answer->m_nResult;
        kept.requestId = answer->m_nReqHandle;
        // Qt deletes a posted event after delivery, so the message is cloned instead of keeping
        // its pointer. Without a message className stays empty, and a lookup by class passes over
        // the answer.
        if (answer->m_pRespMsg) {
            kept.className = answer->m_pRespMsg->getClassName();
            kept.response.reset(static_cast<OstrelResponseMessage *>(answer->m_pRespMsg->clone()));
        }
        answers.push_back(std::move(kept));
        return true;
    }
    // Gives the first match in order of arrival, or null. The result points into answers, so
    // another event that makes the vector grow can invalidate it: use it before waiting again.
    const Answer *find(const std::string &className) const
    {
        for (const Answer &a : answers) {
            if (a.className == className)
                return &a;
        }
        return nullptr;
    }
};

} // namespace

// PTZ requests against the demo platform: what each carries, that every
// answer arrives once as an event told apart by its class, and the stored
// presets and cruises.
class TestPtzRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void controlCarriesRecord_data();
    void controlCarriesRecord();
    void deletePresetSendsOne();
    void everyAnswerArrivesByClass();
    void cameraWithoutPtzIsRefused();
    void operationsReturnTheAnswerId();
    void userWithoutPtzRightIsRefused_data();
    void userWithoutPtzRightIsRefused();
    void unknownActionIsRefused_data();
    void unknownActionIsRefused();
    void missingRecordSendsNothing();

private:
    QJsonObject lastSent(const QString &className) const;

    std::unique_ptr<PlatformHarness> m_platform;
    // The manager's singleton, fetched after the login and not owned by the test.
    KPTClientDeviceParamManager *m_manager = nullptr;
    std::unique_ptr<PtzPanel> m_panel;
    std::unique_ptr<ZqPTZCtrlManager> m_record;
};

void TestPtzRequests::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_manager = KPTClientDeviceParamManager::getInstance();
}

void TestPtzRequests::cleanupTestCase()
{
    // The record was given the panel as its receiver, so it goes before the panel; the platform
    // that both were used with goes last.
    m_record.reset();
    m_panel.reset();
    m_platform.reset();
}

void TestPtzRequests::init()
{
    // This destroys the previous test's panel with its answers. The old record, which was given
    // that panel, is replaced on the next line, before anything is sent.
    m_panel = std::make_unique<PtzPanel>();
    m_record = std::make_unique<ZqPTZCtrlManager>();
    m_record->setReceiver(m_panel.get());
    m_record->setChannelUid(kDomeChannel);
    m_record->setDeviceId(4);
}

QJsonObject TestPtzRequests::lastSent(const QString &className) const
{
    // Without a journal entry the result is an empty object, whose values read as empty strings
    // and zeros. Callers therefore compare cmd first, which fails if the request never went out.
    const QJsonArray lines = m_platform->journalOf(className);
    return lines.isEmpty() ? QJsonObject() : lines.last().toObject();
}

void TestPtzRequests::controlCarriesRecord_data()
{
    // The record's extra values always become three in these rows: short lists are filled up with
    // zeros and longer ones cut. So {5} is sent as 5, 0, 0, and {1, 2, 3, 4, 5} as 1, 2, 3.
    QTest::addColumn<QVector<int>>("params");
    QTest::addColumn<QVector<int>>("sent");
    QTest::newRow("none") << QVector<int>() << QVector<int> { 0, 0, 0 };
    QTest::newRow("one") << QVector<int> { 5 } << QVector<int> { 5, 0, 0 };
    QTest::newRow("3D positioning") << QVector<int> { 7, 8, 9 } << QVector<int> { 7, 8, 9 };
    QTest::newRow("five") << QVector<int> { 1, 2, 3, 4, 5 } << QVector<int> { 1, 2, 3 };
}

void TestPtzRequests::controlCarriesRecord()
{
    QFETCH(QVector<int>, params);
    QFETCH(QVector<int>, sent);
    // A new record starts with -1 for both, which differs from every value set below.
    QCOMPARE(m_record->getAction(), -1);
    QCOMPARE(m_record->getPresetParam(), -1);
    m_record->setAction(14);
    m_record->setSpeed(6);
    m_record->setPresetIndex(3);
    m_record->setParamList(params);
    // ignoreMessage does more than silence the line: the test fails if the message never comes, so
    // the logged action and channel are checked too. It has to be registered before the call.
    QTest::ignoreMessage(QtDebugMsg, "OstrelPTZCtrlRequestMessage: action = 14, channelID = DEV00004_001");
    m_manager->ctrlPTZ(m_record.get());
    QVERIFY(PlatformHarness::waitFor([&] { return !m_panel->answers.empty(); }));
    QCOMPARE(m_panel->answers.size(), size_t(1));
    QCOMPARE(m_panel->answers[0].result, 0);

    const QJsonObject line = lastSent("OstrelPTZCtrlRequestMessage");
    QCOMPARE(line.value("cmd").toString(), QString("ptz_ctrl"));
    const QJsonObject f = line.value("fields").toObject();
    // The control request carries this literal; deletePresetSendsOne() finds cmu_id empty in its
    // own request.
    QCOMPARE(f.value("cmu_id").toString(), QString("-99999"));
    QCOMPARE(f.value("channel_uid").toString(), QString(kDomeChannel));
    // In the message's field order: action; device id; 1; preset; 0; 1; speed; the three extra values.
    const QVector<int> numbers { f.value("action").toInt(), f.value("device_id").toInt(),
        f.value("channel_no").toInt(), f.value("preset_index").toInt(), f.value("tour_index").toInt(),
        f.value("step").toInt(), f.value("speed").toInt(), f.value("param1").toInt(),
        f.value("param2").toInt(), f.value("param3").toInt() };
    // 14, 3 and 6 are set on the record above and 4 is the device id from init(). For the row
    // "one" the whole vector is 14, 4, 1, 3, 0, 1, 6, 5, 0, 0.
    QCOMPARE(numbers, (QVector<int> { 14, 4, 1, 3, 0, 1, 6 } + sent));
}

void TestPtzRequests::deletePresetSendsOne()
{
    // The 7 must not reach the platform: the request is expected to carry preset_param 1 whatever
    // the record says here, while preset index 2 is passed on unchanged.
    m_record->setPresetParam(7);
    m_record->setPresetIndex(2);
    m_manager->delPTZPreset(m_record.get());
    QVERIFY(PlatformHarness::waitFor([&] { return !m_panel->answers.empty(); }));
    // Read only after the answer has come, when the platform has surely had the request.
    const QJsonObject line = lastSent("OstrelDelPTZPresetRequestMessage");
    QCOMPARE(line.value("cmd").toString(), QString("del_ptz_preset"));
    const QJsonObject f = line.value("fields").toObject();
    QCOMPARE(f.value("preset_param").toInt(), 1);
    QCOMPARE(f.value("preset_index").toInt(), 2);
    QCOMPARE(f.value("cmu_id").toString(), QString());
}

// The panel sends one request of each kind without waiting; each answer
// comes once and is recognised by its class. The requests reach the
// platform in order, so the reads see the adds before them.
void TestPtzRequests::everyAnswerArrivesByClass()
{
    // One record serves all eight operations, so it is filled with what the adds, the deletes and
    // the control need together. The cruise stops at preset 9, the same index and name that the
    // record adds as a preset, and its index 3 matches the tour number used for deleting.
    ST_TourPoint point;
    point.preset_index = 9;
    point.preset_name = "Lobby";
    point.presetStay = 5;
    ST_TourParam tour;
    tour.tour_index = 3;
    m_record->setPresetParam(1);
    m_record->setPresetIndex(9);
    m_record->setPresetName("Lobby");
    m_record->setTourName("Round");
    m_record->setTourNumber(3);
    m_record->setTourPointList({ point });
    m_record->setTourList({ tour });
    m_record->setAction(33);

    m_manager->addPTZPreset(m_record.get());
    m_manager->addPTZTour(m_record.get());
    m_manager->getPTZPreset(m_record.get());
    m_manager->getPTZTour(m_record.get());
    m_manager->getPTZCapability(m_record.get());
    m_manager->ctrlPTZ(m_record.get());
    // The deletes follow the reads, so that the reads still find the new entries, and the cruise
    // goes before the preset that its point refers to.
    m_manager->delPTZTour(m_record.get());
    m_manager->delPTZPreset(m_record.get());
    // Waiting for at least eight keeps a surplus answer from looking like a time-out; the exact
    // count is compared after settling.
    QVERIFY(PlatformHarness::waitFor([&] { return m_panel->answers.size() >= 8; }));
    QVERIFY(PlatformHarness::settleRequests()); // nothing answers twice
    QCOMPARE(m_panel->answers.size(), size_t(8));
    // Eight different classes found among exactly eight answers means one answer for each request.
    for (const char *className : { "OstrelAddPTZPresetResponseMessage", "OstrelAddPTZTourResponseMessage",
             "OstrelGetPTZPresetResponseMessage", "OstrelGetPTZTourResponseMessage",
             "OstrelPTZAbilityResponseMessage", "OstrelPTZCtrlResponseMessage",
             "OstrelDelPTZTourResponseMessage", "OstrelDelPTZPresetResponseMessage" }) {
        const PtzPanel::Answer *answer = m_panel->find(className);
        QVERIFY2(answer, className);
        QCOMPARE(answer->result, 0);
    }
    // The cast rests on the class name that find() matched. A matched name also means the response
    // is not null, since both are filled together.
    const auto *presets = static_cast<const OstrelGetPTZPresetResponseMessage *>(
        m_panel->find("OstrelGetPTZPresetResponseMessage")->response.get());
    // Searched instead of indexed, because the dome may hold other presets as well.
    QVERIFY(std::any_of(presets->presets.begin(), presets->presets.end(),
        [](const ST_PTZPreset &p) { return p.preset_index == 9 && p.preset_name == "Lobby"; }));
    const auto *tours = static_cast<const OstrelGetPTZTourResponseMessage *>(
        m_panel->find("OstrelGetPTZTourResponseMessage")->response.get());
    // The dome holds "Patrol" (0) from the fixture, and now "Round" (3).
    QCOMPARE(tours->tours.size(), size_t(2));
    QCOMPARE(tours->tours[1].tour_index, 3);
    QCOMPARE(tours->tours[1].getTourName(), std::string("Round"));
    QCOMPARE(tours->tours[1].getTourPointList(), std::vector<ST_TourPoint> { point });
    const auto *ability = static_cast<const OstrelPTZAbilityResponseMessage *>(
        m_panel->find("OstrelPTZAbilityResponseMessage")->response.get());
    QCOMPARE(ability->ptz_supported, 1);
    QCOMPARE(ability->speed_max, 100);
}

// A fixed camera answers its ability with "no PTZ" and refuses to move.
void TestPtzRequests::cameraWithoutPtzIsRefused()
{
    m_record->setChannelUid(kFixedChannel);
    m_record->setDeviceId(1);
    m_manager->getPTZCapability(m_record.get());
    m_record->setAction(20);
    m_manager->ctrlPTZ(m_record.get());
    QVERIFY(PlatformHarness::waitFor([&] { return m_panel->answers.size() >= 2; }));
    // Looked up by class, so it does not matter which of the two answers came first.
    const PtzPanel::Answer *ability = m_panel->find("OstrelPTZAbilityResponseMessage");
    QVERIFY(ability);
    // Having no PTZ is a valid answer to this question, so the result is 0 and the block carries
    // the zeros; only the attempt to move gives an error code.
    QCOMPARE(ability->result, 0);
    const auto *block = static_cast<const OstrelPTZAbilityResponseMessage *>(ability->response.get());
    QCOMPARE(block->ptz_supported, 0);
    QCOMPARE(block->speed_max, 0);
    QCOMPARE(block->preset_supported, 0);
    const PtzPanel::Answer *control = m_panel->find("OstrelPTZCtrlResponseMessage");
    QVERIFY(control);
    QCOMPARE(control->result, -8005);
}

// Each operation hands back the id that its answer event carries.
void TestPtzRequests::operationsReturnTheAnswerId()
{
    using Operation = long (KPTClientDeviceParamManager::*)(const ZqPTZCtrlManager *);
    // All eight operations take the record and return a long, so a table of member pointers puts
    // the same check on each. The record below holds what they need between them.
    const Operation operations[]
        = { &KPTClientDeviceParamManager::ctrlPTZ, &KPTClientDeviceParamManager::getPTZCapability,
              &KPTClientDeviceParamManager::getPTZPreset, &KPTClientDeviceParamManager::getPTZTour,
              &KPTClientDeviceParamManager::addPTZPreset, &KPTClientDeviceParamManager::delPTZPreset,
              &KPTClientDeviceParamManager::addPTZTour, &KPTClientDeviceParamManager::delPTZTour };
    m_record->setAction(45);
    m_record->setPresetIndex(7);
    m_record->setPresetParam(1);
    QList<long> ids;
    for (Operation operation : operations)
        ids.append((m_manager->*operation)(m_record.get()));
    QVERIFY(PlatformHarness::waitFor([&] { return m_panel->answers.size() >= 8; }));
    QList<long> answered;
    for (const PtzPanel::Answer &a : m_panel->answers)
        answered.append(a.requestId);
    // 0 is the value returned for a request that was refused before being sent, so it must not
    // occur here.
    QVERIFY(!ids.contains(0));
    // Answers may come in another order than the requests, so both lists are sorted. Comparing
    // them whole also catches an id that is missing, repeated or foreign.
    std::sort(ids.begin(), ids.end());
    std::sort(answered.begin(), answered.end());
    QCOMPARE(answered, ids);
}

// Every PTZ request, the ability too, needs channel privilege 3: the
// operator watches dome A but may not steer it, and steers DVR 2's first
// channel.
void TestPtzRequests::userWithoutPtzRightIsRefused_data()
{
    // Both rows send the same two requests as the same user; only the channel and its device
    // decide between -6047 and 0.
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("code");
    QTest::newRow("dome A, watched only") << QString(kDomeChannel) << 4 << -6047;
    QTest::newRow("DVR 2, steered") << QString("DEV00002_001") << 2 << 0;
}

void TestPtzRequests::userWithoutPtzRightIsRefused()
{
    QFETCH(QString, channel);
    QFETCH(int, device);
    QFETCH(int, code);
    // This replaces the session that all tests of the class share.
    QVERIFY(m_platform->login("operator", "operator123"));
    // The platform checks every device a request names: the channel and its
    // device agree, as a window's record has them.
    m_record->setChannelUid(channel);
    m_record->setDeviceId(device);
    m_record->setAction(20);
    m_record->setSpeed(1);
    m_manager->getPTZCapability(m_record.get());
    m_manager->ctrlPTZ(m_record.get());
    QVERIFY(PlatformHarness::waitFor([&] { return m_panel->answers.size() >= 2; }));
    // The class is not looked at: reading the ability and steering must both end with the row's
    // code.
    for (const PtzPanel::Answer &a : m_panel->answers)
        QCOMPARE(a.result, code);
    // Puts the default login back for the next row and the tests that follow.
    QVERIFY(m_platform->login());
}

// Codes inside 0..60 that no camera knows are refused like those outside.
void TestPtzRequests::unknownActionIsRefused_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("code");
    QTest::newRow("zoom in") << 9 << 0;
    QTest::newRow("stop right") << 21 << 0;
    QTest::newRow("north") << 60 << 0;
    QTest::newRow("8: no code") << 8 << -8005;
    QTest::newRow("30: no code") << 30 << -8005;
    QTest::newRow("61: outside") << 61 << -8005;
    // -1 is also the action of a new record, so a control request whose action was never set is
    // refused in the same way.
    QTest::newRow("-1: outside") << -1 << -8005;
}

void TestPtzRequests::unknownActionIsRefused()
{
    QFETCH(int, action);
    QFETCH(int, code);
    m_record->setAction(action);
    m_manager->ctrlPTZ(m_record.get());
    QVERIFY(PlatformHarness::waitFor([&] { return !m_panel->answers.empty(); }));
    QCOMPARE(m_panel->answers[0].result, code);
}

void TestPtzRequests::missingRecordSendsNothing()
{
    // Earlier tests also send control requests, so the check compares two counts instead of
    // expecting an empty journal.
    const int sentBefore = m_platform->journalOf("OstrelPTZCtrlRequestMessage").size();
    QTest::ignoreMessage(QtWarningMsg, "ctrlPTZ without a PTZ command record");
    m_manager->ctrlPTZ(nullptr);
    m_manager->getPTZCapability(m_record.get()); // a later request still goes out
    // The second request is the marker: requests reach the platform in order, so once this one is
    // answered, a control request sent before it would already be in the journal.
    QVERIFY(PlatformHarness::waitFor([&] { return !m_panel->answers.empty(); }));
    QCOMPARE(m_platform->journalOf("OstrelPTZCtrlRequestMessage").size(), sentBefore);
}

CORVANE_TEST_MAIN(TestPtzRequests)
#include "tst_ptzrequests.moc"
