/*
 * Prepares plain C data in normal context and, on a fatal signal, uses it to write a text dump and
 * then restart or end the process. install() fills the program's paths and start time and hooks
 * the signals; setDumpFolder() adds the version, the child environment and the folder. onCrash()
 * then goes through fixed steps: watchdog, log flush, dump, restart decision, tabs, quit tasks,
 * finish(). The atomics let the first crashing thread, a nested fault and the watchdog agree on
 * who ends the process and how.
 */
#include "CrashHandler.h"

#include "AppQuitTaskExec.h"
#include "DisplayLoss.h"
#include "OstrelLog.h"
#include "QSystem.h"

#include <QMetaObject>
#include <QObject>
#include <QSettings>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kCrashSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
// Generous at 1 MiB, because saving the tabs and the quit tasks run on this stack too when the
// installing thread crashes.
constexpr size_t kAltStackBytes = 1 << 20;
constexpr int kMaxFrames = 128;

// Filled before any crash can use it; read-only in the handler.
struct Prepared {
    char programPath[PATH_MAX] = {};
    char programDir[PATH_MAX] = {};
    char appName[NAME_MAX + 1] = {};
    char version[256] = {};
    char dumpFolder[PATH_MAX] = {};
    char recordPath[PATH_MAX] = {};
    char **childEnvironment = nullptr; // its last slot before the null is restartsAssignment
    // Crashes in a row inherited through the environment; 0 for a normal start.
    int crashesBefore = 0;
    struct timespec startedAt = {};
    // Captured ahead, because localtime_r() may lock and read time zone files, which a signal
    // handler must not do.
    long utcOffsetSeconds = 0;
};

Prepared g_prepared;
// The child environment points at this buffer, so the handler can set the new count without
// touching the array.
char g_restartsAssignment[64] = {};
std::atomic<bool> g_isDumpFolderSet { false };
std::atomic<QObject *> g_windowManager { nullptr };
// Kernel id of the thread that handles the crash; 0 while there is none.
std::atomic<pid_t> g_handlerThread { 0 };
std::atomic<bool> g_isEndClaimed { false };
std::atomic<bool> g_isDumpWritten { false };
// False until the dump is written and the count decided, so an earlier end takes the signal's
// default action.
std::atomic<bool> g_shouldRestart { false };
std::atomic<int> g_signal { 0 };

// ---- async-signal-safe text helpers ----

bool copyText(char *target, size_t size, const char *source)
{
    const size_t length = ::strlen(source);
    // Refuses instead of cutting, since a cut path would name another file; the target keeps its
    // old content. Equal length fails too, as the terminator needs a byte.
    if (length >= size)
        return false;
    ::memcpy(target, source, length + 1);
    return true;
}

// Appends value in decimal, zero-filled to width digits; false when full.
bool appendNumber(char *&cursor, const char *end, unsigned long long value, int width = 1, int base = 10)
{
    char digits[24];
    int count = 0;
    // Digits come out lowest first and are copied back in reverse; do-while gives 0 its one digit.
    // Value 7 with width 3 collects 7, 0, 0 and is written as 007.
    do {
        digits[count++] = "0123456789abcdef"[value % unsigned(base)];
        value /= unsigned(base);
    } while (value && count < 24);
    while (count < width && count < 24)
        digits[count++] = '0';
    // Needs one byte more than the digits, for the terminator. On failure neither the text nor the
    // cursor has changed.
    if (end - cursor <= count)
        return false;
    while (count)
        *cursor++ = digits[--count];
    *cursor = '\0';
    return true;
}

bool appendText(char *&cursor, const char *end, const char *text)
{
    const size_t length = ::strlen(text);
    if (size_t(end - cursor) <= length)
        return false;
    ::memcpy(cursor, text, length + 1);
    // The cursor stops on the new terminator, so the next append overwrites it and the text stays
    // terminated in between.
    cursor += length;
    return true;
}

void writeText(int fd, const char *text)
{
    size_t left = ::strlen(text);
    while (left > 0) {
        // write() may take only part of the text, so the loop goes on behind what was taken. An
        // interrupted call is repeated; another failure drops the rest.
        const ssize_t written = ::write(fd, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void writeNumber(int fd, unsigned long long value, int width = 1, int base = 10)
{
    char text[32];
    char *cursor = text;
    appendNumber(cursor, text + sizeof text, value, width, base);
    writeText(fd, text);
}

const char *signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGALRM:
        return "SIGALRM";
    default:
        return "signal";
    }
}

// ---- the steps of the handler ----

[[noreturn]] void raiseDefault(int signalNumber)
{
    // The handler comes off before the raise, or onCrash() would simply run again.
    struct sigaction action {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    // A signal blocked in this thread would only stay pending and raise() would return. The
    // _exit() below covers a raise() that returns all the same, for example with 139 for signal
    // 11.
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signalNumber);
    ::_exit(128 + signalNumber);
}

void writeDumpBody(int fd, int signalNumber, const siginfo_t *info, const struct tm &local, int milliseconds)
{
    writeText(fd, "Signal: ");
    writeNumber(fd, unsigned(signalNumber));
    writeText(fd, " ");
    writeText(fd, signalName(signalNumber));
    writeText(fd, "\nAddress: 0x");
    // Sixteen hexadecimal digits hold a full 64-bit address; without signal information the
    // address reads as zero.
    writeNumber(fd, info ? (unsigned long long)(uintptr_t)info->si_addr : 0, 16, 16);
    writeText(fd, "\nThread: ");
    writeNumber(fd, (unsigned long long)::syscall(SYS_gettid));
    writeText(fd, "\nTime: ");
    writeNumber(fd, unsigned(local.tm_year + 1900), 4);
    writeText(fd, "-");
    writeNumber(fd, unsigned(local.tm_mon + 1), 2);
    writeText(fd, "-");
    writeNumber(fd, unsigned(local.tm_mday), 2);
    writeText(fd, " ");
    writeNumber(fd, unsigned(local.tm_hour), 2);
    writeText(fd, ":");
    writeNumber(fd, unsigned(local.tm_min), 2);
    writeText(fd, ":");
    writeNumber(fd, unsigned(local.tm_sec), 2);
    writeText(fd, ".");
    writeNumber(fd, unsigned(milliseconds), 3);
    writeText(fd, "\nProgram: ");
    writeText(fd, g_prepared.programPath);
    writeText(fd, "\nVersion: ");
    writeText(fd, g_prepared.version);
    writeText(fd, "\nBacktrace:\n");
    // The stack comes last, so a fault while unwinding leaves the lines above in the file. The _fd
    // variant writes straight to the descriptor, whereas backtrace_symbols() would call malloc,
    // whose lock the crashed code may hold.
    void *frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
}

bool writeDump(int signalNumber, const siginfo_t *info)
{
    // Pairs with the store in setDumpFolder(): a thread that sees the flag also sees the folder,
    // version and environment written before it.
    if (!g_isDumpFolderSet.load(std::memory_order_acquire))
        return false;
    struct timespec now {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    const struct tm local = CrashHandler::localTimeAt(now.tv_sec, g_prepared.utcOffsetSeconds);
    const int milliseconds = int(now.tv_nsec / 1000000);
    // Beyond folder and name, the 32 bytes cover the slash, the 24 characters of
    // _YYYYMMDD-HHMMSS-mmm.dmp and the terminator.
    char path[PATH_MAX + NAME_MAX + 32];
    if (!CrashHandler::formatDumpPath(
            path, sizeof path, g_prepared.dumpFolder, g_prepared.appName, local, milliseconds))
        return false;
    ::unlink(path); // replaced, never written through a link or with old rights
    // O_EXCL makes the open fail if something has appeared at the path since the unlink; the crash
    // then counts as one without a dump.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    writeDumpBody(fd, signalNumber, info, local, milliseconds);
    ::close(fd);
    return true;
}

// Counts this crash and says whether a copy is started.
bool decideRestart()
{
    struct timespec now {
    };
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Both times are monotonic, so setting the wall clock cannot make a run look shorter or
    // longer.
    const bool isQuick = now.tv_sec - g_prepared.startedAt.tv_sec < CrashHandler::kQuickCrashSeconds;
    // A run of 60 s or more begins a new row at 1. With one crash before and a crash after 5 s the
    // row is 2, below 3, so a copy starts; if that one also crashes quickly, the row is 3 and it
    // ends.
    const int crashesInRow = isQuick ? g_prepared.crashesBefore + 1 : 1;
    char *cursor = g_restartsAssignment;
    const char *end = g_restartsAssignment + sizeof g_restartsAssignment;
    appendText(cursor, end, QSystem::kCrashRestartsVariable);
    appendText(cursor, end, "=");
    appendNumber(cursor, end, unsigned(crashesInRow));
    return crashesInRow < CrashHandler::kMaxCrashesInRow;
}

void writeRecord()
{
    const int fd = ::open(g_prepared.recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Three lines: the program, its folder, and the crash count as NAME=value.
    writeText(fd, g_prepared.programPath);
    writeText(fd, "\n");
    writeText(fd, g_prepared.programDir);
    writeText(fd, "\n");
    writeText(fd, g_restartsAssignment);
    writeText(fd, "\n");
    ::close(fd);
}

void startCopy()
{
    // With a record path set, this process starts nothing itself and only leaves the record.
    if (g_prepared.recordPath[0]) {
        writeRecord();
        return;
    }
    // Only the child sees 0 from fork(). The parent, and a failed fork, return to finish(), which
    // ends the process.
    if (!g_prepared.childEnvironment || ::fork() != 0)
        return;
    // The new copy: no signal blocked by this handler, in the program's folder.
    sigset_t none;
    // The signal mask survives fork and exec: started from the watchdog, the copy would otherwise
    // have SIGALRM blocked for good and its own watchdog could not fire.
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The child must never return from here, or it would go on as a second crashed process; each
    // failure therefore ends in _exit().
    if (::chdir(g_prepared.programDir) != 0)
        ::_exit(127);
    char *arguments[] = { g_prepared.programPath, nullptr };
    ::execve(g_prepared.programPath, arguments, g_prepared.childEnvironment);
    ::_exit(127);
}

// The end of every path that wrote a dump: start the copy (or not) and end.
// Only one thread gets here; any other waits for the process to end.
[[noreturn]] void finish()
{
    if (g_isEndClaimed.exchange(true)) {
        for (;;)
            ::pause();
    }
    // The stored signal is the original one even when the watchdog got here, so the parent process
    // sees the real cause and not SIGALRM.
    if (!g_shouldRestart.load())
        raiseDefault(g_signal.load());
    startCopy();
    ::_exit(0);
}

void onWatchdog(int)
{
    // SIGALRM is sent to the process, so a thread other than the hanging one may run this.
    finish();
}

void armWatchdog()
{
    struct sigaction action {
    };
    action.sa_handler = onWatchdog;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(CrashHandler::kWatchdogSeconds);
}

void saveTabs()
{
    // Called by name, so no window type is needed here. The direct connection runs the slot at
    // once on the crashing thread; a queued call might never be delivered. Without a manager the
    // step is skipped.
    if (QObject *manager = g_windowManager.load())
        QMetaObject::invokeMethod(manager, "slot_saveConfigParam", Qt::DirectConnection);
}

void onCrash(int signalNumber, siginfo_t *info, void *)
{
    const pid_t self = pid_t(::syscall(SYS_gettid));
    pid_t owner = 0;
    // The first thread swaps its id in for 0. On failure owner receives the id found there:
    // another thread's means wait, our own means a nested fault.
    if (!g_handlerThread.compare_exchange_strong(owner, self)) {
        if (owner != self) {
            for (;;) // the first crashing thread ends the process
                ::pause();
        }
        // A fault inside the handler: straight to the end.
        if (!g_isDumpWritten.load() || g_isEndClaimed.load())
            raiseDefault(signalNumber);
        // The dump exists and nobody has begun the end, so a fault in saveTabs(), for instance,
        // still gets the restart already decided.
        finish();
    }
    g_signal = signalNumber;
    // Armed first: a flush that hangs on a stdio lock ends in the default
    // action (no dump yet, so no restart); a later hang restarts.
    armWatchdog();
    OZ_WriteAllCacheLog();
    if (!writeDump(signalNumber, info))
        raiseDefault(signalNumber);
    g_isDumpWritten = true;
    // Settled before the tabs and the quit tasks, so a fault or hang in those finds the answer
    // ready.
    g_shouldRestart = decideRestart();
    // Without the display, the tabs, the quit tasks and a copy would all
    // reach for it.
    if (DisplayLoss::isLost()) {
        g_shouldRestart = false;
        finish();
    }
    saveTabs();
    runAppQuitTasks();
    finish();
}

// ---- preparation ----

void prepareProgramPaths()
{
    char path[PATH_MAX] = {};
    // readlink() adds no terminator, so one byte is kept back for it.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return;
    path[length] = '\0';
    copyText(g_prepared.programPath, sizeof g_prepared.programPath, path);
    char *slash = ::strrchr(path, '/');
    if (!slash)
        return;
    // The name is copied before the path is cut at the slash: /usr/bin/tool gives tool and
    // /usr/bin.
    copyText(g_prepared.appName, sizeof g_prepared.appName, slash + 1);
    *slash = '\0';
    // For a program directly in the root folder the cut leaves an empty text, hence the explicit
    // slash.
    copyText(g_prepared.programDir, sizeof g_prepared.programDir, slash == path ? "/" : path);
}

long currentUtcOffsetSeconds()
{
    const time_t now = ::time(nullptr);
    struct tm local {
    };
    // Seconds east of UTC, so 7200 for UTC+2.
    return ::localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

// The environment of the copy: ours, with the crash count replaced.
void prepareChildEnvironment()
{
    const size_t prefixLength = ::strlen(QSystem::kCrashRestartsVariable);
    size_t count = 0;
    while (environ && environ[count])
        ++count;
    // Two slots more than the variables found: the count assignment and the final null. Only
    // pointers are copied, and variables added to the environment later do not reach the copy.
    char **variables = new char *[count + 2];
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        // Testing for the equals sign as well keeps a variable whose name merely begins with the
        // same text.
        const bool isCount = ::strncmp(environ[i], QSystem::kCrashRestartsVariable, prefixLength) == 0
            && environ[i][prefixLength] == '=';
        if (!isCount)
            variables[kept++] = environ[i];
    }
    variables[kept++] = g_restartsAssignment;
    variables[kept] = nullptr;
    delete[] g_prepared.childEnvironment;
    g_prepared.childEnvironment = variables;
}

// Kept for the life of the process; only the kernel uses it.
char *g_altStack = nullptr;

void installAltStack()
{
    // A stack overflow leaves no room for the handler's frame on the normal stack; without this
    // one the kernel would kill the process before onCrash() ran.
    g_altStack = new char[kAltStackBytes];
    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = kAltStackBytes;
    ::sigaltstack(&stack, nullptr);
}

} // namespace

void CrashHandler::install()
{
    static bool isInstalled = false;
    if (isInstalled)
        return;
    isInstalled = true;
    prepareProgramPaths();
    if (const char *record = ::getenv(QSystem::kRestartRecordVariable))
        copyText(g_prepared.recordPath, sizeof g_prepared.recordPath, record);
    // Text that is no number counts as 0, and the upper bound keeps the later + 1 far from
    // overflow.
    if (const char *crashes = ::getenv(QSystem::kCrashRestartsVariable))
        g_prepared.crashesBefore = qBound(0, ::atoi(crashes), 1000);
    ::clock_gettime(CLOCK_MONOTONIC, &g_prepared.startedAt);
    g_prepared.utcOffsetSeconds = currentUtcOffsetSeconds();

    void *frames[4];
    ::backtrace(frames, 4); // loads the unwinder now, not inside a crash

    installAltStack();
    struct sigaction action {
    };
    action.sa_sigaction = onCrash;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER: a fault inside the handler reaches it again and ends the
    // process instead of being held back.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (int signalNumber : kCrashSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

void CrashHandler::setDumpFolder(const QString &configDir, const QString &cuIniPath)
{
    const QString version
        = QSettings(cuIniPath, QSettings::IniFormat).value(QStringLiteral("Global/Version")).toString();
    // Cut to 255 bytes to fit with its terminator; copyText() would refuse a longer text and the
    // dump would lack the version.
    copyText(g_prepared.version, sizeof g_prepared.version, version.toUtf8().left(255).constData());
    g_prepared.utcOffsetSeconds = currentUtcOffsetSeconds();
    prepareChildEnvironment();
    // Set last, as it declares everything above ready. A folder too long for the buffer leaves it
    // false.
    g_isDumpFolderSet
        = copyText(g_prepared.dumpFolder, sizeof g_prepared.dumpFolder, configDir.toUtf8().constData());
}

void CrashHandler::setWindowManager(QObject *windowManager)
{
    g_windowManager = windowManager;
}

bool CrashHandler::formatDumpPath(char *buffer, size_t bufferSize, const char *folder, const char *appName,
    const struct tm &localTime, int milliseconds)
{
    char *cursor = buffer;
    const char *end = buffer + bufferSize;
    // The first piece that does not fit stops the chain. 5 March 2024, 07:08:09 and 42 ms gives
    // <folder>/<appName>_20240305-070809-042.dmp.
    const bool fits = bufferSize > 0 && appendText(cursor, end, folder) && appendText(cursor, end, "/")
        && appendText(cursor, end, appName) && appendText(cursor, end, "_")
        && appendNumber(cursor, end, unsigned(localTime.tm_year + 1900), 4)
        && appendNumber(cursor, end, unsigned(localTime.tm_mon + 1), 2)
        && appendNumber(cursor, end, unsigned(localTime.tm_mday), 2) && appendText(cursor, end, "-")
        && appendNumber(cursor, end, unsigned(localTime.tm_hour), 2)
        && appendNumber(cursor, end, unsigned(localTime.tm_min), 2)
        && appendNumber(cursor, end, unsigned(localTime.tm_sec), 2) && appendText(cursor, end, "-")
        && appendNumber(cursor, end, unsigned(milliseconds), 3) && appendText(cursor, end, ".dmp");
    if (!fits && bufferSize > 0)
        buffer[0] = '\0';
    return fits;
}

struct tm CrashHandler::localTimeAt(time_t utcSeconds, long utcOffsetSeconds)
{
    // Days to civil date (proleptic Gregorian), after H. Hinnant.
    const long long seconds = (long long)utcSeconds + utcOffsetSeconds;
    long long days = seconds / 86400;
    long long secondOfDay = seconds % 86400;
    // Division truncates toward zero, so times before 1970 leave a negative rest: -1 s gives day 0
    // and -1, corrected to day -1 and second 86399, which is 23:59:59 on 31 December 1969.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Moves day 0 from 1 January 1970 to 1 March of year 0. With years that begin in March, the
    // leap day is the last day and shifts no month.
    days += 719468;
    // An era is 400 years, always 146097 days; the adjustment makes the division round down for
    // negative days.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365, giving 0 to 399.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them in a row from there make 153 days. For 29
    // February 2000, day 11016, dayOfEra is 146096, yearOfEra 399, dayOfYear 365, monthIndex 11
    // and day 29.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February close the year that began the March before, so they gain one: 1999
    // becomes 2000 in that example.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    struct tm result {
    };
    // struct tm counts years from 1900 and months from 0. Fields not set here, such as the
    // weekday, stay 0.
    result.tm_year = int(year - 1900);
    result.tm_mon = int(month - 1);
    result.tm_mday = int(day);
    result.tm_hour = int(secondOfDay / 3600);
    result.tm_min = int(secondOfDay / 60 % 60);
    result.tm_sec = int(secondOfDay % 60);
    return result;
}
