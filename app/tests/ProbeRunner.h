#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// Runs a private copy of the test program appprobe in a temporary folder
// with its own configuration home, so a test sees exactly the files one run
// leaves: <root>/config/appprobe is its configuration folder and <root>/files
// the folder for its markers.
class ProbeRunner
{
public:
    ProbeRunner();
    ~ProbeRunner();

    QString programPath() const { return m_root.path() + QStringLiteral("/bin/appprobe"); }
    QString configDir() const { return m_root.path() + QStringLiteral("/config/appprobe"); }
    QString filesDir() const { return m_root.path() + QStringLiteral("/files"); }
    QString filePath(const char *name) const { return filesDir() + QLatin1Char('/') + QLatin1String(name); }
    QByteArray readFile(const char *name) const;
    QProcessEnvironment &environment() { return m_environment; }

    // Writes the configuration folder's config.ini with this [Log] body.
    void writeLogSettings(const QByteArray &logGroup);
    // Leaves the crash signals to the program under the sanitizers.
    void leaveCrashSignalsToProgram();

    QProcess &start(const QByteArray &mode);
    // Waits for the end; true when it ended normally with exitCode.
    bool finishesWith(int exitCode, int timeoutMs = 20000);
    QByteArray stderrText();
    QProcess &process() { return m_process; }

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QByteArray m_stderr;
};
