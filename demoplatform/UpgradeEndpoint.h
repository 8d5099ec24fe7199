#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// How the upgrade library on this machine reaches the local analysis unit:
// a file holding the unit's address, port and a fresh random token, the
// password of the account "upgrade" for as long as the platform runs. The
// file is 0600 in a 0700 folder of this user; a folder of someone else's is
// never written to. The token is kept here only and never logged.
class UpgradeEndpoint
{
public:
    UpgradeEndpoint() = default;
    ~UpgradeEndpoint();
    UpgradeEndpoint(const UpgradeEndpoint &) = delete;
    UpgradeEndpoint &operator=(const UpgradeEndpoint &) = delete;

    // The file when none is named, one per platform by its login port, so
    // that platforms on one machine keep apart:
    // $XDG_RUNTIME_DIR/corvane-platform/yxa-upgrade-<platformPort>.json.
    static QString defaultPath(int platformPort);

    // Makes a token and writes the file for the unit of that analysis
    // server; false (and no account) when it cannot.
    bool publish(const QString &path, const QString &serverUid, const QString &address, int port,
        QString *errorText);
    // Removes the file (when this object wrote it) and forgets the token.
    void withdraw();

    bool isPublished() const { return !m_token.isEmpty(); }
    QString serverUid() const { return m_serverUid; }
    // Compared in constant time.
    bool matches(const QByteArray &token) const;

private:
    QString m_path;
    QString m_serverUid;
    QByteArray m_token;
};

} // namespace demo
