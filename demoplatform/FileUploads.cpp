/*
 * Keeps one database row for each server and file name, telling which user uploaded the file.
 * record writes the row, uploaderOf reads it and forget deletes it; these three pass the name
 * through keyOf, so a name finds its row whichever separator the caller used. createTable has to
 * succeed before the others can work. forgetMissing holds the whole table against the disk and
 * drops rows without a file.
 */
#include "FileUploads.h"

#include "FileStoreRules.h"
#include "PlatformStore.h"
#include "RemotePath.h"
#include "StoreTransaction.h"

#include <QDebug>
#include <QFileInfo>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace demo {

namespace {

// A client names folders with either separator.
QString keyOf(const QString &remoteName)
{
    // "a\b.jpg" and "a/b.jpg" both become "a/b.jpg"; without this, one file could hold two rows
    // under the primary key.
    QString key = remoteName;
    return key.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Runs a write; a refused one is logged with the database's reason.
bool written(QSqlQuery &q)
{
    if (q.exec())
        return true;
    qWarning().noquote() << "platform: file uploads:" << q.lastError().text();
    return false;
}

} // namespace

// Only a reference is kept, so the store must outlive this object.
FileUploads::FileUploads(const PlatformStore &store)
    : m_store(store)
{
}

bool FileUploads::createTable(const PlatformStore &store, QString *errorText)
{
    QSqlQuery q = store.query(
        QStringLiteral("CREATE TABLE IF NOT EXISTS file_uploads(server TEXT NOT NULL, "
                       "name TEXT NOT NULL, user_id INTEGER NOT NULL, PRIMARY KEY(server, name))"));
    if (q.exec())
        return true;
    if (errorText)
        *errorText = q.lastError().text();
    return false;
}

int FileUploads::uploaderOf(const QString &server, const QString &remoteName) const
{
    QSqlQuery q
        = m_store.query(QStringLiteral("SELECT user_id FROM file_uploads WHERE server = ? AND name = ?"));
    q.addBindValue(server);
    q.addBindValue(keyOf(remoteName));
    // A failed query gives the same answer as a name without a row.
    return q.exec() && q.next() ? q.value(0).toInt() : FileStoreRules::kNoUploader;
}

bool FileUploads::record(const QString &server, const QString &remoteName, int userId) const
{
    // The primary key (server, name) turns a second insert into a replacement, so a name has one
    // uploader.
    QSqlQuery q = m_store.query(
        QStringLiteral("INSERT OR REPLACE INTO file_uploads(server, name, user_id) VALUES(?, ?, ?)"));
    q.addBindValue(server);
    q.addBindValue(keyOf(remoteName));
    q.addBindValue(userId);
    return written(q);
}

bool FileUploads::forget(const QString &server, const QString &remoteName) const
{
    QSqlQuery q = m_store.query(QStringLiteral("DELETE FROM file_uploads WHERE server = ? AND name = ?"));
    q.addBindValue(server);
    q.addBindValue(keyOf(remoteName));
    return written(q);
}

bool FileUploads::forgetMissing(const std::function<QString(const QString &server)> &rootOf) const
{
    QSqlQuery q = m_store.query(QStringLiteral("SELECT server, name FROM file_uploads"));
    if (!written(q))
        return false;
    QVector<QPair<QString, QString>> missing;
    while (q.next()) {
        const QString server = q.value(0).toString();
        const QString name = q.value(1).toString();
        const QString path = RemotePath::resolve(rootOf(server), name);
        // A name that resolves to no path counts as missing, and so does a folder of that name.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            missing.append({ server, name });
    }
    q.finish();
    // Names were collected first so that no delete runs while the table is being read. The first
    // refused delete ends the loop with false.
    const int code = StoreTransaction::run(m_store.database(), [&] {
        for (const auto &name : qAsConst(missing)) {
            if (!forget(name.first, name.second))
                return false;
        }
        return true;
    });
    return code == 0;
}

} // namespace demo
