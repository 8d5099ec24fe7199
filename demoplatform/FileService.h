#pragma once

#include "FileStoreRules.h"
#include "WireEnvelope.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace demo {

class ControlArgs;
class PlatformSession;

// The platform's side of file transfers, on the engine thread. Files live
// under a root per server (see RemotePath for what a remote name may be).
// An open is refused with -6047 when the session's user may not read (a
// download) or change (an upload, new or replacing) files of that folder
// (see FileStoreRules), and an upload declaring more than the size limit
// with -7007, before any byte is stored. Downloads are sent in chunks of at
// most 1 MiB, paced by the socket and by staged slowness; uploads are
// acknowledged chunk by chunk and only appear under their name once complete
// with the declared size; a failed or abandoned one leaves nothing behind.
class FileService : public QObject
{
    Q_OBJECT
public:
    using RootFor = std::function<QString(const QString &server)>;
    // 0, or the code that refuses the session this access to the remote name.
    using MayUse = std::function<int(PlatformSession *, const QString &remoteName, FileStoreRules::Access)>;
    using Journal
        = std::function<void(PlatformSession *, const QString &function, const QJsonObject &fields)>;
    static constexpr int kTooLargeCode = -7007;

    FileService(RootFor rootFor, MayUse mayUse, qint64 maxUploadBytes, Journal journal, QObject *parent);
    ~FileService() override;

    void onEnvelope(PlatformSession *session, const zizari::WireEnvelope &envelope);
    void onSessionClosed(PlatformSession *session);

    // Called for a download whose file is missing, before the open fails:
    // a store that draws its pictures on demand puts the file there.
    using MissingFile = std::function<void(const QString &server, const QString &remoteName, const QString &path)>;
    void setMissingFileMaker(MissingFile maker) { m_missingFile = std::move(maker); }
    // Called when an upload is accepted, before its first byte: the store
    // rules keep who uploads what (a later open of the same name by someone
    // else is refused). False when that could not be kept: the open is
    // refused with -5004.
    using UploadAccepted = std::function<bool(PlatformSession *, const QString &remoteName)>;
    void setUploadRecorder(UploadAccepted recorder) { m_uploadAccepted = std::move(recorder); }
    // Called when an upload has reached its name (path: the file stored).
    using Stored = std::function<void(PlatformSession *, const QString &remoteName, const QString &path)>;
    void setStoredHook(Stored hook) { m_stored = std::move(hook); }
    // The file of a remote name in a server's store; empty when the name
    // is refused.
    QString pathOf(const QString &server, const QString &remoteName) const;

    // "transfer (--slow B | --fail-open CODE | --fail-at PERCENT | --stall |
    // --finish-with 5 | --end-late MS | --clear) [--path GLOB] [--times T]"
    bool control(const ControlArgs &args, QString *errorText);

private:
    struct Rule;
    struct Transfer;
    using Key = std::pair<PlatformSession *, qint64>;

    void open(PlatformSession *session, qint64 id, const QCborMap &msg);
    void onUploadData(Transfer &t, const QByteArray &bytes);
    void onUploadEnd(Transfer &t);
    void pump();
    void finish(const Key &key, const char *op, int state);
    void applyRules(Transfer &t, int *failOpenCode);
    void reply(Transfer &t, const char *op, int code = 0, int state = 0);

    RootFor m_rootFor;
    MayUse m_mayUse;
    const qint64 m_maxUploadBytes;
    Journal m_journal;
    MissingFile m_missingFile;
    UploadAccepted m_uploadAccepted;
    Stored m_stored;
    std::vector<std::unique_ptr<Rule>> m_rules;
    std::map<Key, std::unique_ptr<Transfer>> m_transfers;
    QTimer m_pump;
};

} // namespace demo
