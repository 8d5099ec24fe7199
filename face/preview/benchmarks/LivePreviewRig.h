#pragma once

#include "FormPlayer.h"
#include "KptClient.h"
#include "ProcessFigures.h"
#include "VideoSubWin.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <cstdio>

// What the benchmarks of the AI preview beside 16 live windows share: the
// demo platform as a program of their own with 16 added cameras, this
// process logged in to it, and the figures of the windows and the cards.
// Header-only, like LoginWindowWatch.h.
namespace LivePreviewRig {

constexpr int kWindows = 16;

// Runs the event loop for ms milliseconds.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Before the QApplication: a configuration folder of the benchmark's own in
// home; a lost session (a stalled platform) ends the run with a record
// instead of starting a copy of the benchmark. Without DISPLAY the players
// draw nothing (offscreen, headless player). True when there is a DISPLAY.
inline bool prepareEnvironment(const QTemporaryDir &home)
{
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("CORVANE_RESTART_RECORD", home.filePath(QStringLiteral("restart-record")).toUtf8());
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!hasDisplay) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("PEMQPLAYER_HEADLESS", "1");
    }
    return hasDisplay;
}

// corvane-platform on a free loopback port, its data in a folder the
// benchmark names; stopped when this ends.
class Platform
{
public:
    ~Platform()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

    // Starts the platform, adds 16 single-channel cameras and logs this
    // process in as the administrator; false, with a line on stderr, when
    // a step fails. The
    // platform stands for a server of its own: in a session of its own, so
    // that where the kernel shares the processor between sessions
    // (autogroups) its work does not come out of the client's share.
    bool start(const QString &dataDir)
    {
        m_dataDir = dataDir;
        m_port = ProcessFigures::freeLoopbackPort();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        const QStringList words { program(), QStringLiteral("--data"), dataDir, QStringLiteral("--port"),
            QString::number(m_port) };
        const QString setsid = QStandardPaths::findExecutable(QStringLiteral("setsid"));
        if (setsid.isEmpty())
            m_process.start(words.first(), words.mid(1));
        else
            m_process.start(setsid, words);
        QElapsedTimer waited;
        waited.start();
        bool isUp = false;
        while (!isUp && waited.elapsed() < 60000) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            isUp = probe.waitForConnected(500);
            if (!isUp)
                runFor(200);
        }
        const bool isReady = isUp
            && control({ "add-devices", "--count", QString::number(kWindows), "--channels", "1" })
            && KptClient::getInstance()->login(
                QStringLiteral("127.0.0.1"), m_port, QStringLiteral("admin"), QStringLiteral("admin123"));
        if (!isReady)
            std::fprintf(stderr, "the platform did not start or the login failed\n");
        return isReady;
    }

    int port() const { return m_port; }

    // Runs a control command of the platform (corvane-platform ctl); false
    // when it fails.
    bool control(const QStringList &words) const
    {
        QProcess ctl;
        ctl.start(program(), QStringList { QStringLiteral("ctl"), QStringLiteral("--data"), m_dataDir } + words);
        return ctl.waitForFinished(60000) && ctl.exitCode() == 0;
    }

    // The channels of the added cameras, in the order they were added.
    static QVector<int> cameras()
    {
        QVector<int> ids;
        for (int i = 17; ids.size() < kWindows && i < 17 + 100; ++i) {
            const std::string uid = QStringLiteral("GEN%1_001").arg(i, 7, 10, QLatin1Char('0')).toStdString();
            if (const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid))
                ids.append(channel->get_id());
        }
        return ids;
    }

private:
    static QString program() { return QStringLiteral(CORVANE_PROGRAM_DIR "/corvane-platform"); }

    QProcess m_process;
    QString m_dataDir;
    int m_port = 0;
};

// How many of the grid's 16 windows play.
inline int playingWindows(const FormPlayer *grid)
{
    int count = 0;
    for (int id = 1; id <= kWindows; ++id) {
        const VideoSubWin *window = grid->getSubWin(id);
        count += window && window->getPlayState() == MEDIAPLAY_STATUS_NORMAL ? 1 : 0;
    }
    return count;
}

// Waits up to a minute for every window of the grid to play and says how
// many do on out; false when some do not. A benchmark whose windows do not play
// measures nothing: the player library is loaded by name from the program
// folder (LD_LIBRARY_PATH).
template <typename Stream> bool waitForPlaying(const FormPlayer *grid, Stream &out)
{
    QElapsedTimer started;
    started.start();
    while (playingWindows(grid) < kWindows && started.elapsed() < 60000)
        runFor(200);
    const int playing = playingWindows(grid);
    out << "windows playing: " << playing << " of " << kWindows << Qt::endl;
    if (playing < kWindows)
        out << "not every window plays (is libPemqPlayerSDK.so built and on LD_LIBRARY_PATH?)" << Qt::endl;
    return playing == kWindows;
}

// Counts into cards the cards a list of the AI preview shows: a card comes
// as a new row, or as the oldest row moved to the top.
inline void countCards(QAbstractItemModel *rows, int *cards)
{
    QObject::connect(rows, &QAbstractItemModel::rowsInserted,
        [cards](const QModelIndex &, int first, int last) { *cards += last - first + 1; });
    QObject::connect(rows, &QAbstractItemModel::rowsMoved,
        [cards](const QModelIndex &, int first, int last) { *cards += last - first + 1; });
}

} // namespace LivePreviewRig
