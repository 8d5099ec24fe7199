/*
 * Keeps a list of disks for each device in the store and answers requests to read or change it.
 * Each handler goes through disksOf(), which takes the device from the request context, copies the
 * list of its type on first use, ends formats that are due and loads the rows. The changing
 * handlers then alter the loaded Disk and write it back with save(). No timer runs for a format:
 * its end time waits in m_formatEndsMs until a later request for that disk finds it passed.
 * createTables() must come before seed(), and seed() before the first request.
 */
#include "DiskModule.h"

#include "DeviceTarget.h"
#include "MenuIds.h"
#include "ModuleHelpers.h"
#include "PlatformStore.h"

#include "OstrelMessages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace demo {

namespace {

// Disk states as the recorders report them.
constexpr int kDiskOk = 1;
// Set by uninstall. A disk in this state refuses a format until install makes it OK again.
constexpr int kDiskRemoved = 15;
// Set by a format and turned back to kDiskOk by disksOf().
constexpr int kDiskFormatting = 6;
// In milliseconds. It is the shortest time a format shows, because the state changes only when the
// disk is next loaded.
constexpr qint64 kFormatMs = 3000;

// Disk 2 of device "A1" has the key "A1/2". The number follows the last slash, so a uid that
// contains a slash still gives distinct keys. Every access to m_formatEndsMs must build its key
// here.
QString formatKey(const QString &deviceUid, int diskId)
{
    return deviceUid + QLatin1Char('/') + QString::number(diskId);
}

// The disk a request names (-1: all of them).
int requestedDisk(const OstrelMessage &request)
{
    // A missing or non-numeric disk_id becomes -1 as well. The reading handlers then answer for
    // all disks, while change() refuses it.
    return messageFields(request).value(QLatin1String("disk_id")).toInt(-1);
}

} // namespace

bool DiskModule::createTables(QString *errorText)
{
    // disk_seed is the template by device type, disk_disks the state of each single device. Both
    // are filled without column names, in seed() and disksOf(), so the order of the columns here
    // must match those statements.
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS disk_seed(device_type INTEGER NOT NULL, "
                         "disk_id INTEGER NOT NULL, total_mb INTEGER NOT NULL, free_mb INTEGER NOT "
                         "NULL, PRIMARY KEY(device_type, disk_id))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS disk_disks(device_uid TEXT NOT NULL, "
                           "disk_id INTEGER NOT NULL, status INTEGER NOT NULL, total_mb INTEGER NOT "
                           "NULL, free_mb INTEGER NOT NULL, param TEXT NOT NULL, "
                           "PRIMARY KEY(device_uid, disk_id))") },
        errorText);
}

// The seed's "byType": device type id -> [{"diskId", "totalMb", "freeMb",
// optionally "status"}].
bool DiskModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject byType = moduleFixture(fixture).value(QLatin1String("byType")).toObject();
    // disk_seed has no status column, so first statuses go into a document of their own: type id,
    // then disk id, then status. A type 7 whose disk 2 starts with status 15 gives {"7": {"2":
    // 15}}.
    QJsonObject statuses;
    for (auto type = byType.begin(); type != byType.end(); ++type) {
        QJsonObject ofType;
        for (const QJsonValue &v : type.value().toArray()) {
            const QJsonObject disk = v.toObject();
            // A disk without a status gets no entry, and disksOf() starts it as kDiskOk.
            if (disk.contains(QLatin1String("status")))
                ofType.insert(QString::number(disk.value(QLatin1String("diskId")).toInt()),
                    disk.value(QLatin1String("status")).toInt());
            QSqlQuery q
                = store().query(QStringLiteral("INSERT OR REPLACE INTO disk_seed VALUES(?, ?, ?, ?)"));
            q.addBindValue(type.key().toInt());
            q.addBindValue(disk.value(QLatin1String("diskId")).toInt());
            // Read as a double because toInt() gives 0 for a number beyond the 32-bit range.
            q.addBindValue(qint64(disk.value(QLatin1String("totalMb")).toDouble()));
            q.addBindValue(qint64(disk.value(QLatin1String("freeMb")).toDouble()));
            if (!q.exec()) {
                if (errorText)
                    *errorText = QStringLiteral("disk: cannot seed type %1").arg(type.key());
                return false;
            }
        }
        statuses.insert(type.key(), ofType);
    }
    return store().setDocument(QStringLiteral("diskSeedStatuses"), statuses);
}

// The disks of the device the access check resolved and checked.
int DiskModule::disksOf(const RequestContext &context, int diskId, DeviceTarget &target, QVector<Disk> &out)
{
    // On 0 the target is filled and out holds at least one disk, which change() relies on when it
    // takes the first one. An unknown device, a store failure and an empty result each return a
    // code of their own.
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    const QString uid = target.device.uid;
    // Counts all disks of the device, not the one asked for, so a request for a disk that does not
    // exist does not start a second copy.
    QSqlQuery count = store().query(QStringLiteral("SELECT COUNT(*) FROM disk_disks WHERE device_uid = ?"));
    count.addBindValue(uid);
    if (!count.exec() || !count.next())
        return StoreTransaction::kFailedCode;
    // A device's disks are those of its kind's seed, the first time they
    // are asked for: all of them with their statuses, or none.
    if (count.value(0).toInt() == 0) {
        // Closes the count before the transaction, so that no open read overlaps the writes.
        count.finish();
        const QJsonObject statuses = store()
                                         .document(QStringLiteral("diskSeedStatuses"))
                                         .toObject()
                                         .value(QString::number(target.device.typeId))
                                         .toObject();
        // The row count decides whether a copy is made, so a copy without its statuses would later
        // pass for complete. The transaction keeps the two together.
        const int copied = StoreTransaction::run(store().database(), [&] {
            // Each disk starts as OK and with the same parameters. A type without seed rows copies
            // nothing and still succeeds; the device then ends in the empty result below.
            QSqlQuery copy = store().query(
                QStringLiteral("INSERT INTO disk_disks SELECT ?, disk_id, ?, total_mb, free_mb, "
                               "'{\"record_strategy\": 0}' FROM disk_seed WHERE device_type = ?"));
            if (!execBound(copy, { uid, kDiskOk, target.device.typeId }))
                return false;
            // Sets the statuses that differ from the kDiskOk just copied. JSON keys are strings,
            // so the disk id is turned back into a number.
            for (auto it = statuses.begin(); it != statuses.end(); ++it) {
                QSqlQuery status = store().query(
                    QStringLiteral("UPDATE disk_disks SET status = ? WHERE device_uid = ? AND disk_id = ?"));
                if (!execBound(status, { it.value().toInt(), uid, it.key().toInt() }))
                    return false;
            }
            return true;
        });
        if (copied != 0)
            return copied;
    }
    // The disk id is bound twice: a negative one switches the filter off, so -1 loads all disks
    // and 2 only disk 2.
    QSqlQuery q
        = store().query(QStringLiteral("SELECT disk_id, status, total_mb, free_mb, param FROM disk_disks "
                                       "WHERE device_uid = ? AND (? < 0 OR disk_id = ?) ORDER BY disk_id"));
    q.addBindValue(uid);
    q.addBindValue(diskId);
    q.addBindValue(diskId);
    out.clear();
    if (!q.exec())
        return StoreTransaction::kFailedCode;
    while (q.next())
        out.append({ q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong(), q.value(3).toLongLong(),
            QJsonDocument::fromJson(q.value(4).toString().toUtf8()).object() });
    // A format that has run its time is over: the disk is OK again.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    // A format started at 10000 ms ends at 13000 ms: a read at 12999 still shows status 6, one at
    // 13000 shows 1. A status 6 that has no end time, such as one given by the seed, is left as it
    // is.
    for (Disk &disk : out) {
        const QString key = formatKey(uid, disk.diskId);
        if (disk.status == kDiskFormatting && m_formatEndsMs.contains(key)
            && m_formatEndsMs.value(key) <= nowMs) {
            disk.status = kDiskOk;
            // Saved before the end time is dropped, so that after a failed save the next request
            // tries again.
            if (!save(uid, disk))
                return StoreTransaction::kFailedCode;
            m_formatEndsMs.remove(key);
        }
    }
    // Empty for a device whose type has no list, and also for a disk id the device does not have.
    return out.isEmpty() ? kDeviceRefusedCode : 0;
}

bool DiskModule::save(const QString &deviceUid, const Disk &disk) const
{
    // Only updates, so the row must already have been made by disksOf(). The total size is left
    // out because no operation changes it. End times in m_formatEndsMs are up to the caller.
    QSqlQuery q = store().query(QStringLiteral(
        "UPDATE disk_disks SET status = ?, free_mb = ?, param = ? WHERE device_uid = ? AND disk_id = ?"));
    q.addBindValue(disk.status);
    q.addBindValue(disk.freeMb);
    q.addBindValue(compactJson(disk.param));
    q.addBindValue(deviceUid);
    q.addBindValue(disk.diskId);
    return q.exec();
}

int DiskModule::getParams(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    DeviceTarget target;
    QVector<Disk> disks;
    const int code = disksOf(context, requestedDisk(request), target, disks);
    if (code != 0)
        return code;
    QJsonArray list;
    for (const Disk &disk : disks) {
        QJsonObject param = disk.param;
        // Written over any disk_id inside the stored parameters, so the row's own id is the one
        // reported. A new disk 2 answers with record_strategy 0 and disk_id 2.
        param.insert(QStringLiteral("disk_id"), disk.diskId);
        list.append(param);
    }
    return fillMessage(answer, { { QStringLiteral("disks"), list } }) ? 0 : kDeviceRefusedCode;
}

int DiskModule::getReports(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    DeviceTarget target;
    QVector<Disk> disks;
    const int code = disksOf(context, requestedDisk(request), target, disks);
    if (code != 0)
        return code;
    QJsonArray list;
    // The statuses are current, since disksOf() has already ended the formats that are due. Sizes
    // go out as doubles, which are exact up to 2^53.
    for (const Disk &disk : disks)
        list.append(QJsonObject { { QStringLiteral("disk_id"), disk.diskId },
            { QStringLiteral("reserved"), 0 }, { QStringLiteral("status"), disk.status },
            { QStringLiteral("total_size"), double(disk.totalMb) },
            { QStringLiteral("free_size"), double(disk.freeMb) } });
    return fillMessage(answer, { { QStringLiteral("reports"), list } }) ? 0 : kDeviceRefusedCode;
}

int DiskModule::setParam(const OstrelMessage &request, const RequestContext &context)
{
    // Here the disk id stands inside disk_param and not beside it, so requestedDisk() does not
    // apply.
    const QJsonObject param = messageFields(request).value(QLatin1String("disk_param")).toObject();
    DeviceTarget target;
    QVector<Disk> disks;
    const int code = disksOf(context, param.value(QLatin1String("disk_id")).toInt(-1), target, disks);
    // Without a disk_id all disks are loaded, and the request passes only if the device has
    // exactly one.
    if (code != 0 || disks.size() != 1)
        return code != 0 ? code : kDeviceRefusedCode;
    // Replaces the stored parameters as a whole; a field that is not sent is gone afterwards.
    disks[0].param = param;
    return save(target.device.uid, disks[0]) ? 0 : StoreTransaction::kFailedCode;
}

int DiskModule::change(const OstrelMessage &request, const QString &operation, const RequestContext &context)
{
    const int diskId = requestedDisk(request);
    DeviceTarget target;
    QVector<Disk> disks;
    // A change needs one named disk, so "all" is refused before anything is loaded. The table's
    // key then leaves exactly one row.
    const int code = diskId < 0 ? kDeviceRefusedCode : disksOf(context, diskId, target, disks);
    if (code != 0)
        return code;
    Disk &disk = disks[0];
    if (operation == QLatin1String("format")) {
        if (disk.status == kDiskRemoved)
            return kDeviceRefusedCode; // an uninstalled disk cannot be formatted
        // The space is free from the start of the format, not from its end.
        disk.freeMb = disk.totalMb;
        disk.status = kDiskFormatting;
        if (!save(target.device.uid, disk))
            return StoreTransaction::kFailedCode;
        // Set only once the new state is stored. A second format during the first replaces the end
        // time, so the 3 seconds start again.
        m_formatEndsMs.insert(
            formatKey(target.device.uid, disk.diskId), QDateTime::currentMSecsSinceEpoch() + kFormatMs);
        return 0;
    }
    // Whatever is neither "format" nor "uninstall" makes the disk OK. Install therefore also ends
    // a running format at once.
    disk.status = operation == QLatin1String("uninstall") ? kDiskRemoved : kDiskOk;
    if (!save(target.device.uid, disk))
        return StoreTransaction::kFailedCode;
    // The format is over with the new state, so its end time goes as well; removing a key that is
    // not there does nothing.
    m_formatEndsMs.remove(formatKey(target.device.uid, disk.diskId));
    return 0;
}

QVector<HandlerEntry> DiskModule::handlers()
{
    QVector<HandlerEntry> out {
        { QStringLiteral("OstrelGetDiskParamRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return getParams(r, a, c);
            } },
        { QStringLiteral("OstrelGetDiskReportRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return getReports(r, a, c);
            } },
        { QStringLiteral("OstrelSetDiskParamRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
                return setParam(r, c);
            } },
    };
    // The second words are compared as text in change(), so they must be spelled the same there.
    const QPair<const char *, const char *> changes[] = {
        { "OstrelFormatDiskRequestMessage", "format" },
        { "OstrelInstallDiskRequestMessage", "install" },
        { "OstrelUninstallDiskRequestMessage", "uninstall" },
    };
    for (const auto &c : changes) {
        // Copied into the lambda by value, because the lambda outlives this loop and its
        // variables.
        const QString operation = QLatin1String(c.second);
        out.append({ QLatin1String(c.first), 
            [this, operation](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
                return change(r, operation, c);
            } });
    }
    return out;
}

} // namespace demo
