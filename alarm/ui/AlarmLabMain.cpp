// corvane-alarmlab: the alarm pages that have no place in the program's
// navigation yet (the e-mail strategies) against a running platform.
//   corvane-alarmlab <user> <password> [port] [host]
// The port defaults to 10086 and the host to 127.0.0.1; the README lists
// the demo platform's users.
#include "CorvaneResources.h"
#include "FormEmailStrategy.h"
#include "KptClient.h"
#include "StyleSheet.h"

#include <QApplication>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: corvane-alarmlab <user> <password> [port] [host]\n";
        return 2;
    }
    initCorvaneResources();
    loadDefaultStyleSheet();
    QTranslator english;
    if (english.load(QStringLiteral(CORVANE_PROGRAM_DIR "/translations/corvane_en.qm")))
        app.installTranslator(&english);
    const int port = args.size() > 3 ? args.at(3).toInt() : 10086;
    const QString host = args.size() > 4 ? args.at(4) : QStringLiteral("127.0.0.1");
    KptClient *client = KptClient::getInstance();
    if (!client->login(host, port, args.at(1), args.at(2))) {
        QTextStream(stderr) << "login failed: " << client->getLastErrorString() << "\n";
        return 1;
    }
    FormEmailStrategy window;
    window.setWindowTitle(QStringLiteral("corvane-alarmlab: e-mail strategies"));
    window.resize(1100, 640);
    window.move(0, 0);
    window.show();
    const int code = app.exec();
    client->logout();
    return code;
}
