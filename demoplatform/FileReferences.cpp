#include "FileReferences.h"

#include "PlatformStore.h"
#include "StoreTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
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

// The names a library member's row gives its pictures (name, kind, id), of
// the rows "%1" (aliased m): its picture, the record's face_picture_url and
// each text of its face list. A record that is not JSON names no picture
// but its own column.
const char *const kMemberNames[] = {
    "SELECT m.picture AS name, m.kind, m.id FROM %1 m",
    "SELECT json_extract(m.record, '$.face_picture_url') AS name, m.kind, m.id FROM %1 m "
    "WHERE json_valid(m.record) AND json_type(m.record, '$.face_picture_url') = 'text'",
    "SELECT f.value AS name, m.kind, m.id FROM %1 m, "
    "json_each(CASE WHEN json_valid(m.record) THEN m.record ELSE '{}' END, '$.faces') f WHERE f.type = 'text'",
};

QStringList memberNameInserts(const QString &rows)
{
    QStringList inserts;
    for (const char *names : kMemberNames)
        inserts << QStringLiteral("INSERT OR IGNORE INTO library_member_files(name, kind, id) "
                                  "SELECT name, kind, id FROM (%1) WHERE name <> ''")
                       .arg(QString::fromLatin1(names).arg(rows));
    return inserts;
}

// The table of names is rebuilt at each start and kept by triggers from
// then on, whoever writes the members (a handler, a restore, a sqlite3
// shell).
QStringList memberNameStatements()
{
    const QString newRow = QStringLiteral("(SELECT NEW.kind AS kind, NEW.id AS id, NEW.picture AS picture, "
                                          "NEW.record AS record)");
    const QString forgetOld = QStringLiteral("DELETE FROM library_member_files WHERE kind = OLD.kind AND id = OLD.id;");
    // Also before an insert: a REPLACE takes the row it replaces without
    // its delete trigger.
    const QString forgetNew = QStringLiteral("DELETE FROM library_member_files WHERE kind = NEW.kind AND id = NEW.id;");
    const QString addNew = memberNameInserts(newRow).join(QLatin1Char(';')) + QLatin1Char(';');
    QStringList statements {
        QStringLiteral("CREATE TABLE IF NOT EXISTS library_member_files(name TEXT NOT NULL, kind INTEGER NOT NULL, "
                       "id INTEGER NOT NULL, PRIMARY KEY(name, kind, id)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS library_member_files_by_member ON library_member_files(kind, id)"),
        QStringLiteral("DROP TRIGGER IF EXISTS library_member_files_added"),
        QStringLiteral("DROP TRIGGER IF EXISTS library_member_files_changed"),
        QStringLiteral("DROP TRIGGER IF EXISTS library_member_files_removed"),
        QStringLiteral("CREATE TRIGGER library_member_files_added AFTER INSERT ON library_members BEGIN %1 %2 END")
            .arg(forgetNew, addNew),
        QStringLiteral("CREATE TRIGGER library_member_files_changed AFTER UPDATE OF kind, id, picture, record "
                       "ON library_members BEGIN %1 %2 %3 END")
            .arg(forgetOld, forgetNew, addNew),
        QStringLiteral("CREATE TRIGGER library_member_files_removed AFTER DELETE ON library_members BEGIN %1 END")
            .arg(forgetOld),
        QStringLiteral("DELETE FROM library_member_files"),
    };
    return statements + memberNameInserts(QStringLiteral("library_members"));
}

} // namespace

FileReferences::FileReferences(const PlatformStore &store)
    : m_store(store)
{
}

bool FileReferences::createIndexes(const PlatformStore &store, QString *errorText)
{
    QStringList statements = memberNameStatements();
    for (const auto &field : kHistoryFields)
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_named_picture ON %1(json_extract(record, '%2'))")
                          .arg(QLatin1String(field.table), QLatin1String(field.path));
    QString why;
    const int code = StoreTransaction::run(store.database(), [&] {
        for (const QString &statement : qAsConst(statements)) {
            QSqlQuery q(store.database());
            if (!q.exec(statement)) {
                why = q.lastError().text();
                return false;
            }
        }
        return true;
    });
    if (code != 0 && errorText)
        *errorText = QStringLiteral("cannot index the files records name: %1")
                         .arg(why.isEmpty() ? QStringLiteral("the transaction failed") : why);
    return code == 0;
}

FileReferences::Names FileReferences::of(const QString &remoteName, int libraryKind) const
{
    QString name = remoteName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    Names names;
    QSqlQuery members = m_store.query(
        QStringLiteral("SELECT DISTINCT m.kind, m.group_id FROM library_member_files f JOIN library_members m "
                       "ON m.kind = f.kind AND m.id = f.id WHERE f.name = ? AND (? = 0 OR f.kind = ?) "
                       "ORDER BY m.kind, m.group_id"));
    for (const QVariant &v : QVariantList { name, libraryKind, libraryKind })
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
