/*
 * Turns an address into the port and token needed for a login, by reading small JSON files that
 * only the current user may access. find() picks the file, or tries each matching one in the
 * folder, and leaves the judging of a single file to read(). Both report through the result and
 * through the object's path, port and token, which each call overwrites; port and token are filled
 * only when the result is Ok.
 */
#include "UpgradeEndpointFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxFileBytes = 4096;

} // namespace

QString UpgradeEndpointFile::folder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime + QStringLiteral("/corvane-platform");
}

UpgradeEndpointFile::Result UpgradeEndpointFile::find(const QString &address, int platformPort)
{
    // The variable wins over platformPort, which then plays no part.
    const QString named = qEnvironmentVariable("YXAUPGRADE_ENDPOINT");
    if (!named.isEmpty())
        return read(named, address);
    const QDir dir(folder());
    if (platformPort > 0)
        return read(dir.filePath(QStringLiteral("yxa-upgrade-%1.json").arg(platformPort)), address);
    // No port given: the unit of the only platform here that names address.
    Result result = Result::Missing;
    // read() overwrites the members on every call, so the first match is kept in locals while the
    // remaining files are tried.
    QString found;
    int port = 0;
    QByteArray token;
    const QStringList files = dir.entryList({ QStringLiteral("yxa-upgrade-*.json") }, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const Result one = read(dir.filePath(file), address);
        // A second match makes the search ambiguous for good, since found stays set. With matches
        // in files 1 and 3, the result goes Ok, then Ambiguous, and file 2 changes nothing.
        if (one == Result::Ok && !found.isEmpty()) {
            result = Result::Ambiguous;
        } else if (one == Result::Ok) {
            result = Result::Ok;
            found = m_path;
            port = m_port;
            token = m_token;
        } else if (result == Result::Missing) {
            // Only the first reason is kept: NoEntry followed by Malformed stays NoEntry. A later
            // match still replaces it.
            result = one; // the reason a file there was of no use
        }
    }
    // Without a single match the path names the folder searched, and the port and token left by
    // the last read() are wiped.
    m_path = result == Result::Ok ? found : dir.path();
    m_port = result == Result::Ok ? port : 0;
    m_token = result == Result::Ok ? token : QByteArray();
    return result;
}

const char *UpgradeEndpointFile::resultText(Result result)
{
    switch (result) {
    case Result::Ok:
        return "found";
    case Result::Missing:
        return "no endpoint file can be read";
    case Result::NotOwnerOnly:
        return "the endpoint file is not this user's alone";
    case Result::Malformed:
        return "the endpoint file is malformed";
    case Result::NoEntry:
        return "the endpoint file names no unit at that address";
    case Result::Ambiguous:
        return "several platforms on this machine have a unit at that address: give the platform's port";
    }
    return "";
}

UpgradeEndpointFile::Result UpgradeEndpointFile::read(const QString &filePath, const QString &address)
{
    // Cleared first, so that every early return below leaves no port or token of an earlier call.
    m_path = filePath;
    m_port = 0;
    m_token.clear();
    // The permissions are looked at on the file that is read, not on its name.
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A symbolic link as the last path component also ends here, because O_NOFOLLOW makes open()
    // fail on it.
    if (fd < 0)
        return Result::Missing;
    QFile file;
    // From here the QFile closes the descriptor on every return; only when this call fails is it
    // closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result::Missing;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Result::Missing;
    // The mask covers all group and other bits: mode 0600 passes, 0640 leaves 040 and is refused.
    if (info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return Result::NotOwnerOnly;
    if (info.st_size > kMaxFileBytes)
        return Result::Malformed;
    const QJsonObject entry = QJsonDocument::fromJson(file.read(kMaxFileBytes)).object();
    const QString token = entry.value(QLatin1String("token")).toString();
    const int port = entry.value(QLatin1String("port")).toInt();
    // toInt() gives 0 for a port that is missing, a string or a fraction, so those are refused
    // along with numbers out of range.
    if (token.isEmpty() || port <= 0 || port > 65535 || !entry.value(QLatin1String("address")).isString())
        return Result::Malformed;
    if (entry.value(QLatin1String("address")).toString() != address)
        return Result::NoEntry;
    m_port = port;
    m_token = token.toUtf8();
    return Result::Ok;
}
