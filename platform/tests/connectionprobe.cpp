// A program logged in to an in-process demo platform that then has the
// platform report a connection state on its login session: argv[1] is the
// state type. A lost session restarts the program (and so ends this one);
// any other report leaves it running, and it ends with exit code 7.
#include "KptClient.h"
#include "PlatformHarness.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString type = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("4");
    PlatformHarness platform;
    if (!platform.login())
        return 2;
    const QString handle = QString::number(KptClient::getInstance()->m_nLoginHandle);
    const bool isLoss = type == QLatin1String("4") || type == QLatin1String("5");
    const bool isSent = isLoss ? platform.control({ "drop", "--session", handle, "--type", type })
                               : platform.control({ "state", "--session", handle, "--type", type });
    if (!isSent)
        return 3;
    QTimer::singleShot(3000, &app, [] { QCoreApplication::exit(7); });
    return app.exec();
}
