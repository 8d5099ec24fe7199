// CorvaneUpgrade: runs the face upgrade of the analysis unit on this machine
// and records its outcome in YXAUpgrade.ini of the current folder.
#include "CorvaneUpgrade.h"
#include "TerminationWatch.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The unit on this machine; "--port N" names the login port of the
    // platform whose unit is meant, when several platforms run here.
    QByteArray address = "127.0.0.1";
    const QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty()) {
        bool isNumber = false;
        const int port = arguments.size() == 2 && arguments.first() == QLatin1String("--port")
            ? arguments.at(1).toInt(&isNumber)
            : 0;
        if (!isNumber || port <= 0 || port > 65535) {
            std::fprintf(stderr, "usage: CorvaneUpgrade [--port PLATFORM-PORT]\n");
            return CorvaneUpgrade::LibraryNotStarted; // nothing ran: no state is written
        }
        address += ':' + QByteArray::number(port);
    }
    if (yxa_upgrade_init(address.constData()) != 0) {
        std::fprintf(stderr, "main: the upgrade library could not start\n");
        return CorvaneUpgrade::recordOutcome(0, 0, CorvaneUpgrade::LibraryNotStarted);
    }
    const int isNotDue = yxa_is_upgrade();
    if (isNotDue < 0) {
        std::fprintf(stderr, "main: the unit's upgrade state is unknown (%d)\n", isNotDue);
        return CorvaneUpgrade::recordOutcome(0, 0, CorvaneUpgrade::StateUnknown);
    }
    if (isNotDue > 0) {
        std::fprintf(stderr, "main: no upgrade is due\n");
        return CorvaneUpgrade::recordOutcome(0, 0, CorvaneUpgrade::Upgraded);
    }
    // Only the window's end ends the tool: a closed window or message box
    // never does, so the exit code always says what happened.
    app.setQuitOnLastWindowClosed(false);
    CorvaneUpgrade window;
    QObject::connect(&window, &CorvaneUpgrade::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    // The session ends or a supervisor stops the tool: nobody can be asked.
    TerminationWatch::install([&window] { window.cancelUpgrade(); });
    window.show();
    const int loopCode = app.exec();
    std::fprintf(stderr, "main: the event loop ended with %d\n", loopCode);
    if (!window.isFinished())
        window.cancelUpgrade();
    return window.exitCode();
}
