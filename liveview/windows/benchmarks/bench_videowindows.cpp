// bench_videowindows: the window factory's cost on the GUI thread against the
// in-process demo platform (headless player, commands recorded, not played).
//
//   bench_videowindows startplay   slot_startPlay of 64 channels against 64
//                                  single getPlayUrl exchanges
//   bench_videowindows streaminfo  16 windows with stream information on for
//                                  10 s: share of wall time in the
//                                  encode-parameter requests, longest gap
//                                  between event-loop turns

#include "KptClient.h"
#include "LiveViewVideoSubWin.h"
#include "Median.h"
#include "PlatformHarness.h"
#include "PlayerCommandSink.h"
#include "RegisterVideoWindowKinds.h"
#include "VideoSubWinFactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Counts the vectors; every command succeeds.
class NullSink : public PlayerCommandSink
{
public:
    int setControlPlayer(const QVector<PlayerCommand> &commands) override
    {
        plays += commands.size();
        return 0;
    }
    int setGridControlPlayer(const QVector<PlayerCommand> &commands) override
    {
        return setControlPlayer(commands);
    }
    int setFisheyeControl(const QVector<FisheyeCtrlParam> &) override { return 0; }
    int setFoureyeControl(const QVector<FoureyeCtrlParam> &) override { return 0; }
    int setShareControl(const QVector<ShareCtrlParam> &) override { return 0; }
    int liveMainStreamCount() const override { return 0; }
    int plays = 0;
};

} // namespace

// As the program's log at its default level: debug and information lines
// are formatted by their callers, then dropped.
static void dropAllButErrors(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

int main(int argc, char *argv[])
{
    qInstallMessageHandler(dropAllButErrors);
    qputenv("PEMQPLAYER_HEADLESS", "1");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("startplay");
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    registerVideoWindowKinds();
    QWidget grid;
    grid.resize(1280, 720);
    VideoSubWinFactory factory(&grid);
    NullSink sink;
    factory.setCommandSink(&sink);
    KptClient *client = KptClient::getInstance();
    const int channel = client->getChannelByUid("DEV00002_001")->get_id();

    if (mode == QLatin1String("startplay")) {
        factory.createSubWins(1, 1, 64);
        QMap<int, QRect> rects;
        factory.calcLayout(8, grid.rect(), rects);
        factory.setSubWinGeometry(rects);
        grid.show();
        QCoreApplication::processEvents();
        // A warm-up round of each, then rounds of 64 single exchanges and a
        // request of 64 windows; the windows are stopped between rounds,
        // outside the clock.
        const int kRounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 7;
        std::vector<double> singles;
        std::vector<double> requests;
        for (int round = 0; round <= kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 64; ++i)
                client->getPlayUrl(channel, 3, QString(), QString(), QString(), 0);
            const double single = timer.nsecsElapsed() / 1e6;
            timer.restart();
            factory.slot_startPlay(QVector<int>(64, channel), false);
            const double request = timer.nsecsElapsed() / 1e6;
            QCoreApplication::processEvents();
            factory.slot_stopAllPlayerVideo(LivePlayer, true, false);
            // Lets the answers the windows asked for come in before the
            // next round.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (round == 0)
                continue;
            singles.push_back(single);
            requests.push_back(request);
        }
        std::vector<double> ratios;
        for (size_t i = 0; i < singles.size(); ++i)
            ratios.push_back(requests[i] / singles[i]);
        out << "64 getPlayUrl: median " << median(singles) << " ms; slot_startPlay of 64: median "
            << median(requests) << " ms; " << median(requests) / median(singles) << " times (rounds "
            << *std::min_element(ratios.begin(), ratios.end()) << " to "
            << *std::max_element(ratios.begin(), ratios.end()) << "; goal <= 1.3), " << sink.plays
            << " commands" << Qt::endl;
        return 0;
    }

    factory.createSubWins(1, 1, 16);
    QMap<int, QRect> rects;
    factory.calcLayout(6, grid.rect(), rects);
    factory.setSubWinGeometry(rects);
    grid.show();
    QCoreApplication::processEvents();
    for (int id = 1; id <= 16; ++id) {
        PlayCtrlParam param;
        param.nStreamId = 3;
        param.mapWinChannel.insert(id, channel);
        factory.play(param);
        factory.getSubWin(id)->setPlayState(3);
    }
    // The windows' own 1 s timers, as the menu entry starts them, timed here.
    qint64 inRequests = 0;
    std::vector<double> ticks;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        QElapsedTimer timer;
        timer.start();
        for (int id = 1; id <= 16; ++id) {
            auto *win = static_cast<LiveViewVideoSubWin *>(factory.getSubWin(id));
            if (!win->isShowStreamInfo())
                win->setShowStreamInfo(true);
            win->refreshStreamInfo(3);
        }
        const qint64 spent = timer.nsecsElapsed();
        inRequests += spent;
        ticks.push_back(spent / 1e6);
    });
    tick.start(1000);
    qint64 longestGap = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { longestGap = qMax(longestGap, gap.restart()); });
    probe.start(1);
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    out << "16 windows, 10 s: " << 100.0 * double(inRequests) / double(wall.nsecsElapsed())
        << " % of wall time in encode-parameter requests; longest event-loop gap " << longestGap << " ms (goal <= 100); the ticks of 16 windows took";
    for (double tick : ticks)
        out << ' ' << tick;
    out << " ms" << Qt::endl;
    return 0;
}
