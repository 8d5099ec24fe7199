// mediagrid: logs in to a platform (the demo platform by default) and plays
// channels through the player manager in a grid of native windows, printing
// every event each window receives. A developer's tool; not installed.
//
//   mediagrid [--server 127.0.0.1] [--port 10086] [--user admin]
//             [--password admin123] [--stream 2] [--count 16]
//             [--grab file.png [--grab ...] --after-ms 5000] [UID ...]
//
// Without channel uids it plays the first --count online channels of the user.
// --grab saves the grid the given time after the plays were sent, each
// further --grab a second later, then it quits.

#include "GridCell.h"

#include "KptClient.h"
#include "PlayerManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QImage>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cmath>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Plays platform channels through the player manager in a grid.");
    parser.addHelpOption();
    const QCommandLineOption server("server", "Platform address.", "address", "127.0.0.1");
    const QCommandLineOption port("port", "Platform port.", "port", "10086");
    const QCommandLineOption user("user", "User name.", "name", "admin");
    const QCommandLineOption password("password", "Password.", "password", "admin123");
    const QCommandLineOption stream("stream", "Stream id: 1 main, 2 sub, 3 third.", "id", "2");
    const QCommandLineOption count("count", "Online channels to play without uids.", "n", "16");
    const QCommandLineOption grab("grab", "Save the grid to this file; again: one second later.", "file");
    const QCommandLineOption afterMs("after-ms", "When to grab, in ms after the plays (5000).", "ms", "5000");
    parser.addOptions({ server, port, user, password, stream, count, grab, afterMs });
    parser.addPositionalArgument("uid", "Channel uids to play.", "[UID...]");
    parser.process(app);

    // Declared before the grid, so it outlives the cells, which keep a pointer to it.
    QTextStream out(stdout);
    KptClient *client = KptClient::getInstance();
    if (!client->login(
            parser.value(server), parser.value(port).toInt(), parser.value(user), parser.value(password))) {
        out << "login failed" << Qt::endl;
        return 1;
    }

    QStringList uids = parser.positionalArguments();
    if (uids.isEmpty()) {
        // Text that is not a number gives 0 here, so no channel is taken and the tool ends with
        // the message below.
        const int wanted = parser.value(count).toInt();
        for (const auto &device : client->getCurUserChannels()) {
            for (const OstrelChannel &channel : device.second) {
                // Once enough uids are collected the loops run on without adding more. Channels
                // whose state is not 1 are passed over and do not use up the count.
                if (uids.size() < wanted && channel.get_channel_state() == 1)
                    uids.append(QString::fromStdString(channel.get_channel_uid()));
            }
        }
    }
    if (uids.isEmpty()) {
        out << "no channel to play" << Qt::endl;
        return 1;
    }

    QWidget grid;
    grid.setWindowTitle(QStringLiteral("mediagrid"));
    auto *layout = new QGridLayout(&grid);
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    // The smallest square that holds all cells: 16 uids give 4 columns, 5 uids give 3 columns and
    // two rows. The list is not empty here, so the divisor below is at least 1.
    const int columns = int(std::ceil(std::sqrt(double(uids.size()))));
    QList<GridCell *> cells;
    for (int i = 0; i < uids.size(); ++i) {
        auto *cell = new GridCell(uids.at(i), &out, &grid);
        layout->addWidget(cell, i / columns, i % columns);
        cells.append(cell);
    }
    grid.resize(1280, 720);
    grid.show();
    // Lets the show and layout events run before the cells are measured; the width, height and
    // window handle read below go into the play commands.
    QApplication::processEvents();

    QVector<PlayerCommand> plays;
    for (GridCell *cell : qAsConst(cells)) {
        OstrelChannel *channel = client->getChannelByUid(cell->uid().toStdString());
        const QString url = channel
            ? client->getPlayUrl(channel, parser.value(stream).toInt(), QString(), QString(), QString(), 0)
            : QString();
        // A uid the client does not know ends here too, as its URL stays empty. Its cell remains
        // in the grid, unused.
        if (url.isEmpty()) {
            out << cell->uid() << ": no play URL" << Qt::endl;
            continue;
        }
        PlayerCommand play;
        play.m_nCommandType = COMMAND_TYPE_PLAY;
        play.m_strUrl = url.toStdString();
        // The cell is both the receiver of the events and the window drawn into, so the printed
        // lines name the right uid.
        play.m_pReceiver = cell;
        play.m_pShowWindow = cell;
        play.m_hWnd = quint64(cell->winId());
        play.m_nWidth = cell->width();
        play.m_nHeight = cell->height();
        plays.append(play);
    }
    PlayerManager::getInstance()->setControlPlayer(plays);

    const QStringList grabs = parser.values(grab);
    for (int i = 0; i < grabs.size(); ++i) {
        // With the default delay, three grabs run at 5000, 6000 and 7000 ms. The lambda refers to
        // locals of main, which stay alive because main waits in exec below.
        QTimer::singleShot(parser.value(afterMs).toInt() + 1000 * i, &grid, [&grid, &grabs, &out, i] {
            const QImage shot = QGuiApplication::primaryScreen()->grabWindow(grid.winId()).toImage();
            out << (shot.save(grabs.at(i)) ? "saved " : "could not save ") << grabs.at(i) << Qt::endl;
            // The last grab ends the program even if its file could not be saved.
            if (i == grabs.size() - 1)
                QCoreApplication::quit();
        });
    }
    const int result = app.exec();
    // Each stop is a copy of its play with only the command type changed, so it names the same
    // receiver and window. The stops are sent while the grid and its cells still exist; they are
    // destroyed when main returns.
    QVector<PlayerCommand> stops;
    for (const PlayerCommand &play : qAsConst(plays)) {
        PlayerCommand stop = play;
        stop.m_nCommandType = COMMAND_TYPE_PLAY_STOP;
        stops.append(stop);
    }
    PlayerManager::getInstance()->setControlPlayer(stops);
    return result;
}
