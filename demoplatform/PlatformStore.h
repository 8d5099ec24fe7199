#pragma once

#include "CachedStatement.h"
#include "PlatformRecords.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>

namespace demo {

// The platform's state in one SQLite file. Every statement binds its
// values; nothing from a request or a control command is ever pasted into
// SQL text. The store belongs to the thread that opened it (a QtSql
// connection may not cross threads).
class PlatformStore
{
public:
    static constexpr int kSchemaVersion = 1;
    // How long a statement waits for another connection's write lock.
    static constexpr int kBusyTimeoutMs = 2000;
    // Camera kinds: the device stands for its channel and shares its online
    // state with it (a thermal camera may have a second, thermal channel).
    static bool isSingleChannelKind(int typeId);

    // connectionName must be unique in the process.
    explicit PlatformStore(const QString &connectionName);
    ~PlatformStore();
    PlatformStore(const PlatformStore &) = delete;
    PlatformStore &operator=(const PlatformStore &) = delete;

    // Opens (creating when missing) the database at dbPath and seeds an
    // empty one from fixtureJson. An existing database of another schema
    // version is refused.
    bool open(const QString &dbPath, const QByteArray &fixtureJson, QString *errorText);
    void close();

    int schemaVersion() const;
    // Replaces every clear "password" of a server entry by its hash ("hash",
    // "salt", "iterations"); runs at each open, so a database seeded before
    // keeps no clear server password either.
    bool hashServerPasswords(QString *errorText);

    // For the platform's modules, which keep tables of their own. Prepared
    // statements are cached by text; the query returned is the caller's
    // handle on one (CachedStatement), reset when its last copy goes, so
    // hold it no longer than the work that reads it. A text already held
    // by a live handle (a nested use) gets a statement of its own.
    QSqlDatabase database() const;
    QSqlQuery query(const QString &sql) const;
    // How many statements of query() the database refused, and its reason
    // for the latest: a command compares the count before and after to say
    // why it failed.
    quint64 refusalCount() const { return m_refusals->count; }
    QString lastRefusal() const { return m_refusals->last; }
    // A value of the meta table ("" when missing).
    QString meta(const QString &key) const;
    bool setMeta(const QString &key, const QString &value);

    // 0 and the user id, or -7001 (unknown user), -7002 (wrong password),
    // -7006 (locked).
    int authenticate(const QString &userName, const QByteArray &password, int *userId) const;
    // The logins of the media and analysis servers ("mediaServers" and
    // "analysisServers" entries): 0 when user and password are one entry's
    // (of the analysis server with that uid; any media server for "media"),
    // -7002 for a known user with another password, else -7001. Their
    // passwords are kept as hashes only (see hashServerPasswords).
    int authenticateServer(const QString &server, const QString &user, const QByteArray &password) const;
    bool user(int userId, UserRow &out) const;
    int userIdByName(const QString &userName) const;
    // The user's effective menus: his own grants when he has any, each
    // within his role's; else his role's; none while he is locked.
    bool userHasMenu(int userId, int menuId) const;
    // Whether the user holds grants of his own (menus, channels) rather
    // than his role's.
    bool hasOwnGrants(int userId) const;

    QVector<OrgaRow> orgas() const;
    int orgaIdByCode(const QString &code) const;

    // Page pageNum (from 1) of the devices on which the user holds a channel
    // privilege, ascending by device id.
    DevicePage userDevicePage(int userId, int pageNum, int pageSize) const;
    DevicePage roleDevicePage(int roleId, int pageNum, int pageSize) const;
    // The devices and privileges of a user's own channel grants.
    DevicePage ownDevicePage(int userId, int pageNum, int pageSize) const;
    // One device as the user's pages list it: with the channels he holds a
    // privilege on; no device when he holds none (or is locked).
    DevicePage userDevice(int userId, int deviceId) const;
    // The channels of the page's devices that holdings (channel id,
    // privilege id, in order; its first value bound) lists, with their
    // privileges.
    void fillPageChannels(DevicePage &page, QSqlQuery &holdings) const;
    // Modules that change roles' devices or restore the database call this:
    // the per-role device counts are cached.
    void forgetRoleCounts();
    bool deviceByUid(const QString &uid, DeviceRow &out) const;
    bool channelByUid(const QString &uid, ChannelRow &out) const;

    // Lists read whole (type lists, servers, analysis servers, media
    // servers, the simulated LAN, platform settings).
    QJsonValue document(const QString &name) const;
    bool setDocument(const QString &name, const QJsonValue &value);
    QJsonObject settings() const { return document(QStringLiteral("platform")).toObject(); }

    // Sets the online state of the device or channel with that uid; a
    // single-channel device and its one channel share the state. Returns
    // what changed: empty for an unknown uid, and when the database refused
    // the change (isRefused, when given, then true).
    QVector<OnlineChange> setOnline(const QString &uid, int state, bool *isRefused = nullptr);

    // Adds channels (typeId and name) to a known device; returns the rows.
    QVector<ChannelRow> addChannels(int deviceId, const QVector<ChannelRow> &channels);

    // Adds one device (its id is written back) with channelCount channels
    // "<uid>_001", ... in one transaction, and gives role 1 every channel
    // privilege on them and the adder's role (the adder given by his user
    // id) the channel privileges its menus carry; an adder with grants of
    // his own gets those his own menus carry. alsoStore, when given, stores
    // what else goes with the device in the same transaction. Returns the
    // channels; empty on failure, when nothing is stored.
    QVector<ChannelRow> addDevice(DeviceRow &device, int channelCount, QString *errorText, int adderId = 0,
        const std::function<bool(const DeviceRow &)> &alsoStore = {});
    // True when a device has that uid, or that address and port.
    bool deviceUidExists(const QString &uid) const;
    bool deviceAddressExists(const QString &ip, int port) const;

    // Adds count devices with channelsPerDevice channels each under the
    // organization orgCode in one transaction, and gives the role of
    // userName every channel privilege on them. Returns the number added.
    int addDevices(int count, int channelsPerDevice, const QString &orgCode, const QString &userName,
        QString *errorText);

private:
    bool createSchema(QString *errorText);
    // The tables of users' own grants, made on every open so that a data
    // folder of an earlier version gains them.
    bool ensureUserGrantTables(QString *errorText);
    bool seed(const QByteArray &fixtureJson, QString *errorText);
    bool seedPrivileges(const QJsonObject &fixture, QString *errorText);
    bool seedUsers(const QJsonObject &fixture, QString *errorText);
    bool seedDevices(const QJsonObject &fixture, QString *errorText);
    bool grantRole(int roleId, const QJsonValue &grant, QString *errorText);
    bool grantDevices(int roleId, QString *errorText);
    int insertChannel(const ChannelRow &row);
    bool exec(QSqlQuery &query, QString *errorText) const;

    QString m_connectionName;
    mutable QHash<QString, std::shared_ptr<CachedStatement::Entry>> m_statements;
    std::shared_ptr<CachedStatement::Refusals> m_refusals = std::make_shared<CachedStatement::Refusals>();
    // Role id -> (devices, devices online); cleared by every change.
    mutable QHash<int, QPair<int, int>> m_roleCounts;
};

} // namespace demo
