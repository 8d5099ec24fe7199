#pragma once

#include <functional>

#include "AnswerRules.h"
#include "PendingUploads.h"
#include "PlatformJournal.h"
#include "PlatformOptions.h"
#include "PlatformStore.h"
#include "RequestRouter.h"
#include "RightsSnapshot.h"
#include "SessionGrants.h"
#include "UpgradeEndpoint.h"
#include "WireEnvelope.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <memory>
#include <vector>

class QLocalServer;
class QLockFile;
class QTcpServer;

namespace demo {

class ControlCommands;
class FileService;
class LanSearchService;
class MediaStreams;
class PlatformModule;
class PlatformSession;

// The demo platform: listeners, sessions, login, request dispatch, the
// journal and the control commands. Lives on its own thread (see
// DemoPlatform); every member is used on that thread only.
class PlatformEngine : public QObject
{
    Q_OBJECT
public:
    // The lock a running platform holds in its data folder (see start).
    static constexpr char kDataLockName[] = "platform.lock";

    explicit PlatformEngine(QObject *parent = nullptr);
    ~PlatformEngine() override;

    // Refused, before anything in it is read or written, while another
    // platform (this process's or another's) serves options.dataDir; the
    // error then names the folder and the process that holds it.
    bool start(const PlatformOptions &options, QString *errorText);
    // Opens the data folder and seeds what it lacks, listening nowhere: the
    // folder a SeedTemplate copies. stop() (or the destructor) closes it.
    bool seed(const PlatformOptions &options, QString *errorText);
    // Tells every session that the platform closes (type 4) and stops.
    void stop();

    const PlatformTopology &topology() const { return m_topology; }
    const PlatformOptions &options() const { return m_options; }
    // Whether this start adds the records of the time since the newest
    // stored one (comparison records, plate and attribute snapshots): true
    // but on a first start from a seeded copy (SeedTemplate), whose records
    // then end where the seed's did.
    bool catchesUp() const { return m_catchesUp; }
    // The platform's own file store (uploads under it by remote name).
    QString filesDir() const;
    // Runs one control command; the reply carries "ok" and, on failure,
    // "error".
    QJsonObject control(const QStringList &words);

    // Used by the control commands.
    PlatformStore &store() { return *m_store; }
    RequestRouter &router() { return *m_router; }
    AnswerRules &answerRules() { return m_answerRules; }
    FileService &files() { return *m_files; }
    // Stores that draw pictures when first downloaded (modules add theirs
    // while they start): each is asked in turn for a missing file.
    using FileMaker = std::function<bool(const QString &server, const QString &remoteName, const QString &path)>;
    void addFileMaker(FileMaker maker) { m_fileMakers.append(std::move(maker)); }
    // Removes pictures the request's user uploaded to the session's store
    // that no record names (see PendingUploads).
    PendingUploads::Removed removeUploads(const RequestContext &context, const std::vector<std::string> &remoteNames);
    LanSearchService &lanSearch() { return *m_lanSearch; }
    MediaStreams &streams() { return *m_streams; }
    QList<PlatformSession *> sessions() const;
    // Sessions picked by --session H, --user U or --all (every logged-in
    // platform session when none is given).
    QList<PlatformSession *> pickSessions(const QString &session, const QString &user, bool isAll) const;
    void pushNotify(const QList<PlatformSession *> &targets, const QCborValue &item);
    // The platform's clock: local time shifted by what `ctl clock` set.
    // Records the platform stamps (user logs, alarm acceptance) take it.
    QDateTime now() const;
    void setClockOffset(qint64 seconds) { m_clockOffset = seconds; }
    qint64 clockOffset() const { return m_clockOffset; }
    // A journal line of the request's session beside the request's own.
    void journalBeside(const RequestContext &context, const QString &what, const QJsonObject &fields);
    // Takes at once what a change of roles or users took away from each
    // user of before (snapshots taken just before the change): his streams
    // (live, record, download) and talk that he no longer holds end with
    // the stream event -6047 and their grants go; the modules end what else
    // he steers there (PTZ); his platform sessions are told with
    // OstrelPrivilegeRevokedNotifyMessage. A user the change locked or
    // deleted loses everything that way and is logged out instead: his
    // platform sessions get OstrelUserLogoutNotifyMessage (-6201) and are
    // closed, and so are the media and analysis-server sessions he logged
    // in to with his grants. A journal line
    // "RightsRevoked" beside the change's request says what was taken and
    // ended, and how many sessions were told or closed.
    void withdrawLostRights(const RequestContext &context, const QVector<RightsSnapshot> &before);
    // A journal line of something that reached a demo device rather than
    // the platform (class "DeviceWebRequest": a device's web login page).
    void journalDevice(const QString &what, const QJsonObject &fields);

private:
    bool listen(QTcpServer *server, int port, const QString &role, QString *errorText);
    void accept(QTcpServer *server, const QString &role);
    void onEnvelope(PlatformSession *session, const zizari::WireEnvelope &envelope);
    void onClosed(PlatformSession *session);
    void onHello(PlatformSession *session, const zizari::WireEnvelope &envelope);
    void onLogin(PlatformSession *session, const zizari::WireEnvelope &envelope);
    int checkServerLogin(PlatformSession *session, const QString &user, const QByteArray &password) const;
    int checkUpgradeLogin(PlatformSession *session, const QByteArray &token) const;
    // The user whose rights the session's file transfers take: on an
    // analysis server the one whose grant opened it; -1 for a server's own
    // login, which does anything in its store.
    int fileUserOf(PlatformSession *session) const;
    void publishUpgradeEndpoint();
    void onRequest(PlatformSession *session, const zizari::WireEnvelope &envelope);
    void onSearch(PlatformSession *session, const zizari::WireEnvelope &envelope);
    void journal(
        PlatformSession *session, const QString &className, const QString &cmd, const QJsonValue &fields);
    void journalRefusal(PlatformSession *session, const RoutedRequest &request, QJsonObject refusal);
    void startControlSocket(const QString &path);
    // Ends what the user runs without the right to it any more (streams,
    // talk, PTZ) and the grants he no longer holds; names what ended.
    QJsonArray endWithdrawnUse(int userId);
    // Tells the platform sessions of a user who may no longer be logged in
    // why (-6201) and closes them, then (queued behind what they still
    // send) the sessions logged in with his grants; returns how many.
    int logOut(const QList<PlatformSession *> &platformSessions, const QList<PlatformSession *> &granted);
    // Creates the area modules' tables, seeds the new ones once, and adds
    // their handlers and control commands.
    // The data folder (from a seeded copy when options name a seed cache),
    // the store, the journal and the modules, seeded where they were not.
    bool openData(const PlatformOptions &options, QString *errorText);
    // Takes the data folder's lock (kDataLockName) for as long as the
    // engine runs.
    bool lockDataFolder(const QString &dataDir, QString *errorText);
    bool startModules(const QJsonObject &fixture, QString *errorText);

    PlatformOptions m_options;
    PlatformTopology m_topology;
    std::unique_ptr<QLockFile> m_dataLock;
    std::unique_ptr<PlatformStore> m_store;
    std::unique_ptr<RequestRouter> m_router;
    std::unique_ptr<ControlCommands> m_control;
    std::vector<std::unique_ptr<PlatformModule>> m_modules;
    PlatformJournal m_journal;
    AnswerRules m_answerRules;
    SessionGrants m_grants;
    UpgradeEndpoint m_upgradeEndpoint;
    FileService *m_files = nullptr;
    std::unique_ptr<PendingUploads> m_pendingUploads;
    QList<FileMaker> m_fileMakers;
    LanSearchService *m_lanSearch = nullptr;
    MediaStreams *m_streams = nullptr;
    QLocalServer *m_controlSocket = nullptr;
    QSet<PlatformSession *> m_sessions;
    bool m_isStopped = false;
    bool m_catchesUp = true;
    qint64 m_clockOffset = 0;
};

} // namespace demo
