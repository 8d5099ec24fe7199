#pragma once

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
// Downloads are sent in chunks of at most 1 MiB, paced by the socket and by
// staged slowness; uploads are acknowledged chunk by chunk and only appear
// under their name once complete.
class FileService : public QObject
{
    Q_OBJECT
public:
    using RootFor = std::function<QString(const QString &server)>;
    using Journal
        = std::function<void(PlatformSession *, const QString &function, const QJsonObject &fields)>;

    FileService(RootFor rootFor, Journal journal, QObject *parent);
    ~FileService() override;

    void onEnvelope(PlatformSession *session, const zizari::WireEnvelope &envelope);
    void onSessionClosed(PlatformSession *session);

    // "transfer (--slow B | --fail-open CODE | --fail-at PERCENT | --stall |
    // --finish-with 5 | --clear) [--path GLOB] [--times T]"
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
    Journal m_journal;
    std::vector<std::unique_ptr<Rule>> m_rules;
    std::map<Key, std::unique_ptr<Transfer>> m_transfers;
    QTimer m_pump;
};

} // namespace demo
