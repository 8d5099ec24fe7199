#include "ComparePushModule.h"

#include "ControlArgs.h"
#include "ModuleSupport.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTimer>

namespace demo {

namespace {

constexpr int kPersonKind = 1;
constexpr int kStrangerId = -99999;
constexpr int kOverTemperatureType = 30;

QJsonObject failure(const QString &why)
{
    return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
}

// Saves a picture under a store, creating the folders; false when it fails.
bool savePicture(const QImage &image, const QString &root, const QString &relative)
{
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "JPG", 90);
}

} // namespace

struct ComparePushModule::Push {
    ChannelRow channel;
    DeviceRow device;
    QString serverUid;
    int personId = 2;
    bool isStranger = false;
    int count = 1;
    int intervalMs = 0;
    bool isRandom = false;
    quint32 seed = 0;
    int matches = 1;
    double similarity = 0.93;
    int targetType = 0;
    int compareFlag = 1;
    int deviceType = 0;
    int wrapper = 1;
    QString userName;
    bool isMeasured = false;
    double temperature = 0;
    double threshold = 37.3;
};

ComparePushModule::ComparePushModule(PlatformEngine &engine)
    : PlatformModule(engine)
{
}

ComparePushModule::~ComparePushModule()
{
    qDeleteAll(m_timers);
}

bool ComparePushModule::createTables(QString *)
{
    return true;
}

QVector<ControlEntry> ComparePushModule::controls()
{
    return { { QStringLiteral("push-compare"), [this](const ControlArgs &args) { return compare(args, false); } },
        { QStringLiteral("push-overtemp"), [this](const ControlArgs &args) { return compare(args, true); } } };
}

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
    painter.drawChord(QRect(150 - faceWidth / 2 - 5, 55, faceWidth + 10, 120), 0, 180 * 16);
    painter.setBrush(Qt::white);
    const int eyeY = 150 + random.bounded(12);
    painter.drawEllipse(QRect(105, eyeY, 30, 16));
    painter.drawEllipse(QRect(165, eyeY, 30, 16));
    painter.setBrush(QColor::fromHsv(random.bounded(360), 150, 80));
    painter.drawEllipse(QRect(114, eyeY + 2, 12, 12));
    painter.drawEllipse(QRect(174, eyeY + 2, 12, 12));
    painter.setPen(QPen(skin.darker(160), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(150, eyeY + 20, 145 + random.bounded(10), eyeY + 50);
    painter.setPen(QPen(QColor(150, 60, 60), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRect(120, eyeY + 50, 60, 30 + random.bounded(10)), 200 * 16, 140 * 16);
    if (personId <= 0) {
        painter.setPen(QPen(QColor(255, 140, 0), 6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(image.rect().adjusted(3, 3, -3, -3));
    }
    return image;
}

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
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT DISTINCT u.id FROM users u JOIN role_channels rc ON rc.role_id = u.role_id WHERE rc.channel_id = ?"));
    q.addBindValue(channelId);
    QSet<int> userIds;
    if (q.exec()) {
        while (q.next())
            userIds.insert(q.value(0).toInt());
    }
    if (!userName.isEmpty()) {
        const int only = store().userIdByName(userName);
        userIds = userIds.contains(only) ? QSet<int> { only } : QSet<int>();
    }
    return sessionsOfUsers(userIds);
}

QString ComparePushModule::ensurePersonFace(int personId, QJsonObject *person)
{
    QSqlQuery q = store().query(
        QStringLiteral("SELECT group_id, record FROM library_members WHERE kind = ? AND id = ?"));
    q.addBindValue(kPersonKind);
    q.addBindValue(personId);
    if (!q.exec() || !q.next())
        return QString();
    *person = QJsonDocument::fromJson(q.value(1).toByteArray()).object();
    person->insert(QStringLiteral("person_group_id"), q.value(0).toInt());
    QString face = person->value(QLatin1String("face_picture_url")).toString();
    if (face.isEmpty())
        return QString();
    const QImage drawn = drawFace(personId);
    QStringList roots { engine().filesDir() };
    for (const QString &uid : engine().topology().analysisPorts.keys())
        roots << engine().options().dataDir + QStringLiteral("/yxa/%1/files").arg(uid);
    for (const QString &root : roots) {
        if (!QFileInfo::exists(root + QLatin1Char('/') + face)) {
            // An uploaded face is copied as it is; a seeded person gets its drawing.
            const QString uploaded = engine().filesDir() + QLatin1Char('/') + face;
            if (QFileInfo::exists(uploaded)) {
                QDir().mkpath(QFileInfo(root + QLatin1Char('/') + face).absolutePath());
                QFile::copy(uploaded, root + QLatin1Char('/') + face);
            } else {
                savePicture(drawn, root, face);
            }
        }
    }
    return face;
}

void ComparePushModule::keepRecords(const OstrelCompareNotifyInfo &info, const QJsonObject &person, int personId)
{
    // The face snapshot and the comparison, as the searches list them.
    const OstrelSnapTargetSource &source = info.snap.source;
    QSqlQuery snap = store().query(QStringLiteral(
        "INSERT INTO snapshots_stored(kind, channel_uid, snap_time, person_id, image_url, face_url, temperature, "
        "attributes) VALUES(1, ?, ?, ?, ?, ?, ?, ?)"));
    snap.addBindValue(QString::fromStdString(source.channel_uid));
    snap.addBindValue(QString::fromStdString(source.snap_time));
    snap.addBindValue(personId);
    snap.addBindValue(QString::fromStdString(source.snap_url));
    snap.addBindValue(QString::fromStdString(source.snap_url));
    snap.addBindValue(source.temperature_valid == 1 ? source.temperature : 0.0);
    snap.addBindValue(compactJson(QJsonObject { { QStringLiteral("sex"), info.snap.gender } }));
    snap.exec();
    QSqlQuery compared = store().query(QStringLiteral(
        "INSERT INTO snapshots_compares(is_target, time, compare_type, certificate_number, channel_uid, record) "
        "VALUES(0, ?, 1, ?, ?, ?)"));
    compared.addBindValue(QString::fromStdString(info.time));
    compared.addBindValue(person.value(QLatin1String("certificate_number")).toString());
    compared.addBindValue(QString::fromStdString(info.channel_uid));
    compared.addBindValue(compactJson(ostrel::recordToJson(info)));
    compared.exec();
}

QJsonObject ComparePushModule::compare(const ControlArgs &args, bool isOverTemperature)
{
    auto push = std::make_shared<Push>();
    const QString channelUid = args.value(QStringLiteral("channel"));
    if (channelUid.isEmpty() || !store().channelByUid(channelUid, push->channel))
        return failure(QStringLiteral("%1 needs --channel with a known channel uid")
                           .arg(isOverTemperature ? QStringLiteral("push-overtemp") : QStringLiteral("push-compare")));
    QSqlQuery device = store().query(QStringLiteral("SELECT uid FROM devices WHERE id = ?"));
    device.addBindValue(push->channel.deviceId);
    if (!device.exec() || !device.next() || !store().deviceByUid(device.value(0).toString(), push->device))
        return failure(QStringLiteral("the channel has no device"));
    push->serverUid = serverUidOf(push->device.yxaId);
    if (push->serverUid.isEmpty())
        return failure(QStringLiteral("the device names no analysis server (yxa id %1)").arg(push->device.yxaId));
    push->personId = int(args.number(QStringLiteral("person"), 2));
    push->isStranger = args.has(QStringLiteral("stranger"));
    push->count = int(qBound<qint64>(1, args.number(QStringLiteral("count"), 1), 100000));
    push->intervalMs = int(qBound<qint64>(0, args.number(QStringLiteral("interval"), 0), 3600000));
    if (args.has(QStringLiteral("rate"))) {
        const double rate = args.value(QStringLiteral("rate")).toDouble();
        push->intervalMs = rate > 0 ? int(1000.0 / rate) : 0;
    }
    push->isRandom = args.has(QStringLiteral("random"));
    push->seed = quint32(args.number(QStringLiteral("random"), 0));
    push->matches = int(qBound<qint64>(0, args.number(QStringLiteral("matches"), 1), 16));
    push->similarity = args.value(QStringLiteral("similarity"), QStringLiteral("0.93")).toDouble();
    push->targetType = int(args.number(QStringLiteral("target"), 0));
    push->compareFlag = int(args.number(QStringLiteral("compare-flag"), 1));
    push->deviceType = int(args.number(QStringLiteral("device-type"), push->device.typeId));
    push->wrapper = int(qBound<qint64>(1, args.number(QStringLiteral("wrapper"), 1), 100));
    push->userName = args.value(QStringLiteral("user"));
    if (isOverTemperature) {
        bool isNumber = false;
        push->temperature = args.value(QStringLiteral("temperature")).toDouble(&isNumber);
        if (!isNumber)
            return failure(QStringLiteral("overtemp needs --temperature in degrees Celsius"));
        push->isMeasured = true;
        push->threshold = args.value(QStringLiteral("threshold"), QStringLiteral("37.3")).toDouble();
    }

    QString why;
    if (!pushOne(*push, 0, &why))
        return failure(why);
    if (push->count > 1) {
        auto *timer = new QTimer;
        m_timers.append(timer);
        auto index = std::make_shared<int>(1);
        QObject::connect(timer, &QTimer::timeout, timer, [this, push, index, timer] {
            QString error;
            pushOne(*push, (*index)++, &error);
            if (*index >= push->count) {
                timer->stop();
                m_timers.removeOne(timer);
                timer->deleteLater();
            }
        });
        timer->start(push->intervalMs);
    }
    return { { QStringLiteral("ok"), true }, { QStringLiteral("count"), push->count },
        { QStringLiteral("server"), push->serverUid } };
}

bool ComparePushModule::pushOne(Push &job, int index, QString *errorText)
{
    const QString root = engine().options().dataDir + QStringLiteral("/yxa/%1/files").arg(job.serverUid);
    const QDateTime now = engine().now();
    const QString time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QRandomGenerator random(job.seed + quint32(index) * 2654435761u);

    OstrelCompareNotifyWrapperMessage message;
    for (int element = 0; element < job.wrapper; ++element) {
        bool isStranger = job.isStranger;
        int personId = job.personId;
        double similarity = job.similarity;
        if (job.isRandom) {
            isStranger = random.bounded(4) == 0;
            personId = 1 + random.bounded(3);
            similarity = 0.6 + random.bounded(40) / 100.0;
        }
        QJsonObject person;
        const QString face = isStranger ? QString() : ensurePersonFace(personId, &person);
        if (!isStranger && person.isEmpty()) {
            *errorText = QStringLiteral("no person %1").arg(personId);
            return false;
        }
        // The snapshot: the face with its time in a band at the bottom.
        QImage snapshot = drawFace(isStranger ? 0 : personId, quint32(index * 100 + element));
        {
            QPainter painter(&snapshot);
            painter.fillRect(QRect(0, 330, 300, 30), QColor(0, 0, 0, 160));
            painter.setPen(Qt::white);
            QFont font = painter.font();
            font.setPixelSize(18);
            painter.setFont(font);
            painter.drawText(QRect(0, 330, 294, 30), Qt::AlignRight | Qt::AlignVCenter, time);
        }
        const QString snapPath = QStringLiteral("snap/%1/%2_%3.jpg")
                                     .arg(job.channel.uid)
                                     .arg(now.toMSecsSinceEpoch())
                                     .arg(++m_snapCounter);
        if (!savePicture(snapshot, root, snapPath)) {
            *errorText = QStringLiteral("the snapshot could not be stored");
            return false;
        }

        OstrelCompareNotifyInfo info;
        info.channel_uid = job.channel.uid.toStdString();
        info.time = time.toStdString();
        info.url = snapPath.toStdString();
        OstrelSnapTargetSource &source = info.snap.source;
        source.server_uid = job.serverUid.toStdString();
        source.snap_url = snapPath.toStdString();
        source.channel_uid = job.channel.uid.toStdString();
        source.device_type = job.deviceType;
        source.snap_time = time.toStdString();
        source.target_type = job.targetType;
        source.compare_flag = job.compareFlag;
        source.snap_id = int(m_snapCounter);
        info.snap.age = float(25 + random.bounded(30));
        info.snap.gender = 1 + random.bounded(2);
        if (job.isMeasured) {
            source.measure_id = int(m_snapCounter);
            source.temperature_valid = 1;
            source.temperature = job.temperature;
            source.alarm_flag = job.temperature >= job.threshold ? 1 : 0;
            source.final_flag = true;
            if (source.alarm_flag == 1) {
                QJsonObject alarm { { QStringLiteral("uid"), job.channel.uid },
                    { QStringLiteral("alarm_type_code"), kOverTemperatureType },
                    { QStringLiteral("alarm_time"), time }, { QStringLiteral("device_name"), job.device.name },
                    { QStringLiteral("channel_name"), job.channel.name },
                    { QStringLiteral("max_temperature"), job.temperature },
                    { QStringLiteral("temperature_threshold"), job.threshold },
                    { QStringLiteral("picture_url"), snapPath }, { QStringLiteral("status"), 0 } };
                QSqlQuery insert = store().query(
                    QStringLiteral("INSERT INTO overtemperature_alarms(alarm_time, record) VALUES(?, ?)"));
                insert.addBindValue(time);
                insert.addBindValue(compactJson(alarm));
                if (insert.exec()) {
                    const int id = insert.lastInsertId().toInt();
                    alarm.insert(QStringLiteral("id"), id);
                    QSqlQuery update
                        = store().query(QStringLiteral("UPDATE overtemperature_alarms SET record = ? WHERE id = ?"));
                    update.addBindValue(compactJson(alarm));
                    update.addBindValue(id);
                    update.exec();
                    source.alarm_id = id;
                }
            }
        }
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
                compared.archive.set_birthday(
                    (birthday.size() == 10 ? birthday + QStringLiteral(" 00:00:00") : birthday).toStdString());
                info.compareInfoVec.push_back(compared);
            }
            info.person_name = person.value(QLatin1String("name")).toString().toStdString();
            info.similarity = float(similarity);
        }
        keepRecords(info, person, isStranger ? 0 : personId);
        message.compares.push_back(info);
    }
    push(holders(job.channel.id, job.userName), message);
    return true;
}

} // namespace demo
