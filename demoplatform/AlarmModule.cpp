/*
 * Keeps alarm records in the table alarm_records, answers searches over them, records their
 * processing by operators and pushes new or processed alarms to the sessions entitled to them.
 * Alarms come from the fixture or the push-alarm command, take their names from the store's
 * devices and channels, and are written before they are pushed. Device id 0 marks a server's
 * alarm: no device is held for it, so the live alarm menu decides who is told. For other alarms
 * the holders of the device are the receivers. Searches and processing apply the same holding
 * rule, and processing is announced only after its transaction has succeeded.
 */
#include "AlarmModule.h"

#include "ControlArgs.h"
#include "MenuIds.h"
#include "PageWindow.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "RecordColumns.h"
#include "StoreTransaction.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>
#include <OstrelWire.h>

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace demo {

namespace {

// Used when a search sends a page size of zero or less.
constexpr int kDefaultPageSize = 20;
// Bounds --count without --rate, where the records are all inserted in one loop before the command
// answers.
constexpr int kMaxPushCount = 2000;
// Together with kMaxPushCount this keeps the delay of the last push within an int: 1999 * 60000 is
// 119,940,000 ms.
constexpr int kMaxIntervalMs = 60000;
constexpr int kMaxPacedCount = 1000000;
// With a tick of 10 ms the highest rate means batches of about 200 alarms.
constexpr int kMaxRate = 20000;
constexpr int kPacedTickMs = 10;
constexpr int kServerAlarmType = 10; // "TK_AlarmServerOffline", type flag 1
// Default of the thermal numbers a push leaves out. The search filter spells the same value out
// for "every state", so the two are changed separately.
constexpr int kUnset = -99999;
// Fixed width with the largest unit first, so comparing or sorting the texts in SQL gives the
// order of time.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// Built once from the class information of the alarm record. Creating, inserting and reading take
// their column lists from here, which keeps the placeholders and the bound or read values in one
// order.
const RecordColumns &columns()
{
    static const RecordColumns instance(OstrelAlarmMessage::staticClassInfo());
    return instance;
}

QJsonObject failure(const QString &why)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
}

// Lets a single placeholder carry a list of any length: 3 and 7 become "[3,7]", which json_each
// turns into rows. An empty list becomes "[]".
QString jsonList(const std::vector<int32_t> &values)
{
    QJsonArray list;
    for (const int32_t v : values)
        list.append(v);
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// A LIKE pattern that finds the keyword anywhere, its wildcards taken
// literally (ESCAPE '\').
QString containsPattern(const QString &keyword)
{
    QString escaped = keyword;
    // The backslash goes first: done later, it would double the ones just put before % and _. The
    // keyword 50%_a ends up as %50\%\_a%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Refuses empty text and impossible dates such as 2023-02-30, besides text of another form.
bool isValidTime(const std::string &text)
{
    return QDateTime::fromString(QString::fromStdString(text), QLatin1String(kTimeFormat)).isValid();
}

// The filter of a search, bound in the order of its placeholders: the
// devices the user holds, then each optional condition, which a neutral
// value switches off (the state -99999 stands for every state). The text
// never changes, so the statement is prepared once.
const char kSearchFilter[]
    = "FROM alarm_records a WHERE (a.device_id = 0 OR ? OR a.device_id IN (SELECT value FROM json_each(?))) "
      "AND (? = 0 OR a.alarm_type_code IN (SELECT value FROM json_each(?))) "
      "AND (? = 0 OR a.id IN (SELECT value FROM json_each(?))) "
      "AND (? = -99999 OR a.status = ?) "
      "AND (? = '' OR a.device_name LIKE ? ESCAPE '\\' OR a.channel_name LIKE ? ESCAPE '\\') "
      "AND (? = '' OR a.alarm_time >= ?) AND (? = '' OR a.alarm_time <= ?)";

// Counting and paging both bind through here, so the total and the page follow the same
// conditions. The values must match the 15 placeholders of kSearchFilter one by one; a caller with
// more placeholders after the filter binds them afterwards.
void bindFilter(QSqlQuery &q, const Holdings &held, const OstrelGetAlarmMessageRequestMessage &request)
{
    const std::vector<int32_t> types = request.getlistAlarmType();
    const std::vector<int32_t> ids = request.getIDList();
    const QString keyword = QString::fromStdString(request.getKeyword());
    const QString start = QString::fromStdString(request.getStartTime());
    const QString end = QString::fromStdString(request.getEndTime());
    // Each condition takes its switch first and then what it compares with. State, start and end
    // serve as both and so appear twice; the keyword is its own switch, and its pattern goes to
    // the device name and the channel name.
    const QVariantList values { held.isEverything(), held.deviceIdsJson(), int(types.size()), jsonList(types), int(ids.size()), jsonList(ids),
        request.state, request.state, keyword, containsPattern(keyword), containsPattern(keyword), start,
        start, end, end };
    for (const QVariant &v : values)
        q.addBindValue(v);
}

} // namespace

bool AlarmModule::createTables(QString *errorText)
{
    // IF NOT EXISTS lets this run on a database that has the table, but it leaves the columns of
    // that table as they are. The device_id column stands apart from the record's own fields,
    // because holding is decided by it and it is not part of the message.
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS alarm_records(%1, device_id INTEGER NOT NULL)")
                .arg(columns().definitions()),
            QStringLiteral("CREATE INDEX IF NOT EXISTS alarm_records_by_device "
                           "ON alarm_records(device_id, alarm_time)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS alarm_records_by_time ON alarm_records(alarm_time)") },
        errorText);
}

// The fixture's alarms: records in their JSON form whose uid names a
// device or channel of the store; names and device type come from there.
// Alarms of devices the store lacks are left out.
bool AlarmModule::seed(const QJsonObject &fixture, QString *errorText)
{
    for (const QJsonValue &v : moduleFixture(fixture).value(QLatin1String("alarms")).toArray()) {
        OstrelAlarmMessage alarm;
        ostrel::WireError error;
        // A record that does not convert ends the seeding with an error, unlike a uid the store
        // does not know, which is only passed over.
        if (!ostrel::recordFromJson(v.toObject(), alarm, &error)) {
            *errorText = QStringLiteral("alarms: %1").arg(error.reason);
            return false;
        }
        AlarmSource source;
        if (!sourceOf(QString::fromStdString(alarm.get_uid()), source))
            continue; // a fixture of its own may lack the default devices
        alarm.set_device_name(source.device.name.toStdString());
        alarm.set_channel_name(source.channelName.toStdString());
        alarm.set_device_type_code(source.device.typeId);
        // Alarms inserted before a failure are not taken back here.
        if (!insert(alarm, source.device.id, errorText))
            return false;
    }
    return true;
}

QVector<HandlerEntry> AlarmModule::handlers()
{
    using namespace std::placeholders;
    // The class name must fit the method: search and process cast the message to the request class
    // named here without checking its type.
    return {
        { QStringLiteral("OstrelGetAlarmMessageRequestMessage"), 
            std::bind(&AlarmModule::search, this, _1, _2, _3) },
        { QStringLiteral("OstrelSetAlarmMessageRequestMessage"), 
            std::bind(&AlarmModule::process, this, _1, _2, _3) },
    };
}

QVector<ControlEntry> AlarmModule::controls()
{
    // The lambda holds this module by pointer, so the entry must not be called after the module is
    // gone.
    return { { QStringLiteral("push-alarm"), [this](const ControlArgs &args) { return pushAlarm(args); } } };
}

// Finds the device behind a uid, which may name the device itself or one of its channels. The
// channel name is filled only in the second case, so a device alarm keeps it empty.
bool AlarmModule::sourceOf(const QString &uid, AlarmSource &source) const
{
    if (store().deviceByUid(uid, source.device))
        return true;
    ChannelRow channel;
    if (!store().channelByUid(uid, channel))
        return false;
    // The channel row knows its device by id while the device lookup goes by uid, hence this step
    // from one to the other.
    QSqlQuery q = store().query(QStringLiteral("SELECT uid FROM devices WHERE id = ?"));
    q.addBindValue(channel.deviceId);
    if (!q.exec() || !q.next())
        return false;
    source.channelName = channel.name;
    return store().deviceByUid(q.value(0).toString(), source.device);
}

bool AlarmModule::insert(OstrelAlarmMessage &alarm, int deviceId, QString *errorText)
{
    return storeAlarm(store(), alarm, deviceId, errorText);
}

// Writes one record and gives the caller's alarm the id the database chose, so it can be pushed or
// reported with it. The errorText may be null.
bool AlarmModule::storeAlarm(
    const PlatformStore &store, OstrelAlarmMessage &alarm, int deviceId, QString *errorText)
{
    QSqlQuery q = store.query(QStringLiteral("INSERT INTO alarm_records(%1, device_id) VALUES(%2, ?)")
                                  .arg(columns().namesWithoutId(), columns().placeholders()));
    // The record's columns come first and device_id last, as in the statement; binding in another
    // order would put values into the wrong columns.
    columns().bind(q, alarm);
    q.addBindValue(deviceId);
    if (!q.exec()) {
        if (errorText)
            *errorText = QStringLiteral("alarms: %1").arg(q.lastError().text());
        return false;
    }
    alarm.set_id(q.lastInsertId().toInt());
    return true;
}

// Takes the rank from the store's "types" document, where the first entry with the code wins. A
// code not listed there gives 0.
int AlarmModule::rankOfType(const PlatformStore &store, int alarmTypeCode)
{
    const QJsonObject types = store.document(QStringLiteral("types")).toObject();
    for (const QJsonValue &v : types.value(QLatin1String("alarm_types")).toArray()) {
        const QJsonObject type = v.toObject();
        if (type.value(QLatin1String("alarm_type_code")).toInt() == alarmTypeCode)
            return type.value(QLatin1String("rank_code")).toInt();
    }
    return 0;
}

QSet<int> AlarmModule::holdersOf(int deviceId) const
{
    return usersHoldingDevice(store(), deviceId);
}

QSet<int> AlarmModule::serverAlarmReceivers() const
{
    return serverAlarmReceivers(store());
}

// Asks the menu right user by user. If the users cannot be read the set is empty and nobody is
// told.
QSet<int> AlarmModule::serverAlarmReceivers(const PlatformStore &store)
{
    QSet<int> users;
    QSqlQuery q = store.query(QStringLiteral("SELECT id FROM users"));
    if (q.exec()) {
        while (q.next()) {
            if (store.userHasMenu(q.value(0).toInt(), menu::kLiveAlarm))
                users.insert(q.value(0).toInt());
        }
    }
    return users;
}

// Returns false for an unknown id as well as for a failed query. The deviceId may be null when the
// caller does not need it.
bool AlarmModule::storedAlarm(const PlatformStore &store, int alarmId, OstrelAlarmMessage &alarm, int *deviceId)
{
    QSqlQuery q = store.query(
        QStringLiteral("SELECT device_id, %1 FROM alarm_records WHERE id = ?").arg(columns().names()));
    q.addBindValue(alarmId);
    if (!q.exec() || !q.next())
        return false;
    // Column 0 is device_id, so the record's own fields start at 1.
    columns().read(q, 1, alarm);
    if (deviceId)
        *deviceId = q.value(0).toInt();
    return true;
}

void AlarmModule::announceProcessed(
    PlatformEngine &engine, const QVector<Processed> &processed, qint64 senderSerial)
{
    if (processed.isEmpty())
        return;
    // Who holds what, asked once per device and not per session.
    QHash<int, QSet<int>> holders;
    // Several alarms of one device share one lookup. Device id 0 gets its own entry, filled by
    // menu right instead of holding.
    for (const Processed &p : processed) {
        if (!holders.contains(p.deviceId))
            holders.insert(p.deviceId,
                p.deviceId == 0 ? serverAlarmReceivers(engine.store()) : usersHoldingDevice(engine.store(), p.deviceId));
    }
    // Operators only (analysis and media servers log in too), the sender's
    // own session left out: his program knows from the answer. Another
    // program of the same user is another session and is told.
    for (PlatformSession *session : engine.sessions()) {
        if (!session->isLoggedIn() || session->serial() == senderSerial
            || session->server() != QLatin1String("platform"))
            continue;
        // Each session gets a notice of its own with just the alarms its user may see. For alarms
        // of devices 4 and 9, a user holding only 9 receives one notice with the second alarm.
        OstrelProcessedAlarmNotifyMessage notice;
        for (const Processed &p : processed) {
            if (holders.value(p.deviceId).contains(session->userId()))
                notice.alarms.push_back(p.alarm);
        }
        if (!notice.alarms.empty())
            engine.pushNotify({ session }, QCborValue(ostrel::encodeMessage(notice)));
    }
}

OstrelAlarmNotifyMessage AlarmModule::notifyOf(const OstrelAlarmMessage &alarm)
{
    OstrelAlarmNotifyMessage notify;
    // The pushed record carries the alarm's fields of the same names.
    ostrel::recordFromJson(ostrel::recordToJson(alarm), notify.alarm_info, nullptr);
    return notify;
}

// Looks up the receivers at the moment of the call, so a delayed push reaches whoever is entitled
// and logged in by then.
void AlarmModule::pushStored(const OstrelAlarmMessage &alarm, int deviceId)
{
    push(sessionsOfUsers(deviceId == 0 ? serverAlarmReceivers() : holdersOf(deviceId)), notifyOf(alarm));
}

// Reads every option first and checks them together, so a bad argument is refused before anything
// is stored. After that the command either hands over to pushAtRate or stores its alarms itself
// and answers with their ids.
QJsonObject AlarmModule::pushAlarm(const ControlArgs &args)
{
    const bool isServer = args.has(QStringLiteral("server"));
    const QString uid = args.value(isServer ? QStringLiteral("server") : QStringLiteral("uid"));
    bool isTypeOk = true;
    bool isCountOk = true;
    bool isIntervalOk = true;
    const int type = int(args.number(QStringLiteral("type"), isServer ? kServerAlarmType : 1, &isTypeOk));
    const int count = int(args.number(QStringLiteral("count"), 1, &isCountOk));
    const int intervalMs = int(args.number(QStringLiteral("interval"), 0, &isIntervalOk));
    bool isRateOk = true;
    const int rate = int(args.number(QStringLiteral("rate"), 0, &isRateOk));
    const bool isPaced = args.has(QStringLiteral("rate"));
    const QString time = args.value(
        QStringLiteral("time"), QDateTime::currentDateTime().toString(QLatin1String(kTimeFormat)));
    // The thermal fields of a thermal camera's channel alarm.
    bool isThermalOk = true;
    // An option left out counts as -99999. A text that is no number clears isThermalOk, which
    // stays false through the later calls, so one test covers all five.
    const auto number = [&](const char *name) {
        bool ok = true;
        const double value = args.value(QLatin1String(name), QString::number(kUnset)).toDouble(&ok);
        isThermalOk = isThermalOk && ok;
        return value;
    };
    const double preset = number("preset");
    const double area = number("area");
    const double threshold = number("threshold");
    const double maximum = number("max");
    const double minimum = number("min");
    // The upper bound of --count depends on --rate. The pairs --server with --uid and --rate with
    // --interval exclude each other.
    if (uid.isEmpty() || (isServer && args.has(QStringLiteral("uid"))) || !isTypeOk || !isCountOk || count < 1
        || count > (isPaced ? kMaxPacedCount : kMaxPushCount) || !isIntervalOk || intervalMs < 0
        || intervalMs > kMaxIntervalMs || !isThermalOk || !isValidTime(time.toStdString())
        || (isPaced && (!isRateOk || rate < 1 || rate > kMaxRate || args.has(QStringLiteral("interval")))))
        return failure(
            QStringLiteral("push-alarm needs --uid or --server and takes --type, --count (1-2000), "
                           "--time (yyyy-MM-dd HH:mm:ss), --interval (0-60000 ms) or --rate (1-20000 "
                           "alarms a second, --count up to 1000000) and the numbers "
                           "--preset, --area, --threshold, --max and --min"));
    AlarmSource source;
    // A server has no device row: the given text serves as uid and as device name, and the device
    // type code and device id are 0.
    if (isServer) {
        source.device.name = uid;
    } else if (!sourceOf(uid, source)) {
        return failure(QStringLiteral("push-alarm: no device or channel %1").arg(uid));
    }
    const int deviceId = isServer ? 0 : source.device.id;
    // Counted when the command runs, for the answer only. Delayed and paced pushes look up their
    // receivers again, so their number may differ.
    const int receivers
        = sessionsOfUsers(isServer ? serverAlarmReceivers() : holdersOf(source.device.id)).size();
    // What every alarm of this command carries; each one stored is a copy.
    OstrelAlarmMessage pattern;
    pattern.set_uid(uid.toStdString());
    pattern.set_device_type_code(isServer ? 0 : source.device.typeId);
    pattern.set_rank_code(rankOfType(store(), type));
    pattern.set_alarm_type_code(type);
    pattern.set_device_name(source.device.name.toStdString());
    pattern.set_channel_name(source.channelName.toStdString());
    pattern.set_preset_id(int(preset));
    pattern.set_area_id(int(area));
    pattern.set_temperature_threshold(float(threshold));
    pattern.set_max_temperature(float(maximum));
    pattern.set_min_temperature(float(minimum));
    // Answers before the first alarm is stored, which is why this answer has no ids.
    if (isPaced) {
        // Only a time given by the sender is passed on. An empty one makes each batch take the
        // clock's time.
        pushAtRate(pattern, deviceId, count, rate, args.has(QStringLiteral("time")) ? time : QString());
        return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("count"), count },
            { QStringLiteral("rate"), rate }, { QStringLiteral("sent"), receivers } };
    }
    QJsonArray ids;
    // The records are stored at once, whatever the interval, and share one alarm time. If an
    // insert fails, the alarms before it stay stored and pushes already made or scheduled still
    // stand.
    for (int i = 0; i < count; ++i) {
        OstrelAlarmMessage alarm = pattern;
        alarm.set_alarm_time(time.toStdString());
        QString why;
        if (!insert(alarm, deviceId, &why))
            return failure(why);
        ids.append(alarm.get_id());
        // With a count of 3 and an interval of 500 the pushes come at 0, 500 and 1000 ms.
        if (i == 0 || intervalMs == 0) {
            pushStored(alarm, deviceId);
        } else {
            // Paced: the receivers are those logged in when it is pushed.
            QTimer::singleShot(
                i * intervalMs, &engine(), [this, alarm, deviceId] { pushStored(alarm, deviceId); });
        }
    }
    return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("ids"), ids },
        { QStringLiteral("sent"), receivers } };
}

void AlarmModule::pushAtRate(
    const OstrelAlarmMessage &pattern, int deviceId, int count, int rate, const QString &fixedTime)
{
    // A batch every tick, as many as the rate owes by then: each batch is
    // stored in one transaction (one commit per alarm tops out near 1,600
    // a second) and pushed to the receivers as they are at that moment.
    auto *timer = new QTimer(&engine());
    // Clock and counter are shared pointers because the lambda outlives this call and copies what
    // it captures; both go when the timer's connection goes.
    auto clock = std::make_shared<QElapsedTimer>();
    auto pushed = std::make_shared<qint64>(0);
    clock->start();
    QObject::connect(timer, &QTimer::timeout, &engine(), [=] {
        // Reckoned from the time elapsed and not from the number of ticks, so a late tick catches
        // up. At 100 a second, 10 ms owe 2 alarms and 20 ms owe 3. The added 1 sends the first
        // alarm on the first tick even at a rate of 1.
        const qint64 owed = std::min<qint64>(count, clock->elapsed() * rate / 1000 + 1);
        // At low rates many ticks owe nothing new.
        if (owed <= *pushed)
            return;
        QVector<OstrelAlarmMessage> batch;
        const std::string time = (fixedTime.isEmpty()
                ? QDateTime::currentDateTime().toString(QLatin1String(kTimeFormat))
                : fixedTime)
                                     .toStdString();
        const int size = int(owed - *pushed);
        const int stored = StoreTransaction::run(store().database(), [&] {
            for (int i = 0; i < size; ++i) {
                OstrelAlarmMessage alarm = pattern;
                alarm.set_alarm_time(time);
                if (!insert(alarm, deviceId, nullptr))
                    return false;
                batch.append(alarm);
            }
            return true;
        });
        *pushed = owed;
        // Pushed only if the whole batch was stored. The counter has moved on either way, so a
        // failed batch is dropped, not repeated, and the timer still comes to its end.
        if (stored == 0) {
            // Asked once for the batch, not for every alarm in it.
            const QList<PlatformSession *> receivers
                = sessionsOfUsers(deviceId == 0 ? serverAlarmReceivers() : holdersOf(deviceId));
            for (const OstrelAlarmMessage &alarm : qAsConst(batch))
                push(receivers, notifyOf(alarm));
        } else {
            qWarning() << "push-alarm --rate: a batch of" << size << "alarms was not stored";
        }
        // The timer is still emitting the signal that runs this lambda, so it is deleted later
        // from the event loop and not here.
        if (*pushed >= count)
            timer->deleteLater();
    });
    timer->start(kPacedTickMs);
}

int AlarmModule::search(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetAlarmMessageRequestMessage &>(message);
    auto &response = static_cast<OstrelGetAlarmMessageResponseMessage &>(answer);
    // The alarms of the devices the user holds, and the servers'.
    const Holdings &held = *context.holdings;
    // The total is counted without the page limits, so a page past the end has no alarms but still
    // a true total.
    QSqlQuery count = store().query(QStringLiteral("SELECT COUNT(*) %1").arg(QLatin1String(kSearchFilter)));
    bindFilter(count, held, request);
    if (!count.exec() || !count.next())
        return -6048;
    const int total = count.value(0).toInt();
    const int pageSize
        = request.page_size > 0 ? qMin(request.page_size, PageWindow::kMaxSize) : kDefaultPageSize;
    // Page numbers start at 1; zero or less gives the first page.
    const int pageNum = qMax(1, request.page_num);
    // Alarms of the same second are ordered by id. Without that their order would be open, and one
    // could show up on two pages or on none.
    QSqlQuery page
        = store().query(QStringLiteral("SELECT %1 %2 ORDER BY a.alarm_time DESC, a.id DESC "
                                       "LIMIT ? OFFSET ?")
                            .arg(columns().names(QStringLiteral("a.")), QLatin1String(kSearchFilter)));
    bindFilter(page, held, request);
    page.addBindValue(pageSize);
    // Multiplied in 64 bits, since a large page number would overflow an int: page 1,000,000,000
    // of 20 starts at 19,999,999,980.
    page.addBindValue(qint64(pageNum - 1) * pageSize);
    if (!page.exec())
        return -6048;
    while (page.next()) {
        OstrelAlarmMessage alarm;
        columns().read(page, 0, alarm);
        response.alarms.push_back(alarm);
    }
    // The answer carries the page number and size actually used, which may differ from those sent.
    response.paging.page_num = pageNum;
    response.paging.page_size = pageSize;
    response.paging.total_count = total;
    // Rounds up: 41 alarms at 20 a page give 60 / 20 = 3 pages, and none give 19 / 20 = 0.
    response.paging.page_count = (total + pageSize - 1) / pageSize;
    return 0;
}

// Stores the processing of every alarm not processed before, in one
// transaction: an accept time that is not "yyyy-MM-dd HH:mm:ss" (-3201) or
// an alarm of a device the user does not hold (-6047) refuses the whole
// request. Unknown ids are skipped, an id named twice counts once. An
// alarm processed before (status 1 or 2) keeps its processing: it comes
// back as stored in the answer, whose code is then kProcessedBefore (the
// others are stored all the same). The accepter is the session's user and
// the accept time the platform's clock; an accepter sent for another user
// is journaled beside the request.
int AlarmModule::process(const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelSetAlarmMessageRequestMessage &>(message);
    auto &response = static_cast<OstrelSetAlarmMessageResponseMessage &>(answer);
    std::vector<OstrelAlarmMessage> alarms;
    QSet<int> named;
    // Of two entries with the same id the first is kept, with its status, rank and note.
    for (const OstrelAlarmMessage &alarm : request.getListAlarmMessage()) {
        if (!named.contains(alarm.get_id())) {
            named.insert(alarm.get_id());
            alarms.push_back(alarm);
        }
    }
    // The whole list is checked before the first write, so a refusal leaves nothing changed. An
    // empty accept time passes, and a valid one is only checked: what gets stored is the
    // platform's time.
    for (const OstrelAlarmMessage &alarm : alarms) {
        if (!alarm.get_accept_time().empty() && !isValidTime(alarm.get_accept_time()))
            return -3201;
        QSqlQuery q = store().query(QStringLiteral("SELECT device_id FROM alarm_records WHERE id = ?"));
        q.addBindValue(alarm.get_id());
        // An unknown id and a server's alarm (device id 0) pass this check, as there is no device
        // to hold.
        if (q.exec() && q.next() && q.value(0).toInt() != 0
            && !holdersOf(q.value(0).toInt()).contains(context.userId))
            return -6047;
    }
    // Taken once, so the alarms of one request share one accept time.
    const QString now = engine().now().toString(QLatin1String(kTimeFormat));
    for (const OstrelAlarmMessage &alarm : alarms) {
        const QString sent = QString::fromStdString(alarm.get_accepter());
        if (!sent.isEmpty() && sent != context.userName) {
            engine().journalBeside(context, QStringLiteral("AlarmOtherAccepter"),
                { { QStringLiteral("sent"), sent }, { QStringLiteral("stored"), context.userName },
                    { QStringLiteral("alarm"), alarm.get_id() } });
        }
    }
    QVector<Processed> processed;
    std::vector<OstrelAlarmMessage> before;
    const int code = StoreTransaction::run(store().database(), [&] {
        // Cleared inside the body, so that a repeated run would not list an alarm twice.
        processed.clear();
        before.clear();
        for (const OstrelAlarmMessage &alarm : alarms) {
            // The status is checked where it is written: nothing between a
            // read and this write could let a second processing through.
            QSqlQuery q = store().query(QStringLiteral(
                "UPDATE alarm_records SET status = ?, accepter = ?, occupier = ?, rank_code = ?, accept_time = ?, "
                "note = ? WHERE id = ? AND status NOT IN (1, 2)"));
            q.addBindValue(alarm.get_status());
            q.addBindValue(context.userName);
            q.addBindValue(context.userName);
            q.addBindValue(alarm.get_rank_code());
            q.addBindValue(now);
            q.addBindValue(QString::fromStdString(alarm.get_note()));
            q.addBindValue(alarm.get_id());
            // Returning false gives up the transaction, so alarms updated earlier in the loop are
            // not kept either.
            if (!q.exec())
                return false;
            // One changed row means this request did the processing. None means that the id is
            // unknown or the status was already 1 or 2; reading the record back tells which.
            const bool isTaken = q.numRowsAffected() > 0;
            q.finish();
            Processed stored;
            // Read back after the update, so the notice and the answer show the record as stored
            // and not as sent.
            if (!storedAlarm(store(), alarm.get_id(), stored.alarm, &stored.deviceId))
                continue; // unknown
            if (isTaken)
                processed.append(stored);
            else if (isProcessed(stored.alarm.get_status()))
                before.push_back(stored.alarm);
        }
        return true;
    });
    if (code != 0)
        return code;
    response.processed_before = before;
    // Comes after the check of the code, so that no session hears of a processing that was not
    // stored.
    announceProcessed(engine(), processed, context.sessionSerial);
    return before.empty() ? 0 : kProcessedBefore;
}

} // namespace demo
