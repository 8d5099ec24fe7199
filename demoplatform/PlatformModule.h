#pragma once

#include "ControlCommands.h"
#include "RequestRouter.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVector>

class OstrelMessage;

namespace demo {

class PlatformEngine;
class PlatformSession;
class PlatformStore;

// One area of the platform (users, devices, alarms, ...): its tables, its
// seed, its request handlers and its control commands. Modules keep their
// state in the platform's database, in tables of their own, created on
// first start; they seed those tables once, from the fixture, when the
// tables are new. Engine thread only.
class PlatformModule
{
public:
    explicit PlatformModule(PlatformEngine &engine);
    virtual ~PlatformModule();
    PlatformModule(const PlatformModule &) = delete;
    PlatformModule &operator=(const PlatformModule &) = delete;

    // A stable name: the database remembers which modules have seeded.
    virtual QString name() const = 0;
    // Creates the module's tables ("CREATE TABLE IF NOT EXISTS"); runs at
    // every start, inside a transaction.
    virtual bool createTables(QString *errorText);
    // Fills new tables from the fixture; runs once per database.
    virtual bool seed(const QJsonObject &fixture, QString *errorText);
    // Brings the module's rows up to the platform's clock (what a running
    // platform would have kept since the last start); runs at every start
    // after the tables and the seed, in the same transaction.
    virtual bool catchUp(QString *errorText);
    virtual QVector<HandlerEntry> handlers() = 0;
    virtual QVector<ControlEntry> controls();
    // A change of roles or users took rights away from the user: the
    // module ends what he still runs that he no longer holds (a PTZ motion)
    // and names each for the journal.
    virtual QStringList endWithdrawn(int userId);

protected:
    PlatformEngine &engine() const { return m_engine; }
    PlatformStore &store() const;
    // The module's seed: the fixture's member named after the module when
    // it has one, else the module's own resource :/platform/<name>.json
    // (an empty object when neither exists).
    QJsonObject moduleFixture(const QJsonObject &fixture) const;
    // Runs statements (each bound, never pasted) in order; false and the
    // error at the first failure.
    bool execAll(const QStringList &statements, QString *errorText) const;
    // Sends a notification built from its JSON fields to the given sessions
    // (the JSON form of its class, as `ctl notify` takes it).
    bool push(
        const QList<PlatformSession *> &targets, const QString &className, const QJsonObject &fields) const;
    void push(const QList<PlatformSession *> &targets, const OstrelMessage &message) const;
    // Every logged-in session except the sender's own (told apart by its
    // serial: every program's login has the same handle).
    QList<PlatformSession *> otherSessions(const RequestContext &context) const;
    QList<PlatformSession *> sessionsOfUsers(const QSet<int> &userIds) const;

private:
    PlatformEngine &m_engine;
};

} // namespace demo
