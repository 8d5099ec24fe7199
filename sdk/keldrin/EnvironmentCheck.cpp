/*
 * Examines one configuration file and its surroundings, and turns what it sees into findings of a
 * verdict and a text. The constructor fixes two absolute paths, and the checks and the log work
 * from these. run() collects the findings without stopping at a problem, and writeLog() appends a
 * list of them to a log below the configuration folder. The two are separate calls, so the caller
 * passes the findings on.
 */
#include "EnvironmentCheck.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Finding = EnvironmentCheck::Finding;
using Verdict = EnvironmentCheck::Verdict;

// Equals 077, the permission bits of everyone but the owner.
constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

QString octal(mode_t mode)
{
    // The mask drops the file type bits that st_mode also carries: a regular file's 0100600
    // becomes "0600". The width of 3 pads small modes, so 0040 does not shrink to "040".
    return QStringLiteral("0%1").arg(mode & 07777, 3, 8, QLatin1Char('0'));
}

} // namespace

EnvironmentCheck::EnvironmentCheck(const QString &configFilePath)
    : m_configFilePath(QFileInfo(configFilePath).absoluteFilePath())
    , m_configDir(QFileInfo(configFilePath).absolutePath())
{
}

const char *EnvironmentCheck::verdictText(Verdict verdict)
{
    // There is no default label, so a compiler can warn when a new verdict is not handled here.
    switch (verdict) {
    case Verdict::Ok:
        return "ok";
    case Verdict::Warning:
        return "warning";
    case Verdict::Problem:
        break;
    }
    return "problem";
}

QList<Finding> EnvironmentCheck::run() const
{
    // The order here is the order of the log lines: file, folder, media folders, free space.
    QList<Finding> findings { checkFileRights(), checkFolderRights() };
    findings << checkMediaFolders();
    findings << checkFreeSpace();
    return findings;
}

Finding EnvironmentCheck::checkFileRights() const
{
    struct stat info {
    };
    // stat() follows symbolic links, so the rights judged are those of the target.
    if (::stat(QFile::encodeName(m_configFilePath).constData(), &info) != 0)
        return { Verdict::Problem, QStringLiteral("%1 cannot be examined").arg(m_configFilePath) };
    // Both owner bits must be set: 0400 lacks the write bit and is a problem, while 0644 passes
    // this test but fails the next one, as 0644 & 077 leaves 044.
    const bool isOwnerReadWrite = (info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
    if (!isOwnerReadWrite || (info.st_mode & kGroupAndOthers))
        return { Verdict::Problem,
            QStringLiteral("%1 has permissions %2; expected readable and writable by its owner only (0600)")
                .arg(m_configFilePath, octal(info.st_mode)) };
    return { Verdict::Ok,
        QStringLiteral("%1 has permissions %2").arg(m_configFilePath, octal(info.st_mode)) };
}

Finding EnvironmentCheck::checkFolderRights() const
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(m_configDir).constData(), &info) != 0)
        return { Verdict::Problem, QStringLiteral("%1 cannot be examined").arg(m_configDir) };
    // Looks only at the bits for group and others: 0755 & 077 leaves 055, a problem, and 0700
    // leaves 0.
    if (info.st_mode & kGroupAndOthers)
        return { Verdict::Problem,
            QStringLiteral("folder %1 has permissions %2; expected no access for group and others (0700)")
                .arg(m_configDir, octal(info.st_mode)) };
    return { Verdict::Ok,
        QStringLiteral("folder %1 has permissions %2").arg(m_configDir, octal(info.st_mode)) };
}

QList<Finding> EnvironmentCheck::checkMediaFolders() const
{
    QSettings settings(m_configFilePath, QSettings::IniFormat);
    // The codec has to be set before the first value is read, or folder names outside ASCII would
    // be decoded wrongly.
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("FilePathSettings"));
    QList<Finding> findings;
    // Whatever key stands in the group is taken as a folder and gives exactly one finding. An
    // empty value is no directory and is reported as a problem.
    for (const QString &key : settings.childKeys()) {
        const QString folder = settings.value(key).toString();
        if (!QFileInfo(folder).isDir()) {
            findings.append(
                { Verdict::Problem, QStringLiteral("%1 folder %2 does not exist").arg(key, folder) });
            continue;
        }
        // A uniquely named file, removed again: existing files stay untouched.
        QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".keldrin-XXXXXX")));
        if (probe.open())
            findings.append({ Verdict::Ok, QStringLiteral("%1 folder %2 is writable").arg(key, folder) });
        else
            findings.append(
                { Verdict::Problem, QStringLiteral("%1 folder %2 accepts no new file").arg(key, folder) });
    }
    return findings;
}

Finding EnvironmentCheck::checkFreeSpace() const
{
    const QStorageInfo storage(m_configDir);
    // Whole megabytes, rounded down: one byte below the limit shows as 99 MB.
    const qint64 freeMb = storage.bytesAvailable() / (1024 * 1024);
    const QString text = QStringLiteral("%1 MB free in %2").arg(freeMb).arg(m_configDir);
    // Too little space is a warning, not a problem; exactly kMinFreeBytes is still enough.
    if (!storage.isValid() || storage.bytesAvailable() < kMinFreeBytes)
        return { Verdict::Warning, text + QStringLiteral("; at least 100 MB are advised") };
    return { Verdict::Ok, text };
}

bool EnvironmentCheck::writeLog(const QList<Finding> &findings) const
{
    const QString logDir = m_configDir + QStringLiteral("/log");
    ::mkdir(QFile::encodeName(logDir).constData(), 0700);
    // The result of mkdir() is not needed: a folder that already exists is fine, and if there is
    // none, open() fails below.
    const QByteArray path = QFile::encodeName(logDir + QStringLiteral("/keldrin.log"));
    // O_APPEND keeps earlier runs' lines, and O_NOFOLLOW makes open() fail if keldrin.log is a
    // symbolic link. The mode 0600 applies only when the file is created.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QByteArray text;
    // Taken once, so all lines of a run carry the same time.
    const QByteArray now
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    for (const Finding &finding : findings)
        text += now + ' ' + verdictText(finding.verdict) + ' ' + finding.text.toUtf8() + '\n';
    // The lines go out in a single write(); a partial write counts as failure.
    const bool isWritten = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return isWritten;
}
