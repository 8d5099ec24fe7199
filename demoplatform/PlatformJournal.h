#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace demo {

// DIR/journal.jsonl: one JSON line per request the platform received, in
// arrival order, mode 0600. Callers hand in fields whose secrets are
// already masked. Used on the engine thread only.
class PlatformJournal
{
public:
    bool open(const QString &path, QString *errorText);
    void close() { m_file.close(); }

    // Writes {"time", "handle", "client", "server", "user", "class", "cmd",
    // "fields"}; time is the local time in ISO 8601 with milliseconds.
    void append(int handle, const QString &clientId, const QString &server, const QString &user,
        const QString &className, const QString &cmd, const QJsonValue &fields);

    // The lines of the journal at path whose class is className, in order;
    // none when it cannot be read. Any thread.
    static QJsonArray linesOf(const QString &path, const QString &className);

private:
    QFile m_file;
};

} // namespace demo
