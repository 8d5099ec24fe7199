#pragma once

#include <QString>
#include <QStringList>

// The checks of the environment-check program on one config.ini: its own
// rights and its folder's, the media folders of [FilePathSettings], and the
// free space of the configuration folder. Each check gives one finding.
class EnvironmentCheck
{
public:
    enum class Verdict { Ok, Warning, Problem };
    struct Finding {
        Verdict verdict;
        QString text;
    };

    static constexpr qint64 kMinFreeBytes = 100LL * 1024 * 1024;

    explicit EnvironmentCheck(const QString &configFilePath);

    QList<Finding> run() const;

    // Appends one line per finding (time, verdict, text) to
    // <configuration folder>/log/keldrin.log, created with mode 0600.
    // Returns false when the log cannot be written.
    bool writeLog(const QList<Finding> &findings) const;

    static const char *verdictText(Verdict verdict);

private:
    Finding checkFileRights() const;
    Finding checkFolderRights() const;
    QList<Finding> checkMediaFolders() const;
    Finding checkFreeSpace() const;

    QString m_configFilePath;
    QString m_configDir;
};
