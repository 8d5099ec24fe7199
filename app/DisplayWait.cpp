/*
 * Holds back the program's start until its X display takes a connection or a deadline passes.
 * waitForDisplay() probes with growing pauses. Between armConnectionGuard() and
 * disarmConnectionGuard(), a message handler watches for Qt failing its own connection after a
 * probe succeeded, and then runs the program again in the same process. The deadline and counters
 * travel to the new start in an environment variable, so all starts share one wait.
 */
#include "DisplayWait.h"

#include "DisplayLoss.h"
#include "QSystem.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <climits>
#include <unistd.h>

namespace {

// Qt's warning when its X connection fails, before its fatal "no Qt
// platform plugin could be initialized".
constexpr char kQtConnectionFailure[] = "could not connect to display";
constexpr int kFirstPauseMs = 100;

// This clock is common to all processes until a reboot, so times stored before an exec still
// compare with those taken after it.
qint64 monotonicMs()
{
    struct timespec now {
    };
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pause(qint64 ms)
{
    if (ms > 0)
        ::usleep(useconds_t(ms * 1000));
}

// The wait of this process, across its new starts in place.
struct WaitState
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    int failedTries = 0;
    int startsInPlace = 0;
    qint64 connectedMs = 0; // when the application object had its connection
};

// The first call fixes the start and the deadline; later calls return the same state.
WaitState &waitState()
{
    static WaitState state = [] {
        WaitState loaded;
        const QList<QByteArray> fields = qgetenv(DisplayWait::kStateVariable).split(' ');
        // The process id survives exec, so a match means this process wrote the state before
        // starting again. A child that merely inherited the variable has another id and begins its
        // own wait.
        if (fields.size() == 5 && fields.at(0).toLongLong() == qint64(::getpid())) {
            loaded.startMs = fields.at(1).toLongLong();
            loaded.endMs = fields.at(2).toLongLong();
            loaded.failedTries = fields.at(3).toInt();
            loaded.startsInPlace = fields.at(4).toInt();
            return loaded;
        }
        const bool isRestartCopy = qEnvironmentVariableIsSet(QSystem::kRestartedVariable)
            || qEnvironmentVariableIsSet(QSystem::kCrashRestartsVariable);
        loaded.startMs = monotonicMs();
        loaded.endMs = loaded.startMs + (isRestartCopy ? DisplayWait::kRestartWaitMs : DisplayWait::kStartWaitMs);
        return loaded;
    }();
    return state;
}

qint64 secondsLeft(const WaitState &state)
{
    // Rounded up, so 1 ms left reads as 1 s; 0 once the deadline has passed.
    return qMax<qint64>(0, (state.endMs - monotonicMs() + 999) / 1000);
}

qint64 secondsWaited(const WaitState &state)
{
    // The length of the whole wait, not the time gone by; it is meant for messages written after
    // the deadline.
    return (state.endMs - state.startMs) / 1000;
}

// Own copies, because Qt removes the options it knows from argv and the new start needs them all.
std::vector<QByteArray> g_arguments;
QByteArray g_programPath;
QtMessageHandler g_previousHandler = nullptr;
bool g_isArmed = false;
bool g_hasQtConnectionFailed = false;

[[noreturn]] void startAgainOrEnd()
{
    WaitState &state = waitState();
    const QByteArray display = qgetenv("DISPLAY");
    ++state.failedTries;
    const qint64 leftMs = state.endMs - monotonicMs();
    if (leftMs <= 0) {
        std::fprintf(stderr, "Corvane cannot start: the X display %s did not take the program's connection; "
                             "tried for %lld s\n",
            display.constData(), static_cast<long long>(secondsWaited(state)));
        std::fflush(stderr);
        ::_exit(DisplayLoss::kExitCode);
    }
    std::fprintf(stderr, "Startup: the X display %s refused the program's connection; starting again in place "
                         "(trying for up to %lld s more)\n",
        display.constData(), static_cast<long long>(secondsLeft(state)));
    std::fflush(stderr);
    // Keeps repeated starts from spinning, without sleeping past the deadline.
    pause(qMin<qint64>(leftMs, DisplayWait::kMaxPauseMs / 2));
    // The five fields in the order waitState() reads them: process id, start, deadline, failed
    // tries, starts in place.
    const QByteArray value = QByteArray::number(qint64(::getpid())) + ' ' + QByteArray::number(state.startMs)
        + ' ' + QByteArray::number(state.endMs) + ' ' + QByteArray::number(state.failedTries) + ' '
        + QByteArray::number(state.startsInPlace + 1);
    ::setenv(DisplayWait::kStateVariable, value.constData(), 1);
    // The pointers lead into g_arguments, which must stay unchanged until execv() has taken them;
    // the list ends with a null.
    std::vector<char *> arguments;
    for (QByteArray &argument : g_arguments)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    ::execv(g_programPath.isEmpty() ? "/proc/self/exe" : g_programPath.constData(), arguments.data());
    // Reached only when execv() fails, since on success it does not return.
    std::fprintf(stderr, "Corvane cannot start: it could not start again for its X display\n");
    std::fflush(stderr);
    ::_exit(DisplayLoss::kExitCode);
}

void onGuardedMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Passed on first, because startAgainOrEnd() never returns and the message would be lost.
    if (g_previousHandler) {
        g_previousHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        std::fflush(stderr);
    }
    if (!g_isArmed)
        return;
    // The fatal message does not tell the cause, but this earlier warning does. A fatal message
    // without it still takes Qt's normal course.
    if (type == QtWarningMsg && text.startsWith(QLatin1String(kQtConnectionFailure)))
        g_hasQtConnectionFailed = true;
    // Qt aborts after this message; a start in place replaces that.
    if (type == QtFatalMsg && g_hasQtConnectionFailed)
        startAgainOrEnd();
}

} // namespace

bool DisplayWait::waitForDisplay(QString *why)
{
    if (!DisplayLoss::usesX())
        return true;
    WaitState &state = waitState();
    // The count may include tries from earlier starts; measured from here, the messages below
    // concern this call's failures only.
    const int failedBefore = state.failedTries;
    qint64 pauseMs = kFirstPauseMs;
    for (;;) {
        QString reason;
        if (DisplayLoss::isDisplayReachable(&reason)) {
            if (state.failedTries > failedBefore)
                std::fprintf(stderr, "Startup: the X display %s answered after %lld ms\n",
                    qgetenv("DISPLAY").constData(), static_cast<long long>(monotonicMs() - state.startMs));
            return true;
        }
        ++state.failedTries;
        const qint64 leftMs = state.endMs - monotonicMs();
        // Without a display name there is nothing to wait for.
        if (qEnvironmentVariableIsEmpty("DISPLAY") || leftMs <= 0) {
            if (why)
                *why = qEnvironmentVariableIsEmpty("DISPLAY")
                    ? reason
                    : QStringLiteral("%1; tried for %2 s").arg(reason).arg(secondsWaited(state));
            return false;
        }
        if (state.failedTries == failedBefore + 1)
            std::fprintf(stderr, "Startup: %s; trying again for up to %lld s\n", qPrintable(reason),
                static_cast<long long>(secondsLeft(state)));
        std::fflush(stderr);
        // Pauses run 100, 200, 400 ms and so on up to kMaxPauseMs. The last is shortened to end at
        // the deadline, and one more probe follows it.
        pause(qMin(pauseMs, leftMs));
        pauseMs = qMin<qint64>(pauseMs * 2, kMaxPauseMs);
    }
}

QByteArray DisplayWait::programPath()
{
    char path[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // A program file replaced since the start reads "<path> (deleted)",
    // which names no file to run: the link still runs the one that started.
    if (length > 0 && ::access(path, X_OK) == 0)
        return QByteArray(path, int(length));
    return QByteArrayLiteral("/proc/self/exe");
}

void DisplayWait::armConnectionGuard(int argc, char **argv)
{
    g_programPath = programPath();
    g_arguments.clear();
    for (int i = 0; i < argc && argv[i]; ++i)
        g_arguments.emplace_back(argv[i]);
    g_hasQtConnectionFailed = false;
    g_isArmed = true;
    // Installed once the path and arguments are stored, as the handler may need them from its
    // first message on.
    g_previousHandler = qInstallMessageHandler(onGuardedMessage);
}

void DisplayWait::disarmConnectionGuard()
{
    if (!g_isArmed)
        return;
    g_isArmed = false;
    waitState().connectedMs = monotonicMs();
    // Puts back the handler found when arming, so a handler installed in between would be dropped
    // here.
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    // The wait is over; a later exec under the same process id would otherwise take up the old
    // deadline.
    qunsetenv(kStateVariable);
}

QString DisplayWait::report()
{
    const WaitState &state = waitState();
    // No failure in this start or an earlier one in place means nothing to report.
    if (state.failedTries == 0)
        return QString();
    // Until the guard is disarmed no connection time is known, and the time up to now is used.
    return QStringLiteral("Startup: the X display %1 did not answer at once: it took the program's connection "
                          "after %2 ms, %3 failed tries and %4 new starts in place")
        .arg(QString::fromLocal8Bit(qgetenv("DISPLAY")))
        .arg((state.connectedMs > 0 ? state.connectedMs : monotonicMs()) - state.startMs)
        .arg(state.failedTries)
        .arg(state.startsInPlace);
}
