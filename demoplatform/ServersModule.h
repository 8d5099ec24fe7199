#pragma once

#include "PlatformModule.h"

#include <QDateTime>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <QVector>

class OstrelPaging;

namespace demo {

// The platform's own servers: parameters that round-trip, the load of this
// process, the devices online and the users logged in, media relays,
// analysis-server snapshot figures, server deletion and the database backup
// and restore. The domain and server lists themselves are the store's
// documents, which the router answers.
//
// Backup and restore run one at a time (-6206 while one runs), stepped by a
// timer on the engine thread; progress goes to the session that asked.
// Backups are zip archives (see BackupArchive) in the file store's
// "OstrelDatabase" folder; a restore names one as the store does and is
// checked before anything changes.
class ServersModule : public PlatformModule
{
public:
    static constexpr int kProgressStepMs = 40;

    explicit ServersModule(PlatformEngine &engine);
    ~ServersModule() override;

    QString name() const override { return QStringLiteral("servers"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

private:
    enum class Job { None, Backup, Restore };

    int getParameters(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &);
    int setParameters(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &);
    int getPayload(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &);
    int deleteServers(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &);
    int backup(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int restore(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int relays(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &);
    int onlineDevices(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &);
    int onlineUsers(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &);
    int snapInfo(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &);

    // What ctl server staged for a server's load answers (empty: measured).
    struct StagedLoad {
        QVector<int> cpu; // total, own
        QVector<int> memory; // total, used, own (MB)
        int env = -1;
    };

    bool isKnownServer(int serverId) const;
    QJsonObject serverByUid(const QString &uid) const;
    QJsonObject stageServer(const ControlArgs &args);
    QJsonObject serverById(int serverId) const;
    int startJob(Job job, const QString &path, const RequestContext &context);
    void step();
    bool runJob();
    void pushProgress(int progress);
    QString backupFolder() const;
    int countRows(const QString &sql, const QVariantList &values) const;

    QHash<QString, StagedLoad> m_stagedLoads;
    // When this platform started: its devices came online then.
    QDateTime m_startTime;
    QTimer m_timer;
    Job m_job = Job::None;
    int m_nProgress = 0;
    // The session that started the job, which alone hears its progress.
    qint64 m_requesterSerial = 0;
    QString m_backupPath; // the archive to write, or the database to restore from
    int m_backupKind = 0;
    std::unique_ptr<QTemporaryDir> m_restoreFolder;
    // Set by control: the next job of that kind fails half-way.
    bool m_isBackupToFail = false;
    bool m_isRestoreToFail = false;
};

} // namespace demo
