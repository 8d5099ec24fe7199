#include "UpgradeEndpointFile.h"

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

QString UpgradeEndpointFile::path()
{
    const QString named = qEnvironmentVariable("YXAUPGRADE_ENDPOINT");
    if (!named.isEmpty())
        return named;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime + QStringLiteral("/corvane-platform/yxa-upgrade.json");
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
    }
    return "";
}

UpgradeEndpointFile::Result UpgradeEndpointFile::read(const QString &filePath, const QString &address)
{
    m_port = 0;
    m_token.clear();
    // The permissions are looked at on the file that is read, not on its name.
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Result::Missing;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result::Missing;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Result::Missing;
    if (info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return Result::NotOwnerOnly;
    if (info.st_size > kMaxFileBytes)
        return Result::Malformed;
    const QJsonObject entry = QJsonDocument::fromJson(file.read(kMaxFileBytes)).object();
    const QString token = entry.value(QLatin1String("token")).toString();
    const int port = entry.value(QLatin1String("port")).toInt();
    if (token.isEmpty() || port <= 0 || port > 65535 || !entry.value(QLatin1String("address")).isString())
        return Result::Malformed;
    if (entry.value(QLatin1String("address")).toString() != address)
        return Result::NoEntry;
    m_port = port;
    m_token = token.toUtf8();
    return Result::Ok;
}
