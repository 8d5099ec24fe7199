/*
 * Runs the program in one of two modes, chosen by whether the first argument is "ctl". Both modes
 * share one argument loop and one absolute data folder, through which a ctl call finds the socket
 * of a running platform. Serving checks the options, starts a DemoPlatform and stays in the Qt
 * event loop until a signal ends it, then stops the platform. Control mode sends one JSON line,
 * prints the answer and exits. Status 2 means bad usage, 1 a failed start or command.
 */
#include "PlatformMain.h"

#include "ControlHelp.h"
#include "DemoPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace demo {

namespace {

// At file scope because a signal handler gets no context pointer. The handler writes to end 1 and
// the event loop watches end 0; both stay -1 until the pair is made, which happens before the
// handlers are installed.
int g_signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    // Only async-signal-safe calls may run here: write() is one, Qt's calls are not. The byte's
    // value does not matter, its arrival wakes the notifier.
    const char byte = 1;
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    (void)written;
}

QString defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/corvane-platform");
}

int usage()
{
    std::fputs(
        "usage: corvane-platform [--data DIR] [--seed FILE] [--listen ADDR] [--port N]\n"
        "                        [--max-upload-mb N] [--upgrade-endpoint FILE] [--no-recent-faces]\n"
        "       corvane-platform ctl [--data DIR] <command> [options]   (ctl help lists the commands)\n",
        stderr);
    return 2;
}

// Sends one command to the running platform over DIR/ctl.sock.
int runControl(const QString &dataDir, const QStringList &words)
{
    QLocalSocket socket;
    socket.connectToServer(dataDir + QStringLiteral("/ctl.sock"));
    if (!socket.waitForConnected(3000)) {
        if (words.value(0) == QLatin1String("help")) {
            // No platform runs there: the program's own list. A running one
            // answers with the commands it really runs, its modules' too.
            std::fputs(qPrintable(controlHelpText()), stdout);
            return 0;
        }
        std::fprintf(
            stderr, "corvane-platform ctl: no platform running with data in %s\n", qPrintable(dataDir));
        return 1;
    }
    QJsonObject request;
    request.insert(QStringLiteral("args"), QJsonArray::fromStringList(words));
    // Compact JSON holds no raw newline, so '\n' can mark the end of the request, as it does for
    // the reply.
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QByteArray reply;
    // The 30 s apply to each wait, not to the whole reply. A timeout or a closed socket also ends
    // the loop; a cut-off reply then parses to an empty object, and the call returns 1.
    while (!reply.endsWith('\n') && socket.waitForReadyRead(30000))
        reply += socket.readAll();
    const QJsonObject result = QJsonDocument::fromJson(reply).object();
    // The list of commands is for reading: printed as text, not as JSON.
    const QJsonValue help = result.value(QLatin1String("help"));
    if (words.value(0) == QLatin1String("help") && help.isString()) {
        std::fputs(qPrintable(help.toString()), stdout);
        return 0;
    }
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Indented).constData(), stdout);
    return result.value(QLatin1String("ok")).toBool() ? 0 : 1;
}

} // namespace

int platformMain(int argc, char *argv[])
{
    // The streams' pictures are drawn with fonts, which need a GUI
    // application; the platform shows no window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool isControl = !args.isEmpty() && args.first() == QLatin1String("ctl");
    if (isControl)
        args.removeFirst();
    PlatformOptions options;
    options.dataDir = defaultDataDir();
    options.port = 10086;
    options.addsRecentFaces = true;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        // Under ctl only --data is taken out, wherever it stands, and the other words keep their
        // order: "ctl --data /x help a" leaves "help a". When serving, an option that lacks its
        // value falls through to usage().
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--data") && hasValue)
            options.dataDir = args.at(++i);
        else if (!isControl && arg == QLatin1String("--seed") && hasValue)
            options.seedFile = args.at(++i);
        else if (!isControl && arg == QLatin1String("--listen") && hasValue)
            options.listenAddress = args.at(++i);
        else if (!isControl && arg == QLatin1String("--port") && hasValue)
            options.port = args.at(++i).toInt();
        else if (!isControl && arg == QLatin1String("--max-upload-mb") && hasValue) {
            bool ok = false;
            const qint64 megabytes = args.at(++i).toLongLong(&ok);
            // The cap of 1048576 MB keeps the product below at 2^40 bytes at most, well within
            // qint64; 256 gives 268435456.
            if (!ok || megabytes <= 0 || megabytes > 1024 * 1024)
                return usage();
            options.maxUploadBytes = megabytes * 1024 * 1024;
        } else if (!isControl && arg == QLatin1String("--upgrade-endpoint") && hasValue)
            options.upgradeEndpoint = QDir(args.at(++i)).absolutePath();
        else if (!isControl && arg == QLatin1String("--no-recent-faces"))
            options.addsRecentFaces = false;
        else if (isControl)
            rest.append(arg);
        else
            return usage();
    }
    options.dataDir = QDir(options.dataDir).absolutePath();
    if (isControl)
        return rest.isEmpty() ? usage() : runControl(options.dataDir, rest);

    // QHostAddress parses address literals and looks up no names, so a host name stays null and
    // ends in usage().
    const QHostAddress listen(options.listenAddress);
    // Port 0: free ports for every listener, named in the "serving on" line.
    if (listen.isNull() || options.port < 0 || options.port > 65535)
        return usage();
    if (!listen.isLoopback())
        std::fprintf(stderr,
            "corvane-platform: warning: the protocol is not encrypted; %s is reachable from "
            "other machines\n",
            qPrintable(options.listenAddress));

    DemoPlatform platform;
    QString why;
    if (!platform.start(options, &why)) {
        std::fprintf(stderr, "corvane-platform: %s\n", qPrintable(why));
        return 1;
    }
    std::fprintf(stderr, "corvane-platform: serving on %s:%d, data in %s\n",
        qPrintable(options.listenAddress), platform.port(), qPrintable(options.dataDir));

    // SIGINT and SIGTERM end the event loop through a pipe.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // Installed only once the pair exists; without it both signals keep their default action,
        // which ends the process before platform.stop() can run.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    const int status = app.exec();
    platform.stop();
    return status;
}

} // namespace demo
