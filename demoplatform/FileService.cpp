/*
 * Moves files between remote sessions and folders on disk, and can stage faults on those transfers
 * for testing. An open checks the right and the size, journals the request, applies matching rules
 * and then enters a transfer in a map keyed by session and id. Uploads advance as data envelopes
 * arrive, into a part file that is renamed at the end; downloads are pushed by a timer that walks
 * the same map. Both finish in one function that sends the last reply, deletes an unstored part
 * file and erases the entry, so a Transfer reference is dead once it returns.
 */
#include "FileService.h"

#include "ControlArgs.h"
#include "PlatformSession.h"
#include "RemotePath.h"
#include "StoredFile.h"

#include <QCborMap>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

namespace demo {

using zizari::WireEnvelope;

namespace {

constexpr qint64 kChunkBytes = 1024 * 1024;
// Tested before a chunk is added, so a queue at exactly this size still takes one more chunk.
constexpr qint64 kMaxQueuedBytes = 2 * kChunkBytes;
constexpr int kPumpMs = 10;

} // namespace

// A staged behaviour for coming opens. Its settings are copied into the transfer when it opens, so
// clearing the rules leaves running transfers as they are.
struct FileService::Rule {
    enum class Kind { Slow, FailOpen, FailAt, Stall, FinishWith, EndLate };
    Kind kind = Kind::Slow;
    // Read according to kind: bytes per second, an error code, a percentage, a finish state or
    // milliseconds; Stall ignores it.
    qint64 value = 0;
    QRegularExpression path;
    int timesLeft = 1; // 0: until cleared
};

struct FileService::Transfer {
    // Becomes null when the session object is destroyed, which reply and pump test before sending.
    QPointer<PlatformSession> session;
    qint64 id = 0;
    bool isUpload = false;
    QString remotePath;
    QString finalPath;
    QFile file;
    // The size declared by the client for an upload, the size of the file on disk for a download.
    qint64 size = 0;
    qint64 done = 0;
    qint64 bytesPerSecond = 0;
    // Negative means no staged failure; 0 is a real setting that fails at the first chance.
    int failAtPercent = -1;
    bool isStalled = false;
    int finishState = 4;
    qint64 endLateMs = 0; // a download's end this long after its last byte
    QElapsedTimer sinceAllSent;
    bool isStored = false; // an upload that reached its name
    QElapsedTimer sinceOpen;
};

FileService::FileService(
    RootFor rootFor, MayUse mayUse, qint64 maxUploadBytes, Journal journal, QObject *parent)
    : QObject(parent)
    , m_rootFor(std::move(rootFor))
    , m_mayUse(std::move(mayUse))
    , m_maxUploadBytes(maxUploadBytes)
    , m_journal(std::move(journal))
{
    m_pump.setInterval(kPumpMs);
    connect(&m_pump, &QTimer::timeout, this, &FileService::pump);
}

// Part files of unfinished uploads are deleted directly rather than through finish, and no session
// is sent anything.
FileService::~FileService()
{
    for (auto &entry : m_transfers) {
        if (entry.second->isUpload && !entry.second->isStored) {
            entry.second->file.close();
            entry.second->file.remove();
        }
    }
}

void FileService::reply(Transfer &t, const char *op, int code, int state)
{
    if (!t.session)
        return;
    QCborMap msg;
    msg.insert(QStringLiteral("op"), QString::fromLatin1(op));
    // State 0 stands for none and is left out of the message.
    if (state != 0)
        msg.insert(QStringLiteral("state"), state);
    if (qstrcmp(op, "opened") == 0)
        msg.insert(QStringLiteral("size"), t.size);
    t.session->send(WireEnvelope(WireEnvelope::Kind::File, t.id, code, msg));
}

void FileService::onEnvelope(PlatformSession *session, const WireEnvelope &envelope)
{
    const QCborMap msg = envelope.msg.toMap();
    const QString op = msg.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("open")) {
        open(session, envelope.id, msg);
        return;
    }
    // The session is part of the key, so two sessions may use the same id without meeting each
    // other's transfers.
    const Key key(session, envelope.id);
    auto it = m_transfers.find(key);
    if (it == m_transfers.end())
        return;
    Transfer &t = *it->second;
    if (op == QLatin1String("data") && t.isUpload)
        onUploadData(t, msg.value(QStringLiteral("data")).toByteArray());
    else if (op == QLatin1String("end") && t.isUpload)
        onUploadEnd(t);
    else if (op == QLatin1String("close")) {
        QJsonObject fields;
        fields.insert(QStringLiteral("path"), t.remotePath);
        m_journal(session,
            t.isUpload ? QStringLiteral("KPT_uploadFileClose") : QStringLiteral("KPT_downloadFileClose"),
            fields);
        // A null op ends the transfer without a reply; for an upload not yet stored this also
        // deletes the part file.
        finish(key, nullptr, 0);
    }
}

// Every matching rule is applied in the order it was staged, so of two rules of one kind the later
// one wins.
void FileService::applyRules(Transfer &t, int *failOpenCode)
{
    for (auto it = m_rules.begin(); it != m_rules.end();) {
        Rule &rule = **it;
        if (!rule.path.match(t.remotePath).hasMatch()) {
            ++it;
            continue;
        }
        switch (rule.kind) {
        case Rule::Kind::Slow:
            t.bytesPerSecond = rule.value;
            break;
        case Rule::Kind::FailOpen:
            *failOpenCode = int(rule.value);
            break;
        case Rule::Kind::FailAt:
            t.failAtPercent = int(rule.value);
            break;
        case Rule::Kind::Stall:
            t.isStalled = true;
            break;
        case Rule::Kind::FinishWith:
            t.finishState = int(rule.value);
            break;
        case Rule::Kind::EndLate:
            t.endLateMs = rule.value;
            break;
        }
        // A rule staged for 3 times goes 3, 2, 1 and is erased on its third match; one that starts
        // at 0 skips the countdown and stays.
        if (rule.timesLeft > 0 && --rule.timesLeft == 0)
            it = m_rules.erase(it);
        else
            ++it;
    }
}

void FileService::open(PlatformSession *session, qint64 id, const QCborMap &msg)
{
    finish(Key(session, id), nullptr, 0); // an open again under the same id ends the first
    auto t = std::make_unique<Transfer>();
    t->session = session;
    t->id = id;
    t->isUpload = msg.value(QStringLiteral("dir")).toString() == QLatin1String("up");
    t->remotePath = msg.value(QStringLiteral("path")).toString();
    const QString root = m_rootFor(session->server());
    t->finalPath = RemotePath::resolve(root, t->remotePath);
    QJsonObject fields;
    fields.insert(QStringLiteral("path"), t->remotePath);
    int code = 0;
    // Who may, and how much, before anything else: a refused open stores
    // nothing and takes no staged rule.
    if (!t->finalPath.isEmpty()) {
        code = m_mayUse(session, t->remotePath,
            t->isUpload ? FileStoreRules::Access::Change : FileStoreRules::Access::Read);
    }
    if (code == 0 && t->isUpload) {
        t->size = msg.value(QStringLiteral("size")).toInteger();
        fields.insert(QStringLiteral("size"), t->size);
        if (t->size < 0 || t->size > m_maxUploadBytes)
            code = kTooLargeCode;
    }
    if (code != 0)
        fields.insert(QStringLiteral("code"), code);
    // Journalled before the rules are applied, so the code field shows a refusal by right or size
    // but not a staged one.
    m_journal(session,
        t->isUpload ? QStringLiteral("KPT_uploadFileOpen") : QStringLiteral("KPT_downloadFileOpen"), fields);
    // A fail-open rule sets code here, ahead of the upload recorder and all file work, so a staged
    // refusal creates no part file.
    if (code == 0)
        applyRules(*t, &code);
    if (code == 0 && t->finalPath.isEmpty())
        code = -5004;
    // Who uploads the name is kept before its first byte; an upload whose
    // uploader cannot be kept is refused (the file would be nobody's).
    if (code == 0 && t->isUpload && m_uploadAccepted && !m_uploadAccepted(session, t->remotePath))
        code = -5004;
    if (code == 0 && t->isUpload) {
        StoredFile::makeFolderFor(t->finalPath);
        // The part file sits in the folder of the final name, so storing it is a rename, and a
        // file already stored there stays readable during the upload.
        t->file.setFileName(t->finalPath + QStringLiteral(".part-%1").arg(id));
        // The store is the platform's alone (an upload may be a backup to
        // restore, with every secret of the platform): owner only.
        if (!t->file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !t->file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            code = -5004;
    } else if (code == 0) {
        t->file.setFileName(t->finalPath);
        // The maker may create the file, which is why its existence is tested again below.
        if (m_missingFile && !QFileInfo::exists(t->finalPath))
            m_missingFile(session->server(), t->remotePath, t->finalPath);
        if (!QFileInfo(t->finalPath).isFile() || !t->file.open(QIODevice::ReadOnly))
            code = -5004;
        t->size = t->file.size();
    }
    // The transfer has not entered the map yet, so finish would not find it; it is closed here and
    // freed on return.
    if (code != 0) {
        t->file.close();
        reply(*t, "opened", code);
        return;
    }
    t->sinceOpen.start();
    reply(*t, "opened");
    // The reply has to come first, because the move leaves t null. The slot is free since any
    // transfer with this key was finished at the top.
    m_transfers[Key(session, id)] = std::move(t);
    if (!m_pump.isActive())
        m_pump.start();
}

// A server without a root gives an empty path without asking RemotePath.
QString FileService::pathOf(const QString &server, const QString &remoteName) const
{
    const QString root = m_rootFor(server);
    return root.isEmpty() ? QString() : RemotePath::resolve(root, remoteName);
}

void FileService::onUploadData(Transfer &t, const QByteArray &bytes)
{
    // Never more than was declared (and checked against the limit) at the
    // open.
    if (t.done + bytes.size() > t.size || t.file.write(bytes) != bytes.size()) {
        finish(Key(t.session, t.id), "fail", 0);
        return;
    }
    t.done += bytes.size();
    // Checked after the write: with 200 bytes declared and 50 percent, the chunk that brings done
    // to 100 fails the upload, as 100 * 100 reaches 200 * 50.
    if (t.failAtPercent >= 0 && t.size > 0 && t.done * 100 >= t.size * t.failAtPercent) {
        finish(Key(t.session, t.id), "fail", 0);
        return;
    }
    // The bytes are kept but no ack follows; the transfer stays in the map until an end, a close,
    // a failure or the end of its session.
    if (t.isStalled)
        return;
    // A slow upload is acknowledged when the staged rate allows it.
    const qint64 dueMs = t.bytesPerSecond > 0 ? t.done * 1000 / t.bytesPerSecond : 0;
    // At 100000 bytes per second, 50000 bytes are due 500 ms after the open; if 200 ms have
    // passed, the ack waits 300 ms. Without a rate the wait is 0.
    const qint64 waitMs = qMax<qint64>(0, dueMs - t.sinceOpen.elapsed());
    const Key key(t.session, t.id);
    // Captures the key, not the transfer, which may be finished before the timer fires; the
    // look-up then finds nothing and no ack is sent.
    QTimer::singleShot(int(waitMs), this, [this, key] {
        auto it = m_transfers.find(key);
        if (it != m_transfers.end())
            reply(*it->second, "ack");
    });
}

void FileService::onUploadEnd(Transfer &t)
{
    t.file.close();
    if (t.done != t.size) {
        // Cut short: the stored file stays as it was.
        finish(Key(t.session, t.id), "fail", 0);
        return;
    }
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    QFile::remove(t.finalPath);
    if (!t.file.rename(t.finalPath)) {
        finish(Key(t.session, t.id), "fail", 0);
        return;
    }
    // Must be set before finish: after the rename the QFile carries the final name, and finish
    // would otherwise delete the stored file.
    t.isStored = true;
    if (m_stored && t.session)
        m_stored(t.session, t.remotePath, t.finalPath);
    finish(Key(t.session, t.id), "end", t.finishState);
}

// Each tick sends at most one chunk per download, so large files share the thread with other work.
// Finished keys are collected first, because finish erases from the map being walked.
void FileService::pump()
{
    std::vector<Key> ended;
    for (auto &entry : m_transfers) {
        Transfer &t = *entry.second;
        if (t.isUpload || t.isStalled || !t.session || t.session->bytesToWrite() > kMaxQueuedBytes)
            continue;
        qint64 budget = kChunkBytes;
        // The rate allows a total since the open, less what is sent: at 100000 bytes per second,
        // 50 ms allow 5000 bytes, and with 4000 sent 1000 remain.
        if (t.bytesPerSecond > 0)
            budget = qMin(budget, t.bytesPerSecond * t.sinceOpen.elapsed() / 1000 - t.done);
        if (t.failAtPercent >= 0 && t.size > 0) {
            const qint64 failAt = t.size * t.failAtPercent / 100;
            if (t.done >= failAt) {
                ended.push_back(entry.first);
                continue;
            }
            // Stops the chunk exactly at the failure point, 250 bytes for 25 percent of 1000; the
            // next tick then ends the transfer.
            budget = qMin(budget, failAt - t.done);
        }
        // Comes before the budget test, since a finished download may have no budget left and must
        // still end. An empty file ends here without a data message.
        if (t.done >= t.size) {
            // A staged late end (a loaded platform): every byte is out, the
            // end follows later.
            if (!t.sinceAllSent.isValid())
                t.sinceAllSent.start();
            if (t.sinceAllSent.elapsed() < t.endLateMs)
                continue;
            ended.push_back(entry.first);
            continue;
        }
        if (budget <= 0)
            continue;
        const QByteArray chunk = t.file.read(qMin(budget, t.size - t.done));
        // The file gave nothing although bytes are still owed, so done stays below size and the
        // client gets a fail.
        if (chunk.isEmpty()) {
            ended.push_back(entry.first);
            continue;
        }
        t.done += chunk.size();
        QCborMap msg;
        msg.insert(QStringLiteral("op"), QStringLiteral("data"));
        msg.insert(QStringLiteral("data"), chunk);
        t.session->send(WireEnvelope(WireEnvelope::Kind::File, t.id, 0, msg));
    }
    for (const Key &key : ended) {
        Transfer &t = *m_transfers.at(key);
        // A staged failure percentage always ends in fail, even at 100 when every byte went out.
        const bool isComplete = t.done >= t.size && t.failAtPercent < 0;
        finish(key, isComplete ? "end" : "fail", isComplete ? t.finishState : 0);
    }
    // Uploads also keep the timer running; the next accepted open starts it again.
    if (m_transfers.empty())
        m_pump.stop();
}

// An unknown key is ignored, which lets open call this without checking for an earlier transfer.
// The key must not be a reference into the map, whose entry is erased here.
void FileService::finish(const Key &key, const char *op, int state)
{
    auto it = m_transfers.find(key);
    if (it == m_transfers.end())
        return;
    Transfer &t = *it->second;
    if (op)
        reply(t, op, 0, state);
    if (t.isUpload && !t.isStored) {
        t.file.close();
        t.file.remove(); // the partial file, never the stored one
    }
    m_transfers.erase(it);
}

// Keys hold the raw session pointer, so entries must go before another session could be created at
// the same address. They are gathered first because finish changes the map.
void FileService::onSessionClosed(PlatformSession *session)
{
    std::vector<Key> keys;
    for (const auto &entry : m_transfers) {
        if (entry.first.first == session)
            keys.push_back(entry.first);
    }
    for (const Key &key : keys)
        finish(key, nullptr, 0);
}

// Stages one rule per call or clears them all; clear wins over any other option. On false,
// errorText has been written, so it must not be null.
bool FileService::control(const ControlArgs &args, QString *errorText)
{
    if (args.has(QStringLiteral("clear"))) {
        m_rules.clear();
        return true;
    }
    auto rule = std::make_unique<Rule>();
    struct Option {
        const char *name;
        Rule::Kind kind;
    };
    static const Option options[] = { { "slow", Rule::Kind::Slow }, { "fail-open", Rule::Kind::FailOpen },
        { "fail-at", Rule::Kind::FailAt }, { "stall", Rule::Kind::Stall },
        { "finish-with", Rule::Kind::FinishWith }, { "end-late", Rule::Kind::EndLate } };
    bool isFound = false;
    // The table order decides when several options are given: with both slow and stall, slow is
    // taken and stall is ignored.
    for (const Option &option : options) {
        const QString name = QString::fromLatin1(option.name);
        if (!args.has(name))
            continue;
        bool ok = true;
        rule->kind = option.kind;
        rule->value = option.kind == Rule::Kind::Stall ? 0 : args.number(name, 0, &ok);
        if (!ok) {
            *errorText = QStringLiteral("--%1 needs a number").arg(name);
            return false;
        }
        isFound = true;
        break;
    }
    if (!isFound) {
        *errorText = QStringLiteral(
            "transfer needs --slow, --fail-open, --fail-at, --stall, --finish-with, --end-late or --clear");
        return false;
    }
    // Without --path the empty expression matches every name.
    if (args.has(QStringLiteral("path")))
        rule->path = QRegularExpression(
            QRegularExpression::wildcardToRegularExpression(args.value(QStringLiteral("path"))));
    rule->timesLeft = int(args.number(QStringLiteral("times"), 1));
    m_rules.push_back(std::move(rule));
    return true;
}

} // namespace demo
