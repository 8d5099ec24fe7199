/*
 * Runs a demo platform in a temporary folder and gives tests the means to steer it, inspect it and
 * wait for it. Commands go to the engine directly, while stored rows and journal lines are read
 * from the files in its data folder. Roles and channels go through SDK requests on a session the
 * caller supplies. The settle functions first wait for the client's own counters to run empty and
 * then let the calls already queued on this thread run, so a test should settle before it reads
 * the journal or compares rows.
 */
#include "PlatformHarness.h"

#include "AsyncAnswerRelay.h"
#include "CuKPTClientLogManager.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "PlatformJournal.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

PlatformHarness::PlatformHarness(const QString &seedFile, RecentFaces recentFaces)
{
    demo::PlatformOptions options;
    options.dataDir = dataDir();
    options.seedFile = seedFile;
    options.upgradeEndpoint = upgradeEndpoint();
    options.addsRecentFaces = recentFaces == RecentFaces::On;
    // A failed start leaves a warning and an object that is not running; isRunning tells the two
    // apart.
    QString why;
    if (!m_platform.start(options, &why))
        qWarning().noquote() << "platform did not start:" << why;
}

PlatformHarness::~PlatformHarness()
{
    // The client logs out while the platform can still answer. The data folder goes last, since
    // m_dir is declared before m_platform and so is destroyed after it.
    KptClient::getInstance()->logout();
    m_platform.stop();
}

bool PlatformHarness::control(const QStringList &words)
{
    const QJsonObject reply = m_platform.control(words);
    // A reply without "ok" counts as refused.
    const bool isAccepted = reply.value(QLatin1String("ok")).toBool();
    if (!isAccepted)
        qWarning().noquote() << "ctl" << words
                             << "refused:" << reply.value(QLatin1String("error")).toString();
    return isAccepted;
}

QMap<QString, QStringList> PlatformHarness::storedRows(const QStringList &skipped) const
{
    QMap<QString, QStringList> rows;
    // The address in the name keeps the connections of several harnesses apart.
    const QString connection = QStringLiteral("harness-rows-%1").arg(quintptr(this));
    {
        // The database and its queries must be gone before removeDatabase is called, which is what
        // the enclosing block is for.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataDir() + QStringLiteral("/platform.db"));
        // The platform has the same file in use, so this connection must not write to it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            for (const QString &table : db.tables()) {
                if (skipped.contains(table))
                    continue;
                QSqlQuery q(db);
                q.setForwardOnly(true);
                // Makes an entry for the table even when it holds no rows.
                QStringList &ofTable = rows[table];
                if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table))) {
                    // The failure becomes a row of its own, so an unreadable table does not look
                    // like an empty one.
                    ofTable.append(QStringLiteral("unreadable: ") + q.lastQuery());
                    continue;
                }
                const int columns = q.record().count();
                while (q.next()) {
                    QString row;
                    for (int i = 0; i < columns; ++i) {
                        if (i > 0)
                            row += QLatin1Char('|');
                        // A NULL gives an empty text here, the same as an empty string.
                        row += q.value(i).toString();
                    }
                    ofTable.append(row);
                }
                // A SELECT without ORDER BY promises no order, so two reads could differ without a
                // change.
                ofTable.sort();
            }
        } else {
            qWarning().noquote() << "storedRows: the platform's database does not open";
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

QString PlatformHarness::firstRowChange(
    const QMap<QString, QStringList> &before, const QMap<QString, QStringList> &after)
{
    // Takes the tables of both reads; one that is missing from a read compares as having no rows.
    QStringList tables = before.keys() + after.keys();
    tables.removeDuplicates();
    for (const QString &table : qAsConst(tables)) {
        const QStringList was = before.value(table);
        const QStringList is = after.value(table);
        if (was == is)
            continue;
        // Rows are looked up by text, not counted. If only the number of equal rows changed, both
        // lists stay empty, yet the table is still reported.
        QStringList gone, added;
        for (const QString &row : was) {
            if (!is.contains(row))
                gone << row;
        }
        for (const QString &row : is) {
            if (!was.contains(row))
                added << row;
        }
        // One long row changed (a stored document): show where it differs.
        if (gone.size() == 1 && added.size() == 1) {
            int at = 0;
            while (at < gone[0].size() && at < added[0].size() && gone[0][at] == added[0][at])
                ++at;
            // Keeps up to 40 characters before the difference: one at position 100 gives
            // characters 60 to 219, one at position 10 starts at 0.
            at = qMax(0, at - 40);
            gone[0] = gone[0].mid(at, 160);
            added[0] = added[0].mid(at, 160);
        }
        return table + QStringLiteral(": gone [") + gone.mid(0, 8).join(QStringLiteral("; "))
            + QStringLiteral("] added [") + added.mid(0, 8).join(QStringLiteral("; ")) + QLatin1Char(']');
    }
    return QString();
}

int PlatformHarness::channelIdOf(int session, const QString &uid)
{
    OstrelGetUserChannelRequestMessage request;
    request.page_num = 1;
    request.page_size = 1000;
    OstrelGetUserChannelResponseMessage page;
    // A failed request gives 0, the same answer as for a uid that is not on the page.
    if (KPT_SendReqAndRecvResp(session, request, page) != 0)
        return 0;
    for (const auto &device : page.device_channel_privilege.channels) {
        for (const OstrelChannel &channel : device.second) {
            if (QString::fromStdString(channel.get_channel_uid()) == uid)
                return channel.get_id();
        }
    }
    return 0;
}

int PlatformHarness::storeRole(int adminSession, int roleId, const QString &name, const QVector<int> &menus,
    const QMap<int, QVector<int>> &channels, const QString &userName, const QString &password)
{
    OstrelRole role;
    role.set_id(roleId);
    role.set_role_name(name.toStdString());
    role.set_group_id(1);
    // Fills what adding and changing a role have in common; both requests are taken as their
    // shared base class.
    const auto fill = [&](OstrelRoleRequestMessage &request) {
        request.setRole(role);
        for (int menu : menus)
            request.addMenuPrivilegeID(menu);
        for (auto it = channels.begin(); it != channels.end(); ++it)
            request.addChannelPrivilegeID(it.key(), std::vector<int32_t>(it->begin(), it->end()));
    };
    // An existing role is changed and its id returned; the user name and password are not used
    // then.
    if (roleId > 0) {
        OstrelModifyRoleRequestMessage change;
        fill(change);
        OstrelModifyRoleResponseMessage changed;
        return KPT_ModifyRole(adminSession, change, changed) == 0 ? roleId : 0;
    }
    OstrelAddRoleRequestMessage add;
    fill(add);
    OstrelAddRoleResponseMessage added;
    if (KPT_AddRole(adminSession, add, added) != 0)
        return 0;
    OstrelUser user;
    user.set_user_name(userName.toStdString());
    user.set_user_password(password.toStdString());
    // The platform assigns the new role's id, so the role has to be added before its user.
    user.set_role_id(added.id);
    user.set_group_id(1);
    OstrelAddUserRequestMessage addUser;
    addUser.setUser(user);
    addUser.addRoleID(added.id);
    OstrelAddUserResponseMessage addedUser;
    // When adding the user fails the result is 0, though the role added just before stays stored.
    return KPT_AddUser(adminSession, addUser, addedUser) == 0 ? added.id : 0;
}

bool PlatformHarness::roundTrip()
{
    OstrelGetOstrelTypeRequestMessage request;
    OstrelGetOstrelTypeResponseMessage response;
    return KPT_SendReqAndRecvResp(KptClient::getInstance()->getLoginHandle(), request, response) == 0;
}

namespace {

// A call queued now on this thread runs after the calls and events queued
// before it; true once it ran.
bool drainPosted(int timeoutMs)
{
    bool isDrained = false;
    // The application object is the receiver, so the call runs in that object's thread, once
    // waitFor processes its events.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&isDrained] { isDrained = true; }, Qt::QueuedConnection);
    return PlatformHarness::waitFor([&isDrained] { return isDrained; }, timeoutMs);
}

} // namespace

bool PlatformHarness::settleTransfers(KPTClientFileTranser *service, int timeoutMs)
{
    if (!service)
        service = KPTClientFileTranser::getInstance();
    // The service has to be idle first: a worker still running could post another event after the
    // queue was drained.
    if (!waitFor([service] { return service->isIdle(); }, timeoutMs))
        return false;
    // The workers' events are queued calls on this thread.
    return drainPosted(timeoutMs);
}

bool PlatformHarness::settleNotifications(int timeoutMs)
{
    // The order matters: the answer shows that earlier notifications have arrived, the empty queue
    // that the client has taken them up, and the drain that queued receivers have run. The time
    // limit applies to each wait separately.
    if (!roundTrip())
        return false;
    if (!waitFor([] { return KptClient::getInstance()->queuedNotifyCount() == 0; }, timeoutMs))
        return false;
    // Receivers connected across threads get them as queued calls.
    return drainPosted(timeoutMs);
}

bool PlatformHarness::settleRequests(int timeoutMs)
{
    // Both conditions must hold at the same moment, as the log manager and the other asynchronous
    // requests are tracked apart.
    const auto isSettled
        = [] { return CuKPTClientLogManager::getInstance()->isIdle() && AsyncAnswerRelay::answersAwaited() == 0; };
    return waitFor(isSettled, timeoutMs) && drainPosted(timeoutMs);
}

bool PlatformHarness::login(const QString &user, const QString &password)
{
    return KptClient::getInstance()->login(QStringLiteral("127.0.0.1"), port(), user, password);
}

QJsonArray PlatformHarness::journalOf(const QString &className) const
{
    // Reads the journal file anew on each call, so two calls around an action can be compared.
    return demo::PlatformJournal::linesOf(dataDir() + QStringLiteral("/journal.jsonl"), className);
}
