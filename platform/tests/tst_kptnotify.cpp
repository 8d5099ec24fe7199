/*
 * Checks the way of a server notification from an SDK thread through the client's queue to the
 * signals the user interface listens to. Messages go in through doRecvAlarm() on a foreign thread,
 * wait in the queue, and are taken out on the test's own thread when the client's timer runs
 * there, so such tests must let the event loop turn before they look at results. Other tests call
 * a processing method directly or drive a NotifyQueue of their own with small limits and made-up
 * times. The client tests share one platform and the login from initTestCase(), so changes to the
 * caches carry over from one test to the next.
 */
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "NotifyQueue.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

// Lines come from the SDK's threads too.
std::unique_ptr<LogCapture> g_log;

int logCount(const QString &part)
{
    // Counts what was captured since init() last cleared the log, which is what lets the tests
    // expect exact numbers.
    return g_log->count(part);
}

// Hands messages to the client from a thread of its own, as the SDK does.
void deliverFromSdkThread(const std::vector<std::unique_ptr<OstrelMessage>> &messages)
{
    // The vector keeps ownership of the messages; the client is handed bare pointers.
    std::thread sdk([&messages] {
        for (const auto &message : messages)
            KptClient::getInstance()->doRecvAlarm(message.get());
    });
    // Joining means that every message has been handed over when this returns, so drop counters
    // can be read at once. Signals still need the event loop.
    sdk.join();
}

std::unique_ptr<OstrelMessage> alarm(int id)
{
    auto message = std::make_unique<OstrelAlarmNotifyMessage>();
    // The id is the only field set; the tests use it to recognise an alarm and check its place in
    // the order.
    message->alarm_info.set_id(id);
    return message;
}

} // namespace

// Server notifications: the hand-over from the SDK's threads, the 200 ms
// drain, retries and delayed deletion.
class TestKptNotify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void alarmBurstArrivesInOrder();
    void alarmFromThePlatform();
    void stormIsTakenInBatchesKeepingTheNewest();
    void longQueueKeepsOrderThroughCompaction();
    void unknownChannelIsRetriedThenDropped();
    void faceSnapshotsGiveNothing();
    void emptyComparisonListStillSignals();
    void onlineRecordUpdatesChannelType_data();
    void onlineRecordUpdatesChannelType();
    void addedChannelEntersTheMap();
    void renamedDeviceIsReplaced();
    void deviceAddedElsewhereJoinsTheCache();
    void releaseAfterThirtySeconds();
    void queueWaitsWhileLoginRuns();
    void fullQueueDropsOnlineStateFirst_data();
    void fullQueueDropsOnlineStateFirst();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    KptClient *client() const { return KptClient::getInstance(); }
};

void TestKptNotify::initTestCase()
{
    // The capture has to exist before the first init(), which clears it without a null check, and
    // it starts before the platform so that login is logged too.
    g_log = std::make_unique<LogCapture>();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestKptNotify::init()
{
    g_log->clear();
}

void TestKptNotify::cleanupTestCase()
{
    // The platform goes before the log capture, so lines written while it shuts down still find a
    // capture in place.
    m_platform.reset();
    g_log.reset();
}

void TestKptNotify::alarmBurstArrivesInOrder()
{
    QSignalSpy alarms(client(), &KptClient::signalAlarmNotifyReceived);
    std::vector<std::unique_ptr<OstrelMessage>> burst;
    for (int id = 1; id <= 12; ++id)
        burst.push_back(alarm(id));
    deliverFromSdkThread(burst);
    // The spy leaves its event loop only after the timer handler that emitted the first alarm has
    // returned. A count of 12 right afterwards therefore means that the same handler emitted them
    // all.
    QVERIFY(alarms.wait(60000));
    QCOMPARE(alarms.size(), 12); // all in one tick
    for (int i = 0; i < 12; ++i)
        QCOMPARE(alarms[i][0].value<OstrelAlarmInfo>().get_id(), i + 1);
}

void TestKptNotify::alarmFromThePlatform()
{
    QSignalSpy alarms(client(), &KptClient::signalAlarmNotifyReceived);
    QVERIFY(m_platform->control({ "notify", "--class", "OstrelAlarmNotifyMessage", "--fields",
        R"({"alarm_info": {"id": 77, "uid": "DEV00002_001"}})", "--all" }));
    // Polling the count also works if the alarm came in before the wait began; QSignalSpy::wait()
    // would look only for a further emission.
    QVERIFY(PlatformHarness::waitFor([&] { return alarms.size() == 1; }, 3000));
    QCOMPARE(alarms[0][0].value<OstrelAlarmInfo>().get_id(), 77);
}

// A storm larger than the real-time list: the oldest alarms past it are
// dropped on arrival, counted and logged; the rest arrive in order, in
// batches between which the event loop turns.
void TestKptNotify::stormIsTakenInBatchesKeepingTheNewest()
{
    // Both counters run on across tests, so only the differences from here on are compared.
    const qint64 droppedBefore = client()->alarmsDroppedCount();
    const qint64 cutBefore = client()->notifyBatchesCut();
    int turns = 0;
    QTimer turnCounter;
    connect(&turnCounter, &QTimer::timeout, [&turns] { ++turns; });
    // A timer of 0 ms fires on each pass of the event loop, so turns counts the passes.
    turnCounter.start(0);
    QVector<int> ids;
    QVector<int> turnOfAlarm;
    auto connection = connect(client(), &KptClient::signalAlarmNotifyReceived, this, [&](OstrelAlarmInfo alarm) {
        ids.append(alarm.get_id());
        turnOfAlarm.append(turns);
        // A receiver that takes its time, so that one turn cannot take all.
        QElapsedTimer busy;
        // Each alarm costs 200000 ns, or 0.2 ms, so 500 alarms would take at least 100 ms.
        busy.start();
        while (busy.nsecsElapsed() < 200000) {
        }
    });
    const int storm = 3 * NotifyQueue::kDefaultMaxAlarms;
    std::vector<std::unique_ptr<OstrelMessage>> burst;
    for (int id = 1; id <= storm; ++id)
        burst.push_back(alarm(id));
    deliverFromSdkThread(burst);
    // With a cap of N, 3N alarms arrive and 2N are dropped. The number is final already, because
    // dropping happens on arrival and not in the drain.
    QCOMPARE(client()->alarmsDroppedCount() - droppedBefore, qint64(storm - NotifyQueue::kDefaultMaxAlarms));
    // The whole storm may log one line only, however many alarms it drops.
    QCOMPARE(logCount(QStringLiteral("alarms waiting, dropped the oldest")), 1);
    QVERIFY(PlatformHarness::waitFor([&] { return ids.size() == NotifyQueue::kDefaultMaxAlarms; }, 10000));
    // The receiver holds references to local variables, so it must be disconnected before they go
    // out of scope; later tests send alarms through the same signal.
    disconnect(connection);
    // The survivors are the last N of 3N: with N = 500 the first id would be 1001 and the last
    // 1500.
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(ids[i], storm - NotifyQueue::kDefaultMaxAlarms + 1 + i);
    QVERIFY(client()->notifyBatchesCut() > cutBefore);
    QVERIFY(turnOfAlarm.last() > turnOfAlarm.first()); // input and timers ran in between
    QCOMPARE(client()->notifyQueueLength(), 0);
}

// Dropped entries are forgotten once they outnumber the rest; the messages
// that stay keep their order and the alarm cap still finds the oldest.
void TestKptNotify::longQueueKeepsOrderThroughCompaction()
{
    // At most 20000 messages and 10 alarms may wait. The 5000 alarms leave ids 4991 to 5000 and
    // 4990 drops, while the 50 logouts, one after every hundredth alarm, do not count towards the
    // alarm cap.
    NotifyQueue queue(20000, 10);
    for (int id = 1; id <= 5000; ++id) {
        queue.push(alarm(id));
        if (id % 100 == 0)
            queue.push(std::make_unique<OstrelUserLogoutNotifyMessage>());
    }
    QCOMPARE(queue.droppedAlarmCount(), qint64(4990));
    QCOMPARE(queue.size(), 10 + 50);
    QVector<int> alarmIds;
    int logouts = 0;
    while (std::unique_ptr<OstrelMessage> message = queue.takeFirst()) {
        if (auto *typed = dynamic_cast<OstrelAlarmNotifyMessage *>(message.get()))
            alarmIds.append(typed->alarm_info.get_id());
        else
            ++logouts;
    }
    QCOMPARE(logouts, 50);
    QCOMPARE(alarmIds.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(alarmIds[i], 4991 + i);
    // A queue that was compacted and then emptied must still count a new message correctly.
    queue.push(alarm(1));
    QCOMPARE(queue.size(), 1);
}

void TestKptNotify::unknownChannelIsRetriedThenDropped()
{
    auto message = std::make_unique<OstrelDeviceOnlineNotifyMessage>();
    OstrelDeviceOnlineMessage record;
    record.uid = "NOWHERE_001";
    record.id = 987654;
    record.type = 1;
    record.state = 1;
    message->records.push_back(record);
    std::vector<std::unique_ptr<OstrelMessage>> messages;
    messages.push_back(std::move(message));
    deliverFromSdkThread(messages);
    // Even with a full 200 ms tick for each of the 20 retries this takes about 4 s, well inside
    // the limit of 8 s.
    QVERIFY(PlatformHarness::waitFor([] { return logCount("processAlarm failed! ") == 1; }, 8000));
    // One first attempt and 20 retries make 21 failures, after which the message is given up.
    QCOMPARE(logCount("doProcessAlarm failed! unknow channel uid"), 21);
    QCOMPARE(logCount("processAlarm retry "), 20);
}

void TestKptNotify::faceSnapshotsGiveNothing()
{
    QSignalSpy faces(client(), &KptClient::signalCompareFaceNotifyReceived);
    QSignalSpy searches(client(), &KptClient::signalSearchSnapFaceNotifyReceived);
    std::vector<std::unique_ptr<OstrelMessage>> messages;
    messages.push_back(std::make_unique<OstrelSnapFaceNotifyMessage>());
    deliverFromSdkThread(messages);
    // Handled on the client's timer: the queue empties.
    QVERIFY(PlatformHarness::waitFor([] { return KptClient::getInstance()->queuedNotifyCount() == 0; }));
    // There is no signal to wait for, so the emptied queue is the sign that the message was
    // handled. The log check then shows that the type is known and passed over, not rejected as
    // unknown.
    QCOMPARE(faces.size() + searches.size(), 0);
    QCOMPARE(logCount("unkonw notify message type!"), 0);
}

void TestKptNotify::emptyComparisonListStillSignals()
{
    QSignalSpy compares(client(), &KptClient::signalCompareNotifyReceived);
    std::vector<std::unique_ptr<OstrelMessage>> messages;
    messages.push_back(std::make_unique<OstrelCompareNotifyWrapperMessage>());
    deliverFromSdkThread(messages);
    QVERIFY(compares.wait(60000));
    // An empty list is still sent on, so receivers of this signal must not assume a first element.
    QVERIFY(compares[0][0].value<OstrelCompareNotifyMessageList>().empty());
}

void TestKptNotify::onlineRecordUpdatesChannelType_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("type");
    QTest::newRow("online takes the type") << 1 << 16;
    // The record carries type 16 in both rows; with state 0 that type is ignored and the channel
    // stays at 1.
    QTest::newRow("offline keeps it") << 0 << 1;
}

void TestKptNotify::onlineRecordUpdatesChannelType()
{
    QFETCH(int, state);
    QFETCH(int, type);
    OstrelChannel *channel = client()->getChannelByUid("DEV00002_001");
    QVERIFY(channel);
    // The channel lives in the shared cache and the first row leaves it at type 16, so each row
    // has to start from type 1 again.
    client()->setChannelType(channel, 1);
    OstrelDeviceOnlineNotifyMessage message;
    OstrelDeviceOnlineMessage record;
    record.uid = channel->get_channel_uid();
    record.id = channel->get_id();
    record.type = 1;
    record.state = state;
    record.channel_type_id = 16;
    message.records.push_back(record);
    // A direct call bypasses queue and timer, so the result is there at once. The record is
    // changed in place, which is why the same pointer shows the new values.
    QVERIFY(client()->processDeviceOnlineMessage(&message));
    QCOMPARE(channel->get_channel_type_id(), type);
    QCOMPARE(channel->get_channel_state(), state);
}

void TestKptNotify::addedChannelEntersTheMap()
{
    const OstrelDevice *recorder = client()->getDevicesById(2);
    QVERIFY(recorder);
    std::vector<OstrelChannel> channels;
    client()->getChannelsOfDevice(2, channels);
    OstrelChannel added;
    added.set_id(880001);
    added.set_channel_uid("DEV00002_099");
    added.set_channel_name("New channel");
    added.set_channel_state(1);
    // The message carries the recorder's full channel list, old channels included, not just the
    // addition.
    channels.push_back(added);
    OstrelAddChannelNotifyMessage message;
    message.device_channel_privilege.AddDevice(*recorder);
    message.device_channel_privilege.AddChannel(2, channels);

    QSignalSpy changes(client(), &KptClient::signalDeviceInfoChanged);
    client()->processAddChannelNotifyMessage(&message);
    QVERIFY(client()->getChannelById(880001));
    QCOMPARE(client()->getChannelByUid("DEV00002_099")->get_device_id(), 2);
    // The message lists no privileges, yet the new channel must come out with privilege 1.
    // deviceAddedElsewhereJoinsTheCache() shows the case where they are listed.
    QVERIFY(client()->hasChannelPrivilege(880001, 1));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][1].value<OstrelOperatorType>(), OstrelOperatorChange);
    std::vector<OstrelChannel> cached;
    client()->getChannelsOfDevice(2, cached);
    // The list is replaced, not appended to; otherwise the old channels would appear twice.
    QCOMPARE(cached.size(), channels.size());
}

void TestKptNotify::renamedDeviceIsReplaced()
{
    // A copy is needed: changing the cached record itself would remove the difference in uid that
    // the processing has to notice.
    OstrelDevice renamed = *client()->getDevicesById(5);
    renamed.set_device_uid("RENAMED5");
    std::vector<OstrelChannel> channels;
    client()->getChannelsOfDevice(5, channels);
    OstrelAddChannelNotifyMessage message;
    message.device_channel_privilege.AddDevice(renamed);
    message.device_channel_privilege.AddChannel(5, channels);
    QSignalSpy changes(client(), &KptClient::signalDeviceInfoChanged);
    client()->processAddChannelNotifyMessage(&message);
    // The id stays 5 but the uid changes, so listeners get a removal followed by an addition, in
    // that order, instead of the single change sent when the uid is the same.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0][1].value<OstrelOperatorType>(), OstrelOperatorDelete);
    QCOMPARE(changes[1][1].value<OstrelOperatorType>(), OstrelOperatorAdd);
    QCOMPARE(client()->getDevicesByUid("RENAMED5")->get_id(), 5);
}

// A device another session added: the platform names it with the channels
// and privileges this user holds; it joins the cache with those privileges
// only, and the trees hear of it as an addition.
void TestKptNotify::deviceAddedElsewhereJoinsTheCache()
{
    QVERIFY(!client()->getDevicesById(880100));
    OstrelDevice device;
    device.set_id(880100);
    device.set_device_uid("DEVELSE01");
    device.set_device_name("Added elsewhere");
    device.set_device_type_id(2);
    std::vector<OstrelChannel> channels(2);
    for (int i = 0; i < 2; ++i) {
        channels[size_t(i)].set_id(880101 + i);
        channels[size_t(i)].set_channel_uid("DEVELSE01_00" + std::to_string(i + 1));
        channels[size_t(i)].set_device_id(880100);
    }
    OstrelChannelPrivilege live;
    live.set_id(1);
    OstrelAddChannelNotifyMessage message;
    message.device_channel_privilege.AddDevice(device);
    message.device_channel_privilege.AddChannel(880100, channels);
    message.device_channel_privilege.AddChannelPrivilege(880101, { live });
    message.device_channel_privilege.AddChannelPrivilege(880102, { live });
    QSignalSpy changes(client(), &KptClient::signalDeviceInfoChanged);
    client()->processAddChannelNotifyMessage(&message);
    QVERIFY(client()->getDevicesById(880100));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][1].value<OstrelOperatorType>(), OstrelOperatorAdd);
    QCOMPARE(client()->getChannelByUid("DEVELSE01_002")->get_device_id(), 880100);
    QVERIFY(client()->hasChannelPrivilege(880102, 1));
    // Only privilege 1 was listed, so privilege 2 must be absent even though an administrator is
    // logged in.
    QVERIFY(!client()->hasChannelPrivilege(880102, 2));
    // Takes the device out of the shared cache again, so that later tests do not meet it.
    client()->deleteDevices({ 880100 });
}

// Delayed deletion counted in whole seconds; an object that died with its
// window meanwhile is skipped.
void TestKptNotify::releaseAfterThirtySeconds()
{
    NotifyQueue queue;
    QPointer<QObject> page = new QObject;
    QPointer<QObject> closedWithWindow = new QObject;
    queue.registerRelease(page, 1000);
    queue.registerRelease(closedWithWindow, 1000);
    delete closedWithWindow.data();
    queue.registerRelease(page, 1010); // registering again restarts the delay
    auto noop = [](QObject *) {};
    // Counted from 1010, exactly 30 seconds have passed, which is not yet enough; at 1041 it is
    // 31. Had the first registration at 1000 still counted, the page would go here already.
    queue.releaseExpired(1040, noop);
    // Deferred deletions normally wait for the event loop, so they are forced here. Without this
    // the page would look alive even if it had been released too early.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(page);
    // One entry is left: the dead object's is gone, and registering the page twice did not make
    // two.
    QCOMPARE(queue.releaseCount(), 1);
    queue.releaseExpired(1041, noop);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!page);
    QCOMPARE(queue.releaseCount(), 0);
}

// Notifications that arrive while login builds the caches are handled only
// once it has finished.
void TestKptNotify::queueWaitsWhileLoginRuns()
{
    QVector<bool> duringLogin;
    auto connection = connect(client(), &KptClient::signalAlarmNotifyReceived, this,
        [&duringLogin, this](OstrelAlarmInfo) { duringLogin.append(client()->isLoggingIn()); });
    std::vector<std::unique_ptr<OstrelMessage>> burst;
    for (int id = 1; id <= 3; ++id)
        burst.push_back(alarm(id));
    // Runs inside login, from the event processing of its first SDK wait.
    QTimer::singleShot(0, this, [&burst] { deliverFromSdkThread(burst); });
    // A delay of 600 ms spans about three 200 ms ticks, so the drain timer gets its chances to run
    // while login is still waiting.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetOrgaRequestMessage", "--late", "600" }));
    QVERIFY(m_platform->login());
    QVERIFY(PlatformHarness::waitFor([&] { return duringLogin.size() == 3; }, 2000));
    QCOMPARE(duringLogin, QVector<bool>({ false, false, false }));
    disconnect(connection);
}

void TestKptNotify::fullQueueDropsOnlineStateFirst_data()
{
    // Pushed in order into a queue of 4 that keeps at most maxAlarms
    // alarms: A alarm, O online state, C comparison (a report), L forced
    // logout. What stays, oldest first.
    QTest::addColumn<QString>("pushed");
    QTest::addColumn<int>("maxAlarms");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("droppedAlarms");
    QTest::newRow("under the cap") << "AOCA" << 500 << "AOCA" << 0 << 0;
    // The fifth message pushes out O at 0 and the sixth O at 2, while the newest online note
    // stays.
    QTest::newRow("oldest online note first") << "OAOCAO" << 500 << "ACAO" << 2 << 0;
    // The fifth message costs the oldest comparison. The last O then is the only online note in a
    // full queue, so the newcomer itself is dropped.
    QTest::newRow("then the oldest report") << "CACAAO" << 500 << "ACAA" << 2 << 0;
    // With neither O nor C to give up, the queue grows to five entries, past its limit of 4; only
    // the arriving O is dropped.
    QTest::newRow("alarms and logouts stay above the cap") << "AALAAO" << 500 << "AALAA" << 1 << 0;
    QTest::newRow("oldest alarm past the alarms' cap") << "AOAA" << 2 << "OAA" << 1 << 1;
    // Alarms 3 and 4 each push out the oldest alarm, leaving OAA, so the final C fits as the
    // fourth entry.
    QTest::newRow("both caps") << "AAOAAC" << 2 << "OAAC" << 2 << 2;
    QTest::newRow("alarm cap before the queue's") << "OAAAO" << 2 << "OAAO" << 1 << 1;
}

// Login holds the drain: a flood queued meanwhile stays bounded and loses
// no alarm.
void TestKptNotify::fullQueueDropsOnlineStateFirst()
{
    QFETCH(QString, pushed);
    QFETCH(int, maxAlarms);
    QFETCH(QString, kept);
    QFETCH(int, dropped);
    QFETCH(int, droppedAlarms);
    NotifyQueue queue(4, maxAlarms);
    for (int i = 0; i < pushed.size(); ++i) {
        std::unique_ptr<OstrelMessage> message;
        switch (pushed.at(i).toLatin1()) {
        case 'A':
            message = alarm(i);
            break;
        case 'O': {
            auto online = std::make_unique<OstrelDeviceOnlineNotifyMessage>();
            OstrelDeviceOnlineMessage record;
            record.id = i;
            online->records.push_back(record);
            message = std::move(online);
            break;
        }
        case 'C':
            message = std::make_unique<OstrelCompareNotifyWrapperMessage>();
            break;
        default:
            message = std::make_unique<OstrelUserLogoutNotifyMessage>();
        }
        queue.push(std::move(message));
    }
    QCOMPARE(queue.droppedCount(), qint64(dropped));
    QCOMPARE(queue.droppedAlarmCount(), qint64(droppedAlarms));
    // The total includes alarms dropped by their own cap, so only a surplus over that number means
    // the queue limit was hit: OAOCAO gives 2 against 0 and logs it, AOAA gives 1 against 1 and
    // does not.
    QCOMPARE(logCount(QStringLiteral("NotifyQueue::push queue full")) > 0, dropped > droppedAlarms);
    QCOMPARE(logCount(QStringLiteral("alarms waiting, dropped the oldest")) > 0, droppedAlarms > 0);
    QCOMPARE(queue.size(), kept.size());
    QString left;
    while (std::unique_ptr<OstrelMessage> message = queue.takeFirst()) {
        const std::string name = message->getClassName();
        left += name == "OstrelAlarmNotifyMessage"        ? 'A'
            : name == "OstrelDeviceOnlineNotifyMessage"   ? 'O'
            : name == "OstrelCompareNotifyWrapperMessage" ? 'C'
                                                          : 'L';
    }
    QCOMPARE(left, kept);
}

CORVANE_TEST_MAIN(TestKptNotify)
#include "tst_kptnotify.moc"
