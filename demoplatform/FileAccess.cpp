#include "FileAccess.h"

#include "DeviceHoldings.h"
#include "FileReferences.h"
#include "FileUploads.h"
#include "LibraryMasks.h"
#include "PlatformStore.h"
#include "RemotePath.h"
#include "StoredFile.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace demo {

namespace {

// The one temporary library (the library id its requests are checked on).
constexpr int kTemporaryLibraryId = 1;

// The first column of the first row, or "" when there is none (or the
// table is not there).
QString firstText(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

} // namespace

FileAccess::FileAccess(const PlatformStore &store)
    : m_store(store)
{
}

int FileAccess::check(
    int userId, const QString &server, const QString &remoteName, FileStoreRules::Access access) const
{
    FileStoreRules::Holder holder;
    holder.userId = userId;
    UserRow user;
    // A locked user's sessions lose the store at once, the administrators'
    // as well, not when the sessions drop.
    if (!m_store.user(userId, user) || user.isLocked)
        return kNoRightCode;
    holder.isAdministrator = user.roleId == kAdministratorsRole;
    holder.holdsMenu = [this, userId](int menuId) { return m_store.userHasMenu(userId, menuId); };
    holder.holdsChannel = [this, userId](const QString &uid) {
        return checkHolding(m_store, userId, uid, 0, HoldingNeed {}) == 0;
    };
    holder.maskOn = [this, userId](int kind, int libraryId) {
        return LibraryMasks(m_store).effectiveMask(userId, kind, libraryId);
    };
    holder.subjectOf = [this, &server](const QString &name, FileStoreRules::Of of, int kind) {
        return subjectOf(server, name, of, kind);
    };
    return FileStoreRules::check(remoteName, access, holder);
}

FileStoreRules::Subject FileAccess::subjectOf(
    const QString &server, const QString &remoteName, FileStoreRules::Of of, int libraryKind) const
{
    QString name = remoteName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    FileStoreRules::Subject subject;
    if (of == FileStoreRules::Of::Channel) {
        subject.channelUid = channelOf(name);
        return subject;
    }
    if (of != FileStoreRules::Of::Library)
        return subject;
    if (libraryKind == 3) {
        subject.libraries.append({ 3, kTemporaryLibraryId });
        return subject;
    }
    const FileReferences::Names names = FileReferences(m_store).of(name, libraryKind);
    subject.libraries = names.libraries;
    subject.isInHistory = names.isInHistory;
    subject.uploaderId = FileUploads(m_store).uploaderOf(server, name);
    if (!names.isNamed() && subject.uploaderId == FileStoreRules::kNoUploader) {
        const QString path = RemotePath::resolve(StoredFile::rootOf(
            // The stores lie in the platform's data folder, beside its database.
            QFileInfo(m_store.database().databaseName()).absolutePath(), server), name);
        subject.isStored = !path.isEmpty() && QFileInfo(path).isFile();
    }
    return subject;
}

// A channel's picture names its channel as the folder below the top one
// ("snap/<uid>/...", "compare/<uid>/...", "plate/<uid>/...",
// "thermal/<uid>/..."); the others are found by the snapshot they belong
// to: an attribute snapshot by its id ("attr/<id>/..."), a face, scene or
// plate snapshot by its picture's name.
QString FileAccess::channelOf(const QString &name) const
{
    const QStringList segments = name.split(QLatin1Char('/'));
    if (segments.size() >= 3) {
        QSqlQuery channel = m_store.query(QStringLiteral("SELECT uid FROM channels WHERE uid = ?"));
        const QString uid = firstText(channel, { segments.at(1) });
        if (!uid.isEmpty())
            return uid;
        if (segments.first().compare(QLatin1String("attr"), Qt::CaseInsensitive) == 0) {
            QSqlQuery attr = m_store.query(QStringLiteral("SELECT channel_uid FROM snapshots_attributes WHERE id = ?"));
            return firstText(attr, { segments.at(1).toLongLong() });
        }
    }
    QSqlQuery stored = m_store.query(QStringLiteral(
        "SELECT channel_uid FROM snapshots_stored WHERE image_url = ? OR face_url = ? OR image_url IN "
        "(SELECT image_url FROM snapshots_scene_faces WHERE face_url = ?) LIMIT 1"));
    QString uid = firstText(stored, { name, name, name });
    if (!uid.isEmpty())
        return uid;
    QSqlQuery plate = m_store.query(
        QStringLiteral("SELECT channel_uid FROM snapshots_plates WHERE big_url = ? OR plate_url = ? LIMIT 1"));
    return firstText(plate, { name, name });
}

} // namespace demo
