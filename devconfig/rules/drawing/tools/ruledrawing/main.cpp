// ruledrawing: logs in to a platform (the demo platform by default), plays
// one channel in a live window of the program's window factory and lays the
// rule-drawing overlay over its picture, with the controls a configuration
// page would use beside it. A developer's tool; not installed.
//
//   ruledrawing [--server 127.0.0.1] [--port 10086] [--user admin]
//               [--password admin123] [--stream 1] [--mode 104] [UID]
//
// Without a channel uid it plays DEV00004_001. What the overlay reports
// (selectLine, read-back figures in percent) is logged in the window and
// on standard output.

#include "CorvaneResources.h"
#include "KptClient.h"
#include "RegisterVideoWindowKinds.h"
#include "RuleDrawingTrial.h"
#include "StyleSheet.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("The rule-drawing overlay over one live window.");
    parser.addHelpOption();
    const QCommandLineOption server("server", "Platform address.", "address", "127.0.0.1");
    const QCommandLineOption port("port", "Platform port.", "port", "10086");
    const QCommandLineOption user("user", "User name.", "name", "admin");
    const QCommandLineOption password("password", "Password.", "password", "admin123");
    const QCommandLineOption stream("stream", "Stream id: 1 main, 2 sub, 3 third.", "id", "1");
    const QCommandLineOption mode("mode", "Edit mode to start in (112).", "mode", "112");
    parser.addOptions({ server, port, user, password, stream, mode });
    parser.addPositionalArgument("uid", "Channel uid to play (DEV00004_001).", "[UID]");
    parser.process(app);

    initCorvaneResources();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTranslator texts;
    if (texts.load(QStringLiteral("corvane_en"), QStringLiteral("translations")))
        QCoreApplication::installTranslator(&texts);
    QTextStream out(stdout);
    KptClient *client = KptClient::getInstance();
    if (!client->login(
            parser.value(server), parser.value(port).toInt(), parser.value(user), parser.value(password))) {
        out << "login failed" << Qt::endl;
        return 1;
    }
    const QString uid = parser.positionalArguments().value(0, QStringLiteral("DEV00004_001"));
    const OstrelChannel *channel = client->getChannelByUid(uid.toStdString());
    if (!channel) {
        out << uid << ": unknown channel" << Qt::endl;
        return 1;
    }
    const int channelId = channel->get_id();

    registerVideoWindowKinds();
    loadDefaultStyleSheet();
    RuleDrawingTrial trial;
    trial.resize(1280, 720);
    trial.show();
    trial.setEditMode(parser.value(mode).toInt());
    // The windows build their strips and menus 500 ms after their first show.
    QTimer::singleShot(800, &trial, [&] {
        trial.play(channelId, parser.value(stream).toInt());
        trial.log(QStringLiteral("playing %1").arg(uid));
    });
    return app.exec();
}
