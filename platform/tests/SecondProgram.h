#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A second program beside the test: a copy of the test's own executable
// that logs in to the test's platform through KptClient::login, as the
// program's login window does, and so holds a session of its own with the
// client library's own login handle, exactly like a second operator's
// program. The test tells it what to do and asks what it shows, one line
// at a time over its standard input and output.
//
// The copy runs the function the test source registers with
// CORVANE_TEST_PEER_MAIN (it is started with CORVANE_TEST_PEER set), which
// builds what the second program shows and hands its commands to serve():
//
//     int secondProgram(int argc, char **argv)
//     {
//         QApplication app(argc, argv);
//         return SecondProgram::serve({ { "rows", [](const QStringList &) { ... } } });
//     }
//     CORVANE_TEST_PEER_MAIN(secondProgram)
//
// Every command is answered by exactly one line. Built in, for what an
// operator's program does and holds:
//   "devices": the ids of the devices the client holds, ascending,
//     space-separated; "channels <deviceId>": the ids of that device's
//     channels;
//   "add-device <uid> <ip> <channels> [organization]": a recorder added as
//     the device page adds one, its channels then given to the adder's
//     role; the new device's id, or "error <code>";
//   "store-role <id> <name> <menus> [<channels> [<user> <password>]]": a
//     role added (id 0, with a user of it) or changed with these menus
//     ("1,2" or "-") and channel privileges ("12:1,2;13:1"), as
//     PlatformHarness::storeRole over the program's own login; the role's
//     id, 0 when refused;
//   "channel-id <uid>": a channel's id as the program's user holds it, 0
//     when he does not;
//   "quit".
// What the second program notices by itself it reports with report(); the
// test waits for it with waitForReport().
class SecondProgram
{
public:
    using Command = std::function<QString(const QStringList &arguments)>;

    SecondProgram(int port, const QString &user, const QString &password);
    // Quits the program (quit()) unless it has ended already.
    ~SecondProgram();

    // Starts the program and waits until its login has finished; false
    // when it failed (loginError() tells why) or the program ended.
    bool start(int timeoutMs = 60000);
    QString loginError() const { return m_loginError; }
    // Sends a command and returns its answer; an empty string when no
    // answer came in time or the program ended.
    QString ask(const QString &command, int timeoutMs = 60000);
    // Waits until the program has reported a line that starts with prefix
    // (reported since start, taken from the list once returned).
    bool waitForReport(const QString &prefix, int timeoutMs = 60000);
    QStringList reports() const { return m_reports; }
    QByteArray errorOutput();
    // Asks the program to quit and waits for its end, killing it when it
    // does not end in time. True when it ended by itself with exit code 0
    // (its leak check included); otherwise its error output is logged.
    bool quit(int timeoutMs = 20000);

    // --- In the second program --------------------------------------------
    // Logs in as the test asked and answers its commands until "quit" or the
    // end of its input. setUp runs after the login, before the test hears
    // that the program is ready: the place to build the pages it shows.
    // Returns the process's exit code.
    static int serve(const QMap<QString, Command> &commands, const std::function<void()> &setUp = {});
    // A line the second program reports by itself (from the GUI thread).
    static void report(const QString &line);

private:
    bool readLines(int timeoutMs, const std::function<bool(const QString &)> &isWanted);

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_answers;
    QStringList m_reports;
    QString m_loginError;
};
