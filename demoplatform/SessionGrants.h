#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

namespace demo {

// What one grant opens: a live, record or download stream of one channel on
// the media port, or a login to one analysis server, for the user of the
// platform session that asked for it.
struct SessionGrant {
    enum class Kind { Live, Record, Analysis, Download };

    qint64 sessionSerial = 0; // the platform session that asked (PlatformSession::serial)
    int userId = 0;
    QString userName;
    Kind kind = Kind::Live;
    QString target; // the channel uid, or the analysis server's uid
};

// The grants the platform handed out, in place of the servers' own
// passwords: a random token per session, target and kind, asked again it is
// the same token; it lives as long as the session that asked for it. Only
// the SHA-256 digests of tokens are looked up, so a lookup tells nothing
// about tokens it does not match. Engine thread only.
class SessionGrants
{
public:
    // The token of the grant (an empty text when no random bytes came).
    QString issue(const SessionGrant &grant);
    // The grant a token stands for; false for a token not (or no longer)
    // handed out.
    bool find(const QByteArray &token, SessionGrant *grant) const;
    // Ends the grants of a session (when it closes).
    void revoke(qint64 sessionSerial);
    // Ends the user's grants whose right he no longer holds (holds false);
    // returns how many.
    int revokeUnheld(int userId, const std::function<bool(const SessionGrant &)> &holds);

    // The play URL's type: 0 live, 1 playback, 2 download (a record
    // stream too, but a right of its own).
    static SessionGrant::Kind kindOfPlayType(int playType);

private:
    static QByteArray digest(const QByteArray &token);
    static QString keyOf(const SessionGrant &grant);

    QHash<QByteArray, SessionGrant> m_byDigest;
    QHash<QString, QString> m_tokenByKey; // session/kind/target -> token
};

} // namespace demo
