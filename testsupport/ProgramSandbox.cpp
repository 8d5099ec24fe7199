/*
 * Copies a program folder into a temporary one and runs processes from it through QProcess. Each
 * start appends a Run and returns its index, by which the other methods find it. Reads add up a
 * run's stderr in its Run, and both the readiness check and the waits search that text. The
 * environment is built once in the constructor and copied into each process at its start, so a
 * test's changes must come before the start they are meant for.
 */
#include "ProgramSandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <signal.h>

namespace {

const char *const kReadyLine = "Startup: event loop running";

// Copies level by level and stops at the first failure, leaving what was copied so far.
// QFile::copy does not overwrite, so a file of the same name already in the target makes the copy
// fail.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isDir()) {
            if (!copyTree(source, target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

} // namespace

ProgramSandbox::ProgramSandbox(const QString &programDir)
{
    const QString source = programDir.isEmpty() ? QStringLiteral(CORVANE_PROGRAM_DIR) : programDir;
    if (!m_root.isValid())
        return;
    // The parameter hides the method of the same name, hence this->.
    m_valid = copyTree(source, this->programDir());
    for (const char *folder : { "config", "home", "runtime" })
        QDir(m_root.path()).mkpath(QLatin1String(folder));
    // A runtime directory is expected to be open to its owner alone.
    QFile::setPermissions(m_root.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_environment = QProcessEnvironment::systemEnvironment();
    // The test runner's restart record guards the test program itself; a
    // program started here restarts for real unless its test gives it one.
    m_environment.remove(QStringLiteral("CORVANE_RESTART_RECORD"));
    m_environment.insert(QStringLiteral("HOME"), m_root.path() + QStringLiteral("/home"));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.path() + QStringLiteral("/runtime"));
    // A platform the test run names itself is kept.
    if (!m_environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Sanitizer reports of a child must fail the test that started it, not
    // hide in its stderr: keep the exit code distinct.
    m_environment.insert(QStringLiteral("ASAN_OPTIONS"),
                         m_environment.value(QStringLiteral("ASAN_OPTIONS"))
                             + QStringLiteral(":exitcode=86"));
}

// The options are appended, so they come after those already there and override them.
void ProgramSandbox::leaveCrashSignalsToProgram(QProcessEnvironment &environment)
{
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS"))
                           + QStringLiteral(":handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0"
                                            ":handle_sigill=0"));
}

QList<qint64> ProgramSandbox::processesRunning(const QString &programPath)
{
    QList<qint64> pids;
    // Entries such as "self" are not numbers and are skipped. The link holds the resolved absolute
    // path, so programPath must be given in that form; a process whose link cannot be read does
    // not match.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry)) == programPath)
            pids << pid;
    }
    return pids;
}

ProgramSandbox::~ProgramSandbox()
{
    // Runs before the members are destroyed, so no process is left when the temporary folder is
    // removed.
    for (size_t i = 0; i < m_runs.size(); ++i)
        kill(int(i));
}

QString ProgramSandbox::programDir() const
{
    return m_root.path() + QStringLiteral("/bin");
}

QString ProgramSandbox::programPath() const
{
    return programDir() + QStringLiteral("/corvane");
}

QString ProgramSandbox::configHome() const
{
    return m_root.path() + QStringLiteral("/config");
}

QString ProgramSandbox::configDir() const
{
    // Read from the environment and not from configHome(), so the result follows a test that sets
    // another XDG_CONFIG_HOME.
    return m_environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/corvane");
}

bool ProgramSandbox::copyProgramFolder(const QString &to) const
{
    return copyTree(programDir(), to);
}

bool ProgramSandbox::isRunning(int index)
{
    return run(index).process->state() == QProcess::Running && readStderr(index).contains(kReadyLine);
}

int ProgramSandbox::start(bool waitUntilRunning, int timeoutMs)
{
    return startProgram(programPath(), waitUntilRunning, timeoutMs);
}

// Runs are never removed, so an index stays valid for the sandbox's life. The time limit counts
// anew for each of the two waits: with 30000, the start and the ready line may take 30 s each.
int ProgramSandbox::startProgram(const QString &program, bool waitUntilRunning, int timeoutMs)
{
    auto run = std::make_unique<Run>();
    run->process = std::make_unique<QProcess>();
    run->process->setProcessEnvironment(m_environment);
    run->process->setWorkingDirectory(m_root.path());
    run->process->setProcessChannelMode(QProcess::SeparateChannels);
    run->process->start(program, QStringList());
    run->process->waitForStarted(timeoutMs);
    m_runs.push_back(std::move(run));
    const int index = int(m_runs.size()) - 1;
    if (waitUntilRunning)
        waitForStderr(index, kReadyLine, timeoutMs);
    return index;
}

int ProgramSandbox::runToEnd(int timeoutMs)
{
    const int index = start(false, timeoutMs);
    waitForExit(index, timeoutMs);
    return index;
}

QByteArray ProgramSandbox::readStderr(int index)
{
    Run &r = run(index);
    // Reading drains the process's buffer, so the text is added to what earlier calls collected.
    if (r.process)
        r.stderrText += r.process->readAllStandardError();
    return r.stderrText;
}

bool ProgramSandbox::waitForStderr(int index, const QByteArray &text, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QProcess &process = *run(index).process;
    while (!readStderr(index).contains(text)) {
        // One more read after the end or the timeout picks up what was written last.
        if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
            return readStderr(index).contains(text);
        // This wait wakes for the current read channel, by default stdout. Short waits of 100 ms
        // make sure that new stderr text is noticed soon all the same.
        process.waitForReadyRead(100);
    }
    return true;
}

bool ProgramSandbox::waitForExit(int index, int timeoutMs)
{
    Run &r = run(index);
    if (!r.finished) {
        // The state is checked first because waitForFinished returns false for a process that has
        // already ended.
        if (r.process->state() != QProcess::NotRunning && !r.process->waitForFinished(timeoutMs))
            return false;
        r.finished = true;
        // A run ended by a signal gets -1, so its code cannot pass for a normal exit.
        r.exitCode = r.process->exitStatus() == QProcess::NormalExit ? r.process->exitCode() : -1;
        readStderr(index);
    }
    return true;
}

qint64 ProgramSandbox::pid(int index)
{
    return run(index).process->processId();
}

void ProgramSandbox::stop(int index)
{
    Run &r = run(index);
    if (r.process->state() == QProcess::NotRunning)
        return;
    r.process->terminate();
    if (!r.process->waitForFinished(5000))
        r.process->kill();
    // Records the exit code and the last stderr text, also after a SIGKILL. A program that SIGTERM
    // ends without a handler of its own therefore shows -1.
    waitForExit(index, 5000);
}

// Unlike stop(), this leaves exitCode and finished alone; a later waitForExit() fills them in.
void ProgramSandbox::kill(int index)
{
    Run &r = run(index);
    if (r.process->state() != QProcess::NotRunning) {
        r.process->kill();
        r.process->waitForFinished(5000);
    }
}
