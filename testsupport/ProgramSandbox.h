#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A private copy of the program folder (the build's bin/) in a temporary
// folder, so that a test controls what lies beside the program, and the
// processes started from it.
//
// Every started process gets the sandbox's environment: by default a private
// HOME, XDG_CONFIG_HOME (<sandbox>/config) and XDG_RUNTIME_DIR, and the
// offscreen platform. Processes still running are killed when the sandbox
// goes away.
class ProgramSandbox
{
public:
    struct Run {
        std::unique_ptr<QProcess> process;
        QByteArray stderrText;
        int exitCode = -1;
        bool finished = false;
    };

    // Copies programDir (default: the build's program folder) into a new
    // temporary folder.
    explicit ProgramSandbox(const QString &programDir = QString());
    ~ProgramSandbox();

    bool isValid() const { return m_valid; }
    // The copied program folder ("$B").
    QString programDir() const;
    QString programPath() const;
    QString root() const { return m_root.path(); }
    // XDG_CONFIG_HOME of the started processes ("$T").
    QString configHome() const;
    // The per-user configuration folder the program derives from it.
    QString configDir() const;

    QProcessEnvironment &environment() { return m_environment; }
    // Under the sanitizers, leaves SIGSEGV, SIGBUS, SIGABRT, SIGFPE and SIGILL
    // to the program's own crash handler.
    static void leaveCrashSignalsToProgram(QProcessEnvironment &environment);
    // The live processes whose executable is programPath, e.g. a copy that a
    // restart started from a sandbox's private program file.
    static QList<qint64> processesRunning(const QString &programPath);

    // Copies the program folder to another folder (a second installation).
    bool copyProgramFolder(const QString &to) const;

    // Starts the program; with waitUntilRunning, returns once the program's
    // event loop runs (or the timeout passed). Returns the index of the run.
    int start(bool waitUntilRunning = true, int timeoutMs = 30000);
    // The same for another program file (a copy made with copyProgramFolder).
    int startProgram(const QString &program, bool waitUntilRunning = true, int timeoutMs = 30000);
    // Whether the run has reached its event loop.
    bool isRunning(int index);
    // Starts the program and waits for it to end.
    int runToEnd(int timeoutMs = 30000);

    Run &run(int index) { return *m_runs.at(size_t(index)); }
    // Collects what the process wrote to stderr so far.
    QByteArray readStderr(int index);
    // Waits until stderr holds text; false on timeout or when the process ended.
    bool waitForStderr(int index, const QByteArray &text, int timeoutMs);
    bool waitForExit(int index, int timeoutMs);
    qint64 pid(int index);
    // Ends a run: SIGTERM first, SIGKILL when it does not end within 5 s.
    void stop(int index);
    void kill(int index);

private:
    QTemporaryDir m_root;
    bool m_valid = false;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<Run>> m_runs;
};
