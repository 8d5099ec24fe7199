// livewindows: logs in to a platform (the demo platform by default) and
// shows four live windows of the program's window factory, as the live view
// shows them: title strip, context menu, stream information, error texts and
// the loading animation. A developer's tool; not installed.
//
//   livewindows [--server 127.0.0.1] [--port 10086] [--user admin]
//               [--password admin123] [--stream 2] [--info] [--strip]
//               [--menu] [--grab file.png [--grab ...] --after-ms 5000]
//               [UID ...]
//
// Without channel uids it plays the user's first four online channels.
// --info switches the stream information on in every window, --strip shows
// window 1's title strip, --menu opens window 2's context menu. --grab saves
// the screen the given time after the plays were sent, each further --grab
// a second later, then it quits.

#include "CorvaneResources.h"
#include "KptClient.h"
#include "LiveViewVideoSubWin.h"
#include "RegisterVideoWindowKinds.h"
#include "StyleSheet.h"
#include "VideoSubWinFactory.h"
#include "videoTitleWidget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Four live windows of the program's window factory.");
    parser.addHelpOption();
    const QCommandLineOption server("server", "Platform address.", "address", "127.0.0.1");
    const QCommandLineOption port("port", "Platform port.", "port", "10086");
    const QCommandLineOption user("user", "User name.", "name", "admin");
    const QCommandLineOption password("password", "Password.", "password", "admin123");
    const QCommandLineOption stream("stream", "Stream id: 1 main, 2 sub, 3 third.", "id", "2");
    const QCommandLineOption info("info", "Stream information on in every window.");
    const QCommandLineOption title("strip", "Show window 1's title strip.");
    const QCommandLineOption menu("menu", "Open window 2's context menu.");
    const QCommandLineOption grab("grab", "Save the screen to this file; again: one second later.", "file");
    const QCommandLineOption afterMs("after-ms", "When to grab, in ms after the plays (5000).", "ms", "5000");
    parser.addOptions({ server, port, user, password, stream, info, title, menu, grab, afterMs });
    parser.addPositionalArgument("uid", "Channel uids to play (at most four).", "[UID...]");
    parser.process(app);

    // The style sheets and images of the program; pictures named by relative
    // path lie beside it.
    initCorvaneResources();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    // The English texts of the keys, from beside the program.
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
    QStringList uids = parser.positionalArguments().mid(0, 4);
    if (uids.isEmpty()) {
        for (const auto &device : client->getCurUserChannels()) {
            for (const OstrelChannel &channel : device.second) {
                if (uids.size() < 4 && channel.get_channel_state() == 1)
                    uids.append(QString::fromStdString(channel.get_channel_uid()));
            }
        }
    }

    registerVideoWindowKinds();
    QWidget grid;
    grid.setWindowTitle(QStringLiteral("livewindows"));
    QPalette dark = grid.palette();
    dark.setColor(QPalette::Window, QColor(0x1b, 0x1d, 0x23));
    grid.setPalette(dark);
    grid.setAutoFillBackground(true);
    loadDefaultStyleSheet();
    grid.resize(1280, 720);
    auto *factory = new VideoSubWinFactory(&grid);
    factory->createSubWins(1, 1, 4);
    QMap<int, QRect> rects;
    factory->calcLayout(1, grid.rect(), rects);
    factory->hideAllSubWins();
    factory->setSubWinGeometry(rects);
    grid.show();
    QObject::connect(factory, &VideoSubWinFactory::sendWarning,
        [&out](const QString &text) { out << "warning: " << text << Qt::endl; });

    // The windows build their strips and menus 500 ms after their first show.
    QTimer::singleShot(800, &grid, [&] {
        factory->resizePlayWnds(rects);
        for (int id = 1; id <= uids.size(); ++id) {
            const OstrelChannel *channel = client->getChannelByUid(uids.at(id - 1).toStdString());
            if (!channel) {
                out << uids.at(id - 1) << ": unknown channel" << Qt::endl;
                continue;
            }
            factory->slot_changeStream(parser.value(stream).toInt(), channel->get_id(), id);
        }
        const QStringList grabs = parser.values(grab);
        for (int i = 0; i < grabs.size(); ++i) {
            QTimer::singleShot(parser.value(afterMs).toInt() + 1000 * i, &grid, [&, i, grabs] {
                const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                out << (shot.save(grabs.at(i)) ? "saved " : "could not save ") << grabs.at(i) << Qt::endl;
                if (i == grabs.size() - 1)
                    QCoreApplication::quit();
            });
        }
        // Two seconds before the first grab: what the operator would do.
        QTimer::singleShot(qMax(0, parser.value(afterMs).toInt() - 2000), &grid, [&] {
            for (int id = 1; id <= 4; ++id) {
                auto *win = qobject_cast<LiveViewVideoSubWin *>(factory->getSubWin(id));
                if (win && parser.isSet(info) && !win->isShowStreamInfo())
                    win->slot_streamInfo();
            }
            auto *first = qobject_cast<LiveViewVideoSubWin *>(factory->getSubWin(1));
            if (first && parser.isSet(title)) {
                first->slot_showTitle();
                QMouseEvent move(QEvent::MouseMove, QPointF(first->width() / 2, 10), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(first, &move);
                out << "title strip " << (first->titleWidget()->isVisible() ? "shown" : "hidden") << Qt::endl;
            }
            VideoSubWin *second = factory->getSubWin(2);
            if (second && parser.isSet(menu)) {
                if (QMenu *contextMenu = second->contextMenu()) {
                    contextMenu->popup(
                        second->mapToGlobal(QPoint(second->width() / 3, second->height() / 4)));
                    out << "menu " << (contextMenu->isVisible() ? "shown" : "hidden") << Qt::endl;
                }
            }
        });
    });
    const int result = app.exec();
    factory->deleteAllSubWins();
    QCoreApplication::processEvents();
    return result;
}
