/*
 * Starts a copy of the test's executable and talks with it in text lines over its standard input
 * and output. In the test, start() waits for the login's outcome, ask() sends a command and takes
 * its answer, and quit() ends the copy. In the copy, serve() logs in, prepares the commands and
 * answers them from the event loop. Prefixes tell answers from reports, so readLines() can file
 * both in whatever order they arrive, and what one call does not want stays for a later one.
 */
#include "SecondProgram.h"

#include "CuKPTClientDeviceManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Both prefixes are two characters long, because readLines() cuts them off with mid(2).
constexpr char kAnswer[] = "= ";
constexpr char kReport[] = "! ";
constexpr char kReady[] = "ready";
constexpr char kLoginFailed[] = "login-failed ";

// A newline ends a message, so one inside the text becomes a space; otherwise the test would read
// the rest as a separate line. The flush is needed because stdout is buffered when it is a pipe,
// and the test would wait for a line still held here.
void writeLine(const QString &line)
{
    QByteArray bytes = line.toUtf8();
    bytes.replace('\n', ' ');
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// No ids give an empty text, so the answer is then the bare prefix.
QString joinedIds(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    QStringList words;
    for (int id : ids)
        words << QString::number(id);
    return words.join(QLatin1Char(' '));
}

// "1,2,3" (or "-" for none) as numbers.
QVector<int> numbersOf(const QString &text)
{
    // "1,2" gives 1 and 2, "-" gives nothing, and a part that is not a number counts as 0.
    QVector<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (part != QLatin1String("-"))
            numbers.append(part.toInt());
    }
    return numbers;
}

// A recorder added as the device page adds one: the device, then its
// channels for the adder's role (as far as his role may grow).
QString addDevice(const QStringList &arguments)
{
    if (arguments.size() < 3)
        return QStringLiteral("error usage: add-device <uid> <ip> <channels> [organization]");
    OstrelDevice device;
    device.set_device_uid(arguments.at(0).toStdString());
    device.set_device_name(arguments.at(0).toStdString());
    device.set_device_type_id(2);
    device.set_device_ip(arguments.at(1).toStdString());
    device.set_device_port(8000);
    // Without a fourth argument the recorder goes to organization 1.
    device.set_group_id(arguments.value(3, QStringLiteral("1")).toInt());
    device.set_channel_num(arguments.at(2).toInt());
    device.set_device_authname("admin");
    device.set_device_authpassword("yard123");
    CuKPTClientDeviceManager *devices = CuKPTClientDeviceManager::getInstance();
    if (!devices->addDevice(device))
        return QStringLiteral("error %1").arg(devices->getLastResult());
    // The role step needs the device's id, which nothing here sets beforehand, so it comes after
    // addDevice() has succeeded.
    devices->addDevForRole(device.get_id());
    return QString::number(device.get_id());
}

// store-role <roleId|0> <name> <menus> [<channel:privilege,...;...> [<user> <password>]]
QString storeRole(const QStringList &arguments)
{
    if (arguments.size() < 3)
        return QStringLiteral("error usage: store-role <id> <name> <menus> [channels [user password]]");
    QMap<int, QVector<int>> channels;
    // "12:1,2;13:1" becomes 12 with privileges 1 and 2, and 13 with 1. A channel named twice keeps
    // its last entry. "-" holds the place when no channels are meant but a user and password
    // follow.
    for (const QString &entry : arguments.value(3).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (entry != QLatin1String("-"))
            channels.insert(entry.section(QLatin1Char(':'), 0, 0).toInt(), numbersOf(entry.section(QLatin1Char(':'), 1)));
    }
    return QString::number(PlatformHarness::storeRole(KptClient::getInstance()->getLoginHandle(),
        arguments.at(0).toInt(), arguments.at(1), numbersOf(arguments.at(2)), channels, arguments.value(4),
        arguments.value(5)));
}

} // namespace

SecondProgram::SecondProgram(int port, const QString &user, const QString &password)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANE_TEST_PEER"), QStringLiteral("1"));
    environment.insert(QStringLiteral("CORVANE_PEER_PORT"), QString::number(port));
    environment.insert(QStringLiteral("CORVANE_PEER_USER"), user);
    environment.insert(QStringLiteral("CORVANE_PEER_PASSWORD"), password);
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QCoreApplication::applicationFilePath());
    // Standard output carries the protocol, so error output must stay apart from it, or log lines
    // would mix with the answers.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

SecondProgram::~SecondProgram()
{
    if (m_process.state() != QProcess::NotRunning)
        quit();
}

bool SecondProgram::quit(int timeoutMs)
{
    if (m_process.state() == QProcess::Running) {
        m_process.write("quit\n");
        // Closing the channel also gives the copy an end of input, on which serve() quits just as
        // it does on the command.
        m_process.closeWriteChannel();
    }
    if (!PlatformHarness::waitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        qWarning("The second program did not end in time: %s", m_process.readAllStandardError().constData());
        return false;
    }
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    const bool clean = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    if (!clean)
        qWarning("The second program ended with %d: %s", m_process.exitCode(),
            m_process.readAllStandardError().constData());
    return clean;
}

bool SecondProgram::start(int timeoutMs)
{
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    bool ready = false;
    // Lines other than the two outcomes are passed over here, but reports made during setUp are
    // still filed for waitForReport(). The result is ready, not that of readLines(), which is true
    // for a failed login as well.
    readLines(timeoutMs, [&](const QString &line) {
        if (line == QLatin1String(kReady)) {
            ready = true;
            return true;
        }
        if (line.startsWith(QLatin1String(kLoginFailed))) {
            // sizeof counts the terminating null: 14 for this prefix of 13 characters, so the
            // error text starts at 13.
            m_loginError = line.mid(int(sizeof kLoginFailed) - 1);
            return true;
        }
        return false;
    });
    return ready;
}

QString SecondProgram::ask(const QString &command, int timeoutMs)
{
    if (m_process.state() != QProcess::Running)
        return {};
    // Drops answers filed but not taken, such as one that waitForReport() read after an earlier
    // ask() had run out of time.
    m_answers.clear();
    m_process.write(command.toUtf8() + '\n');
    if (!readLines(timeoutMs, [](const QString &line) { return line.startsWith(QLatin1String(kAnswer)); }))
        return {};
    // The list cannot be empty here, since readLines() files a line before it asks whether that
    // line is wanted.
    return m_answers.takeFirst();
}

bool SecondProgram::waitForReport(const QString &prefix, int timeoutMs)
{
    // Takes the oldest filed report with the prefix and leaves the others in order. Each report
    // satisfies one call only, so waiting twice for the same prefix needs two reports.
    auto taken = [&] {
        const auto it = std::find_if(m_reports.begin(), m_reports.end(),
            [&](const QString &report) { return report.startsWith(prefix); });
        if (it == m_reports.end())
            return false;
        m_reports.erase(it);
        return true;
    };
    // Looks at the reports already filed first, as the awaited one may have come during an ask().
    // After that only a new report line is worth another look.
    return taken() || readLines(timeoutMs, [&](const QString &line) {
        return line.startsWith(QLatin1String(kReport)) && taken();
    });
}

QByteArray SecondProgram::errorOutput()
{
    return m_process.readAllStandardError();
}

// Reads the program's lines, filing answers and reports as they come, until
// one is wanted, the time is up or the program ended with nothing left.
bool SecondProgram::readLines(int timeoutMs, const std::function<bool(const QString &)> &isWanted)
{
    bool found = false;
    PlatformHarness::waitFor(
        [&] {
            m_buffer += m_process.readAllStandardOutput();
            int end;
            // Stops at the wanted line, so whatever follows it stays in m_buffer for the next
            // call. An unfinished line stays too, and decoding only whole lines keeps a UTF-8
            // character split between two reads intact.
            while (!found && (end = m_buffer.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(m_buffer.left(end));
                m_buffer.remove(0, end + 1);
                if (line.startsWith(QLatin1String(kAnswer)))
                    m_answers << line.mid(2);
                else if (line.startsWith(QLatin1String(kReport)))
                    m_reports << line.mid(2);
                found = isWanted(line);
            }
            // The program's end counts only once its output is used up, so its last lines are not
            // lost. As this also ends the wait, the function returns found rather than the wait's
            // own result.
            return found
                || (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0);
        },
        timeoutMs);
    return found;
}

int SecondProgram::serve(const QMap<QString, Command> &commands, const std::function<void()> &setUp)
{
    const int port = qEnvironmentVariableIntValue("CORVANE_PEER_PORT");
    KptClient *client = KptClient::getInstance();
    if (!client->login(QStringLiteral("127.0.0.1"), port, qEnvironmentVariable("CORVANE_PEER_USER"),
            qEnvironmentVariable("CORVANE_PEER_PASSWORD"))) {
        writeLine(QLatin1String(kLoginFailed) + client->getLastErrorString());
        return 1;
    }
    if (setUp)
        setUp();

    QMap<QString, Command> all = commands;
    // Built-in commands are inserted after the test's own and replace any of the same name.
    all.insert(QStringLiteral("devices"), [client](const QStringList &) {
        std::vector<int> ids;
        for (const OstrelDevice &device : client->getCurUserDevices())
            ids.push_back(device.get_id());
        return joinedIds(ids);
    });
    all.insert(QStringLiteral("add-device"), addDevice);
    all.insert(QStringLiteral("store-role"), storeRole);
    all.insert(QStringLiteral("channel-id"), [client](const QStringList &arguments) {
        return QString::number(PlatformHarness::channelIdOf(client->getLoginHandle(), arguments.value(0)));
    });
    all.insert(QStringLiteral("channels"), [client](const QStringList &arguments) {
        std::vector<OstrelChannel> channels;
        client->getChannelsOfDevice(arguments.value(0).toInt(), channels);
        std::vector<int> ids;
        for (const OstrelChannel &channel : channels)
            ids.push_back(channel.get_id());
        return joinedIds(ids);
    });

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            // A descriptor at its end stays readable, so the notifier would fire again and again
            // if left on.
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, int(got));
        int end;
        // One read may bring several commands or only part of one; the part waits in pending for
        // the next read.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QStringList words =
                QString::fromUtf8(pending.left(end)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Removed before the command runs, so a command that spins an event loop and re-enters
            // this handler does not meet its own line again.
            pending.remove(0, end + 1);
            if (words.isEmpty())
                continue;
            // Gets no answer: the test watches for the process to end. Leaving the event loop this
            // way gives exit code 0, which the test's quit() requires.
            if (words.first() == QLatin1String("quit")) {
                input.setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            // An unknown name is answered too, so that ask() returns at once instead of waiting
            // out its time.
            const auto command = all.constFind(words.first());
            writeLine(QLatin1String(kAnswer)
                + (command == all.constEnd() ? QStringLiteral("unknown command ") + words.first()
                                              : (*command)(words.mid(1))));
        }
    });
    writeLine(QLatin1String(kReady));
    return QCoreApplication::exec();
}

// May fall between a command and its answer; the prefix lets readLines() sort them apart.
void SecondProgram::report(const QString &line)
{
    writeLine(QLatin1String(kReport) + line);
}
