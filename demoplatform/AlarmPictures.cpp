#include "AlarmPictures.h"

#include "PlatformStore.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kFaceKind = 1; // library_members.kind of face-library persons

// Runs the bound query and reads its first row by position: id, group_id, name, record. A failed
// query and an empty result both give an empty object; the gender comes from "sex" inside the
// record's JSON.
QJsonObject personOf(QSqlQuery &q)
{
    if (!q.exec() || !q.next())
        return {};
    const QJsonObject record = QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();
    return { { QStringLiteral("person_id"), q.value(0).toInt() },
        { QStringLiteral("person_group_id"), q.value(1).toInt() },
        { QStringLiteral("person_name"), q.value(2).toString() },
        { QStringLiteral("gender"), record.value(QLatin1String("sex")).toInt() } };
}

} // namespace

QString AlarmPictures::snapshotName(int alarmId)
{
    return QStringLiteral("alarms/%1/snap.jpg").arg(alarmId);
}

QString AlarmPictures::personName(int alarmId)
{
    return QStringLiteral("alarms/%1/person.jpg").arg(alarmId);
}

bool AlarmPictures::write(
    const QString &filesDir, const QString &remoteName, const QString &caption, int seed, QString *errorText)
{
    const QString path = QDir(filesDir).filePath(remoteName);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *errorText = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    QImage image(240, 320, QImage::Format_RGB32);
    // The seed picks the background hue: 10 gives 470 % 360 = 110. It must not be negative, as the
    // remainder would then be no valid hue.
    image.fill(QColor::fromHsv((seed * 47) % 360, 90, 120));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(235, 200, 170));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(120, 130), 62, 80);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 250, 240, 60), Qt::AlignCenter | Qt::TextWordWrap, caption);
    // Ends the painting before the image is read for saving.
    painter.end();
    if (!image.save(path, "JPG")) {
        *errorText = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

QJsonObject AlarmPictures::person(const PlatformStore &store, int personId)
{
    QSqlQuery q = store.query(
        QStringLiteral("SELECT id, group_id, name, record FROM library_members WHERE kind = ? AND id = ?"));
    q.addBindValue(kFaceKind);
    q.addBindValue(personId);
    return personOf(q);
}

QJsonObject AlarmPictures::firstPerson(const PlatformStore &store)
{
    QSqlQuery q = store.query(QStringLiteral(
        "SELECT id, group_id, name, record FROM library_members WHERE kind = ? ORDER BY id LIMIT 1"));
    q.addBindValue(kFaceKind);
    return personOf(q);
}

} // namespace demo
