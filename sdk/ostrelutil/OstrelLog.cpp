/*
 * Configures Poco's loggers from an ini file and keeps their levels in step with it. OZ_InitLog
 * reads the settings, builds one chain of channels, hands it to the loggers and then sets the
 * levels. OZ_WatchLogLevelChanged starts a thread that compares the file's stamp with the last one
 * seen and, on a change, reads the file again but applies nothing except the levels. Both calls
 * and the thread share the configuration path under g_logMutex, and the path must be set by
 * OZ_InitLog before the watch can start.
 */
#include "OstrelLog.h"

#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/ConsoleChannel.h>
#include <Poco/Exception.h>
#include <Poco/FileChannel.h>
#include <Poco/FormattingChannel.h>
#include <Poco/Logger.h>
#include <Poco/PatternFormatter.h>
#include <Poco/SplitterChannel.h>

#include <QMap>
#include <QSettings>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace {

constexpr int kConsole = 1;
constexpr int kFile = 2;
constexpr int kBoth = 3;
constexpr int kOtherLoggersPriority = Poco::Message::PRIO_ERROR;
constexpr const char *kDefaultLevels = "CU:3,KPT:3";
constexpr const char *kDefaultFileName = "cu.log";
constexpr int kDefaultSizeMb = 10;
constexpr int kDefaultDays = 7;
// %L prints nothing itself: it switches the fields after it to local time, so it has to stand
// before the date.
constexpr const char *kLinePattern = "%L%Y-%m-%d %H:%M:%S.%i %p %s: %t";

struct LogSettings {
    int type = kBoth;
    QString levels = QString::fromLatin1(kDefaultLevels);
    int sizeMb = kDefaultSizeMb;
    int days = kDefaultDays;
    QString fileName = QString::fromLatin1(kDefaultFileName);
};

// A list value ("CU:3,KPT:3" unquoted) comes back from QSettings as a
// string list; the quoted form as one string. Both read the same.
QString joinedValue(const QVariant &value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Text, zero, negative numbers, values too large for an int and a missing key all give the
// fallback: " 12 " reads as 12, "0" and "x" do not count.
int positiveInt(const QVariant &value, int fallback)
{
    bool isNumber = false;
    const int number = joinedValue(value).trimmed().toInt(&isNumber);
    return isNumber && number > 0 ? number : fallback;
}

// The name is appended to the log folder as it stands, so a separator or ".." would lead out of
// that folder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

LogSettings readSettings(const QString &configPath)
{
    LogSettings settings;
    QSettings file(configPath, QSettings::IniFormat);
    // Without a codec, QSettings would read raw UTF-8 bytes as Latin-1 and garble a file name with
    // non-ASCII letters.
    file.setIniCodec("UTF-8");
    file.beginGroup(QStringLiteral("Log"));
    if (file.contains(QStringLiteral("Type"))) {
        const int type = positiveInt(file.value(QStringLiteral("Type")), kBoth);
        settings.type = (type == kConsole || type == kFile) ? type : kBoth;
    }
    // An absent key keeps the default levels; a present but empty one gives no pairs, and every
    // logger then falls to kOtherLoggersPriority.
    if (file.contains(QStringLiteral("Level")))
        settings.levels = joinedValue(file.value(QStringLiteral("Level")));
    settings.sizeMb = positiveInt(file.value(QStringLiteral("Size")), kDefaultSizeMb);
    settings.days = positiveInt(file.value(QStringLiteral("Days")), kDefaultDays);
    const QString fileName = joinedValue(file.value(QStringLiteral("LogFileName"))).trimmed();
    if (isPlainFileName(fileName))
        settings.fileName = fileName;
    return settings;
}

// "CU:7, KPT:3" -> { CU: 7, KPT: 3 }; unreadable pairs are left out.
QMap<std::string, int> parseLevels(const QString &text)
{
    QMap<std::string, int> levels;
    for (const QString &pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Splitting at the last colon lets a name hold colons itself: "A:B:5" gives A:B priority
        // 5. Without a colon the index is -1, which the test below drops. When a name comes twice,
        // the later readable pair wins.
        const int colon = pair.lastIndexOf(QLatin1Char(':'));
        const QString name = pair.left(colon).trimmed();
        bool isNumber = false;
        const int priority = pair.mid(colon + 1).trimmed().toInt(&isNumber);
        if (colon <= 0 || name.isEmpty() || !isNumber || priority < Poco::Message::PRIO_FATAL
            || priority > Poco::Message::PRIO_TRACE)
            continue;
        levels.insert(name.toStdString(), priority);
    }
    return levels;
}

// Every existing logger gets its level at once, so no logger passes through
// the default while the levels change.
void applyLevels(const QString &text)
{
    const QMap<std::string, int> levels = parseLevels(text);
    // Creates the named loggers first, so that the list of names below includes them. The root
    // logger is in that list too, under the empty name, and passes its level on to loggers created
    // later without a nearer parent.
    for (auto it = levels.cbegin(); it != levels.cend(); ++it)
        Poco::Logger::get(it.key());
    std::vector<std::string> names;
    Poco::Logger::names(names);
    for (const std::string &name : names)
        Poco::Logger::get(name).setLevel(levels.value(name, kOtherLoggersPriority));
}

// A log line that cannot be written (a full disk, a file removed under us)
// is lost, not thrown into the caller: every qDebug of the program ends here.
// The first failure is said once on stderr.
class UnfailingChannel : public Poco::Channel
{
public:
    explicit UnfailingChannel(Poco::Channel::Ptr inner)
        : m_inner(std::move(inner))
    {
    }

    void log(const Poco::Message &message) override
    {
        // Poco::Exception derives from std::exception, so it has to be caught first; its what()
        // would give just the class name, while displayText() adds the message.
        try {
            m_inner->log(message);
        } catch (const Poco::Exception &error) {
            sayOnce(error.displayText());
        } catch (const std::exception &error) {
            sayOnce(error.what());
        }
    }

private:
    void sayOnce(const std::string &why)
    {
        // exchange returns the old value in one atomic step, so of several threads failing
        // together one prints. The flag belongs to this channel object, so a new OZ_InitLog can
        // report again.
        if (!m_hasFailed.exchange(true))
            std::fprintf(stderr, "log: a line could not be written, lines are lost: %s\n", why.c_str());
    }

    Poco::Channel::Ptr m_inner;
    std::atomic<bool> m_hasFailed { false };
};

// A message goes from the splitter to one or two branches, each formatting it and then writing it.
// With the default settings the file branch gets a rotation of "10 M" and a purge age of "7 days".
Poco::Channel::Ptr makeChannel(const LogSettings &settings, const std::string &logDir)
{
    Poco::AutoPtr<Poco::PatternFormatter> formatter(new Poco::PatternFormatter(kLinePattern));
    Poco::AutoPtr<Poco::SplitterChannel> splitter(new Poco::SplitterChannel);
    if (settings.type != kFile) {
        Poco::AutoPtr<Poco::ConsoleChannel> console(new Poco::ConsoleChannel);
        splitter->addChannel(new Poco::FormattingChannel(formatter, console));
    }
    if (settings.type != kConsole) {
        Poco::AutoPtr<Poco::FileChannel> file(
            new Poco::FileChannel(logDir + settings.fileName.toStdString()));
        file->setProperty(Poco::FileChannel::PROP_ROTATION, std::to_string(settings.sizeMb) + " M");
        file->setProperty(Poco::FileChannel::PROP_ARCHIVE, "number");
        file->setProperty(Poco::FileChannel::PROP_PURGEAGE, std::to_string(settings.days) + " days");
        file->setProperty(Poco::FileChannel::PROP_FLUSH, "true");
        splitter->addChannel(new UnfailingChannel(new Poco::FormattingChannel(formatter, file)));
    }
    return splitter;
}

// Both fields stay -1 when the file cannot be examined, which matches no existing file, so its
// disappearance and its return both count as changes.
struct FileStamp {
    long long modifiedNs = -1;
    long long size = -1;
    bool operator==(const FileStamp &other) const
    {
        return modifiedNs == other.modifiedNs && size == other.size;
    }
};

FileStamp stampOf(const std::string &path)
{
    struct stat info {
    };
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return { (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec, (long long)info.st_size };
}

// The state of the log calls. g_logMutex guards everything below; the watch
// thread takes it only to re-apply the levels.
std::mutex g_logMutex;
// Empty until OZ_InitLog has run; OZ_WatchLogLevelChanged relies on that to refuse an early call.
std::string g_configPath;

class LevelWatch
{
public:
    ~LevelWatch() { stop(); }

    // Called with g_logMutex held, which protects m_thread from two starts at once. The stamp is
    // taken before the thread exists, so the first check compares with the file as it was at this
    // call.
    void start()
    {
        if (m_thread.joinable())
            return;
        m_stamp = stampOf(g_configPath);
        m_thread = std::thread([this] { run(); });
    }

    // Sets the flag under the mutex so that the thread cannot miss the wake-up between testing it
    // and going to sleep. The join comes after the lock is released, because run() needs that
    // mutex to finish. Do not call this while holding g_logMutex: checkOnce() may be waiting for
    // it. The flag is never cleared, so a stop is final.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_stopMutex);
            m_isStopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_stopMutex);
        // wait_for gives false after a second without a stop request, which leads to a check. The
        // lock is dropped during the check so that stop() can set its flag while the file is being
        // read.
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_isStopping; })) {
            lock.unlock();
            checkOnce();
            lock.lock();
        }
    }

    void checkOnce()
    {
        std::lock_guard<std::mutex> state(g_logMutex);
        const FileStamp now = stampOf(g_configPath);
        if (now == m_stamp)
            return;
        // The stamp was taken before the file is read, so a write that lands in between shows up
        // as another change at the next check.
        m_stamp = now;
        applyLevels(readSettings(QString::fromStdString(g_configPath)).levels);
    }

    std::thread m_thread;
    std::mutex m_stopMutex;
    std::condition_variable m_wake;
    bool m_isStopping = false;
    FileStamp m_stamp; // touched by start() before the thread runs, then only by it
};

LevelWatch &levelWatch()
{
    // Built on first use and destroyed at program exit, where the destructor joins the thread;
    // destroying a std::thread that is still joinable would end the program with std::terminate.
    static LevelWatch watch;
    return watch;
}

} // namespace

int OZ_InitLog(const char *configFileName, int, int, const char *logDir, const char *configDir)
{
    if (!configFileName || !logDir || !configDir)
        return -1;
    std::lock_guard<std::mutex> state(g_logMutex);
    g_configPath = std::string(configDir) + configFileName;
    const LogSettings settings = readSettings(QString::fromStdString(g_configPath));
    Poco::Logger::root(); // exists before the channel goes to every logger
    Poco::Logger::setChannel(std::string(), makeChannel(settings, logDir));
    // Named loggers created in this step inherit the channel that the root has just received.
    applyLevels(settings.levels);
    return 0;
}

int OZ_WatchLogLevelChanged()
{
    std::lock_guard<std::mutex> state(g_logMutex);
    if (g_configPath.empty())
        return -1;
    levelWatch().start();
    return 0;
}

int OZ_WriteAllCacheLog()
{
    // Poco's ConsoleChannel writes to std::clog, so that is the stream to flush.
    std::clog.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    return 0;
}
