/*
 * Simulates firmware upgrades and the adding of devices on the demo platform, with outcomes that
 * control commands can stage. The handler table leads a client message to the method that serves
 * it, which returns one code for the whole request and puts refusals of a single device into the
 * answer. A start files devices in m_running, and one shared timer then drives tick(), which moves
 * the upgrades on and has report() store and push their progress. An add stores the device as
 * waiting and schedules login(), which later compares the stored credentials with the simulated
 * LAN and pushes the resulting state. The tables made by createTables() must exist before requests
 * are served.
 */
#include "DeviceUpgradeModule.h"

#include "ControlArgs.h"
#include "DeviceTarget.h"
#include "LanSearchService.h"
#include "MenuIds.h"
#include "ModuleHelpers.h"
#include "PageWindow.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "RemotePath.h"
#include "RequestRouter.h"

#include "OstrelMessages.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTimer>

namespace demo {

namespace {

// One tick moves an upgrade on by one entry of kSteps, so with three entries an undisturbed
// upgrade ends about 900 ms after the timer starts.
constexpr int kStepMs = 300;
// Upgrade states the devices report.
constexpr int kDone = 0;
constexpr int kFailedDefault = 104;
// start() negates it and answers -108 for a device that already has an entry in m_running.
constexpr int kOtherUpgrading = 108;
// The connection test's result for an address without a device.
constexpr int kUnreachable = -6004;
// Refusals of a device add, answered as the device's id.
constexpr int kUidExists = -3113;
constexpr int kAddressExists = -3114;
constexpr int kWrongType = -6024;
constexpr int kNoRight = -6047;
// Start and stop refusals.
constexpr int kPackageMissing = -6020;
constexpr int kNothingRunning = -1;
// The state a new device reports once the platform has tried to log in.
constexpr int kOffline = 0;
constexpr int kOnline = 1;
constexpr int kWrongPassword = 4;

struct Step {
    int progress;
    int state;
};
// The last entry has to carry kDone: tick() drops an upgrade on that state, and this is what keeps
// its step index inside the array.
constexpr Step kSteps[] = { { 33, 2 }, { 66, 4 }, { 100, kDone } };

QStringList uidsOf(const std::vector<ST_MSGDeviceUID> &list)
{
    QStringList uids;
    for (const ST_MSGDeviceUID &entry : list)
        uids.append(QString::fromStdString(entry.device_uid));
    return uids;
}

// Every device of a user, for lists with filters (the store pages by role).
constexpr int kAllDevices = 1 << 30;

// Type and state count as filters from 0 up, because 0 is a real value there (an offline device
// has state 0), while a group id of 0 means no group filter.
bool isFiltered(const OstrelGetDeviceRequestMessage &get)
{
    return get.device_type_id >= 0 || get.device_state >= 0 || !get.getDeviceName().empty()
        || get.group_id > 0;
}

// A filter that is not set lets the device pass. The name needs no such test, since every string
// contains the empty one.
bool matches(const OstrelGetDeviceRequestMessage &get, const DeviceRow &device)
{
    return (get.device_type_id < 0 || device.typeId == get.device_type_id)
        && (get.device_state < 0 || device.state == get.device_state)
        && (get.group_id <= 0 || device.orgId == get.group_id)
        && device.name.contains(QString::fromStdString(get.getDeviceName()), Qt::CaseInsensitive);
}

// The user's devices that pass the request's filters, paged, with the
// counts of all that pass.
DevicePage filteredPage(const PlatformStore &store, const OstrelGetDeviceRequestMessage &get, int userId)
{
    // The page number and size the window settles on are used and reported from here on, not the
    // raw numbers of the request.
    const PageWindow window(get.page_num, get.page_size);
    DevicePage page;
    page.pageNum = window.pageNum();
    page.pageSize = window.pageSize();
    // The filters are applied here and not by the store, so the whole list is fetched as one page
    // first. Filtering a page the store had already cut would leave pages short and the counts
    // wrong.
    for (const DeviceRow &device : store.userDevicePage(userId, 1, kAllDevices).devices) {
        if (!matches(get, device))
            continue;
        // totalCount is still the number of matches before this one, so it serves as the match's
        // index. With an offset of 20 and a size of 10, matches 0 to 19 are just counted, 20 to 29
        // are kept and later ones are counted again.
        if (page.totalCount >= window.offset() && page.devices.size() < window.pageSize())
            page.devices.append(device);
        ++page.totalCount;
        // State 1 alone is online. Devices waiting for their first login (3) or refused for their
        // password (4) therefore end up in the offline count below.
        page.onlineCount += device.state == 1 ? 1 : 0;
    }
    page.offlineCount = page.totalCount - page.onlineCount;
    // Rounds up: 41 matches at 20 a page give (41 + 19) / 20 = 3 pages, and no match gives 0. The
    // division needs a page size above zero, so the window has to supply one.
    page.pageCount = (page.totalCount + page.pageSize - 1) / page.pageSize;
    return page;
}

} // namespace

DeviceUpgradeModule::DeviceUpgradeModule(PlatformEngine &engine)
    : PlatformModule(engine)
{
}

DeviceUpgradeModule::~DeviceUpgradeModule() = default;

bool DeviceUpgradeModule::createTables(QString *errorText)
{
    // The primary keys are what lets the INSERT OR REPLACE statements in report() and addDevice()
    // keep one row per device. Upgrades are keyed by uid, the extras by the numeric device id.
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS upgrade_progress(device_uid TEXT PRIMARY KEY, "
                         "progress INTEGER NOT NULL, state INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS device_extras(device_id INTEGER PRIMARY KEY, "
                           "mac TEXT NOT NULL, model TEXT NOT NULL, mdu_id INTEGER NOT NULL)") },
        errorText);
}

// Keeps the latest progress as the device's single row and pushes the same numbers to the sessions
// of the user who started the upgrade. For a staged failure tick() passes progress -1 and the
// staged state.
void DeviceUpgradeModule::report(const QString &uid, int userId, int progress, int state)
{
    // No columns are named, so the values must be bound in the order of the table's columns: uid,
    // progress, state.
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO upgrade_progress VALUES(?, ?, ?)"));
    q.addBindValue(uid);
    q.addBindValue(progress);
    q.addBindValue(state);
    // The device goes on upgrading whatever the platform keeps; a progress
    // it could not keep is logged and reported all the same.
    if (!q.exec())
        qWarning().noquote() << "platform: the upgrade progress of" << uid << "could not be stored";
    OstrelDeviceUpdateNotifyMessage notify;
    ST_MSGDevUpdateProgress entry;
    entry.device_uid = uid.toStdString();
    entry.progress = progress;
    entry.state = state;
    notify.progress_list.push_back(entry);
    push(sessionsOfUsers({ userId }), notify);
}

// Checks the request as a whole first (a device list and a package file), then decides for each
// device separately. A return of 0 says that the list was processed; whether a device was really
// started stands in results under its uid.
int DeviceUpgradeModule::start(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    // The cast is not checked at run time. It holds because handlers() files this method under the
    // name of that message, and the casts in the other handlers rest on the same table.
    const auto &start = static_cast<const OstrelStartDeviceUpdateRequestMessage &>(request);
    const QStringList uids = uidsOf(start.getDeviceUIDList());
    if (uids.isEmpty())
        return kDeviceRefusedCode;
    const QString package = RemotePath::resolve(
        engine().filesDir(), QString::fromStdString(start.getUpdateFilePath()));
    // isFile() is false for a directory as well as for a path that does not exist, so both count
    // as a missing package.
    if (package.isEmpty() || !QFileInfo(package).isFile())
        return kPackageMissing;
    auto &results = static_cast<OstrelStartDeviceUpdateResponseMessage &>(answer).results;
    for (const QString &uid : uids) {
        DeviceRow device;
        int result = 0;
        // The order matters: an unknown device is refused before its staged result is looked at,
        // so the staging is not used up. A staged result is answered once and starts nothing,
        // whatever its value, and it wins over the answer for a running upgrade.
        if (!store().deviceByUid(uid, device))
            result = kUnknownDeviceCode;
        else if (m_stagedStartResults.contains(uid))
            result = m_stagedStartResults.take(uid);
        else if (m_running.contains(uid))
            result = -kOtherUpgrading;
        else
            m_running.insert(uid, { context.userId, 0 });
        results[uid.toStdString()] = result;
    }
    // Also true when this request started nothing but earlier upgrades are still running.
    if (!m_running.isEmpty()) {
        // A QTimer works through the event loop of the thread that creates it, so it is made by
        // the first request that needs it and reused afterwards.
        if (!m_timer) {
            m_timer = std::make_unique<QTimer>();
            m_timer->setInterval(kStepMs);
            QObject::connect(m_timer.get(), &QTimer::timeout, [this] { tick(); });
        }
        // Starting a timer that already runs begins its interval anew. A request that comes 200 ms
        // after a tick puts the next step of the running upgrades at 500 ms after that tick
        // instead of 300.
        m_timer->start();
    }
    return 0;
}

// One timer serves all upgrades, so devices started at different times advance on the same tick,
// each from its own step index.
void DeviceUpgradeModule::tick()
{
    for (auto it = m_running.begin(); it != m_running.end();) {
        const QString uid = it.key();
        // Looked up before the step is taken, so the failure replaces it: staged after 33 was
        // reported, it makes the next push -1 and 66 is not sent. take() uses the staging up, so a
        // later start of the device runs normally again.
        if (m_stagedFailures.contains(uid)) {
            report(uid, it->userId, -1, m_stagedFailures.take(uid));
            it = m_running.erase(it);
            continue;
        }
        // The index is raised for the next tick while this one uses the old value: step 0 yields {
        // 33, 2 } and leaves 1 behind.
        const Step step = kSteps[it->step++];
        report(uid, it->userId, step.progress, step.state);
        // erase() returns the entry after the removed one, so the loop header must not advance the
        // iterator itself; doing both would skip a device.
        it = step.state == kDone ? m_running.erase(it) : std::next(it);
    }
    // stop() can empty m_running between two ticks without touching the timer. The loop then has
    // nothing to do and the timer ends here.
    if (m_running.isEmpty())
        m_timer->stop();
}

// One running device in the list is enough for the stop to go ahead. All listed devices then lose
// their stored progress, also those whose upgrade has already ended, and nothing is pushed about
// it.
int DeviceUpgradeModule::stop(const OstrelMessage &request)
{
    const auto &stop = static_cast<const OstrelStopDeviceUpdateRequestMessage &>(request);
    const QStringList uids = uidsOf(stop.getDeviceUIDList());
    if (uids.isEmpty())
        return kDeviceRefusedCode;
    bool isAnyRunning = false;
    for (const QString &uid : uids)
        isAnyRunning = isAnyRunning || m_running.contains(uid);
    if (!isAnyRunning)
        return kNothingRunning;
    // The stored progress goes first: an upgrade whose progress stays
    // stored is not stopped.
    const int code = StoreTransaction::run(store().database(), [&] {
        // Deleting a uid that has no row is not an SQL error, so listed devices without stored
        // progress do not make the stop fail.
        for (const QString &uid : uids) {
            QSqlQuery q = store().query(QStringLiteral("DELETE FROM upgrade_progress WHERE device_uid = ?"));
            q.addBindValue(uid);
            if (!q.exec())
                return false;
        }
        return true;
    });
    if (code != 0)
        return code;
    // The staged failure goes with the upgrade, so it does not strike the next one. A staged start
    // result is left in place.
    for (const QString &uid : uids) {
        m_running.remove(uid);
        m_stagedFailures.remove(uid);
    }
    return 0;
}

// The listed devices with their last upgrade progress; without a list, the
// page of the devices of the request's user (the sender when it names none)
// that the request names. Another user's devices need user management.
int DeviceUpgradeModule::getDevices(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &get = static_cast<const OstrelGetDeviceRequestMessage &>(request);
    const int userId = get.user_id > 0 ? get.user_id : context.userId;
    if (userId != context.userId && !store().userHasMenu(context.userId, menu::kUsersAndRoles))
        return kNoRight;
    QJsonArray devices;
    QJsonArray progress;
    const QStringList uids = uidsOf(get.getDeviceUIDList());
    DevicePage page;
    if (uids.isEmpty()) {
        // The store can page a plain request itself, with page numbers below 1 raised to 1; a
        // request with any filter has to go through filteredPage().
        page = isFiltered(get) ? filteredPage(store(), get, userId)
                               : store().userDevicePage(userId, qMax(1, get.page_num), get.page_size);
        for (const DeviceRow &device : page.devices)
            devices.append(withExtras(device));
    }
    for (const QString &uid : uids) {
        DeviceRow device;
        // An unknown uid is left out without an error, so the answer may hold fewer devices than
        // were asked for.
        if (!store().deviceByUid(uid, device))
            continue;
        devices.append(withExtras(device));
        QSqlQuery q = store().query(
            QStringLiteral("SELECT progress, state FROM upgrade_progress WHERE device_uid = ?"));
        q.addBindValue(uid);
        // A device with no stored row, for example after a stop, appears among the devices but
        // gets no progress entry.
        if (q.exec() && q.next())
            progress.append(QJsonObject { { QStringLiteral("device_uid"), uid },
                { QStringLiteral("progress"), q.value(0).toInt() },
                { QStringLiteral("state"), q.value(1).toInt() } });
    }
    if (!fillMessage(answer,
            { { QStringLiteral("devices"), devices }, { QStringLiteral("upgrade_progress"), progress } }))
        return kDeviceRefusedCode;
    // The page was filled only for a request without a uid list; with a list there is nothing to
    // copy, and the paging of the answer is left alone.
    if (uids.isEmpty()) {
        OstrelPaging &paging = static_cast<OstrelGetDeviceResponseMessage &>(answer).paging;
        paging.page_num = page.pageNum;
        paging.page_count = page.pageCount;
        paging.page_size = page.pageSize;
        paging.total_count = page.totalCount;
        paging.online_count = page.onlineCount;
        paging.offline_count = page.offlineCount;
    }
    return 0;
}

// The stored record with what this module keeps beside it: MAC, model,
// media server, the channel count and whether an upgrade runs; the user
// name the platform logs in with, never the password.
QJsonObject DeviceUpgradeModule::withExtras(const DeviceRow &device) const
{
    QJsonObject record = deviceRecordJson(device);
    record.insert(QStringLiteral("device_authname"), device.authUser);
    QSqlQuery extras = store().query(QStringLiteral(
        "SELECT e.mac, e.model, e.mdu_id FROM device_extras e WHERE e.device_id = ?"));
    extras.addBindValue(device.id);
    // Without a row in device_extras these three keys are not set here, and the record keeps what
    // deviceRecordJson() gave it.
    if (extras.exec() && extras.next()) {
        record.insert(QStringLiteral("device_mac"), extras.value(0).toString());
        record.insert(QStringLiteral("device_model"), extras.value(1).toString());
        record.insert(QStringLiteral("mdu_id"), extras.value(2).toInt());
    }
    QSqlQuery channels = store().query(QStringLiteral("SELECT COUNT(*) FROM channels WHERE device_id = ?"));
    channels.addBindValue(device.id);
    if (channels.exec() && channels.next())
        record.insert(QStringLiteral("input_number"), channels.value(0).toInt());
    // A busy mark changes this report alone: start() does not look at m_busy, so a marked device
    // can still be started.
    const bool isUpdating = m_running.contains(device.uid) || m_busy.contains(device.uid);
    record.insert(QStringLiteral("updating"), isUpdating ? 1 : 0);
    return record;
}

int DeviceUpgradeModule::testConnect(const OstrelMessage &request, OstrelResponseMessage &answer) const
{
    const auto &test = static_cast<const OstrelTestDeviceConnectRequestMessage &>(request);
    auto &result = static_cast<OstrelTestDeviceConnectResponseMessage &>(answer);
    // Set first, so that it stands when no LAN entry has both this address and this port.
    result.connect_result = kUnreachable;
    const QString ip = QString::fromStdString(test.getIP());
    for (const QJsonValue &entry : store().document(QStringLiteral("lan")).toArray()) {
        // toObject() gives a copy, so taking a key out below leaves the stored document as it was.
        QJsonObject device = entry.toObject();
        if (device.value(QLatin1String("ip")).toString() != ip
            || device.value(QLatin1String("port")).toInt() != test.device_port)
            continue;
        // A device already on the platform still answers a connection test.
        device.remove(QStringLiteral("onPlatform"));
        result.connect_result = LanSearchService::connectResult(
            device, QString::fromStdString(test.getUser()), QString::fromStdString(test.getPwd()));
    }
    return 0;
}

// A new device is held by the administrators' role and by the adder's (with
// the channel privileges its menus carry), who may then pass its channels
// on.
int DeviceUpgradeModule::addDevice(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &add = static_cast<const OstrelAddDeviceRequestMessage &>(request);
    auto &result = static_cast<OstrelAddDeviceResponseMessage &>(answer);
    const std::vector<OstrelDevice> &sent = add.device_info.getDevice();
    if (sent.empty())
        return kDeviceRefusedCode;
    // One request adds one device, the first record of the list.
    const OstrelDevice &record = sent.front();
    const QString ip = QString::fromStdString(record.get_device_ip());
    DeviceRow device;
    device.uid = QString::fromStdString(record.get_device_uid());
    device.name = QString::fromStdString(record.get_device_name());
    device.typeId = record.get_device_type_id();
    device.orgId = record.get_group_id();
    device.ip = ip;
    device.port = record.get_device_port();
    device.protocol = record.get_access_protocol();
    device.authUser = QString::fromStdString(record.get_device_authname());
    device.authPassword = QString::fromStdString(record.get_device_authpassword());
    device.yxaId = record.get_yxa_id();
    int channelCount = record.get_channel_num();
    int refusal = 0;
    // The first refusal found is the one answered, and the uid is tested before the address. An
    // empty uid is refused with the same number as a taken one.
    if (device.uid.isEmpty() || store().deviceUidExists(device.uid))
        refusal = kUidExists;
    else if (store().deviceAddressExists(ip, device.port))
        refusal = kAddressExists;
    for (const QJsonValue &entry : store().document(QStringLiteral("lan")).toArray()) {
        const QJsonObject lan = entry.toObject();
        // A device already refused is not compared with the LAN, so its answer carries no real
        // type.
        if (refusal != 0 || lan.value(QLatin1String("ip")).toString() != ip
            || lan.value(QLatin1String("port")).toInt() != device.port)
            continue;
        const int realType = lan.value(QLatin1String("typeId")).toInt();
        // The real type is answered whether or not it matches; a difference refuses the add only
        // when the request asks for the check.
        result.setDevType(record.get_device_ip(), realType);
        if (record.get_checkDevType() && realType != device.typeId)
            refusal = kWrongType;
        // The LAN device's own count replaces the one sent: a record that claims 4 channels for a
        // LAN device with 16 is added with 16. An address the LAN does not hold keeps the sent
        // count.
        channelCount = lan.value(QLatin1String("channels")).toInt();
    }
    // A new device waits for the platform's first login to it.
    device.state = 3;
    // The refusal travels as the id under the device's address, while the request itself succeeds
    // with 0. A client has to look at the sign of the id.
    if (refusal != 0) {
        result.setID(record.get_device_ip(), refusal);
        return 0;
    }
    QString error;
    // The device's MAC, model and MDU are stored with it, or nothing is.
    const QVector<ChannelRow> channels
        = store().addDevice(device, channelCount, &error, context.userId, [&](const DeviceRow &added) {
              QSqlQuery extras = store().query(QStringLiteral(
                  "INSERT OR REPLACE INTO device_extras(device_id, mac, model, mdu_id) VALUES(?, ?, ?, ?)"));
              // The id to bind comes from the record the store hands in, as this method has none
              // before the add.
              return execBound(extras,
                  { added.id, QString::fromStdString(record.get_device_mac()),
                      QString::fromStdString(record.get_device_model()), record.get_mdu_id() });
          });
    // An empty list is how a failed add shows here, so an add that yields no channels is refused
    // as well.
    if (channels.isEmpty())
        return kDeviceRefusedCode;
    std::vector<OstrelChannel> records;
    for (const ChannelRow &c : channels)
        records.push_back(channelRecord(c, device.orgId));
    // This method did not set device.id itself; from here on it relies on the store's add having
    // filled it in.
    result.setID(record.get_device_ip(), device.id);
    result.device_channel_privilege.AddChannel(device.id, records);
    // announceAdded() looks the device up in the store for each user, so it has to come after the
    // add.
    announceAdded(device.id, context);
    const QString uid = device.uid;
    // The engine is the context object, so the login is dropped if the engine goes first. The uid
    // is captured instead of the record, because login() reads the device afresh.
    QTimer::singleShot(m_onlineDelayMs, &engine(), [this, uid]() { login(uid); });
    return 0;
}

void DeviceUpgradeModule::announceAdded(int deviceId, const RequestContext &context) const
{
    // Only the adder's own session is left out (its answer named the
    // device): every program logs in with the client library's first
    // handle, so a handle tells no two programs apart.
    for (PlatformSession *session : engine().pickSessions(QString(), QString(), false)) {
        if (session->serial() == context.sessionSerial)
            continue;
        // Asked per session, because what a user holds of the device depends on the user. An empty
        // page means that he does not hold it, and his session is told nothing.
        const DevicePage held = store().userDevice(session->userId(), deviceId);
        if (held.devices.isEmpty())
            continue;
        OstrelAddChannelNotifyMessage message;
        OstrelPaging paging;
        RequestRouter::fillDevicePage(held, message.device_channel_privilege, paging);
        push({ session }, message);
    }
}

// The platform's first login to a new device: online when the simulated LAN
// holds it with those credentials, wrong password when only the password
// differs, else offline; pushed to every session with the device's channels.
void DeviceUpgradeModule::login(const QString &uid)
{
    // The device may be gone from the store by the time the delay is over; then there is nothing
    // to log in to.
    DeviceRow device;
    if (!store().deviceByUid(uid, device))
        return;
    // What is stored when the login happens: a change meanwhile counts.
    const QString ip = device.ip;
    const int port = device.port;
    const QString user = device.authUser;
    const QString password = device.authPassword;
    // Stands when the LAN has no device at this address and port.
    int state = kOffline;
    for (const QJsonValue &entry : store().document(QStringLiteral("lan")).toArray()) {
        QJsonObject lan = entry.toObject();
        if (lan.value(QLatin1String("ip")).toString() != ip || lan.value(QLatin1String("port")).toInt() != port)
            continue;
        // The device is on the platform now; that is no refusal here.
        lan.remove(QStringLiteral("onPlatform"));
        const int result = LanSearchService::connectResult(lan, user, password);
        // A result of 0 gives state 1 and -6006 gives 4; any other result, such as -6004, gives 0.
        state = result == 0 ? kOnline : (result == -6006 ? kWrongPassword : kOffline);
    }
    QVector<OnlineChange> changes = store().setOnline(uid, state);
    // The uids are read to the end before setOnline() is called for them, so no select is still
    // open while the states change.
    QSqlQuery channels = store().query(QStringLiteral("SELECT uid FROM channels WHERE device_id = ?"));
    channels.addBindValue(device.id);
    QStringList channelUids;
    if (channels.exec()) {
        while (channels.next())
            channelUids.append(channels.value(0).toString());
    }
    // Channels take the state of their device. Their changes join the device's own, so that one
    // notification carries them all.
    for (const QString &channelUid : channelUids)
        changes += store().setOnline(channelUid, state);
    engine().pushNotify(engine().pickSessions(QString(), QString(), false), engine().router().onlineNotify(changes));
}

// Files the methods under the message names the router delivers. The lambdas hold a plain pointer
// to this module, so the entries must not be used after it is destroyed.
QVector<HandlerEntry> DeviceUpgradeModule::handlers()
{
    // Upgrades only of devices the user's role holds.
    return {
        { QStringLiteral("OstrelStartDeviceUpdateRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return start(r, a, c);
            } },
        { QStringLiteral("OstrelStopDeviceUpdateRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &) {
                return stop(r);
            } },
        { QStringLiteral("OstrelTestDeviceConnectRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &) {
                return testConnect(r, a);
            } },
        { QStringLiteral("OstrelAddDeviceRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return addDevice(r, a, c);
            } },
        { QStringLiteral("OstrelGetDeviceRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return getDevices(r, a, c);
            } },
    };
}

QVector<ControlEntry> DeviceUpgradeModule::controls()
{
    // One command stages one of three things: --busy is looked at first, then --start-result, and
    // without either it is a failure. The uid and the state are checked before that choice, so
    // they must be valid for all three.
    return { { QStringLiteral("upgrade-fail"), [this](const ControlArgs &args) {
                  const QString uid = args.value(QStringLiteral("uid"));
                  bool ok = true;
                  const int state = int(args.number(QStringLiteral("state"), kFailedDefault, &ok));
                  DeviceRow device;
                  if (uid.isEmpty() || !ok || !store().deviceByUid(uid, device))
                      return QJsonObject { { QStringLiteral("ok"), false },
                          { QStringLiteral("error"),
                              QStringLiteral("upgrade-fail needs --uid of a device (and --state N)") } };
                  if (args.has(QStringLiteral("busy"))) {
                      // No code takes the mark out again, so the device is reported as upgrading
                      // for as long as the module lives.
                      m_busy.insert(uid);
                      return QJsonObject { { QStringLiteral("ok"), true } };
                  }
                  if (args.has(QStringLiteral("start-result"))) {
                      const int result = int(args.number(QStringLiteral("start-result"), 0, &ok));
                      if (!ok)
                          return QJsonObject { { QStringLiteral("ok"), false },
                              { QStringLiteral("error"), QStringLiteral("--start-result needs a number") } };
                      // Replaces a result staged earlier for the device and waits for the next
                      // start that names it.
                      m_stagedStartResults.insert(uid, result);
                      return QJsonObject { { QStringLiteral("ok"), true } };
                  }
                  // The device need not be upgrading yet: a failure staged beforehand waits here
                  // and ends the upgrade at its first tick.
                  m_stagedFailures.insert(uid, state);
                  return QJsonObject { { QStringLiteral("ok"), true } };
              } },
        { QStringLiteral("device-online-delay"), [this](const ControlArgs &args) {
             bool ok = false;
             const int ms = int(args.number(QStringLiteral("ms"), 0, &ok));
             if (!ok || ms < 0)
                 return QJsonObject { { QStringLiteral("ok"), false },
                     { QStringLiteral("error"), QStringLiteral("device-online-delay needs --ms N") } };
             // Read when a device is added, so logins already scheduled keep the delay they were
             // given. With 0 the login still runs from the event loop, after the add has been
             // answered.
             m_onlineDelayMs = ms;
             return QJsonObject { { QStringLiteral("ok"), true } };
         } } };
}

} // namespace demo
