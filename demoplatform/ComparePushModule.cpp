/*
 * Stores and pushes made-up face comparisons, over-temperature readings, attendance events and
 * pedestrian or vehicle snapshots when a control command asks for them. compare() turns the
 * arguments into one Push job, runs the first push at once and leaves the rest to a timer that
 * shares the job. pushOne() builds the elements of one notification, saves their pictures, stores
 * their rows in one transaction and sends only after the commit. The counter m_snapCounter runs on
 * across commands and numbers the pictures.
 */
#include "ComparePushModule.h"

#include "AttributeSnapshots.h"
#include "FaceSearchKey.h"
#include "FaceSnapshots.h"

#include "AlarmModule.h"
#include "AttendanceModule.h"
#include "CompareRecordsModule.h"
#include "ControlArgs.h"
#include "HealthModule.h"
#include "ModuleSupport.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"
#include "StoredFile.h"
#include "TimeText.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <climits>

namespace demo {

namespace {

// The kind of the library_members rows that faces are matched with.
constexpr int kPersonKind = 1;
// The person id in a stranger's comparison record; the stranger's row in snapshots_stored carries
// 0 instead.
constexpr int kStrangerId = -99999;
constexpr int kOverTemperatureType = 2029; // type flag 5
constexpr int kCompareType = 5; // type flag 4

QJsonObject failure(const QString &why)
{
    return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
}

// Saves a picture under a store, creating the folders; false when it fails.
bool savePicture(const QImage &image, const QString &root, const QString &relative)
{
    return StoredFile::saveImage(image, root + QLatin1Char('/') + relative, "JPG", 90);
}

} // namespace

// One parsed command, filled by compare() and used for each of its pushes. pushOne() copies the
// person, the stranger flag and the similarity before it randomizes them, so each push starts from
// the same values.
struct ComparePushModule::Push {
    ChannelRow channel;
    DeviceRow device;
    QString serverUid;
    bool isServerKnown = true; // an unknown server keeps no pictures
    int personId = 0;
    bool isStranger = false;
    int count = 1;
    // With 0 the timer fires again as soon as the event loop is free.
    int intervalMs = 0;
    bool isRandom = false;
    // Combined with the push's index, so a command repeated with the same seed draws the same
    // random values.
    quint32 seed = 0;
    // How many times the known person is listed as a candidate. With 0 the list stays empty, but
    // the person's name and the similarity are still sent.
    int matches = 1;
    bool isMix = false; // faces, pedestrians and vehicles at random
    double similarity = 0.93;
    int targetType = 0;
    // Taken from --compare-flag, or from --notify-kind for an attendance event.
    int compareFlag = 1;
    int deviceType = 0;
    // Elements within one notification, whereas count is the number of notifications.
    int wrapper = 1;
    QString userName;
    bool isOverTemperature = false;
    double temperature = 37.8;
    // Tells a missing threshold from one given as 0.
    bool hasThreshold = false;
    double threshold = 0;
    bool isAttendance = false;
    int attendanceKind = 0; // 0: the stored strategy decides
    QDateTime eventTime; // invalid: the platform's clock
    int sceneFaces = 1; // faces drawn on the scene picture, 1 to 3
    bool isOddRect = false; // the scene's last face is listed with the rectangle "1-2-3"
};

// What the first face of a command left: its alarm and pictures.
struct ComparePushModule::Pushed {
    // One id for each alarm of the first notification, so several when it has several elements.
    // The snapshot and the person come from its first element alone.
    QJsonArray alarmIds;
    QString snapshot;
    QString person;
};

ComparePushModule::ComparePushModule(PlatformEngine &engine)
    : PlatformModule(engine)
{
}

ComparePushModule::~ComparePushModule()
{
    // The timers have no parent object. Deleting those still running also ends their callbacks,
    // which use this module.
    qDeleteAll(m_timers);
}

bool ComparePushModule::createTables(QString *)
{
    return true;
}

QVector<ControlEntry> ComparePushModule::controls()
{
    // The three commands share one handler; the kind decides which options are accepted and what
    // is stored.
    return { { QStringLiteral("compare"), [this](const ControlArgs &args) { return compare(args, Comparison); } },
        { QStringLiteral("overtemp"), [this](const ControlArgs &args) { return compare(args, OverTemperature); } },
        { QStringLiteral("attendance"),
            [this](const ControlArgs &args) { return compare(args, Attendance); } } };
}

// Draws a simple face whose features all come from a generator seeded by the person id, so a
// person looks the same on each call: person 3 seeds it with 23757. Strangers pass 0 and a seed of
// their own. The order of the random calls belongs to the result: adding or moving one changes the
// later features of every face.
QImage ComparePushModule::drawFace(int personId, quint32 strangerSeed)
{
    QRandomGenerator random(personId > 0 ? quint32(personId) * 7919u : 0x5eed0000u + strangerSeed);
    QImage image(300, 360, QImage::Format_RGB32);
    const QColor background = QColor::fromHsv(random.bounded(360), 60, 90);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor skin = QColor::fromHsv(20 + random.bounded(15), 60 + random.bounded(80), 150 + random.bounded(90));
    const QColor hair = QColor::fromHsv(random.bounded(40), 80 + random.bounded(120), 30 + random.bounded(120));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 140));
    painter.drawEllipse(QRect(40, 270, 220, 200)); // shoulders
    painter.setBrush(skin);
    const int faceWidth = 150 + random.bounded(40);
    painter.drawEllipse(QRect(150 - faceWidth / 2, 70, faceWidth, 200));
    painter.setBrush(hair);
    // Qt counts these angles in sixteenths of a degree, so 180 * 16 covers the upper half of the
    // ellipse: the hair.
    painter.drawChord(QRect(150 - faceWidth / 2 - 5, 55, faceWidth + 10, 120), 0, 180 * 16);
    painter.setBrush(Qt::white);
    // Between 150 and 161. The pupils, nose and mouth are placed from this value, so they move
    // together with the eyes.
    const int eyeY = 150 + random.bounded(12);
    painter.drawEllipse(QRect(105, eyeY, 30, 16));
    painter.drawEllipse(QRect(165, eyeY, 30, 16));
    painter.setBrush(QColor::fromHsv(random.bounded(360), 150, 80));
    painter.drawEllipse(QRect(114, eyeY + 2, 12, 12));
    painter.drawEllipse(QRect(174, eyeY + 2, 12, 12));
    painter.setPen(QPen(skin.darker(160), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(150, eyeY + 20, 145 + random.bounded(10), eyeY + 50);
    painter.setPen(QPen(QColor(150, 60, 60), 5, Qt::SolidLine, Qt::RoundCap));
    // From 200 degrees over 140 more, through the bottom of the ellipse, which gives a smile.
    painter.drawArc(QRect(120, eyeY + 50, 60, 30 + random.bounded(10)), 200 * 16, 140 * 16);
    // An orange frame marks a stranger, so the picture alone tells one from a library person.
    if (personId <= 0) {
        painter.setPen(QPen(QColor(255, 140, 0), 6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(image.rect().adjusted(3, 3, -3, -3));
    }
    return image;
}

// Finds a server's uid by its number in the stored list. An empty result is not an error:
// compare() then falls back to the first server.
QString ComparePushModule::serverUidOf(int yxaId) const
{
    for (const QJsonValue &value : store().document(QStringLiteral("analysisServers")).toArray()) {
        const QJsonObject server = value.toObject();
        if (server.value(QLatin1String("id")).toInt() == yxaId)
            return server.value(QLatin1String("uid")).toString();
    }
    return QString();
}

QList<PlatformSession *> ComparePushModule::holders(int channelId, const QString &userName) const
{
    // A user name can only narrow the set: naming a user who does not hold the channel leaves no
    // receivers.
    QSet<int> userIds = usersHoldingChannel(store(), channelId);
    if (!userName.isEmpty()) {
        const int only = store().userIdByName(userName);
        userIds = userIds.contains(only) ? QSet<int> { only } : QSet<int>();
    }
    return sessionsOfUsers(userIds);
}

// Loads a library person and sees to it that the face picture exists under the files folder and
// each analysis server's root. Returns the picture's relative path. The person is filled in before
// the picture is looked at, so after an empty result the caller can tell a missing person (empty
// object) from one without a picture.
QString ComparePushModule::ensurePersonFace(int personId, QJsonObject *person)
{
    QSqlQuery q = store().query(
        QStringLiteral("SELECT group_id, record FROM library_members WHERE kind = ? AND id = ?"));
    q.addBindValue(kPersonKind);
    q.addBindValue(personId);
    if (!q.exec() || !q.next())
        return QString();
    *person = QJsonDocument::fromJson(q.value(1).toByteArray()).object();
    person->insert(QStringLiteral("id"), personId);
    person->insert(QStringLiteral("person_group_id"), q.value(0).toInt());
    QString face = person->value(QLatin1String("face_picture_url")).toString();
    if (face.isEmpty())
        return QString();
    const QImage drawn = drawFace(personId);
    // The files folder comes first for a reason: a seeded person's drawing is saved there in the
    // first round, and the later roots then find it and copy it like an uploaded one.
    QStringList roots { engine().filesDir() };
    for (const QString &uid : engine().topology().analysisPorts.keys())
        roots << StoredFile::rootOf(engine().options().dataDir, uid);
    for (const QString &root : roots) {
        if (!QFileInfo::exists(root + QLatin1Char('/') + face)) {
            // An uploaded face is copied as it is; a seeded person gets its drawing.
            const QString uploaded = engine().filesDir() + QLatin1Char('/') + face;
            if (QFileInfo::exists(uploaded)) {
                StoredFile::copy(uploaded, root + QLatin1Char('/') + face);
            } else {
                savePicture(drawn, root, face);
            }
        }
    }
    return face;
}

// Stores the rows of one pushed face: the snapshot, a health reading when measured, the snapshot's
// comparison and the comparison record. The alarm must be stored before, because info is written
// out here with its alarm id. A personId of 0 means a stranger. The first failure returns false
// and leaves the undoing to the caller's transaction; the error text is not set on every path.
bool ComparePushModule::keepRecords(const Push &job, const OstrelCompareNotifyInfo &info, const QJsonObject &person,
    int personId, const QString &scene, const QByteArray &faceKey, QString *errorText)
{
    // The face snapshot and the comparison, as the searches list them.
    const OstrelSnapTargetSource &source = info.snap.source;
    QSqlQuery snap = store().query(QStringLiteral(
        "INSERT INTO snapshots_stored(kind, channel_uid, snap_time, person_id, image_url, face_url, temperature, "
        "attributes, face_key) VALUES(1, ?, ?, ?, ?, ?, ?, ?, ?)"));
    snap.addBindValue(QString::fromStdString(source.channel_uid));
    snap.addBindValue(QString::fromStdString(source.snap_time));
    snap.addBindValue(personId);
    // Without a stored scene, as with an unknown server, the face picture stands in as the full
    // image.
    snap.addBindValue(scene.isEmpty() ? QString::fromStdString(source.snap_url) : scene);
    snap.addBindValue(QString::fromStdString(source.snap_url));
    // An unmeasured face is stored with temperature 0.
    snap.addBindValue(source.temperature_valid == 1 ? source.temperature : 0.0);
    snap.addBindValue(compactJson(QJsonObject { { QStringLiteral("sex"), info.snap.gender } }));
    snap.addBindValue(FaceSearchKey::forStore(faceKey));
    if (!snap.exec())
        return false;
    // A library person's measured face is a reading of his health archive.
    qint64 measuredAt = 0;
    // A time that cannot be read only skips the reading; the push fails just when the reading
    // itself is refused.
    if (source.temperature_valid == 1 && personId > 0
        && TimeText::toSeconds(QString::fromStdString(source.snap_time), false, measuredAt)
        && !HealthModule::addReading(store(), personId, measuredAt, source.temperature))
        return false;
    QSqlQuery compared = store().query(QStringLiteral(
        "INSERT INTO snapshots_compares(is_target, time, compare_type, certificate_number, channel_uid, record) "
        "VALUES(0, ?, 1, ?, ?, ?)"));
    compared.addBindValue(QString::fromStdString(info.time));
    // Never null (a stranger has none): the column is NOT NULL.
    compared.addBindValue(person.value(QLatin1String("certificate_number")).toString(QStringLiteral("")));
    compared.addBindValue(QString::fromStdString(info.channel_uid));
    compared.addBindValue(compactJson(ostrel::recordToJson(info)));
    if (!compared.exec()) {
        if (errorText)
            *errorText = QStringLiteral("the snapshot's comparison could not be stored");
        return false;
    }

    // The comparison record the searches list: this face as pushed, with
    // the comparison alarm it raised, so that every page reads one record.
    OstrelCompareResultPersonInfo matched;
    if (personId > 0) {
        matched.set_person_id(personId);
        matched.set_name(person.value(QLatin1String("name")).toString().toStdString());
        matched.set_gender(person.value(QLatin1String("sex")).toInt());
        matched.set_person_picture_url(person.value(QLatin1String("face_picture_url")).toString().toStdString());
        matched.set_library_id(person.value(QLatin1String("person_group_id")).toInt());
    } else {
        matched.set_person_id(kStrangerId);
        matched.set_library_id(-1);
    }
    OstrelCompareResultSnapFaceInfo face;
    face.set_snap_url(source.snap_url);
    face.set_similarity(personId > 0 ? info.similarity : 0.0f);
    const bool isMeasured = source.temperature_valid == 1;
    face.set_temperature(isMeasured ? source.temperature : 0.0);
    // The command's own threshold wins over the default, and a value equal to the limit counts as
    // over: 38 against 38 sets the flag, 37.8 against 38 does not.
    const double limit = job.hasThreshold ? job.threshold : CompareRecordsModule::kOverThreshold;
    face.set_over_temperature(isMeasured && source.temperature >= limit ? 1 : 0);
    OstrelSnapCompareResult result;
    result.set_server_uid(job.serverUid.toStdString());
    result.set_channel_uid(info.channel_uid);
    result.set_capture_time(info.time);
    result.set_person(matched);
    result.set_snap(face);
    // An over-temperature alarm is not a comparison alarm, so such a record gets 0 in place of the
    // alarm id.
    return CompareRecordsModule::keepPushed(store(), result,
        personId > 0 ? person.value(QLatin1String("person_type_id")).toInt() : 0,
        personId > 0 ? person.value(QLatin1String("certificate_number")).toString() : QString(),
        job.isOverTemperature ? 0 : source.alarm_id, errorText);
}

// Returns the scene's relative path, or an empty string when a picture or row fails. The face path
// must end in a suffix of four characters, which is cut off: "snap/c/1_7.jpg" leads to
// "snap/c/1_7_f2.jpg" for the second face and "snap/c/1_7_scene.jpg" for the scene.
QString ComparePushModule::storeScene(
    const Push &job, const QImage &face, const QString &root, const QString &facePath, const QString &time)
{
    // The scene: the snapped face and up to two passers-by (strangers'
    // faces, each also stored as its own face picture) at known places.
    const QString base = facePath.left(facePath.size() - 4);
    QStringList faces { facePath };
    QList<QImage> drawn { face };
    for (int i = 1; i < job.sceneFaces; ++i) {
        // The counter times ten leaves room for each scene's passers-by: snapshot 7 uses seeds 71
        // and 72, snapshot 8 uses 81 and 82.
        drawn << drawFace(0, quint32(m_snapCounter * 10 + i));
        faces << QStringLiteral("%1_f%2.jpg").arg(base).arg(i + 1);
        if (!savePicture(drawn.last(), root, faces.last()))
            return QString();
    }
    const QString scenePath = base + QStringLiteral("_scene.jpg");
    if (!savePicture(FaceSnapshots::drawScene(drawn, time), root, scenePath))
        return QString();
    // Face i gets rectangle i, so the order of this list must match the order in which the faces
    // were handed to the drawing.
    for (int i = 0; i < faces.size(); ++i) {
        QSqlQuery row = store().query(
            QStringLiteral("INSERT INTO snapshots_scene_faces(image_url, face_url, rect) VALUES(?, ?, ?)"));
        row.addBindValue(scenePath);
        row.addBindValue(faces.at(i));
        row.addBindValue(job.isOddRect && i == faces.size() - 1 ? QStringLiteral("1-2-3")
                                                              : FaceSnapshots::rectText(FaceSnapshots::sceneRect(i)));
        if (!row.exec())
            return QString();
    }
    return scenePath;
}

bool ComparePushModule::attributeSnapshot(const Push &job, int targetType, const QDateTime &now,
    QRandomGenerator &random, OstrelCompareNotifyInfo &info, Pushed *pushed)
{
    // A pedestrian (2) or vehicle (3, 4) as the attribute search keeps it;
    // the notification names its thumbnail.
    AttributeSnapshots snapshots(store());
    // Types 3 and 4 both become vehicle rows, while the notification keeps the type that was asked
    // for.
    const int kind = targetType == 2 ? AttributeSnapshots::kPedestrian : AttributeSnapshots::kVehicle;
    const int id = snapshots.insert(kind, job.channel.uid, job.serverUid, now, random);
    if (id == 0)
        return false;
    const QString thumb = AttributeSnapshots::thumbName(id);
    // The thumbnail is drawn now instead of at its first download. A failed drawing does not stop
    // the push.
    if (job.isServerKnown) {
        const QString root = StoredFile::rootOf(engine().options().dataDir, job.serverUid);
        snapshots.render(thumb, root + QLatin1Char('/') + thumb);
    }
    const QString time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    info = OstrelCompareNotifyInfo();
    info.channel_uid = job.channel.uid.toStdString();
    info.time = time.toStdString();
    info.url = thumb.toStdString();
    info.compare_type = 1;
    OstrelSnapTargetSource &source = info.snap.source;
    source.server_uid = job.serverUid.toStdString();
    source.snap_url = thumb.toStdString();
    source.channel_uid = job.channel.uid.toStdString();
    source.device_type = job.deviceType;
    source.snap_time = time.toStdString();
    source.target_type = targetType;
    source.compare_flag = job.compareFlag;
    source.snap_id = id;
    if (pushed)
        pushed->snapshot = thumb;
    return true;
}

// MIN over no rows still returns one row holding NULL, which reads as 0. An empty library thus
// gives person 0, and pushOne() reports that person as missing.
int ComparePushModule::firstPersonId() const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT MIN(id) FROM library_members WHERE kind = ?"));
    q.addBindValue(kPersonKind);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// Checks the command, makes the first push and starts the timer for the others. The first push
// runs before the reply is built, so its failure is the command's failure and its ids can be
// returned; later pushes run after the reply.
QJsonObject ComparePushModule::compare(const ControlArgs &args, PushKind kind)
{
    const bool isOverTemperature = kind == OverTemperature;
    const QString command = kind == OverTemperature ? QStringLiteral("overtemp")
        : kind == Attendance                        ? QStringLiteral("attendance")
                                                    : QStringLiteral("compare");
    // Shared because the timer's callback goes on using the job after this method has returned.
    auto push = std::make_shared<Push>();
    push->isOverTemperature = isOverTemperature;
    push->isAttendance = kind == Attendance;
    const QString channelUid = args.value(QStringLiteral("channel"));
    if (channelUid.isEmpty() || !store().channelByUid(channelUid, push->channel))
        return failure(QStringLiteral("%1 needs --channel with a known channel uid").arg(command));
    QSqlQuery device = store().query(QStringLiteral("SELECT uid FROM devices WHERE id = ?"));
    device.addBindValue(push->channel.deviceId);
    if (!device.exec() || !device.next() || !store().deviceByUid(device.value(0).toString(), push->device))
        return failure(QStringLiteral("%1: the channel has no device").arg(command));

    // Every number is checked: a word that is not one, or lies outside its
    // range, refuses the command before anything is stored or pushed.
    QStringList bad;
    // Notes a bad value and carries on, so that one reply names all the wrong options. The value
    // returned is then out of range, but the check further down refuses the command before it is
    // used.
    const auto whole = [&](const char *name, qint64 fallback, qint64 low, qint64 high) {
        bool ok = true;
        const qint64 value = args.number(QLatin1String(name), fallback, &ok);
        if (!ok || value < low || value > high)
            bad << QStringLiteral("--%1 (%2 to %3)").arg(QLatin1String(name)).arg(low).arg(high);
        return value;
    };
    const auto real = [&](const char *name, double fallback, double low, double high) {
        bool ok = true;
        const double value = args.value(QLatin1String(name), QString::number(fallback)).toDouble(&ok);
        if (!ok || value < low || value > high)
            bad << QStringLiteral("--%1 (%2 to %3)").arg(QLatin1String(name)).arg(low).arg(high);
        return value;
    };
    push->isStranger = args.has(QStringLiteral("stranger"));
    push->personId = int(whole("person", 1, 1, INT_MAX));
    push->count = int(whole("count", 1, 1, 100000));
    push->intervalMs = int(whole("interval", 0, 0, 3600000));
    if (args.has(QStringLiteral("rate"))) {
        const double rate = real("rate", 1, 0.001, 10000);
        // A rate replaces the interval: 4 per second gives 250 ms, and 10000 per second rounds
        // down to 0. The test for a positive rate is needed because a refused 0 still gets this
        // far.
        push->intervalMs = rate > 0 ? int(1000.0 / rate) : 0;
    }
    push->isRandom = args.has(QStringLiteral("random"));
    // The same option is both the switch and the seed.
    push->seed = quint32(whole("random", 0, 0, UINT_MAX));
    push->matches = int(whole("matches", 1, 0, 16));
    push->similarity = real("similarity", 0.93, 0, 1);
    push->isMix = args.value(QStringLiteral("target")) == QLatin1String("mix");
    // "mix" is not a number, so it has to be sorted out before the value is parsed or it would be
    // refused.
    push->targetType = push->isMix ? 0 : int(whole("target", 0, INT_MIN, INT_MAX));
    push->compareFlag = push->isAttendance ? int(whole("notify-kind", 2, INT_MIN, INT_MAX))
                                           : int(whole("compare-flag", 1, INT_MIN, INT_MAX));
    if (push->isAttendance) {
        push->attendanceKind = int(whole("kind", 0, INT_MIN, INT_MAX));
        if (args.has(QStringLiteral("time"))) {
            // A time of day today, or a whole date and time.
            const QString text = args.value(QStringLiteral("time"));
            QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // The short formats count only when the full one did not match, and take their date
            // from the platform's clock: "08:30" becomes today at 08:30:00.
            for (const char *format : { "HH:mm:ss", "HH:mm" }) {
                const QTime time = QTime::fromString(text, QLatin1String(format));
                if (!at.isValid() && time.isValid())
                    at = QDateTime(engine().now().date(), time);
            }
            if (!at.isValid())
                bad << QStringLiteral("--time (HH:mm, HH:mm:ss or yyyy-MM-dd HH:mm:ss)");
            push->eventTime = at;
        }
    } else if (args.has(QStringLiteral("kind")) || args.has(QStringLiteral("time"))
        || args.has(QStringLiteral("notify-kind"))) {
        // Options that belong to another command are refused, not ignored.
        bad << QStringLiteral("no --kind, --time or --notify-kind");
    }
    push->deviceType = int(whole("device-type", push->device.typeId, INT_MIN, INT_MAX));
    push->wrapper = int(whole("wrapper", 1, 1, 100));
    push->sceneFaces = int(whole("faces", 1, 1, FaceSnapshots::kMaxSceneFaces));
    push->isOddRect = args.has(QStringLiteral("odd-rect"));
    push->userName = args.value(QStringLiteral("user"));
    if (isOverTemperature) {
        push->temperature = real("temperature", 37.8, -100, 1000);
        push->hasThreshold = args.has(QStringLiteral("threshold"));
        push->threshold = real("threshold", 0, -100, 1000);
    } else if (args.has(QStringLiteral("temperature")) || args.has(QStringLiteral("threshold"))) {
        bad << QStringLiteral("no --temperature or --threshold");
    }
    if (push->isStranger && args.has(QStringLiteral("person")))
        bad << QStringLiteral("--person or --stranger, not both");
    if (!bad.isEmpty())
        return failure(QStringLiteral("%1 takes %2").arg(command, bad.join(QStringLiteral(", "))));
    // When no person is named, the lowest id in the library replaces the default of 1.
    if (!push->isStranger && !args.has(QStringLiteral("person")))
        push->personId = firstPersonId();

    // The server that serves the channel's device; else the first one.
    const QMap<QString, int> &servers = engine().topology().analysisPorts;
    push->serverUid = serverUidOf(push->device.yxaId);
    // The map is sorted by uid, so the fallback is the smallest uid and does not change between
    // calls.
    if (push->serverUid.isEmpty() && !servers.isEmpty())
        push->serverUid = servers.firstKey();
    // A uid given on the command line wins over the lookup, even if no such server runs.
    push->serverUid = args.value(QStringLiteral("server-uid"), push->serverUid);
    if (push->serverUid.isEmpty())
        return failure(QStringLiteral("%1: the platform has no analysis server").arg(command));
    // With an unknown server the rows and the notification still name the pictures, but none are
    // written for it.
    push->isServerKnown = servers.contains(push->serverUid);

    Pushed first;
    QString why;
    // The job's push 0, made directly; it is the only one that reports its alarms and pictures
    // back.
    if (!pushOne(*push, 0, &why, &first))
        return failure(QStringLiteral("%1: %2").arg(command, why));
    if (push->count > 1) {
        auto *timer = new QTimer;
        m_timers.append(timer);
        // Push 0 is already done, so the timer starts at 1: a count of 3 fires for indexes 1 and 2
        // and stops once the index reaches 3.
        auto index = std::make_shared<int>(1);
        QObject::connect(timer, &QTimer::timeout, timer, [this, push, index, timer] {
            QString error;
            pushOne(*push, (*index)++, &error, nullptr);
            if (*index >= push->count) {
                timer->stop();
                // Taken off the list first, so that the destructor does not delete it a second
                // time. The deletion is deferred because this code runs inside the timer's own
                // signal.
                m_timers.removeOne(timer);
                timer->deleteLater();
            }
        });
        timer->start(push->intervalMs);
    }
    // The count is the number planned, not yet made. "id" repeats the first of "ids" and is 0 when
    // no alarm was raised, as for attendance.
    return { { QStringLiteral("ok"), true }, { QStringLiteral("count"), push->count },
        { QStringLiteral("server_uid"), push->serverUid },
        { QStringLiteral("id"), first.alarmIds.isEmpty() ? 0 : first.alarmIds.first().toInt() },
        { QStringLiteral("ids"), first.alarmIds }, { QStringLiteral("snapshot"), first.snapshot },
        { QStringLiteral("person"), first.person } };
}

// Stores one alarm in two places: the general alarm list, then a detail row found by the same
// alarm id, which is why the list comes first. Returns that id, or 0 on a failure. The filled
// alarm goes back to the caller, who sends it after the commit.
int ComparePushModule::storeAlarm(const Push &job, const OstrelCompareNotifyInfo &info,
    const QJsonObject &person, const QString &face, OstrelAlarmMessage &alarm, QString *errorText)
{
    alarm = OstrelAlarmMessage();
    const int type = job.isOverTemperature ? kOverTemperatureType : kCompareType;
    alarm.set_uid(job.channel.uid.toStdString());
    alarm.set_device_type_code(job.device.typeId);
    alarm.set_rank_code(AlarmModule::rankOfType(store(), type));
    alarm.set_alarm_type_code(type);
    alarm.set_alarm_time(info.time);
    alarm.set_device_name(job.device.name.toStdString());
    alarm.set_channel_name(job.channel.name.toStdString());
    if (job.isOverTemperature) {
        alarm.set_max_temperature(float(job.temperature));
        if (job.hasThreshold)
            alarm.set_temperature_threshold(float(job.threshold));
    }
    if (!AlarmModule::storeAlarm(store(), alarm, job.device.id, errorText))
        return 0;

    // Its row, as the over-temperature and comparison pages read it by id.
    QJsonObject row;
    // For a stranger the person is empty, and the row then carries no person fields at all.
    if (!person.isEmpty()) {
        row = { { QStringLiteral("person_id"), person.value(QLatin1String("id")) },
            { QStringLiteral("person_group_id"), person.value(QLatin1String("person_group_id")) },
            { QStringLiteral("person_name"), person.value(QLatin1String("name")) },
            { QStringLiteral("gender"), person.value(QLatin1String("sex")).toInt() } };
    }
    row.insert(QStringLiteral("server_uid"), job.serverUid);
    row.insert(QStringLiteral("alarm"), ostrel::recordToJson(alarm));
    row.insert(QStringLiteral("person_picture_url"), face);
    row.insert(QStringLiteral("snap_picture_url"), QString::fromStdString(info.url));
    row.insert(QStringLiteral("similarity"), info.similarity);
    if (job.isOverTemperature)
        row.insert(QStringLiteral("measured_temperature"), job.temperature);
    // Both statements take the same three values in the same order, so the binds below serve
    // either.
    QSqlQuery insert = store().query(job.isOverTemperature
            ? QStringLiteral("INSERT INTO overtemperature_alarms(alarm_time, record, alarm_id, in_records) "
                             "VALUES(?, ?, ?, 1)")
            : QStringLiteral(
                "INSERT INTO snapshots_compare_alarms(alarm_time, record, alarm_id) VALUES(?, ?, ?)"));
    insert.addBindValue(QString::fromStdString(alarm.get_alarm_time()));
    insert.addBindValue(compactJson(row));
    insert.addBindValue(alarm.get_id());
    if (!insert.exec()) {
        *errorText = insert.lastError().text();
        return 0;
    }
    return alarm.get_id();
}

// Makes one notification with job.wrapper elements and sends it. The error text must be empty on
// entry, since a failure in keepRecords() gets a general text only when none was set. The pushed
// argument is null for all but the first push. A return before the commit sends nothing; picture
// files already saved are not part of the transaction.
bool ComparePushModule::pushOne(Push &job, int index, QString *errorText, Pushed *pushed)
{
    const QString root = StoredFile::rootOf(engine().options().dataDir, job.serverUid);
    // A time given with the command holds for all its pushes, so they share one event time.
    const QDateTime now = job.eventTime.isValid() ? job.eventTime : engine().now();
    const QString time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Spreads the seeds so that each push gets its own sequence. The product wraps at 32 bits:
    // with seed 0, push 1 uses 2654435761 and push 2 uses 1013904226.
    QRandomGenerator random(job.seed + quint32(index) * 2654435761u);

    OstrelCompareNotifyWrapperMessage message;
    QVector<OstrelAlarmMessage> raised;
    // Every record of the notification, or none: what failed is the
    // command's error, and nothing is pushed.
    StoreTransaction transaction(store().database());
    if (!transaction.isBegun()) {
        *errorText = QStringLiteral("the records could not be stored");
        return false;
    }
    for (int element = 0; element < job.wrapper; ++element) {
        const int targetType = job.isMix ? QList<int> { 0, 2, 4 }.at(int(random.bounded(3))) : job.targetType;
        // An over-temperature element stays a face whatever its target type, because it needs a
        // face to measure.
        if (!job.isOverTemperature && (targetType == 2 || targetType == 3 || targetType == 4)) {
            OstrelCompareNotifyInfo info;
            if (!attributeSnapshot(
                    job, targetType, now, random, info, pushed && element == 0 ? pushed : nullptr)) {
                *errorText = QStringLiteral("the attribute snapshot could not be stored");
                return false;
            }
            message.compares.push_back(info);
            // Pedestrians and vehicles end here: they raise no alarm, count as no recognition and
            // leave no face records.
            continue;
        }
        bool isStranger = job.isStranger;
        int personId = job.personId;
        double similarity = job.similarity;
        if (job.isRandom) {
            // One in four is a stranger; the others are persons 1 to 3, with a similarity from
            // 0.60 to 0.99. Those persons must exist in the library, or the push fails below.
            isStranger = random.bounded(4) == 0;
            personId = 1 + random.bounded(3);
            similarity = 0.6 + random.bounded(40) / 100.0;
        }
        QJsonObject person;
        const QString face = isStranger ? QString() : ensurePersonFace(personId, &person);
        // Only a missing person is an error. One without a face picture is still pushed, with an
        // empty picture path.
        if (!isStranger && person.isEmpty()) {
            *errorText = QStringLiteral("no person %1 in the face libraries").arg(personId);
            return false;
        }
        // The snapshot: the face with its time in a band at the bottom.
        QImage snapshot = drawFace(isStranger ? 0 : personId, quint32(index * 100 + element));
        {
            // The inner block ends the painter before the picture is saved and copied into the
            // scene.
            QPainter painter(&snapshot);
            painter.fillRect(QRect(0, 330, 300, 30), QColor(0, 0, 0, 160));
            painter.setPen(Qt::white);
            QFont font = painter.font();
            font.setPixelSize(18);
            painter.setFont(font);
            painter.drawText(QRect(0, 330, 294, 30), Qt::AlignRight | Qt::AlignVCenter, time);
        }
        // The counter keeps names apart when elements share the same millisecond. It is raised
        // here, before storeScene() and the ids below use it.
        const QString snapPath = QStringLiteral("snap/%1/%2_%3.jpg")
                                     .arg(job.channel.uid)
                                     .arg(now.toMSecsSinceEpoch())
                                     .arg(++m_snapCounter);
        if (job.isServerKnown && !savePicture(snapshot, root, snapPath)) {
            *errorText = QStringLiteral("the snapshot could not be stored");
            return false;
        }
        const QString scene = job.isServerKnown ? storeScene(job, snapshot, root, snapPath, time) : QString();
        if (job.isServerKnown && scene.isEmpty()) {
            *errorText = QStringLiteral("the scene could not be stored");
            return false;
        }

        OstrelCompareNotifyInfo info;
        info.channel_uid = job.channel.uid.toStdString();
        info.time = time.toStdString();
        info.url = snapPath.toStdString();
        info.compare_type = 1;
        OstrelSnapTargetSource &source = info.snap.source;
        source.server_uid = job.serverUid.toStdString();
        source.snap_url = snapPath.toStdString();
        source.channel_uid = job.channel.uid.toStdString();
        source.device_type = job.deviceType;
        source.snap_time = time.toStdString();
        source.target_type = targetType;
        source.compare_flag = job.compareFlag;
        // A face takes its id from the counter, whereas an attribute snapshot takes the id of its
        // row.
        source.snap_id = int(m_snapCounter);
        info.snap.age = float(25 + random.bounded(30));
        info.snap.gender = 1 + random.bounded(2);
        if (!isStranger) {
            for (int match = 0; match < job.matches; ++match) {
                OstrelCompareInfo compared;
                compared.person_id = personId;
                compared.group_id = person.value(QLatin1String("person_group_id")).toInt();
                compared.person_url = face.toStdString();
                compared.similarity = float(similarity);
                compared.archive.set_id(personId);
                compared.archive.set_name(person.value(QLatin1String("name")).toString().toStdString());
                compared.archive.set_gender(person.value(QLatin1String("sex")).toInt());
                const QString birthday = person.value(QLatin1String("birthday")).toString();
                // A bare date of ten characters is completed to a date and time: "1990-05-01"
                // becomes "1990-05-01 00:00:00". Other forms pass unchanged.
                compared.archive.set_birthday(
                    (birthday.size() == 10 ? birthday + QStringLiteral(" 00:00:00") : birthday).toStdString());
                info.compareInfoVec.push_back(compared);
            }
            info.person_name = person.value(QLatin1String("name")).toString().toStdString();
            info.similarity = float(similarity);
        }
        // A measured face is an over-temperature alarm unless a threshold
        // given with --threshold lies above it; every compared face is a
        // comparison alarm. The snapshot names its alarm.
        // An attendance event is neither: its sixth integer carries the
        // attendance kind, and the platform counts it as a recognition.
        const bool isAlarm = !job.isAttendance
            && (!job.isOverTemperature || !job.hasThreshold || job.temperature >= job.threshold);
        if (job.isAttendance) {
            // A kind of 0 leaves the choice to the stored strategy, judged by the event's time of
            // day.
            source.measure_id = job.attendanceKind != 0 ? job.attendanceKind
                                                        : AttendanceModule::attendanceKind(store(), now.time());
            // A stranger's event is still pushed, but there is no person to record a recognition
            // for.
            if (!isStranger && !AttendanceModule::recordRecognition(store(), personId, now)) {
                *errorText = QStringLiteral("the recognition could not be stored");
                return false;
            }
        }
        if (job.isOverTemperature) {
            source.measure_id = int(m_snapCounter);
            source.temperature_valid = 1;
            source.temperature = job.temperature;
            // A reading below the given threshold is still sent with its temperature, only without
            // an alarm: 37.8 against a threshold of 38 gives 0.
            source.alarm_flag = isAlarm ? 1 : 0;
            source.final_flag = true;
        }
        // Has to come before keepRecords() and the append below: both copy info, and the alarm id
        // must already be in it.
        if (isAlarm) {
            OstrelAlarmMessage alarm;
            const int alarmId
                = storeAlarm(job, info, isStranger ? QJsonObject() : person, face, alarm, errorText);
            if (alarmId == 0)
                return false;
            // Held back until the commit, so no session hears of an alarm whose rows were not
            // kept.
            raised.append(alarm);
            source.alarm_id = alarmId;
            info.id = alarmId;
            if (pushed)
                pushed->alarmIds.append(alarmId);
        }
        if (pushed && element == 0) {
            pushed->snapshot = snapPath;
            pushed->person = face;
        }
        // An attendance event skips the snapshot and comparison rows. The search key is made only
        // for a known server, whose picture was saved; otherwise it stays empty.
        if (!job.isAttendance
            && !keepRecords(job, info, person, isStranger ? 0 : personId, scene,
                job.isServerKnown ? FaceSearchKey::ofImage(snapshot) : QByteArray(), errorText)) {
            if (errorText->isEmpty())
                *errorText = QStringLiteral("the snapshot's records could not be stored");
            return false;
        }
        message.compares.push_back(info);
    }
    // Committed before anything is sent, so a client that asks for the pushed snapshot at once
    // finds its rows.
    if (!transaction.commit()) {
        *errorText = QStringLiteral("the records could not be stored");
        return false;
    }
    // Raised like every other alarm, to the sessions that receive the
    // snapshot: the real-time list, the title bar and its sound hear of it.
    const QList<PlatformSession *> receivers = holders(job.channel.id, job.userName);
    // The alarms go out first, then the notification that names their ids.
    for (const OstrelAlarmMessage &alarm : qAsConst(raised))
        push(receivers, AlarmModule::notifyOf(alarm));
    push(receivers, message);
    return true;
}

} // namespace demo
