/*
 * Invents pedestrian and vehicle snapshots for channels, answers searches over them and draws
 * their pictures. generateFor adds rows to one table, answer filters and pages them, and detailOf
 * and render find a row again through the id inside its picture name. The table holds no picture:
 * render draws it from the row's columns. kAny serves both as the wildcard of a search and as the
 * filler in columns that do not apply to a row's kind. createTable has to run before the rest.
 */
#include "AttributeSnapshots.h"

#include "DeviceHoldings.h"
#include "ModuleHelpers.h"
#include "PageWindow.h"
#include "PlatformStore.h"
#include "StoredFile.h"

#include <OstrelMessages.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

namespace demo {

namespace {

constexpr int kAny = -99999;
// Fixed width with the largest unit first, so text order is time order; MAX, the range conditions
// and the sorting on snap_time depend on that.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// answer and render read these by position, from 0 for id to 14 for color, so a column inserted in
// the middle shifts their indexes.
const char kColumns[] = "id, kind, channel_uid, snap_time, server_uid, gender, age_group, age, non_motor, brand, "
                        "vehicle_type, direction, orientation, plate, color";

// The vehicles' colours by code, as they are drawn.
const QColor kColours[] = { QColor(30, 80, 200), QColor(230, 200, 40), QColor(20, 20, 20), QColor(240, 240, 240),
    QColor(40, 160, 60), QColor(210, 40, 40), QColor(130, 130, 130), QColor(130, 50, 170), QColor(240, 150, 190),
    QColor(120, 70, 30), QColor(40, 200, 210), QColor(250, 130, 20) };
const char kProvinces[] = "ABCDEFGHJK";

// A list with kAny beside other codes is no wildcard and becomes an ordinary IN list.
bool isAnyList(const std::vector<int> &codes)
{
    return codes.empty() || (codes.size() == 1 && codes.front() == kAny);
}

// "(?, ?, ?)" with the values bound later.
QString placeholders(int count)
{
    // A count of 0 gives "()", which SQLite accepts and which matches no row.
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

// Left, top, width and height of the head in the full picture, not in the thumbnail. It has to
// change together with the ellipse that render draws.
const char AttributeSnapshots::kFaceRect[] = "290-30-60-70";

AttributeSnapshots::AttributeSnapshots(PlatformStore &store)
    : m_store(store)
{
}

bool AttributeSnapshots::createTable(QString *errorText)
{
    for (const QString &sql : { QStringLiteral("CREATE TABLE IF NOT EXISTS snapshots_attributes(id INTEGER PRIMARY KEY, "
                                    "kind INTEGER NOT NULL, channel_uid TEXT NOT NULL, snap_time TEXT NOT NULL, "
                                    "server_uid TEXT NOT NULL, gender INTEGER NOT NULL, age_group INTEGER NOT NULL, "
                                    "age INTEGER NOT NULL, non_motor INTEGER NOT NULL, brand INTEGER NOT NULL, "
                                    "vehicle_type INTEGER NOT NULL, direction INTEGER NOT NULL, "
                                    "orientation INTEGER NOT NULL, plate TEXT NOT NULL, color INTEGER NOT NULL)"),
             QStringLiteral("CREATE INDEX IF NOT EXISTS snapshots_attributes_by_time ON "
                            "snapshots_attributes(kind, snap_time)") }) {
        QSqlQuery q = m_store.query(sql);
        if (!q.exec()) {
            if (errorText)
                *errorText = QStringLiteral("snapshots: no attribute table");
            return false;
        }
    }
    return true;
}

QStringList AttributeSnapshots::channels() const
{
    // One of the two types is enough, the channel's own or its device's. A failed query looks the
    // same as having no such channels.
    QSqlQuery q
        = m_store.query(QStringLiteral("SELECT c.uid FROM channels c JOIN devices d ON c.device_id = d.id "
                                       "WHERE c.type_id = 18 OR d.type_id = 18 ORDER BY c.id"));
    QStringList uids;
    if (!q.exec())
        return uids;
    while (q.next())
        uids << q.value(0).toString();
    return uids;
}

// Adds one pedestrian and one vehicle per step. A failed insert ends the run with false, and the
// rows written before it are not undone here.
bool AttributeSnapshots::generateFor(
    const QString &channelUid, const QString &serverUid, const QDateTime &now)
{
    if (serverUid.isEmpty())
        return true;
    QSqlQuery newest
        = m_store.query(QStringLiteral("SELECT MAX(snap_time) FROM snapshots_attributes WHERE channel_uid = ?"));
    newest.addBindValue(channelUid);
    const QDateTime from = catchUpFrom(newest, now);
    // Seeded from the channel and the starting time, so a run repeated from the same start draws
    // the same values.
    QRandomGenerator random(quint32(qHash(channelUid)) ^ quint32(from.toSecsSinceEpoch()));
    // The start itself is left out. The vehicle follows half a step after the pedestrian, so the
    // last one can lie up to half a step after now.
    for (QDateTime time = from.addSecs(kStepSeconds); time <= now; time = time.addSecs(kStepSeconds)) {
        if (insert(kPedestrian, channelUid, serverUid, time, random) == 0
            || insert(kVehicle, channelUid, serverUid, time.addSecs(kStepSeconds / 2), random) == 0)
            return false;
    }
    return true;
}

// Returns the new row's id, or 0 on failure; SQLite numbers these rows from 1, so 0 is free for
// that.
int AttributeSnapshots::insert(
    int kind, const QString &channelUid, const QString &serverUid, const QDateTime &time, QRandomGenerator &random)
{
    const bool isPerson = kind == kPedestrian;
    // Drawn for vehicles too, though not stored for them. Moving or dropping a draw changes the
    // later values that the same seed gives.
    const int ageGroup = 1 + int(random.bounded(4));
    QString plate = QStringLiteral(""); // never null: the column is NOT NULL
    if (!isPerson) {
        // sizeof includes the closing null, hence the minus 1: indexes 0 to 9 for ten letters.
        // Five digits follow, as in C12345.
        plate = QLatin1Char(kProvinces[random.bounded(int(sizeof(kProvinces)) - 1)])
            + QString::number(10000 + random.bounded(90000));
    }
    QSqlQuery q = m_store.query(QStringLiteral("INSERT INTO snapshots_attributes(kind, channel_uid, snap_time, "
                                               "server_uid, gender, age_group, age, non_motor, brand, vehicle_type, "
                                               "direction, orientation, plate, color) VALUES")
        + placeholders(14));
    // The fourteen values stand in the order of the columns named above. The age fits its group:
    // group 2 gives 30 + (0 to 14) - 5, so 25 to 39.
    for (const QVariant &value : QVariantList { kind, channelUid, time.toString(QLatin1String(kTimeFormat)),
             serverUid, isPerson ? int(random.bounded(3)) : kAny, isPerson ? ageGroup : kAny,
             isPerson ? ageGroup * 15 + int(random.bounded(15)) - 5 : kAny,
             isPerson ? 1 + int(random.bounded(3)) : kAny, isPerson ? kAny : 1 + int(random.bounded(64)),
             isPerson ? kAny : int(random.bounded(7)), int(random.bounded(4)), int(random.bounded(3)), plate,
             isPerson ? kAny : int(random.bounded(12)) })
        q.addBindValue(value);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// The patterns in detailOf and render have to accept what this and fullName build; id 7 gives
// attr/7/thumb.jpg.
QString AttributeSnapshots::thumbName(int id)
{
    return QStringLiteral("attr/%1/thumb.jpg").arg(id);
}

QString AttributeSnapshots::fullName(int id)
{
    return QStringLiteral("attr/%1/full.jpg").arg(id);
}

// Conditions and their values are collected in step and used twice, for the count and for the
// page. A value appended out of order would be bound to the wrong placeholder.
void AttributeSnapshots::answer(
    const OstrelGetSnapInfoRequestMessage &request, const Holdings &held, OstrelGeSnapInfoResponseMessage &answer) const
{
    // Other types are dropped, and if none remains the search finds nothing. Asking for vehicles
    // and plates adds kVehicle twice, which does no harm in an IN list.
    QList<int> kinds;
    for (int type : request.image_types) {
        if (type == kPedestrian)
            kinds << kPedestrian;
        else if (type == kVehicle || type == kPlate)
            kinds << kVehicle;
    }
    // Every condition bound; -99999 (or a list of only it) is any value.
    QStringList where { QStringLiteral("kind IN ") + placeholders(kinds.size()) };
    QVariantList values;
    for (int kind : kinds)
        values << kind;
    const auto &uids = request.getChannelUIDList();
    if (!uids.empty()) {
        where << QStringLiteral("channel_uid IN ") + placeholders(int(uids.size()));
        for (const std::string &uid : uids)
            values << QString::fromStdString(uid);
    }
    where << QStringLiteral("(? OR channel_uid IN (SELECT value FROM json_each(?)))");
    // The held channels apply on top of the requested ones, so naming a channel outside them finds
    // nothing. The first value lifts this limit when everything is held.
    values << held.isEverything() << held.uidsJson();
    // Both bounds are inclusive and compared as text, so they need the layout of kTimeFormat.
    if (!request.begin_time.empty()) {
        where << QStringLiteral("snap_time >= ?");
        values << QString::fromStdString(request.begin_time);
    }
    if (!request.end_time.empty()) {
        where << QStringLiteral("snap_time <= ?");
        values << QString::fromStdString(request.end_time);
    }
    const auto equalUnlessAny = [&](const char *column, int value) {
        if (value == kAny)
            return;
        where << QLatin1String(column) + QStringLiteral(" = ?");
        values << value;
    };
    const auto inUnlessAny = [&](const char *column, const std::vector<int> &codes) {
        if (isAnyList(codes))
            return;
        where << QLatin1String(column) + QStringLiteral(" IN ") + placeholders(int(codes.size()));
        for (int code : codes)
            values << code;
    };
    const bool asksVehicles = kinds.contains(kVehicle);
    const bool asksPersons = kinds.contains(kPedestrian);
    // Attribute filters apply only when one kind is asked for. In a mixed search, a condition such
    // as brand = 5 would drop all pedestrians, whose brand is kAny, so the filters are left out.
    if (asksVehicles && !asksPersons) {
        const OstrelRetrievalVehicle &vehicle = request.vehicle;
        equalUnlessAny("brand", vehicle.brand);
        equalUnlessAny("vehicle_type", vehicle.vehicle_type);
        equalUnlessAny("direction", vehicle.direction);
        equalUnlessAny("orientation", vehicle.orientation);
        inUnlessAny("color", vehicle.colors);
        // The image name stands in for an empty plate number. The match is a plain substring, so
        // C12 finds C12345 and a percent sign is no wildcard.
        const std::string plate = !vehicle.plate_number.empty() ? vehicle.plate_number : request.image_name;
        if (!plate.empty()) {
            where << QStringLiteral("instr(plate, ?) > 0");
            values << QString::fromStdString(plate);
        }
    } else if (asksPersons && !asksVehicles) {
        equalUnlessAny("gender", request.person.gender);
        equalUnlessAny("age_group", request.person.age_group);
        inUnlessAny("non_motor", request.person.non_motor);
    }
    const QString condition = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QSqlQuery count = m_store.query(QStringLiteral("SELECT COUNT(*) FROM snapshots_attributes") + condition);
    for (const QVariant &value : values)
        count.addBindValue(value);
    const int total = count.exec() && count.next() ? count.value(0).toInt() : 0;
    const PageWindow page = PageWindow::sqlPage(total, request.page_num, request.page_size, answer.paging);
    // The id breaks ties between equal times, so that a row cannot move between pages. Limit and
    // offset are bound after the shared values, as they come last in the text.
    QSqlQuery rows = m_store.query(QStringLiteral("SELECT %1 FROM snapshots_attributes").arg(QLatin1String(kColumns))
        + condition + QStringLiteral(" ORDER BY snap_time DESC, id DESC LIMIT ? OFFSET ?"));
    for (const QVariant &value : values)
        rows.addBindValue(value);
    rows.addBindValue(page.pageSize());
    rows.addBindValue(page.offset());
    rows.exec();
    answer.records.clear();
    while (rows.next()) {
        OstrelSnapRetrieval record;
        const int id = rows.value(0).toInt();
        record.id = id;
        // The reader tells these ten texts apart by position: server, thumbnail, full picture,
        // then channel at index 4 and time at index 6. The empty ones hold the places between.
        record.texts = { rows.value(4).toString().toStdString(), thumbName(id).toStdString(),
            fullName(id).toStdString(), std::string(), rows.value(2).toString().toStdString(), std::string(),
            rows.value(3).toString().toStdString(), std::string(), std::string(), std::string() };
        record.gender = rows.value(5).toInt();
        record.age = rows.value(7).toInt();
        // A filler becomes an empty list here and for the colours, while the single-value fields
        // pass kAny on as it is.
        if (rows.value(8).toInt() != kAny)
            record.non_motor = { rows.value(8).toInt() };
        record.vehicle.brand = rows.value(9).toInt();
        record.vehicle.vehicle_type = rows.value(10).toInt();
        record.vehicle.direction = rows.value(11).toInt();
        record.vehicle.orientation = rows.value(12).toInt();
        record.vehicle.plate_number = rows.value(13).toString().toStdString();
        if (rows.value(14).toInt() != kAny)
            record.vehicle.colors = { rows.value(14).toInt() };
        answer.records.push_back(record);
    }
    answer.record_count = int(answer.records.size());
}

// channelUid may be null, the other two pointers may not. On false the outputs stay untouched. A
// number too large for int converts to 0, which matches no generated row.
bool AttributeSnapshots::detailOf(
    const QString &imageUrl, QString *serverUid, QString *faceUrl, QString *channelUid) const
{
    static const QRegularExpression name(QStringLiteral("^attr/(\\d+)/(thumb|full)\\.jpg$"));
    const QRegularExpressionMatch match = name.match(imageUrl);
    if (!match.hasMatch())
        return false;
    QSqlQuery q = m_store.query(
        QStringLiteral("SELECT kind, server_uid, channel_uid FROM snapshots_attributes WHERE id = ?"));
    q.addBindValue(match.captured(1).toInt());
    if (!q.exec() || !q.next())
        return false;
    *serverUid = q.value(1).toString();
    if (channelUid)
        *channelUid = q.value(2).toString();
    *faceUrl = q.value(0).toInt() == kPedestrian ? thumbName(match.captured(1).toInt()) : QString();
    return true;
}

// Returns false before drawing when the name has another form or its row is gone. Thumbnail and
// full picture come from the same 640 by 360 scene.
bool AttributeSnapshots::render(const QString &remoteName, const QString &path) const
{
    static const QRegularExpression name(QStringLiteral("^attr/(\\d+)/(thumb|full)\\.jpg$"));
    const QRegularExpressionMatch match = name.match(remoteName);
    if (!match.hasMatch())
        return false;
    QSqlQuery q = m_store.query(QStringLiteral("SELECT %1 FROM snapshots_attributes WHERE id = ?")
                                    .arg(QLatin1String(kColumns)));
    q.addBindValue(match.captured(1).toInt());
    if (!q.exec() || !q.next())
        return false;
    const bool isPerson = q.value(1).toInt() == kPedestrian;
    const bool isThumb = match.captured(2) == QLatin1String("thumb");
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(QColor(60, 66, 72));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 250, 640, 110), QColor(90, 90, 95)); // the road
    if (isPerson) {
        // The hue follows from the id, so both pictures of a row show the same coat: id 10 gives
        // 470 % 360 = 110.
        const QColor coat = QColor::fromHsv((q.value(0).toInt() * 47) % 360, 160, 200);
        painter.setBrush(QColor(230, 190, 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(290, 30, 60, 70)); // the face of kFaceRect
        painter.setBrush(coat);
        painter.drawRoundedRect(QRect(280, 105, 80, 130), 10, 10);
        painter.setBrush(QColor(40, 40, 60));
        painter.drawRect(QRect(290, 235, 25, 90));
        painter.drawRect(QRect(325, 235, 25, 90));
        if (q.value(8).toInt() >= 2) { // riding a bicycle or a motorcycle
            painter.setPen(QPen(Qt::black, 6));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRect(220, 280, 70, 70));
            painter.drawEllipse(QRect(350, 280, 70, 70));
        }
    } else {
        const int colour = q.value(14).toInt();
        // The bounds match the twelve entries of kColours; a code outside them is drawn grey.
        painter.setBrush(colour >= 0 && colour < 12 ? kColours[colour] : QColor(Qt::gray));
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRoundedRect(QRect(140, 150, 360, 120), 20, 20);
        painter.drawRoundedRect(QRect(210, 90, 220, 70), 15, 15);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRect(180, 240, 60, 60));
        painter.drawEllipse(QRect(400, 240, 60, 60));
        painter.fillRect(QRect(260, 215, 120, 36), Qt::white);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(24);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(260, 215, 120, 36), Qt::AlignCenter, q.value(13).toString());
    }
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(18);
    // After a vehicle the painter still has the plate's large bold font, so size and weight are
    // set again.
    font.setBold(false);
    painter.setFont(font);
    // This strip starts at y 330, below both thumbnail cuts, which end at 210 and 330, so only the
    // full picture shows the time.
    painter.drawText(QRect(8, 330, 624, 26), Qt::AlignRight | Qt::AlignVCenter, q.value(3).toString());
    // Drawing ends before the image is copied or saved. The vehicle cut of 400 by 260 shrinks to
    // 200 by 130, exactly half, so ignoring the aspect ratio distorts nothing.
    painter.end();
    // A thumbnail is the target cut out of the scene.
    const QImage out = !isThumb ? image
        : isPerson              ? image.copy(QRect(240, 10, 160, 200))
                                : image.copy(QRect(120, 70, 400, 260)).scaled(200, 130, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    return StoredFile::saveImage(out, path, "JPG", 85);
}

} // namespace demo
