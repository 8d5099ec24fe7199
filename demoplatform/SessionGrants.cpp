/*
 * Keeps two tables in step: one from session, kind and target to the token text, the other from
 * the token's digest to the grant. Issuing fills both, finding reads the digest side, and both
 * ways of ending grants walk that side and drop the matching key.
 */
#include "SessionGrants.h"

#include <QCryptographicHash>

#include <openssl/rand.h>

namespace demo {

namespace {
constexpr int kGrantTokenBytes = 24;
}

QByteArray SessionGrants::digest(const QByteArray &token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

QString SessionGrants::keyOf(const SessionGrant &grant)
{
    // Session 7, Record (1) and target "cam" give "7/1/cam". The target stands last, so a slash
    // inside it cannot make two keys equal.
    return QStringLiteral("%1/%2/%3").arg(grant.sessionSerial).arg(int(grant.kind)).arg(grant.target);
}

SessionGrant::Kind SessionGrants::kindOfPlayType(int playType)
{
    if (playType == 0)
        return SessionGrant::Kind::Live;
    // Any type other than 0 and 2 counts as a record stream.
    return playType == 2 ? SessionGrant::Kind::Download : SessionGrant::Kind::Record;
}

QString SessionGrants::issue(const SessionGrant &grant)
{
    const QString key = keyOf(grant);
    const auto known = m_tokenByKey.constFind(key);
    if (known != m_tokenByKey.constEnd())
        return *known;
    QByteArray random(kGrantTokenBytes, Qt::Uninitialized);
    // Checked before either table changes, so a failure leaves nothing behind.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(random.data()), random.size()) != 1)
        return QString();
    const QString token = QString::fromLatin1(
        random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    m_tokenByKey.insert(key, token);
    // The digest covers the token's text, not the raw bytes, because find is given the text.
    m_byDigest.insert(digest(token.toLatin1()), grant);
    return token;
}

bool SessionGrants::find(const QByteArray &token, SessionGrant *grant) const
{
    if (token.isEmpty())
        return false;
    const auto it = m_byDigest.constFind(digest(token));
    if (it == m_byDigest.constEnd())
        return false;
    if (grant)
        *grant = *it;
    return true;
}

void SessionGrants::revoke(qint64 sessionSerial)
{
    for (auto it = m_byDigest.begin(); it != m_byDigest.end();) {
        if (it->sessionSerial == sessionSerial) {
            // The key is built from the grant, so it must go before the erase.
            m_tokenByKey.remove(keyOf(*it));
            it = m_byDigest.erase(it);
        } else {
            ++it;
        }
    }
}

int SessionGrants::revokeUnheld(int userId, const std::function<bool(const SessionGrant &)> &holds)
{
    int count = 0;
    for (auto it = m_byDigest.begin(); it != m_byDigest.end();) {
        if (it->userId == userId && !holds(*it)) {
            m_tokenByKey.remove(keyOf(*it));
            it = m_byDigest.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

} // namespace demo
