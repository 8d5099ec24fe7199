/*
 * Publishes a random token in an owner-only JSON file and checks presented tokens against the copy
 * in memory. Publishing first withdraws the earlier entry, then checks the folder, draws the token
 * and writes the file. The members are set only after the write succeeds, so a failed publish
 * leaves the object unpublished. The destructor withdraws as well.
 */
#include "UpgradeEndpoint.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace demo {

namespace {

constexpr int kEndpointTokenBytes = 32;

// The folder, made when missing: ours and owner-only, else false.
bool ownFolder(const QString &folder, QString *errorText)
{
    const QByteArray path = QFile::encodeName(folder);
    // Makes the last level only, so a missing parent fails here. An existing entry is let through
    // because the checks below decide whether it will do.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *errorText = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link at this path is refused even when it leads
    // to a folder of this user.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        *errorText = QStringLiteral("%1 is not a folder of this user").arg(folder);
        return false;
    }
    // Any group or other bit triggers the chmod: 0755 leaves 055 under the mask, 0700 leaves
    // nothing.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        *errorText = QStringLiteral("cannot make %1 owner-only").arg(folder);
        return false;
    }
    return true;
}

bool writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    // Written beside the target and then renamed over it, so a reader finds either the old file or
    // the complete new one. A leftover from an earlier run has to go first, since O_EXCL refuses
    // an existing name.
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool isWritten = ::fchmod(fd, 0600) == 0
        && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    // close stands first so that the descriptor is released even after a failed write.
    isWritten = ::close(fd) == 0 && isWritten;
    if (isWritten && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

} // namespace

UpgradeEndpoint::~UpgradeEndpoint()
{
    withdraw();
}

QString UpgradeEndpoint::defaultPath(int platformPort)
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime + QStringLiteral("/corvane-platform/yxa-upgrade-%1.json").arg(platformPort);
}

bool UpgradeEndpoint::publish(
    const QString &path, const QString &serverUid, const QString &address, int port, QString *errorText)
{
    withdraw();
    if (!ownFolder(QFileInfo(path).absolutePath(), errorText))
        return false;
    QByteArray token(kEndpointTokenBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(token.data()), token.size()) != 1) {
        *errorText = QStringLiteral("no random bytes for the upgrade token");
        return false;
    }
    // The 32 bytes become 44 characters that fit in JSON. The encoded form is also what m_token
    // keeps, so matches expects that text and not the raw bytes.
    token = token.toBase64();
    const QJsonObject entry { { QStringLiteral("address"), address }, { QStringLiteral("port"), port },
        { QStringLiteral("server"), serverUid }, { QStringLiteral("token"), QString::fromLatin1(token) } };
    if (!writeOwnerOnly(path, QJsonDocument(entry).toJson(QJsonDocument::Compact))) {
        *errorText = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    m_path = path;
    m_serverUid = serverUid;
    m_token = token;
    return true;
}

void UpgradeEndpoint::withdraw()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
    m_serverUid.clear();
    m_token.fill('\0');
    m_token.clear();
}

bool UpgradeEndpoint::matches(const QByteArray &token) const
{
    // Without this test an empty token would match while nothing is published.
    if (m_token.isEmpty())
        return false;
    // Digests of equal length, so neither length nor content shows in the time.
    const QByteArray a = QCryptographicHash::hash(token, QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(m_token, QCryptographicHash::Sha256);
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace demo
