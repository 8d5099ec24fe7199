// A right taken away takes effect at once, seen by an outside client: while
// a user of a role plays, records and downloads a channel, talks to it and
// turns its dome, the administrator narrows the role, the user's grants of
// his own or moves the user to another role; the streams the change no
// longer allows end with the stream event -6047 and nothing after it, his
// talk and motion end when their rights go, his platform session is told
// which channels lost which privileges, and asking again is refused, the
// old grant included. What the change leaves him, and another user's stream
// of the same channel, go on. A user locked or deleted loses all of it and
// is logged out: told why (-6201), his sessions closed. A device a user
// adds gives him and his role only what their menus carry.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "SeededPlatform.h"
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
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>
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
    QJsonObject fixture = seededplatform::fixtureFile("default-fixture.json");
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

// The privilege notes and forced logouts pushed to any session of this
// process, as JSON, and the connection reports (type, handle).
QMutex g_notesMutex;
QList<QJsonObject> g_notes;
QList<int> g_logoutReasons;
QList<QPair<int, int>> g_connectionReports;

int onNotify(OstrelMessage *message, void *)
{
    QMutexLocker locker(&g_notesMutex);
    if (message->getClassName() == "OstrelPrivilegeRevokedNotifyMessage")
        g_notes.append(ostrel::toJson(*message).value("f").toObject());
    else if (message->getClassName() == "OstrelUserLogoutNotifyMessage")
        g_logoutReasons.append(static_cast<OstrelUserLogoutNotifyMessage *>(message)->reason);
    return 0;
}

int onConnectionState(int type, int handle)
{
    QMutexLocker locker(&g_notesMutex);
    g_connectionReports.append({ type, handle });
    return 0;
}

QList<QJsonObject> notes()
{
    QMutexLocker locker(&g_notesMutex);
    return g_notes;
}

QList<int> logoutReasons()
{
    QMutexLocker locker(&g_notesMutex);
    return g_logoutReasons;
}

bool isReported(int type, int handle)
{
    QMutexLocker locker(&g_notesMutex);
    return g_connectionReports.contains({ type, handle });
}

void clearNotes()
{
    QMutexLocker locker(&g_notesMutex);
    g_notes.clear();
    g_logoutReasons.clear();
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

// What the administrator changes while the watcher plays.
enum class Change {
    Role, // the Watchers' menus and their privileges on kChannel
    OwnGrants, // the watcher's grants of his own, likewise
    Move, // the watcher goes to the guests
};

// The privileges on each channel of a device in a channel answer.
QMap<int, QSet<int>> privilegesOnDevice(const OstrelDeviceChannelPrivilege &held, int deviceId)
{
    QMap<int, QSet<int>> out;
    const auto channels = held.channels.find(deviceId);
    if (channels == held.channels.end())
        return out;
    for (const OstrelChannel &channel : channels->second) {
        QSet<int> &ids = out[channel.get_id()];
        const auto privileges = held.channel_privileges.find(channel.get_id());
        if (privileges == held.channel_privileges.end())
            continue;
        for (const OstrelChannelPrivilege &privilege : privileges->second)
            ids.insert(privilege.get_id());
    }
    return out;
}

// One user's use of kChannel: live, playback and download streams (the
// live one talking) and the dome he turns.
struct Watching {
    OstrelGetMediaServerResponseMessage grants[3];
    StreamLog logs[3];
    StreamGuard streams[3] { { 0, true }, { 0, false }, { 0, false } };
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TestRightsRevoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void takenRightsEndAtOnce_data();
    void takenRightsEndAtOnce();
    void lockedOrDeletedUserIsLoggedOut_data();
    void lockedOrDeletedUserIsLoggedOut();
    void nobodyLocksHimself();
    void addedDeviceCarriesWhatTheMenusCarry_data();
    void addedDeviceCarriesWhatTheMenusCarry();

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
    // Gives the watcher grants of his own: these menus and privileges.
    int setWatcherOwn(const QVector<int> &menus, const QVector<int> &onChannel, const QVector<int> &onOther);
    // Puts a user (the watcher by default) in a role; his grants of his own
    // go, and so does a lock.
    int moveWatcher(int roleId, int userId = kWatcherId, const char *name = "watcher", int state = 0);
    bool resetWatcher();
    // The journal's size now: journalSince counts only what came after it
    // and, given a session's handle, only that session's lines, so that a
    // row sees its own lines, never an earlier row's that came in late.
    qint64 journalMark() const;
    QJsonArray journalSince(qint64 mark, const QString &className, int handle = 0) const;
    QJsonObject ptzState(const char *channel);
    // The privileges on each channel of a device: those of a role (asked by
    // the administrator) or, roleId 0, of the session's user.
    QMap<int, QSet<int>> heldOnDevice(int session, int deviceId, int roleId = 0);
    // A user's streams of kChannel, his talk and his dome's motion,
    // started and seen running.
    void startWatching(int session, Watching &watching);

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

int TestRightsRevoke::setWatcherOwn(const QVector<int> &menus, const QVector<int> &onChannel, const QVector<int> &onOther)
{
    OstrelModifyUserRequestMessage request;
    OstrelUser user;
    user.set_id(kWatcherId);
    user.set_user_name("watcher");
    user.set_role_id(kWatchers);
    user.set_group_id(1);
    request.setUser(user);
    request.addRoleID(kWatchers);
    for (int menu : menus)
        request.addMenuPrivilegeID(menu);
    if (!onChannel.isEmpty())
        request.addChannelPrivilegeID(channelId(kChannel), std::vector<int32_t>(onChannel.begin(), onChannel.end()));
    if (!onOther.isEmpty())
        request.addChannelPrivilegeID(channelId(kOtherChannel), std::vector<int32_t>(onOther.begin(), onOther.end()));
    OstrelModifyUserResponseMessage answer;
    return KPT_ModifyUser(m_admin, request, answer);
}

int TestRightsRevoke::moveWatcher(int roleId, int userId, const char *name, int state)
{
    OstrelModifyUserRequestMessage request;
    OstrelUser user;
    user.set_id(userId);
    user.set_user_name(name);
    user.set_role_id(roleId);
    user.set_user_state(state);
    request.setUser(user);
    request.addRoleID(roleId);
    OstrelModifyUserResponseMessage answer;
    return KPT_ModifyUser(m_admin, request, answer);
}

// The watcher back in his role, which holds everything on both channels. A
// change of his record alone keeps grants of his own an earlier row gave
// him: a move out of the role and back drops them.
bool TestRightsRevoke::resetWatcher()
{
    const QVector<int> all { 1, 2, 3, 4, 5 };
    return moveWatcher(kGuests) == 0 && moveWatcher(kWatchers) == 0 && setWatchers({ 1, 2, 102 }, all, all) == 0;
}

qint64 TestRightsRevoke::journalMark() const
{
    return QFileInfo(m_dir.filePath("platform/journal.jsonl")).size();
}

QJsonArray TestRightsRevoke::journalSince(qint64 mark, const QString &className, int handle) const
{
    QFile file(m_dir.filePath("platform/journal.jsonl"));
    QJsonArray lines;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(mark))
        return lines;
    while (!file.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        if (line.value("class").toString() == className && (handle == 0 || line.value("handle").toInt() == handle))
            lines.append(line);
    }
    return lines;
}

QJsonObject TestRightsRevoke::ptzState(const char *channel)
{
    return m_platform.control({ "ptz", "--channel", channel });
}

QMap<int, QSet<int>> TestRightsRevoke::heldOnDevice(int session, int deviceId, int roleId)
{
    if (roleId > 0) {
        OstrelGetRoleChannelRequestMessage request;
        request.role_id = roleId;
        request.page_num = 1;
        request.page_size = 1000;
        OstrelGetRoleChannelResponseMessage answer;
        return KPT_SendReqAndRecvResp(session, request, answer) == 0
            ? privilegesOnDevice(answer.device_channel_privilege, deviceId)
            : QMap<int, QSet<int>>();
    }
    OstrelGetUserChannelRequestMessage request;
    request.page_num = 1;
    request.page_size = 1000;
    OstrelGetUserChannelResponseMessage answer;
    return KPT_SendReqAndRecvResp(session, request, answer) == 0
        ? privilegesOnDevice(answer.device_channel_privilege, deviceId)
        : QMap<int, QSet<int>>();
}

void TestRightsRevoke::startWatching(int session, Watching &watching)
{
    const PlayType types[] = { Live, Playback, Download };
    for (PlayType type : types) {
        QCOMPARE(askGrant(session, kChannel, type, &watching.grants[type]), 0);
        QCOMPARE(open(watching.grants[type], kChannel, type, &watching.logs[type], &watching.streams[type].handle), 0);
    }
    QCOMPARE(KPT_TalkOpen(watching.streams[Live].handle, 102), 0);
    OstrelPTZCtrlRequestMessage turn;
    turn.setChannelUID(kChannel);
    turn.action = 18; // left, until stopped
    turn.speed = 5;
    OstrelPTZCtrlResponseMessage turned;
    QCOMPARE(KPT_SendReqAndRecvResp(session, turn, turned), 0);
    QVERIFY(ptzState(kChannel).value("motion").toInt() >= 0);
    for (StreamLog &log : watching.logs)
        QVERIFY(waitFor([&log] { return log.frames.load() > 0; }));
}

void TestRightsRevoke::initTestCase()
{
    PlatformOptions options;
    QString why;
    QVERIFY2(seededplatform::start(m_platform, m_dir, seed(), &options, &why), qPrintable(why));
    KPT_SetDefaultNotifyCallbackFun(onNotify, nullptr);
    KPT_StartConnectionStateCallBack(onConnectionState);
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
    QTest::addColumn<bool>("hasOwnGrants"); // the watcher holds grants of his own before the change
    QTest::addColumn<Change>("change");
    QTest::addColumn<QVector<int>>("menus"); // the Watchers' (or his own) menus after the change
    QTest::addColumn<QVector<int>>("onChannel"); // their privileges on kChannel after it
    QTest::addColumn<QVector<int>>("lost"); // the privileges the note names as lost on kChannel
    QTest::addColumn<QVector<int>>("ended"); // the play types that end
    QTest::addColumn<bool>("isTalkEnded");
    QTest::addColumn<bool>("isPtzStopped");

    const QVector<int> menus { 1, 2, 102 };
    const QVector<int> all { 1, 2, 3, 4, 5 };
    const QVector<int> streams { Live, Playback, Download };
    for (const bool own : { false, true }) {
        const char *whose = own ? "his own grants: " : "role: ";
        const Change narrowed = own ? Change::OwnGrants : Change::Role;
        QTest::addRow("%schannel taken", whose)
            << own << narrowed << menus << QVector<int>() << all << streams << true << true;
        QTest::addRow("%srecord and PTZ taken, live view kept", whose)
            << own << narrowed << menus << QVector<int> { 1, 4, 5 } << QVector<int> { 2, 3 }
            << QVector<int> { Playback } << false << true;
        QTest::addRow("%stalk taken alone", whose)
            << own << narrowed << menus << QVector<int> { 1, 2, 3, 5 } << QVector<int> { 4 } << QVector<int>()
            << true << false;
        QTest::addRow("%sdownload right taken from the menus", whose)
            << own << narrowed << QVector<int> { 1, 2 } << all << QVector<int>() << QVector<int> { Download }
            << false << false;
    }
    // Grants of his own lie within the role: narrowing the role narrows them.
    QTest::newRow("his own grants: the role narrowed under them")
        << true << Change::Role << menus << QVector<int> { 1, 3, 5 } << QVector<int> { 2, 4 }
        << QVector<int> { Playback } << true << false;
    QTest::newRow("user moved to a role without the channel")
        << false << Change::Move << menus << all << all << streams << true << true;
    QTest::newRow("his own grants: user moved to a role without the channel")
        << true << Change::Move << menus << all << all << streams << true << true;
}

void TestRightsRevoke::takenRightsEndAtOnce()
{
    QFETCH(bool, hasOwnGrants);
    QFETCH(Change, change);
    QFETCH(QVector<int>, menus);
    QFETCH(QVector<int>, onChannel);
    QFETCH(QVector<int>, lost);
    QFETCH(QVector<int>, ended);
    QFETCH(bool, isTalkEnded);
    QFETCH(bool, isPtzStopped);
    const QVector<int> all { 1, 2, 3, 4, 5 };
    QVERIFY(resetWatcher());
    if (hasOwnGrants)
        QCOMPARE(setWatcherOwn({ 1, 2, 102 }, all, all), 0);
    const int watcher = login("watcher", "watcher123");
    QVERIFY(watcher > 0);
    clearNotes();

    // The watcher plays, records and downloads the channel, talks to it and
    // turns its dome; the operator watches it too.
    const PlayType types[] = { Live, Playback, Download };
    Watching watching;
    startWatching(watcher, watching);
    if (QTest::currentTestFailed())
        return;
    StreamLog operatorLog;
    StreamGuard operatorStream { 0, true };
    OstrelGetMediaServerResponseMessage operatorGrant;
    QCOMPARE(askGrant(m_operator, kChannel, Live, &operatorGrant), 0);
    QCOMPARE(open(operatorGrant, kChannel, Live, &operatorLog, &operatorStream.handle), 0);
    QVERIFY(waitFor([&operatorLog] { return operatorLog.frames.load() > 0; }));

    // Every journal check below counts this row's lines alone.
    const qint64 changed = journalMark();
    switch (change) {
    case Change::Role:
        QCOMPARE(setWatchers(menus, onChannel, all), 0);
        break;
    case Change::OwnGrants:
        QCOMPARE(setWatcherOwn(menus, onChannel, all), 0);
        break;
    case Change::Move:
        QCOMPARE(moveWatcher(kGuests), 0);
        break;
    }

    // The ended streams' last word is the refusal; the others play on.
    for (PlayType type : types) {
        StreamLog &log = watching.logs[type];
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
        QCOMPARE(watching.logs[type].framesAfterEvent.load(), 0);
    // His talk ended with the change, or goes on (only his streams' close,
    // after this row, ends it).
    const int talking = watching.streams[Live].handle;
    QCOMPARE(journalSince(changed, "KPT_TalkClose", talking).size(), isTalkEnded ? 1 : 0);
    QCOMPARE(journalSince(changed, "KPT_LiveClose", talking).size(), ended.contains(Live) ? 1 : 0);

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
    QCOMPARE(note.value("menu_ids").toArray().contains(102), menus.size() < 3 || change == Change::Move);
    QVERIFY(logoutReasons().isEmpty());

    // His dome stops when he may no longer steer it.
    QCOMPARE(ptzState(kChannel).value("motion").toInt() < 0, isPtzStopped);
    if (!isPtzStopped) {
        OstrelPTZCtrlRequestMessage stop;
        stop.setChannelUID(kChannel);
        stop.action = 19; // the stop of left
        stop.speed = 5;
        OstrelPTZCtrlResponseMessage stopped;
        QCOMPARE(KPT_SendReqAndRecvResp(watcher, stop, stopped), 0);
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
        QCOMPARE(open(watching.grants[type], kChannel, type, &unused, &refused.handle), -7002);
    }
    OstrelGetMediaServerResponseMessage other;
    QCOMPARE(askGrant(watcher, kOtherChannel, Live, &other), change == Change::Move ? kNoRight : 0);
    const QJsonArray revoked = journalSince(changed, "RightsRevoked");
    QCOMPARE(revoked.size(), 1);
    QCOMPARE(revoked.first().toObject().value("fields").toObject().value("userId").toInt(), kWatcherId);

    KPT_Logout("watcher", watcher);
}

// A locked or deleted user holds nothing from that moment: everything he
// watched, talked to or turned ends as a taken right does, his platform
// session is told why and closed (the client shows its login window), so is
// his analysis-server session, and he cannot log in again. Another user's
// stream of the channel goes on.
void TestRightsRevoke::lockedOrDeletedUserIsLoggedOut_data()
{
    QTest::addColumn<bool>("isDeleted");
    QTest::addColumn<int>("loginAgain"); // a new login's answer
    QTest::addColumn<int>("grantLogin"); // a media login with an old grant
    QTest::newRow("locked") << false << -7006 << -7002;
    QTest::newRow("deleted") << true << -7001 << -7001; // a user name no longer known
}

void TestRightsRevoke::lockedOrDeletedUserIsLoggedOut()
{
    QFETCH(bool, isDeleted);
    QFETCH(int, loginAgain);
    QFETCH(int, grantLogin);
    QVERIFY(resetWatcher());
    // A user of his own, so that a deletion leaves the watcher be.
    const QByteArray name = QByteArray("leaver") + QTest::currentDataTag();
    OstrelAddUserRequestMessage add;
    OstrelUser user;
    user.set_user_name(name.constData());
    user.set_user_password("leave#Pass1");
    user.set_role_id(kWatchers);
    user.set_group_id(1);
    add.setUser(user);
    add.addRoleID(kWatchers);
    OstrelAddUserResponseMessage added;
    QCOMPARE(KPT_AddUser(m_admin, add, added), 0);
    const int leaverId = added.id;
    const int leaver = login(name.constData(), "leave#Pass1");
    QVERIFY(leaver > 0);
    clearNotes();

    Watching watching;
    startWatching(leaver, watching);
    if (QTest::currentTestFailed())
        return;
    // His session on an analysis server, logged in with his grant.
    OstrelGetYXARequestMessage servers;
    OstrelGetYXAResponseMessage listed;
    QCOMPARE(KPT_SendReqAndRecvResp(leaver, servers, listed), 0);
    QVERIFY(!listed.servers.empty());
    const YXAServerInfo &server = listed.servers.front();
    int analysis = 0;
    QCOMPARE(KPT_Login("127.0.0.1", server.port, server.userName.c_str(), server.password.c_str(), &analysis,
                 nullptr, nullptr),
        0);
    StreamLog operatorLog;
    StreamGuard operatorStream { 0, true };
    OstrelGetMediaServerResponseMessage operatorGrant;
    QCOMPARE(askGrant(m_operator, kChannel, Live, &operatorGrant), 0);
    QCOMPARE(open(operatorGrant, kChannel, Live, &operatorLog, &operatorStream.handle), 0);
    QVERIFY(waitFor([&operatorLog] { return operatorLog.frames.load() > 0; }));

    const qint64 changed = journalMark();
    if (isDeleted) {
        OstrelDelUserRequestMessage del;
        del.addID(leaverId);
        OstrelDelUserResponseMessage deleted;
        QCOMPARE(KPT_DeleteUsers(m_admin, del, deleted), 0);
    } else {
        QCOMPARE(moveWatcher(kWatchers, leaverId, name.constData(), 1), 0);
    }

    // Told why, then closed by the platform: both sessions.
    QVERIFY(waitFor([] { return !logoutReasons().isEmpty(); }));
    QCOMPARE(logoutReasons(), QList<int> { -6201 });
    QVERIFY(waitFor([leaver] { return isReported(4, leaver); }));
    QVERIFY(waitFor([analysis] { return isReported(4, analysis) || isReported(5, analysis); }));
    QVERIFY(notes().isEmpty());
    // None of his sessions is left: platform, analysis server, media.
    QVERIFY(waitFor([this, &name] {
        for (const QJsonValue &session : m_platform.control({ "sessions" }).value("sessions").toArray()) {
            if (session.toObject().value("user").toString() == QString::fromLatin1(name))
                return false;
        }
        return true;
    }));
    // Everything he used ended as a taken right does.
    const PlayType types[] = { Live, Playback, Download };
    for (PlayType type : types) {
        StreamLog &log = watching.logs[type];
        QVERIFY2(waitFor([&log] { return log.event.load() != 0; }), qPrintable(QString::number(type)));
        QCOMPARE(log.event.load(), kNoRight);
        QCOMPARE(log.framesAfterEvent.load(), 0);
        StreamLog unused;
        StreamGuard refused { 0, type == Live };
        QCOMPARE(open(watching.grants[type], kChannel, type, &unused, &refused.handle), grantLogin);
    }
    QCOMPARE(journalSince(changed, "KPT_TalkClose", watching.streams[Live].handle).size(), 1);
    QVERIFY(ptzState(kChannel).value("motion").toInt() < 0);
    const QJsonArray revoked = journalSince(changed, "RightsRevoked");
    QCOMPARE(revoked.size(), 1);
    const QJsonObject fields = revoked.first().toObject().value("fields").toObject();
    QCOMPARE(fields.value("userId").toInt(), leaverId);
    QCOMPARE(fields.value("loggedOut").toInt(), 5); // platform, analysis server, three streams
    QCOMPARE(fields.value("told").toInt(), 0);
    const int operatorFrames = operatorLog.frames.load();
    QVERIFY(waitFor([&] { return operatorLog.frames.load() > operatorFrames + 5; }));
    QCOMPARE(operatorLog.event.load(), 0);
    QCOMPARE(login(name.constData(), "leave#Pass1"), loginAgain);
}

void TestRightsRevoke::nobodyLocksHimself()
{
    const qint64 before = journalMark();
    QCOMPARE(moveWatcher(1, 1, "admin", 1), -7009);
    QVERIFY(journalSince(before, "RightsRevoked").isEmpty());
    OstrelGetUserChannelRequestMessage request;
    request.page_num = 1;
    request.page_size = 10;
    OstrelGetUserChannelResponseMessage page;
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, request, page), 0);
}

// A device adder's role holds the new channels with the privileges its
// menus carry, never more (a fitter of live view and device management:
// live view, PTZ and talk, no playback or download); an adder with grants
// of his own holds them with what his own menus carry. The administrators
// hold every privilege.
void TestRightsRevoke::addedDeviceCarriesWhatTheMenusCarry_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QVector<int>>("roleMenus"); // 0: the user's seeded role as it is
    QTest::addColumn<QVector<int>>("ownMenus"); // empty: no grants of his own
    QTest::addColumn<QSet<int>>("roleHolds");
    QTest::addColumn<QSet<int>>("userHolds");
    QTest::newRow("fieldtech: live view and devices")
        << "fieldtech" << QVector<int>() << QVector<int>() << QSet<int> { 1, 3, 4 } << QSet<int> { 1, 3, 4 };
    QTest::newRow("grants of his own narrower than his role's")
        << "fitter" << QVector<int> { 1, 2, 3 } << QVector<int> { 1, 3 } << QSet<int> { 1, 2, 3, 4, 5 }
        << QSet<int> { 1, 3, 4 };
}

void TestRightsRevoke::addedDeviceCarriesWhatTheMenusCarry()
{
    QFETCH(QString, user);
    QFETCH(QVector<int>, roleMenus);
    QFETCH(QVector<int>, ownMenus);
    QFETCH(QSet<int>, roleHolds);
    QFETCH(QSet<int>, userHolds);
    const QByteArray name = user.toLatin1();
    const QByteArray password = name + "#Pass1";
    int roleId = 11; // fieldtech's "Device installers"
    if (!roleMenus.isEmpty()) {
        OstrelAddRoleRequestMessage role;
        OstrelRole record;
        record.set_role_name("Fitters");
        record.set_group_id(1);
        role.setRole(record);
        for (int menu : roleMenus)
            role.addMenuPrivilegeID(menu);
        OstrelAddRoleResponseMessage addedRole;
        QCOMPARE(KPT_AddRole(m_admin, role, addedRole), 0);
        roleId = addedRole.id;
        OstrelAddUserRequestMessage add;
        OstrelUser fitter;
        fitter.set_user_name(name.constData());
        fitter.set_user_password(password.constData());
        fitter.set_role_id(roleId);
        fitter.set_group_id(1);
        add.setUser(fitter);
        add.addRoleID(roleId);
        for (int menu : ownMenus)
            add.addMenuPrivilegeID(menu);
        OstrelAddUserResponseMessage addedUser;
        QCOMPARE(KPT_AddUser(m_admin, add, addedUser), 0);
    }
    const int session = login(name.constData(), roleMenus.isEmpty() ? "fieldtech123" : password.constData());
    QVERIFY(session > 0);

    OstrelDevice device;
    const QByteArray uid = "ADD" + name.toUpper();
    device.set_device_uid(uid.constData());
    device.set_device_name(uid.constData());
    device.set_device_ip(roleMenus.isEmpty() ? "10.40.0.1" : "10.40.0.2");
    device.set_device_port(8000);
    device.set_device_type_id(2);
    device.set_channel_num(2);
    device.set_group_id(1);
    OstrelAddDeviceRequestMessage add;
    add.device_info.addDevice(device);
    OstrelAddDeviceResponseMessage added;
    QCOMPARE(KPT_AddDevice(session, add, added), 0);
    const int deviceId = added.getID(device.get_device_ip());
    QVERIFY(deviceId > 0);

    // The role, the user himself and the administrators.
    const QVector<QPair<QMap<int, QSet<int>>, QSet<int>>> holdings {
        { heldOnDevice(m_admin, deviceId, roleId), roleHolds },
        { heldOnDevice(session, deviceId), userHolds },
        { heldOnDevice(m_admin, deviceId), QSet<int> { 1, 2, 3, 4, 5 } },
    };
    for (const auto &holding : holdings) {
        QCOMPARE(holding.first.size(), 2);
        for (const QSet<int> &held : holding.first)
            QCOMPARE(held, holding.second);
    }
    KPT_Logout(name.constData(), session);
}

CORVANE_TEST_MAIN(TestRightsRevoke)
#include "tst_rightsrevoke.moc"
