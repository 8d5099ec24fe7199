#include "FileReferences.h"

#include "PlatformStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace demo {

namespace {

// The records of the alarm history that keep a person's picture, by the
// JSON path of the field naming it.
const struct {
    const char *table;
    const char *path;
} kHistoryFields[] = {
    { "snapshots_compare_alarms", "$.person_picture_url" },
    { "overtemperature_alarms", "$.person_picture_url" },
    { "compare_records", "$.person.person_picture_url" },
};

} // namespace

FileReferences::FileReferences(const PlatformStore &store)
    : m_store(store)
{
}

bool FileReferences::createIndexes(const PlatformStore &store, QString *errorText)
{
    for (const auto &field : kHistoryFields) {
        QSqlQuery q = store.query(
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1_named_picture ON %1(json_extract(record, '%2'))")
                .arg(QLatin1String(field.table), QLatin1String(field.path)));
        if (!q.exec()) {
            if (errorText)
                *errorText = q.lastError().text();
            return false;
        }
    }
    return true;
}

FileReferences::Names FileReferences::of(const QString &remoteName, int libraryKind) const
{
    QString name = remoteName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    Names names;
    QSqlQuery members = m_store.query(QStringLiteral(
        "SELECT DISTINCT kind, group_id FROM library_members WHERE (? = 0 OR kind = ?) AND (picture = ? OR "
        "json_extract(record, '$.face_picture_url') = ? OR EXISTS(SELECT 1 FROM json_each(record, '$.faces') "
        "WHERE value = ?))"));
    for (const QVariant &v : QVariantList { libraryKind, libraryKind, name, name, name })
        members.addBindValue(v);
    if (!members.exec()) {
        names.isInHistory = true;
        return names;
    }
    while (members.next())
        names.libraries.append({ members.value(0).toInt(), members.value(1).toInt() });
    // A member's picture needs no further look-up: the history is read
    // only for pictures no member names (a deleted person's).
    if (!names.libraries.isEmpty())
        return names;
    for (const auto &field : kHistoryFields) {
        QSqlQuery q = m_store.query(QStringLiteral("SELECT 1 FROM %1 WHERE json_extract(record, '%2') = ? LIMIT 1")
                                        .arg(QLatin1String(field.table), QLatin1String(field.path)));
        q.addBindValue(name);
        if (!q.exec() || q.next()) {
            names.isInHistory = true;
            break;
        }
    }
    return names;
}

} // namespace demo
