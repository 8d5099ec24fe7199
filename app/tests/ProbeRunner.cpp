/*
 * Lays out a temporary folder, runs the probe program there as a child process and collects what
 * it prints to stderr. The constructor prepares the folders and a base environment, which tests
 * may still change until start() hands a copy of it to the child. After that, finishesWith() waits
 * for the end and gathers the error output, while readFile() fetches the markers the child wrote.
 */
#include "ProbeRunner.h"

#include "ProgramSandbox.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>

ProbeRunner::ProbeRunner()
{
    // The folders come first because QFile::copy does not create the target's folder.
    for (const char *folder : { "bin", "config/appprobe", "files" })
        QDir(m_root.path()).mkpath(QLatin1String(folder));
    QFile::copy(QStringLiteral(APP_PROBE_PATH), programPath());
    m_environment = QProcessEnvironment::systemEnvironment();
    // The test runner's restart record guards the test program itself; a
    // program started here restarts for real unless its test gives it one.
    m_environment.remove(QStringLiteral("CORVANE_RESTART_RECORD"));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.path() + QStringLiteral("/config"));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(m_environment);
}

ProbeRunner::~ProbeRunner()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The child must be gone before m_root, destroyed after this body, removes the folder.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QByteArray ProbeRunner::readFile(const char *name) const
{
    return TestFiles::read(filePath(name));
}

void ProbeRunner::writeLogSettings(const QByteArray &logGroup)
{
    TestFiles::write(configDir() + QStringLiteral("/config.ini"), "[Log]\n" + logGroup);
}

void ProbeRunner::leaveCrashSignalsToProgram()
{
    const QString options = m_environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Appended, so these settings win over the same options given earlier in the variable.
    m_environment.insert(QStringLiteral("ASAN_OPTIONS"),
        options
            + QStringLiteral(":handle_segv=0:handle_sigbus=0:handle_abort=0"
                             ":handle_sigfpe=0:handle_sigill=0"));
}

QProcess &ProbeRunner::start(const QByteArray &mode)
{
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("APPPROBE_MODE"), QString::fromLatin1(mode));
    environment.insert(QStringLiteral("APPPROBE_FOLDER"), filesDir());
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(m_root.path());
    m_process.start(programPath(), QStringList());
    m_process.waitForStarted(10000);
    return m_process;
}

bool ProbeRunner::finishesWith(int exitCode, int timeoutMs)
{
    // waitForFinished() also returns false for a process that has already ended, hence the state
    // check first.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return false;
    stderrText();
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == exitCode;
}

QByteArray ProbeRunner::stderrText()
{
    // Reading drains the process's buffer; m_stderr keeps the earlier parts, so repeated calls
    // return the whole text.
    m_stderr += m_process.readAllStandardError();
    return m_stderr;
}
