#pragma once

#include "DemoPlatform.h"
#include "WaitLimit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

class KPTClientFileTranser;

// The demo platform engine on ephemeral loopback ports in the test process,
// and the client object logged in to it.
class PlatformHarness
{
public:
    static constexpr const char *kAdmin = "admin";
    static constexpr const char *kAdminPassword = "admin123";

    // Whether the platform adds the face cameras' snapshots of the last day
    // at start. Off by default: tests count the stored snapshots, which
    // would then depend on the time of day.
    enum class RecentFaces { Off, On };

    // seedFile empty: the built-in fixture.
    explicit PlatformHarness(const QString &seedFile = QString(), RecentFaces recentFaces = RecentFaces::Off);
    ~PlatformHarness();

    bool isRunning() const { return m_platform.isRunning(); }
    int port() const { return m_platform.port(); }
    demo::DemoPlatform &platform() { return m_platform; }
    // The platform's data folder: database, journal, file store.
    QString dataDir() const { return m_dir.filePath(QStringLiteral("platform")); }
    // The endpoint file of the local upgrade account, private to this
    // harness (several platforms of one test never share it).
    QString upgradeEndpoint() const { return m_dir.filePath(QStringLiteral("yxa-upgrade.json")); }

    // A ctl command; true when the platform accepted it.
    bool control(const QStringList &words);
    // KptClient::login as the fixture's administrator (or another user).
    bool login(const QString &user = kAdmin, const QString &password = kAdminPassword);

    QJsonArray journalOf(const QString &className) const;
    // Every row the platform stores, table by table, each row as one text
    // and the rows sorted: two reads compare equal when no row was added,
    // removed or changed between them. Tables named in skipped are left
    // out (the operation log, which every save adds to).
    QMap<QString, QStringList> storedRows(const QStringList &skipped = {}) const;
    // The first table whose rows differ between two reads of storedRows,
    // with the rows only one of them holds; empty when none does.
    static QString firstRowChange(
        const QMap<QString, QStringList> &before, const QMap<QString, QStringList> &after);
    // The table of the operation log, which every save of an editor adds to.
    static constexpr const char *kOperationLogTable = "userlog_entries";

    // Over an SDK session of its own (a KPT_Login beside the client's, the
    // administrator's to change roles): a channel's id by uid, 0 when the
    // session's user does not hold it; and a role stored with these menus
    // and, per channel id, channel privileges. roleId 0 adds a new role and
    // a user userName of it; returns the role's id, 0 on failure.
    static int channelIdOf(int session, const QString &uid);
    static int storeRole(int adminSession, int roleId, const QString &name, const QVector<int> &menus,
        const QMap<int, QVector<int>> &channels = {}, const QString &userName = {}, const QString &password = {});

    // A blocking request over the client's platform login (the type lists),
    // answered after everything the client sent before it on that login: once
    // it returns, the platform has taken, and journaled, every earlier
    // request. The marker behind a check that nothing more was sent. True
    // when it was answered.
    static bool roundTrip();
    // Waits until a file-transfer service (the client's own by default)
    // holds no task, running or waiting, and every event its workers posted
    // has reached its receiver: nothing of the transfers before comes later.
    static bool settleTransfers(KPTClientFileTranser *service = nullptr, int timeoutMs = 20000);
    // Waits until the client has handled every notification the platform
    // pushed before now: the round trip's answer comes after them, and the
    // client's queue then drains on its timer.
    static bool settleNotifications(int timeoutMs = 20000);
    // Waits until the client's asynchronous requests have all been answered
    // and their answers handled, the user-operation records included: the
    // platform has journaled every one of them.
    static bool settleRequests(int timeoutMs = 20000);

    // Processes events until pred holds or timeoutMs passed. The limit is
    // generous: under a full parallel sanitizer run the platform's threads
    // may take seconds to get the processor. A test run waits at least the
    // floor of WaitLimit.h.
    template <typename Pred> static bool waitFor(Pred pred, int timeoutMs = 60000)
    {
        timeoutMs = corvanetest::waitLimitMs(timeoutMs);
        QElapsedTimer timer;
        timer.start();
        while (!pred()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    demo::DemoPlatform m_platform;
};
