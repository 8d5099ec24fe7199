// corvane-facelab: the face-library pieces against a running platform.
//   corvane-facelab <user> <password> [port] [host]
// The port defaults to 10086 and the host to 127.0.0.1; the README lists
// the demo platform's users.
#include "CorvaneResources.h"
#include "FaceLabWindow.h"
#include "KptClient.h"
#include "RegisterFaceLibrary.h"
#include "StyleSheet.h"

#include <QApplication>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: corvane-facelab <user> <password> [port] [host]\n";
        return 2;
    }
    initCorvaneResources();
    loadDefaultStyleSheet();
    registerFaceLibrary();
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
    FaceLabWindow window;
    window.move(0, 0);
    window.show();
    const int code = app.exec();
    client->logout();
    return code;
}
