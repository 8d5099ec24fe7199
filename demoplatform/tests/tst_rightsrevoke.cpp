// A right taken away takes effect at once, seen by an outside client: while
// a user of a role plays, records and downloads a channel, talks to it and
// turns its dome, the administrator narrows the role (or moves the user to
// another role); the streams the change no longer allows end with the
// stream event -6047 and nothing after it, the user's motion stops, his
// platform session is told which channels lost which privileges, and asking
// again is refused, the old grant included. What the change leaves him, and
// another user's stream of the same channel, go on.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "KptMediaFrame.h"
#include "PlatformJournal.h"
#include "DeviceTarget.h"
#include "ZizariSdk.h"

#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace demo;

namespace {

const char *const kChannel = "DEV00002_001"; // taken away in most rows
const char *const kOtherChannel = "DEV00002_002"; // always kept
constexpr int kWatchers = 41;
constexpr int kWatcherId = 41;
constexpr int kGuests = 3;
constexpr int kNoRight = -6047;

// The fixture with the role Watchers: live view, playback and its download
// right, every privilege on DEV00002's first two channels, and its user.
QByteArray seed()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray roles = fixture.value("roles").toArray();
    roles.append(QJsonObject { { "id", kWatchers }, { "name", "Watchers" }, { "menus", QJsonArray { 1, 2, 102 } },
        { "channels",
            QJsonObject { { "privileges", QJsonArray { 1, 2, 3, 4, 5 } }, { "deviceIds", QJsonArray { 2 } },
                { "firstChannels", 2 } } } });
    fixture.insert("roles", roles);
    QJsonArray users = fixture.value("users").toArray();
    users.append(QJsonObject { { "id", kWatcherId }, { "name", "watcher" }, { "password", "watcher123" },
        { "roleId", kWatchers }, { "locked", false } });
    fixture.insert("users", users);
    return QJsonDocument(fixture).toJson();
}

// What one stream received: frames, and the first event with the frames
// that came after it.
struct StreamLog {
    std::atomic<int> frames { 0 };
    std::atomic<int> event { 0 };
    std::atomic<int> framesAfterEvent { 0 };
};

int onFrame(int, ST_SDKAVFrameInfo *frame, void *user)
{
    auto *log = static_cast<StreamLog *>(user);
    if (frame->sequenceId < 0) {
        int none = 0;
        log->event.compare_exchange_strong(none, frame->sequenceId);
    } else {
        ++log->frames;
        if (log->event.load() != 0)
            ++log->framesAfterEvent;
    }
    return 0;
}

int onSocket(int, int, void *)
{
    return 0;
}

// Closes a stream when it goes out of scope, so that no callback reaches a
// log that is gone.
struct StreamGuard {
    int handle = 0;
    bool isLive = false;
    ~StreamGuard()
    {
        if (handle > 0 && isLive)
            KPT_LiveClose(handle, true);
        else if (handle > 0)
            KPT_PlayBackClose(handle, true);
    }
};

// The privilege notes pushed to any session of this process, as JSON.
QMutex g_notesMutex;
QList<QJsonObject> g_notes;

int onNotify(OstrelMessage *message, void *)
{
    if (message->getClassName() != "OstrelPrivilegeRevokedNotifyMessage")
        return 0;
    QMutexLocker locker(&g_notesMutex);
    g_notes.append(ostrel::toJson(*message).value("f").toObject());
    return 0;
}

QList<QJsonObject> notes()
{
    QMutexLocker locker(&g_notesMutex);
    return g_notes;
}

template <typename Pred> bool waitFor(Pred pred, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// The kinds of stream a grant opens: the play URL's type.
enum PlayType { Live = 0, Playback = 1, Download = 2 };

} // namespace

class TestRightsRevoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void takenRightsEndAtOnce_data();
    void takenRightsEndAtOnce();

private:
    int login(const char *user, const char *password);
    int channelId(const QString &uid);
    // The media-server answer for a kind of stream of the channel: its
    // code, and the grant in grant.
    int askGrant(int session, const char *channel, PlayType type, OstrelGetMediaServerResponseMessage *grant);
    int open(const OstrelGetMediaServerResponseMessage &grant, const char *channel, PlayType type, StreamLog *log,
        int *handle);
    // Sets the Watchers' menus and, on both channels, their privileges.
    int setWatchers(const QVector<int> &menus, const QVector<int> &onChannel, const QVector<int> &onOther);
    int moveWatcher(int roleId);
    QJsonArray journalOf(const QString &className) const;
    QJsonObject ptzState(const char *channel);

    QTemporaryDir m_dir;
    DemoPlatform m_platform;
    int m_admin = 0;
    int m_operator = 0;
};

int TestRightsRevoke::login(const char *user, const char *password)
{
    int handle = 0;
    const int code = KPT_Login("127.0.0.1", m_platform.port(), user, password, &handle, nullptr, nullptr);
    return code == 0 ? handle : code;
}

int TestRightsRevoke::channelId(const QString &uid)
{
    OstrelGetUserChannelRequestMessage request;
    request.page_num = 1;
    request.page_size = 1000;
    OstrelGetUserChannelResponseMessage page;
    if (KPT_SendReqAndRecvResp(m_admin, request, page) != 0)
        return 0;
    const QJsonObject channels = messageFields(page).value("device_channel_privilege").toObject().value("channels").toObject();
    for (const QJsonValue &list : channels) {
        for (const QJsonValue &channel : list.toArray()) {
            if (channel.toObject().value("channel_uid").toString() == uid)
                return channel.toObject().value("id").toInt();
        }
    }
    return 0;
}

int TestRightsRevoke::askGrant(
    int session, const char *channel, PlayType type, OstrelGetMediaServerResponseMessage *grant)
{
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID(channel);
    request.stream_id = 3;
    request.play_type = type;
    return KPT_SendReqAndRecvResp(session, request, *grant);
}

int TestRightsRevoke::open(const OstrelGetMediaServerResponseMessage &grant, const char *channel, PlayType type,
    StreamLog *log, int *handle)
{
    if (type == Live)
        return KPT_LiveOpen(grant.server_ip.c_str(), grant.server_port, grant.user_name.c_str(),
            grant.password.c_str(), channel, 3, onFrame, onSocket, log, handle, 0);
    // The last days are recorded without a gap: a range long enough that
    // neither the playback nor the download is over before the change.
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray begin = now.addDays(-6).toString("yyyy-MM-dd HH:mm:ss").toLatin1();
    const QByteArray end = now.addSecs(-60).toString("yyyy-MM-dd HH:mm:ss").toLatin1();
    return KPT_PlayBackOpen(grant.server_ip.c_str(), grant.server_port, grant.user_name.c_str(),
        grant.password.c_str(), channel, 3, type == Download ? 1 : 0, onFrame, onSocket, begin.constData(),
        end.constData(), "", log, handle, 0);
}

int TestRightsRevoke::setWatchers(const QVector<int> &menus, const QVector<int> &onChannel, const QVector<int> &onOther)
{
    OstrelModifyRoleRequestMessage request;
    OstrelRole role;
    role.set_id(kWatchers);
    role.set_role_name("Watchers");
    request.setRole(role);
    for (int menu : menus)
        request.addMenuPrivilegeID(menu);
    if (!onChannel.isEmpty())
        request.addChannelPrivilegeID(channelId(kChannel), std::vector<int32_t>(onChannel.begin(), onChannel.end()));
    if (!onOther.isEmpty())
        request.addChannelPrivilegeID(channelId(kOtherChannel), std::vector<int32_t>(onOther.begin(), onOther.end()));
    OstrelModifyRoleResponseMessage answer;
    return KPT_ModifyRole(m_admin, request, answer);
}

int TestRightsRevoke::moveWatcher(int roleId)
{
    OstrelModifyUserRequestMessage request;
    OstrelUser user;
    user.set_id(kWatcherId);
    user.set_user_name("watcher");
    user.set_role_id(roleId);
    request.setUser(user);
    request.addRoleID(roleId);
    OstrelModifyUserResponseMessage answer;
    return KPT_ModifyUser(m_admin, request, answer);
}

QJsonArray TestRightsRevoke::journalOf(const QString &className) const
{
    return demo::PlatformJournal::linesOf(m_dir.filePath("platform/journal.jsonl"), className);
}

QJsonObject TestRightsRevoke::ptzState(const char *channel)
{
    return m_platform.control({ "ptz", "--channel", channel });
}

void TestRightsRevoke::initTestCase()
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    KPT_SetDefaultNotifyCallbackFun(onNotify, nullptr);
    QFile seedFile(m_dir.filePath("seed.json"));
    QVERIFY(seedFile.open(QIODevice::WriteOnly));
    seedFile.write(seed());
    seedFile.close();
    PlatformOptions options;
    options.dataDir = m_dir.filePath("platform");
    options.seedFile = seedFile.fileName();
    QString why;
    QVERIFY2(m_platform.start(options, &why), qPrintable(why));
    m_admin = login("admin", "admin123");
    m_operator = login("operator", "operator123");
    QVERIFY(m_admin > 0 && m_operator > 0);
}

void TestRightsRevoke::cleanupTestCase()
{
    KPT_SDKCleanup();
    m_platform.stop();
}

void TestRightsRevoke::takenRightsEndAtOnce_data()
{
    QTest::addColumn<QVector<int>>("menus"); // the Watchers' menus after the change
    QTest::addColumn<QVector<int>>("onChannel"); // their privileges on kChannel after it
    QTest::addColumn<bool>("isUserMoved"); // instead, the watcher goes to the guests
    QTest::addColumn<QVector<int>>("lost"); // the privileges the note names as lost on kChannel
    QTest::addColumn<QVector<int>>("ended"); // the play types that end
    QTest::addColumn<bool>("isPtzStopped");

    const QVector<int> menus { 1, 2, 102 };
    QTest::newRow("channel taken off the role")
        << menus << QVector<int>() << false << QVector<int> { 1, 2, 3, 4, 5 }
        << QVector<int> { Live, Playback, Download } << true;
    QTest::newRow("record and PTZ taken, live view kept")
        << menus << QVector<int> { 1, 4, 5 } << false << QVector<int> { 2, 3 } << QVector<int> { Playback }
        << true;
    QTest::newRow("download right taken from the menus")
        << QVector<int> { 1, 2 } << QVector<int> { 1, 2, 3, 4, 5 } << false << QVector<int>()
        << QVector<int> { Download } << false;
    QTest::newRow("user moved to a role without the channel")
        << menus << QVector<int> { 1, 2, 3, 4, 5 } << true << QVector<int> { 1, 2, 3, 4, 5 }
        << QVector<int> { Live, Playback, Download } << true;
}

void TestRightsRevoke::takenRightsEndAtOnce()
{
    QFETCH(QVector<int>, menus);
    QFETCH(QVector<int>, onChannel);
    QFETCH(bool, isUserMoved);
    QFETCH(QVector<int>, lost);
    QFETCH(QVector<int>, ended);
    QFETCH(bool, isPtzStopped);
    const QVector<int> all { 1, 2, 3, 4, 5 };
    QCOMPARE(moveWatcher(kWatchers), 0);
    QCOMPARE(setWatchers({ 1, 2, 102 }, all, all), 0);
    const int watcher = login("watcher", "watcher123");
    QVERIFY(watcher > 0);
    {
        QMutexLocker locker(&g_notesMutex);
        g_notes.clear();
    }

    // The watcher plays, records and downloads the channel, talks to it and
    // turns its dome; the operator watches it too.
    const PlayType types[] = { Live, Playback, Download };
    OstrelGetMediaServerResponseMessage grants[3];
    StreamLog logs[3];
    StreamLog operatorLog;
    StreamGuard streams[3];
    StreamGuard operatorStream { 0, true };
    for (PlayType type : types) {
        streams[type].isLive = type == Live;
        QCOMPARE(askGrant(watcher, kChannel, type, &grants[type]), 0);
        QCOMPARE(open(grants[type], kChannel, type, &logs[type], &streams[type].handle), 0);
    }
    QCOMPARE(KPT_TalkOpen(streams[Live].handle, 102), 0);
    OstrelPTZCtrlRequestMessage turn;
    turn.setChannelUID(kChannel);
    turn.action = 18; // left, until stopped
    turn.speed = 5;
    OstrelPTZCtrlResponseMessage turned;
    QCOMPARE(KPT_SendReqAndRecvResp(watcher, turn, turned), 0);
    QVERIFY(ptzState(kChannel).value("motion").toInt() >= 0);
    OstrelGetMediaServerResponseMessage operatorGrant;
    QCOMPARE(askGrant(m_operator, kChannel, Live, &operatorGrant), 0);
    QCOMPARE(open(operatorGrant, kChannel, Live, &operatorLog, &operatorStream.handle), 0);
    for (StreamLog &log : logs)
        QVERIFY(waitFor([&log] { return log.frames.load() > 0; }));
    QVERIFY(waitFor([&operatorLog] { return operatorLog.frames.load() > 0; }));

    const int livesClosed = journalOf("KPT_LiveClose").size();
    QCOMPARE(isUserMoved ? moveWatcher(kGuests) : setWatchers(menus, onChannel, all), 0);

    // The ended streams' last word is the refusal; the others play on.
    for (PlayType type : types) {
        StreamLog &log = logs[type];
        if (ended.contains(type)) {
            QVERIFY2(waitFor([&log] { return log.event.load() != 0; }), qPrintable(QString::number(type)));
            QCOMPARE(log.event.load(), kNoRight);
        } else {
            const int before = log.frames.load();
            QVERIFY(waitFor([&log, before] { return log.frames.load() > before + 5; }));
            QCOMPARE(log.event.load(), 0);
        }
    }
    const int operatorFrames = operatorLog.frames.load();
    QVERIFY(waitFor([&] { return operatorLog.frames.load() > operatorFrames + 5; }));
    QCOMPARE(operatorLog.event.load(), 0);
    for (PlayType type : types)
        QCOMPARE(logs[type].framesAfterEvent.load(), 0);

    // He is told which channel lost what.
    QVERIFY(waitFor([] { return !notes().isEmpty(); }));
    const QJsonObject note = notes().first();
    QJsonArray lostOnChannel;
    for (const QJsonValue &channel : note.value("channels").toArray()) {
        if (channel.toObject().value("channel_uid").toString() == kChannel)
            lostOnChannel = channel.toObject().value("lost_privilege_ids").toArray();
    }
    QJsonArray expectedLost;
    for (int id : lost)
        expectedLost.append(id);
    QCOMPARE(lostOnChannel, expectedLost);
    QCOMPARE(note.value("menu_ids").toArray().contains(102), menus.size() < 3 || isUserMoved);

    // His dome stops when he may no longer steer it.
    QCOMPARE(ptzState(kChannel).value("motion").toInt() < 0, isPtzStopped);
    if (!isPtzStopped) {
        turn.action = 19; // the stop of left
        QCOMPARE(KPT_SendReqAndRecvResp(watcher, turn, turned), 0);
    }

    // Asking again is refused for what ended, the old grant included, and
    // answered for what he keeps.
    for (PlayType type : types) {
        OstrelGetMediaServerResponseMessage again;
        QCOMPARE(askGrant(watcher, kChannel, type, &again), ended.contains(type) ? kNoRight : 0);
        if (!ended.contains(type))
            continue;
        StreamLog unused;
        StreamGuard refused { 0, type == Live };
        QCOMPARE(open(grants[type], kChannel, type, &unused, &refused.handle), -7002);
    }
    OstrelGetMediaServerResponseMessage other;
    QCOMPARE(askGrant(watcher, kOtherChannel, Live, &other), isUserMoved ? kNoRight : 0);
    if (ended.contains(Live)) {
        QCOMPARE(journalOf("KPT_LiveClose").size(), livesClosed + 1);
        QCOMPARE(journalOf("KPT_TalkClose").isEmpty(), false);
    }
    const QJsonArray revoked = journalOf("RightsRevoked");
    QVERIFY(!revoked.isEmpty());
    QCOMPARE(revoked.last().toObject().value("fields").toObject().value("userId").toInt(), kWatcherId);

    KPT_Logout("watcher", watcher);
}

CORVANE_TEST_MAIN(TestRightsRevoke)
#include "tst_rightsrevoke.moc"
