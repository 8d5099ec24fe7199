/*
 * Draws cars with number plates, stores them as snapshots and tells clients about them as plate
 * hits. The plate command checks its arguments into a Push, and pushOne turns that into two
 * pictures, a snapshot row, perhaps an alarm, and the messages to the users who hold the channel;
 * a timer repeats this for larger counts. Drawing, cutting and the stored plate position share one
 * set of rectangles, so the same picture can also be made later, on request, at half size.
 * createTables must run before anything else here, as it creates the snapshot store that the
 * command, the seeding and the pushes use. The request handler at the end pages through the plate
 * alarms that the pushes and the seeding stored.
 */
#include "PlatePushModule.h"

#include "AlarmModule.h"
#include "ControlArgs.h"
#include "MenuIds.h"
#include "ModuleSupport.h"
#include "PlateSnapshots.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"
#include "StoredFile.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlError>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace demo {

namespace {

constexpr int kPlateKind = 2;
constexpr int kVehicleTarget = 3;
constexpr int kPlateAlarmType = 6; // type flag 6
// Stands for "no library" and "no archive" in stored plate alarms, and for "no filter" in the
// alarm request. The handler's SQL spells the same number out, so the two must change together.
constexpr int kUnset = -99999;
constexpr int kEveryLibrary = 2; // the root the frame sends when none is chosen
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

QJsonObject failure(const QString &why)
{
    return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
}

bool savePicture(const QImage &image, const QString &root, const QString &relative)
{
    return StoredFile::saveImage(image, root + QLatin1Char('/') + relative, "JPG", 80);
}

} // namespace

// The checked arguments of one plate command. It is held by a shared pointer because the timer
// goes on pushing from it after the command has been answered.
struct PlatePushModule::Push {
    ChannelRow channel;
    DeviceRow device;
    QString plate;
    QString time; // empty: the engine's time of each push
    QString serverUid;
    // When false, pushOne writes no picture files, yet the snapshot is still stored and the hit
    // still sent, naming a server the topology does not have.
    bool isServerKnown = true;
    bool isCorrupt = false;
    int count = 1;
    int intervalMs = 0;
    QString userName;
};

PlatePushModule::PlatePushModule(PlatformEngine &engine)
    : PlatformModule(engine)
{
}

PlatePushModule::~PlatePushModule()
{
    // The timers have no parent and their slots capture this module, so they must not outlive it.
    // A timer that finished has already left the list and is not deleted twice.
    qDeleteAll(m_timers);
}

QVector<ControlEntry> PlatePushModule::controls()
{
    return { { QStringLiteral("plate"), [this](const ControlArgs &args) { return plate(args); } } };
}

// Position of the plate in the 1920x1080 drawing. drawCar paints the plate here and pushOne cuts
// it out and stores it with the snapshot, so they stay aligned as long as all of them ask this
// method.
QRect PlatePushModule::plateRect()
{
    return QRect(810, 820, 300, 80);
}

// The same plate in a picture scaled to 960x540: (810, 820, 300, 80) becomes (405, 410, 150, 40).
// Rows whose pictures are rendered on request store this one, not the full-size rectangle.
QRect PlatePushModule::smallPlateRect()
{
    const QRect full = plateRect();
    return QRect(full.x() / 2, full.y() / 2, full.width() / 2, full.height() / 2);
}

// Paints the scene in fixed 1920x1080 coordinates, the seed choosing just the car's colour. The
// same plate, time and seed give the same picture, which lets it be drawn again later instead of
// being kept.
QImage PlatePushModule::drawCar(const QString &plate, const QString &time, int seed, const QRect &part)
{
    // Only the part asked for is painted: the picture is the same as the
    // part copied out of the whole drawing, at a fraction of the cost.
    const QRect area = part.isNull() ? QRect(0, 0, 1920, 1080) : part;
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(QColor(70, 76, 84));
    QPainter painter(&image);
    // Moves the wanted part to the image's origin, so the code below keeps its full-picture
    // coordinates and whatever falls outside is clipped. For the plate part, the point (810, 820)
    // lands on (0, 0).
    painter.translate(-area.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 620, 1920, 460), QColor(96, 92, 86)); // road
    // A step of 47 degrees keeps neighbouring seeds apart in colour: seed 7 gives hue 329, and
    // seed 8 gives 376 % 360 = 16.
    const QColor body = QColor::fromHsv((seed * 47) % 360, 140, 170);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body.darker(130));
    painter.drawRoundedRect(QRect(640, 330, 640, 260), 60, 60); // cabin
    painter.setBrush(QColor(150, 190, 220));
    painter.drawRoundedRect(QRect(700, 370, 520, 190), 30, 30); // windscreen
    painter.setBrush(body);
    painter.drawRoundedRect(QRect(520, 580, 880, 360), 50, 50); // front
    painter.setBrush(QColor(250, 240, 180));
    painter.drawEllipse(QRect(580, 650, 170, 90));
    painter.drawEllipse(QRect(1170, 650, 170, 90));
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(QRect(560, 940, 120, 90));
    painter.drawRect(QRect(1240, 940, 120, 90));
    const QRect plateArea = plateRect();
    painter.setBrush(QColor(20, 60, 170));
    painter.setPen(QPen(Qt::white, 4));
    painter.drawRect(plateArea);
    // Text needs the fonts of a GUI application; an engine run inside a
    // plain core application draws the plate blank.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || !application->inherits("QGuiApplication"))
        return image;
    QFont font = painter.font();
    font.setPixelSize(56);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(plateArea, Qt::AlignCenter, plate);
    font.setPixelSize(32);
    font.setBold(false);
    painter.setFont(font);
    painter.fillRect(QRect(0, 1030, 1920, 50), QColor(0, 0, 0, 160));
    painter.drawText(QRect(0, 1030, 1900, 50), Qt::AlignRight | Qt::AlignVCenter, time);
    return image;
}

// Checks all arguments before anything is stored, then takes one of two ways: with spread-hours it
// stores many snapshots in one call, otherwise it pushes the first hit at once and leaves the rest
// to a timer. The answer therefore describes the first push alone.
QJsonObject PlatePushModule::plate(const ControlArgs &args)
{
    auto job = std::make_shared<Push>();
    const QString channelUid = args.value(QStringLiteral("channel"));
    if (channelUid.isEmpty() || !store().channelByUid(channelUid, job->channel))
        return failure(QStringLiteral("plate needs --channel with a known channel uid"));
    // The channel row carries the device's numeric id while deviceByUid wants the uid, so the uid
    // is looked up in between.
    QSqlQuery device = store().query(QStringLiteral("SELECT uid FROM devices WHERE id = ?"));
    device.addBindValue(job->channel.deviceId);
    if (!device.exec() || !device.next() || !store().deviceByUid(device.value(0).toString(), job->device))
        return failure(QStringLiteral("plate: the channel has no device"));
    job->plate = args.value(QStringLiteral("plate"));
    if (job->plate.isEmpty())
        return failure(QStringLiteral("plate needs --plate TEXT"));
    bool countOk = true;
    bool intervalOk = true;
    job->count = int(args.number(QStringLiteral("count"), 1, &countOk));
    job->intervalMs = int(args.number(QStringLiteral("interval"), 0, &intervalOk));
    if (!countOk || !intervalOk || job->count < 1 || job->count > 100000 || job->intervalMs < 0
        || job->intervalMs > 3600000)
        return failure(QStringLiteral("plate takes --count (1 to 100000) and --interval (0 to 3600000)"));
    job->time = args.value(QStringLiteral("time"));
    bool hoursOk = true;
    // 0, the default, means no spreading, which is why the error text starts the range at 1. The
    // upper limit of 8760 hours is 365 days.
    const int spreadHours = int(args.number(QStringLiteral("spread-hours"), 0, &hoursOk));
    if (!hoursOk || spreadHours < 0 || spreadHours > 8760)
        return failure(QStringLiteral("plate takes --spread-hours (1 to 8760)"));
    job->isCorrupt = args.has(QStringLiteral("corrupt"));
    job->userName = args.value(QStringLiteral("user"));

    const QMap<QString, int> &servers = engine().topology().analysisPorts;
    // The server is chosen in three steps: the one whose id the device names, else the first of
    // the topology's servers (the lowest uid, as a QMap is sorted), and a server-uid argument goes
    // before both.
    for (const QJsonValue &value : store().document(QStringLiteral("analysisServers")).toArray()) {
        const QJsonObject server = value.toObject();
        if (server.value(QLatin1String("id")).toInt() == job->device.yxaId)
            job->serverUid = server.value(QLatin1String("uid")).toString();
    }
    if (job->serverUid.isEmpty() && !servers.isEmpty())
        job->serverUid = servers.firstKey();
    job->serverUid = args.value(QStringLiteral("server-uid"), job->serverUid);
    if (job->serverUid.isEmpty())
        return failure(QStringLiteral("plate: the platform has no analysis server"));
    // An explicit uid that the topology lacks is accepted on purpose of the check here: it only
    // turns off the writing of files in pushOne.
    job->isServerKnown = servers.contains(job->serverUid);

    if (spreadHours > 0) {
        // Many stored snapshots at once (pictures drawn when downloaded);
        // the newest is also pushed as a hit unless --silent.
        const int stored = m_snapshots->spread(job->channel.uid, job->serverUid, job->plate, job->count, spreadHours,
            engine().now(), smallPlateRect());
        if (stored != job->count)
            return failure(QStringLiteral("plate: the snapshots could not be stored"));
        // Counts the spread snapshots alone. The hit pushed below goes through pushOne, which
        // draws and stores a snapshot of its own.
        QJsonObject answer { { QStringLiteral("ok"), true }, { QStringLiteral("count"), stored },
            { QStringLiteral("server_uid"), job->serverUid } };
        QString why;
        if (!args.has(QStringLiteral("silent")) && !pushOne(*job, 0, &why, nullptr))
            return failure(QStringLiteral("plate: %1").arg(why));
        return answer;
    }

    QJsonObject first;
    QString why;
    // The first push runs before the answer, so its failure is reported to the caller and no timer
    // is started for the others.
    if (!pushOne(*job, 0, &why, &first))
        return failure(QStringLiteral("plate: %1").arg(why));
    if (job->count > 1) {
        auto *timer = new QTimer;
        m_timers.append(timer);
        // Starts at 1 because push 0 is done. With a count of 3 the timer fires twice, for 1 and
        // 2; the index is then 3 and the timer stops. The index rises before the result is known,
        // so a push that fails uses up its turn.
        auto index = std::make_shared<int>(1);
        QObject::connect(timer, &QTimer::timeout, timer, [this, job, index, timer] {
            QString error;
            pushOne(*job, (*index)++, &error, nullptr);
            if (*index >= job->count) {
                timer->stop();
                // Leaves the list first so that the destructor cannot delete it as well. The
                // deletion itself has to wait for the event loop, because this code runs inside
                // the timer's own signal.
                m_timers.removeOne(timer);
                timer->deleteLater();
            }
        });
        timer->start(job->intervalMs);
    }
    first.insert(QStringLiteral("ok"), true);
    first.insert(QStringLiteral("count"), job->count);
    first.insert(QStringLiteral("server_uid"), job->serverUid);
    return first;
}

// Works in a fixed order: picture files, then the snapshot and alarm rows in one transaction, then
// the messages. Each failure sets errorText and returns before anything is sent. The argument
// first is null for every push whose result nobody reads.
bool PlatePushModule::pushOne(Push &job, int index, QString *errorText, QJsonObject *first)
{
    const QString root = StoredFile::rootOf(engine().options().dataDir, job.serverUid);
    const QString time
        = job.time.isEmpty() ? engine().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : job.time;
    // Keeps file names apart when two pushes fall into the same millisecond, and goes out as the
    // snap_id of the hit. It also feeds the drawing's seed, so successive pushes show cars of
    // different colours.
    const int snapId = int(++m_snapCounter);
    const QString base = QStringLiteral("plate/%1/%2_%3")
                             .arg(job.channel.uid)
                             .arg(engine().now().toMSecsSinceEpoch())
                             .arg(snapId);
    const QString snapPath = base + QStringLiteral(".jpg");
    const QString platePath = base + QStringLiteral("_plate.jpg");
    if (job.isServerKnown) {
        const QImage car = drawCar(job.plate, time, snapId + index);
        // A corrupt push stores plain text under the .jpg names, so that a client downloads the
        // file successfully but cannot decode it. The rows and messages are the same as for a good
        // one.
        if (job.isCorrupt) {
            if (!StoredFile::write(root + QLatin1Char('/') + snapPath, "not a picture\n")) {
                *errorText = QStringLiteral("the snapshot could not be stored");
                return false;
            }
        } else if (!savePicture(car, root, snapPath)) {
            *errorText = QStringLiteral("the snapshot could not be stored");
            return false;
        }
        if (job.isCorrupt) {
            if (!StoredFile::write(root + QLatin1Char('/') + platePath, "not a picture\n")) {
                *errorText = QStringLiteral("the plate picture could not be stored");
                return false;
            }
        } else if (!savePicture(car.copy(plateRect()), root, platePath)) {
            *errorText = QStringLiteral("the plate picture could not be stored");
            return false;
        }
    }

    // The snapshot and its alarm are stored together, or neither.
    StoreTransaction transaction(store().database());
    // insert answers 0 when nothing was stored. The rectangle is the full-size one because the
    // picture written above is 1920x1080. Every return from here to the commit leaves the
    // transaction uncommitted.
    if (!transaction.isBegun()
        || m_snapshots->insert(
               job.channel.uid, job.serverUid, time, job.plate, snapPath, platePath, plateRect())
            == 0) {
        *errorText = QStringLiteral("the snapshot could not be stored");
        return false;
    }

    OstrelCompareNotifyInfo info;
    info.channel_uid = job.channel.uid.toStdString();
    info.time = time.toStdString();
    info.url = snapPath.toStdString();
    info.compare_type = 1;
    info.plate_number = job.plate.toStdString();
    OstrelSnapTargetSource &source = info.snap.source;
    source.server_uid = job.serverUid.toStdString();
    // A plate camera's detail picture is the plate cut out of the car; the
    // whole car is the scene beside it.
    source.snap_url = platePath.toStdString();
    source.second_text = snapPath.toStdString();
    source.channel_uid = job.channel.uid.toStdString();
    source.device_type = job.device.typeId;
    source.snap_time = time.toStdString();
    source.target_type = kVehicleTarget;
    source.compare_flag = 1;
    source.snap_id = snapId;
    info.snap.extraInfo.plate_number = job.plate.toStdString();

    // Every plate record named like the plate is one match.
    QJsonArray matches;
    QSqlQuery records = store().query(QStringLiteral(
        "SELECT id, group_id, record FROM library_members WHERE kind = ? AND name = ? ORDER BY id"));
    records.addBindValue(kPlateKind);
    records.addBindValue(job.plate);
    // Finding no record is not an error: the hit is sent with an empty match list, and that is the
    // case in which a stranger strategy can ask for an alarm.
    if (!records.exec()) {
        *errorText = QStringLiteral("the plate records could not be read");
        return false;
    }
    while (records.next()) {
        OstrelCompareInfo match;
        match.person_id = records.value(0).toInt();
        match.group_id = records.value(1).toInt();
        match.similarity = 1.0f;
        const QJsonObject record = QJsonDocument::fromJson(records.value(2).toByteArray()).object();
        ostrel::WireError error;
        ostrel::recordFromJson(record, match.archive, &error);
        // Set after the JSON has been read, so that the row's own id and library win over whatever
        // the stored record carries.
        match.archive.set_id(match.person_id);
        match.archive.set_archive_group_id(match.group_id);
        info.compareInfoVec.push_back(match);
        matches.append(QJsonObject {
            { QStringLiteral("id"), match.person_id }, { QStringLiteral("library"), match.group_id } });
    }
    // A plate alarm when the channel's plate strategies ask for one.
    QVector<QPair<int, bool>> libraries;
    const QDateTime now = engine().now();
    for (const OstrelCompareInfo &match : info.compareInfoVec) {
        const QString begin = QString::fromStdString(match.archive.get_valid_time_begin());
        const QString end = QString::fromStdString(match.archive.get_valid_time_end());
        const QString permanent = QStringLiteral("1970-01-01 00:00:00");
        // Both ends at the 1970 time mean a record without a time limit. Otherwise the begin must
        // be readable and not in the future, while an unreadable end leaves the record open-ended:
        // begin "2020-01-01 00:00:00" with an empty end is valid from 2020 on.
        bool isValid = begin == permanent && end == permanent;
        if (!isValid) {
            const QDateTime from = QDateTime::fromString(begin, QLatin1String(kTimeFormat));
            const QDateTime to = QDateTime::fromString(end, QLatin1String(kTimeFormat));
            isValid = from.isValid() && from <= now && (!to.isValid() || now <= to);
        }
        libraries.append({ match.group_id, isValid });
    }
    // The users who see the hit see its alarm too.
    QSet<int> userIds = usersHoldingChannel(store(), job.channel.id);
    // Naming a user narrows the receivers but does not widen them: someone who does not hold the
    // channel gets nothing, and neither does anyone else. The snapshot and alarm are stored either
    // way.
    if (!job.userName.isEmpty()) {
        const int only = store().userIdByName(job.userName);
        userIds = userIds.contains(only) ? QSet<int> { only } : QSet<int>();
    }
    const QList<PlatformSession *> receivers = sessionsOfUsers(userIds);
    QJsonArray alarmIds;
    int alarmLibrary = kUnset;
    OstrelAlarmMessage alarm;
    const bool isAlarm = alarmWanted(job.channel.uid, libraries, &alarmLibrary);
    if (isAlarm) {
        int archiveId = kUnset;
        // Finds the record to name in the alarm. With several in the same library the last one
        // wins: records 12 and 15 in library 3 give 15. A stranger alarm has no library, so the
        // archive stays unset.
        for (const OstrelCompareInfo &match : info.compareInfoVec) {
            if (match.group_id == alarmLibrary)
                archiveId = match.person_id;
        }
        if (!storeAlarm(job.channel, job.device, time, job.serverUid, platePath, job.plate, alarmLibrary,
                archiveId, alarm, errorText))
            return false;
        alarmIds.append(alarm.get_id());
    }
    if (!transaction.commit()) {
        *errorText = QStringLiteral("the snapshot could not be stored");
        return false;
    }
    // Sent after the commit, so a client that reacts by asking for the alarm finds it stored. The
    // alarm goes out before the hit that caused it.
    if (isAlarm)
        push(receivers, AlarmModule::notifyOf(alarm));
    if (first) {
        first->insert(QStringLiteral("alarm_ids"), alarmIds);
        first->insert(QStringLiteral("snap_ids"), QJsonArray { snapId });
        first->insert(QStringLiteral("snapshot"), snapPath);
        first->insert(QStringLiteral("matches"), matches);
    }

    OstrelCompareNotifyWrapperMessage message;
    message.compares.push_back(info);
    push(receivers, message);
    return true;
}

// Follows the channel to its device and on to the server's uid. A channel without a server, or a
// failed query, gives id 0, which is never looked up; the topology's first server is taken then,
// and an empty string if it has none.
QString PlatePushModule::serverOfChannel(const QString &channelUid) const
{
    QSqlQuery q = store().query(
        QStringLiteral("SELECT d.yxa_id FROM channels c JOIN devices d ON c.device_id = d.id WHERE c.uid = ?"));
    q.addBindValue(channelUid);
    const int serverId = q.exec() && q.next() ? q.value(0).toInt() : 0;
    for (const QJsonValue &value : store().document(QStringLiteral("analysisServers")).toArray()) {
        if (serverId != 0 && value.toObject().value(QLatin1String("id")).toInt() == serverId)
            return value.toObject().value(QLatin1String("uid")).toString();
    }
    const QMap<QString, int> &servers = engine().topology().analysisPorts;
    return servers.isEmpty() ? QString() : servers.firstKey();
}

bool PlatePushModule::createTables(QString *errorText)
{
    // Guarded so that a second call neither replaces the snapshot store, which the file maker uses
    // through this module, nor registers the file maker again.
    if (!m_snapshots) {
        m_snapshots = std::make_unique<PlateSnapshots>(store());
        engine().addFileMaker([this](const QString &server, const QString &remoteName, const QString &path) {
            return engine().topology().analysisPorts.contains(server)
                && m_snapshots->render(server, remoteName, path,
                    [](const QString &plate, const QString &time, int seed, bool isPlateOnly, const QString &to) {
                        // Halves the full drawing on both axes, which is what makes smallPlateRect
                        // fit. The plate picture is cut after scaling, so it matches the rectangle
                        // stored with the row.
                        const QImage car = drawCar(plate, time, seed).scaled(960, 540, Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
                        return StoredFile::saveImage(
                            isPlateOnly ? car.copy(smallPlateRect()) : car, to, "JPG", 80);
                    });
        });
    }
    if (!m_snapshots->createTable(errorText))
        return false;
    // Needs the snapshot table from the step above. The server is passed as a function because it
    // has to be worked out for each channel.
    if (engine().catchesUp()
        && !m_snapshots->generate(
            engine().now(), [this](const QString &channelUid) { return serverOfChannel(channelUid); },
            smallPlateRect())) {
        if (errorText)
            *errorText = QStringLiteral("plates: the snapshots since the last start could not be stored");
        return false;
    }
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS plate_alarms(alarm_id INTEGER PRIMARY KEY, "
                                    "server_uid TEXT NOT NULL, picture TEXT NOT NULL, plate TEXT NOT NULL, "
                                    "library_id INTEGER NOT NULL, archive_id INTEGER NOT NULL)") },
        errorText);
}

// Goes through the strategies in id order, and the first that fires decides. matches holds each
// matched library with whether its record is valid now. libraryId is written just when the answer
// is true, so the caller sets it beforehand; a failed query means no alarm.
bool PlatePushModule::alarmWanted(
    const QString &channelUid, const QVector<QPair<int, bool>> &matches, int *libraryId) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT record FROM snapshots_compare_params ORDER BY id"));
    if (!q.exec())
        return false;
    while (q.next()) {
        const QJsonObject param = QJsonDocument::fromJson(q.value(0).toByteArray()).object();
        const QJsonObject strategy = param.value(QLatin1String("strategy")).toObject();
        if (strategy.value(QLatin1String("strategy_type")).toInt() != 3
            || strategy.value(QLatin1String("enable_strategy")).toInt() != 1)
            continue;
        const QJsonObject channels = param.value(QLatin1String("channel_groups")).toObject();
        // A strategy applies to the channels that have an entry in it, and that entry lists the
        // libraries it watches on that channel.
        if (!channels.contains(channelUid))
            continue;
        QSet<int> own;
        for (const QJsonValue &id : channels.value(channelUid).toArray())
            own.insert(id.toInt());
        const int kind = strategy.value(QLatin1String("recognition_type")).toInt();
        if (kind == 1) {
            for (const auto &match : matches) {
                if (!own.contains(match.first))
                    continue;
                // A match that is not valid now goes by the expired trigger, and that includes a
                // record whose time has not begun yet. For example, the match (3, false) with
                // library 3 watched and trigger_expired_alarm at 1 raises an alarm for library 3.
                const char *trigger = match.second ? "trigger_compare_alarm" : "trigger_expired_alarm";
                if (strategy.value(QLatin1String(trigger)).toInt() == 1) {
                    *libraryId = match.first;
                    return true;
                }
            }
        } else if (kind == 2 && strategy.value(QLatin1String("trigger_stranger_alarm")).toInt() == 1) {
            // A stranger is a plate in none of this strategy's own libraries. A plate found in
            // library 5 is still a stranger to a strategy that watches library 3, and with no
            // libraries listed every plate is one.
            const bool isInOwn = std::any_of(
                matches.begin(), matches.end(), [&own](const auto &match) { return own.contains(match.first); });
            if (!isInOwn) {
                *libraryId = kUnset;
                return true;
            }
        }
    }
    return false;
}

// Writes the general alarm record and then the plate row that belongs to it. It opens no
// transaction, so a caller that needs both or neither has to hold one, as pushOne does.
bool PlatePushModule::storeAlarm(const ChannelRow &channel, const DeviceRow &device, const QString &time,
    const QString &serverUid, const QString &picture, const QString &plate, int libraryId, int archiveId,
    OstrelAlarmMessage &alarm, QString *errorText)
{
    alarm = OstrelAlarmMessage();
    alarm.set_uid(channel.uid.toStdString());
    alarm.set_device_type_code(device.typeId);
    alarm.set_rank_code(AlarmModule::rankOfType(store(), kPlateAlarmType));
    alarm.set_alarm_type_code(kPlateAlarmType);
    alarm.set_alarm_time(time.toStdString());
    alarm.set_device_name(device.name.toStdString());
    alarm.set_channel_name(channel.name.toStdString());
    // Must come first: the plate row below takes its alarm_id from the alarm, which was reset at
    // the top and has its id only after this call.
    if (!AlarmModule::storeAlarm(store(), alarm, device.id, errorText))
        return false;
    QSqlQuery q = store().query(QStringLiteral("INSERT INTO plate_alarms(alarm_id, server_uid, picture, plate, "
                                               "library_id, archive_id) VALUES(?, ?, ?, ?, ?, ?)"));
    // The values are bound by position and must keep the order of the column list above.
    for (const QVariant &v : QVariantList { alarm.get_id(), serverUid, picture, plate, libraryId, archiveId })
        q.addBindValue(v);
    if (!q.exec()) {
        *errorText = q.lastError().text();
        return false;
    }
    return true;
}

// Sixty plate alarms over the last three days on the two plate cameras,
// each with its plate picture on its camera's analysis server: every fifth
// processed, one being processed, one whose picture is missing from the
// store and one naming a server that does not exist.
bool PlatePushModule::seed(const QJsonObject &, QString *errorText)
{
    const QStringList channels { QStringLiteral("DEV00014_001"), QStringLiteral("DEV00015_001") };
    const QStringList plates { QStringLiteral("XY9999"), QStringLiteral("ZZ%1"), QStringLiteral("GH2019") };
    const QDateTime now = engine().now();
    // i decides everything about an alarm: i % 2 the camera, i % 3 the plate and library, and
    // single values the special cases.
    for (int i = 0; i < 60; ++i) {
        ChannelRow channel;
        DeviceRow device;
        if (!store().channelByUid(channels.at(i % 2), channel))
            return true; // a fixture without the plate cameras
        QSqlQuery uid = store().query(QStringLiteral("SELECT uid FROM devices WHERE id = ?"));
        uid.addBindValue(channel.deviceId);
        if (!uid.exec() || !uid.next() || !store().deviceByUid(uid.value(0).toString(), device))
            return true;
        QString serverUid;
        for (const QJsonValue &value : store().document(QStringLiteral("analysisServers")).toArray()) {
            if (value.toObject().value(QLatin1String("id")).toInt() == device.yxaId)
                serverUid = value.toObject().value(QLatin1String("uid")).toString();
        }
        // Replaced after the look-up, so the alarm is otherwise ordinary. The checks below leave
        // out its picture and its snapshot row.
        if (i == 7)
            serverUid = QStringLiteral("YXA-NONE");
        // arg is called just on the pattern with a place marker, since QString warns when there is
        // none. i = 4 gives ZZ104, while i = 3 gives XY9999 unchanged.
        const QString plate = plates.at(i % 3).contains(QLatin1Char('%')) ? plates.at(i % 3).arg(100 + i)
                                                                           : plates.at(i % 3);
        // Follows the plate: XY9999 is in library 3, GH2019 in library 2, and the ZZ plates are
        // strangers without a library.
        const int libraryId = i % 3 == 0 ? 3 : (i % 3 == 2 ? 2 : kUnset);
        // Steps back 4300 seconds per alarm, starting a minute ago. The last one, i = 59, lies
        // 253760 seconds back, about 70.5 hours and so within the three days.
        const QString time = now.addSecs(-qint64(i) * 4300 - 60).toString(QLatin1String(kTimeFormat));
        const QString picture = QStringLiteral("plate/seed/%1_%2_plate.jpg").arg(channel.uid).arg(i + 1);
        if (i != 11 && !serverUid.isEmpty() && serverUid != QLatin1String("YXA-NONE")) {
            const QString root = StoredFile::rootOf(engine().options().dataDir, serverUid);
            // Asks drawCar for the plate part alone, which spares painting 60 full scenes.
            if (!savePicture(drawCar(plate, time, i, plateRect()), root, picture)) {
                *errorText = QStringLiteral("a seeded plate picture could not be stored");
                return false;
            }
        }
        OstrelAlarmMessage alarm;
        if (!storeAlarm(channel, device, time, serverUid, picture, plate, libraryId, kUnset, alarm, errorText))
            return false;
        const int id = alarm.get_id();
        // The hit as a plate snapshot, its big picture drawn when asked for.
        if (i != 11 && !serverUid.isEmpty() && serverUid != QLatin1String("YXA-NONE")
            && m_snapshots->insert(channel.uid, serverUid, time, plate, QString(), picture, smallPlateRect())
                == 0) {
            *errorText = QStringLiteral("a seeded plate snapshot could not be stored");
            return false;
        }
        // i = 3, 8, 13 up to 58 are processed (status 2) and i = 1 is being processed (status 1).
        // The accept time leaves out the extra 60 seconds, so it falls one minute after the alarm:
        // for i = 3 the alarm is 12960 seconds old and was accepted 12900 seconds ago.
        if (i % 5 == 3 || i == 1) {
            QSqlQuery done = store().query(QStringLiteral(
                "UPDATE alarm_records SET status = ?, accepter = ?, accept_time = ?, rank_code = ? WHERE id = ?"));
            const bool isBeingProcessed = i == 1;
            for (const QVariant &v : QVariantList { isBeingProcessed ? 1 : 2, isBeingProcessed ? QStringLiteral("") : QStringLiteral("admin"),
                     isBeingProcessed ? QStringLiteral("") : now.addSecs(-qint64(i) * 4300).toString(QLatin1String(kTimeFormat)),
                     1 + i % 3, id })
                done.addBindValue(v);
            if (!done.exec()) {
                *errorText = done.lastError().text();
                return false;
            }
        }
    }
    return true;
}

QVector<HandlerEntry> PlatePushModule::handlers()
{
    // Among the user's devices, by library (2 or unset: every library),
    // state (-99999: every state), type codes and time, newest first.
    return { typedHandler<OstrelGetTargetCompareAlarmRequestMessage, OstrelGetTargetCompareAlarmResponseMessage>([this](const auto &request, auto &answer, const RequestContext &context) {
            // Each condition is paired with a value that switches it off, so the SQL text stays
            // the same whatever is filtered. Lists travel as one JSON array that json_each
            // unfolds. Times are compared as text, which follows the calendar for the yyyy-MM-dd
            // HH:mm:ss form.
            const QString filter = QStringLiteral(
                "FROM plate_alarms p JOIN alarm_records a ON a.id = p.alarm_id "
                "WHERE (? OR a.device_id IN (SELECT value FROM json_each(?))) AND (? OR p.library_id = ?) AND (? = -99999 OR a.status = ?) "
                "AND (? = 0 OR a.alarm_type_code IN (SELECT value FROM json_each(?))) "
                "AND (? = '' OR a.alarm_time >= ?) AND (? = '' OR a.alarm_time <= ?)");
            QJsonArray types;
            for (int type : request.getlistAlarmType())
                types.append(type);
            const QString start = QString::fromStdString(request.getStartTime());
            const QString end = QString::fromStdString(request.getEndTime());
            const bool isEveryLibrary = request.library_id == kEveryLibrary || request.library_id == kUnset;
            const Holdings &held = *context.holdings;
            // Twelve values in the order of the filter's question marks. The count and the page
            // both bind this list, so the total always belongs to the rows shown.
            const QVariantList binds { held.isEverything(), held.deviceIdsJson(), isEveryLibrary ? 1 : 0, request.library_id,
                request.process_state, request.process_state, int(types.size()),
                QString::fromUtf8(QJsonDocument(types).toJson(QJsonDocument::Compact)), start, start, end, end };
            QSqlQuery count = store().query(QStringLiteral("SELECT COUNT(*) ") + filter);
            for (const QVariant &v : binds)
                count.addBindValue(v);
            if (!count.exec() || !count.next())
                return -6048;
            const int total = count.value(0).toInt();
            // A size of 0 or less becomes 20 and one of 5000 becomes 1000; a page number below 1
            // becomes 1, which keeps the offset from going negative.
            const int pageSize = request.page_size > 0 ? qMin(request.page_size, 1000) : 20;
            const int pageNum = qMax(1, request.page_num);
            QSqlQuery page = store().query(
                QStringLiteral("SELECT a.id, a.uid, a.device_type_code, a.alarm_type_code, a.alarm_time, "
                               "a.device_name, a.channel_name, a.status, a.accepter, a.accept_time, a.rank_code, "
                               "p.server_uid, p.picture, p.plate, p.library_id, p.archive_id ")
                + filter + QStringLiteral(" ORDER BY a.alarm_time DESC, a.id DESC LIMIT ? OFFSET ?"));
            for (const QVariant &v : binds)
                page.addBindValue(v);
            page.addBindValue(pageSize);
            // Widened before multiplying, as a large page number times 1000 would overflow an int.
            // Limit and offset are bound last because their marks follow the filter's.
            page.addBindValue(qint64(pageNum - 1) * pageSize);
            if (!page.exec())
                return -6048;
            while (page.next()) {
                TargetCompareAlarmRecord row;
                // The numbers are positions in the SELECT list above, so a column added there in
                // the middle shifts them.
                row.serverUid = page.value(11).toString().toStdString();
                OstrelAlarmMessage &alarm = row.alarm;
                alarm.set_id(page.value(0).toInt());
                alarm.set_uid(page.value(1).toString().toStdString());
                alarm.set_device_type_code(page.value(2).toInt());
                alarm.set_alarm_type_code(page.value(3).toInt());
                alarm.set_alarm_time(page.value(4).toString().toStdString());
                alarm.set_device_name(page.value(5).toString().toStdString());
                alarm.set_channel_name(page.value(6).toString().toStdString());
                alarm.set_status(page.value(7).toInt());
                alarm.set_accepter(page.value(8).toString().toStdString());
                alarm.set_accept_time(page.value(9).toString().toStdString());
                alarm.set_rank_code(page.value(10).toInt());
                row.snapInfo.picturePath = page.value(12).toString().toStdString();
                row.snapInfo.plateNumber = page.value(13).toString().toStdString();
                row.personInfo.set_library_id(page.value(14).toInt());
                row.personInfo.set_person_id(page.value(15).toInt());
                // The plate number serves as the name, as the query does not read the library
                // record itself.
                row.personInfo.set_name(row.snapInfo.plateNumber);
                answer.alarmRecords.push_back(row);
            }
            // Counts the rows of this page, while total_count below covers all pages.
            answer.recordCount = int(answer.alarmRecords.size());
            answer.paging.page_num = pageNum;
            answer.paging.page_size = pageSize;
            answer.paging.total_count = total;
            // Rounds up: 60 alarms at 20 a page give 79 / 20 = 3 pages, 61 give 80 / 20 = 4, and
            // none give 0.
            answer.paging.page_count = (total + pageSize - 1) / pageSize;
            return 0;
        }) };
}

} // namespace demo
