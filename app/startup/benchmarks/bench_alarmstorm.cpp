// An alarm storm against what the operator has on screen: the real-time
// alarm page, the title bar with its marquee and 16 live windows, the demo
// platform in a process of its own pushing alarms (`push-alarm --rate`),
// comparison results and plate events for 20 s at each rate.
//
//   bench_alarmstorm [rates...] [--seconds S] [--windows N] [--program corvane-platform]
//
// Per rate: the GUI thread's longest stall and 99th percentile (GapMeter's
// 10 ms heartbeat) from the first push until the newest alarm is on the
// page; how long after the last push that is (a marker alarm pushed when the
// storm ends); the process's CPU over the storm; resident memory before,
// at its highest and 5 s after the storm (the client returns freed memory to
// the system once a storm has been quiet for 2 s). With a DISPLAY the
// windows are real and the player library draws; without one it runs
// offscreen and headless.

#include "AlarmRealWidget.h"
#include "CorvaneResources.h"
#include "FormTitleWidget.h"
#include "FunctionPageRegistry.h"
#include "GapMeter.h"
#include "HorseRaceLampWidget.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "PlayStateChangeEvent.h"
#include "PlayerManager.h"
#include "ProcessFigures.h"
#include "QSystem.h"
#include "RegisterPages.h"
#include "StyleSheet.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

const char kAlarmChannel[] = "DEV00002_003";
const char kCompareChannel[] = "DEV00013_001";
const char kPlateChannel[] = "DEV00002_001";

template <typename Pred> bool waitFor(Pred pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs the program's own event loop for ms (a polling wait would count as
// the client's CPU and hide its stalls).
void runLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The live window's receiver: counts the first picture.
class LiveWindow : public QWidget
{
public:
    bool hasPicture = false;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == PlayStateChangeEvent::EventType) {
            if (static_cast<PlayStateChangeEvent *>(event)->m_nPlayState == 5)
                hasPicture = true;
            return true;
        }
        return QWidget::event(event);
    }
};

// The platform's control commands, through its ctl socket.
class Control
{
public:
    Control(QString program, QString dataDir)
        : m_program(std::move(program))
        , m_dataDir(std::move(dataDir))
    {
    }
    // The event loop turns while the command runs, as the client's own
    // would: a blocking wait here stalled the GUI thread by the time of a
    // process start, which the stall figures then counted as the client's.
    QJsonObject run(const QStringList &words) const
    {
        QProcess ctl;
        QEventLoop wait;
        QObject::connect(&ctl, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &wait,
            &QEventLoop::quit);
        QObject::connect(&ctl, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        ctl.start(m_program, QStringList { "ctl", "--data", m_dataDir } + words);
        if (ctl.state() != QProcess::NotRunning)
            wait.exec();
        return QJsonDocument::fromJson(ctl.readAllStandardOutput()).object();
    }

private:
    QString m_program;
    QString m_dataDir;
};

QString topRowId(AlarmRealWidget &page)
{
    auto *table = page.findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    return table && table->rowCount() > 0 ? table->getItemText(0, 0) : QString();
}

// Notes the events the GUI thread spent long on, by receiver class and
// event type, to tell what a stall is made of (--slow-events MS).
class TracingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    int slowMs = 0;
    std::map<QString, std::pair<int, qint64>> slow; // what -> count, total ms

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (slowMs <= 0 || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const QEvent::Type type = event->type();
        const QString what = QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(' ')
            + QString::number(int(type)) + QLatin1Char(' ') + receiver->objectName()
            + (receiver->parent() ? QLatin1String(" in ") + QLatin1String(receiver->parent()->metaObject()->className())
                                  : QString());
        const bool result = QApplication::notify(receiver, event);
        const qint64 ms = timer.elapsed();
        --m_depth;
        if (ms >= slowMs) {
            auto &entry = slow[what];
            ++entry.first;
            entry.second += ms;
        }
        return result;
    }

private:
    int m_depth = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool hasDisplay = qEnvironmentVariableIsSet("DISPLAY");
    if (!hasDisplay) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("PEMQPLAYER_HEADLESS", "1");
    }
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    TracingApplication app(argc, argv);
    initCorvaneResources();
    loadDefaultStyleSheet(); // the program's look: its style sheet is part of every repaint
    QStringList args = app.arguments().mid(1);
    QString program = QStringLiteral(CORVANE_PLATFORM_PROGRAM);
    int seconds = 20;
    int windows = 16;
    std::vector<int> rates;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--program") && i + 1 < args.size())
            program = args[++i];
        else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--windows") && i + 1 < args.size())
            windows = std::clamp(args[++i].toInt(), 0, 64);
        else if (args[i] == QLatin1String("--slow-events") && i + 1 < args.size())
            app.slowMs = args[++i].toInt();
        else if (args[i].toInt() > 0)
            rates.push_back(args[i].toInt());
    }
    if (rates.empty())
        rates = { 500, 2000, 5000 };

    const QString dataDir = dir.filePath(QStringLiteral("platform"));
    QProcess platform;
    platform.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int port = ProcessFigures::freeLoopbackPort();
    platform.start(program, { "--data", dataDir, "--port", QString::number(port) });
    KptClient *client = KptClient::getInstance();
    KptClientAlarmManager::getInstance();
    const bool isLoggedIn = platform.waitForStarted()
        && waitFor(
            [&] {
                return client->login(
                    QStringLiteral("127.0.0.1"), port, QStringLiteral("admin"), QStringLiteral("admin123"));
            },
            20000);
    if (!isLoggedIn) {
        std::printf("the platform %s did not start\n", qPrintable(program));
        return 1;
    }
    const Control control(program, dataDir);
    registerPages();

    // What the operator has on screen.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *title = new FormTitleWidget(&window);
    title->initForm();
    title->slotMainFlag(true);
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    auto *page = new AlarmRealWidget(&window);
    row->addWidget(page, 1);
    auto *grid = new QGridLayout;
    std::vector<LiveWindow *> lives;
    for (int i = 0; i < windows; ++i) {
        auto *live = new LiveWindow;
        live->setAttribute(Qt::WA_NativeWindow);
        live->setMinimumSize(240, 135);
        grid->addWidget(live, i / 4, i % 4);
        lives.push_back(live);
    }
    row->addLayout(grid, 2);
    column->addLayout(row, 1);
    window.resize(1900, 1000);
    window.show();
    runLoop(1000); // the page's first reload
    if (auto *pageSize = page->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize")))
        pageSize->setCurrentIndex(pageSize->count() - 1); // the largest page: the worst case

    // Every window plays stream 2 of one camera, as the media engine's
    // benchmark does: each is a stream and a decoder of its own.
    QVector<PlayerCommand> plays;
    OstrelChannel *camera = client->getChannelByUid("DEV00002_001");
    const QString url = camera ? client->getPlayUrl(camera, 2, QString(), QString(), QString(), 0) : QString();
    for (int i = 0; i < windows && !url.isEmpty(); ++i) {
        PlayerCommand c;
        c.m_nCommandType = COMMAND_TYPE_PLAY;
        c.m_pReceiver = lives[size_t(i)];
        c.m_pShowWindow = lives[size_t(i)];
        c.m_hWnd = hasDisplay ? quint64(lives[size_t(i)]->winId()) : quint64(i + 1);
        c.m_strUrl = url.toStdString();
        plays.append(c);
    }
    PlayerManager::getInstance()->setControlPlayer(plays);
    const bool isPlaying = waitFor(
        [&] { return std::all_of(lives.begin(), lives.end(), [](LiveWindow *w) { return w->hasPicture; }); },
        30000);
    std::printf("cores: %u, display: %s, live windows: %d (%s), page size %d\n",
        std::thread::hardware_concurrency(), hasDisplay ? "yes" : "offscreen", windows,
        isPlaying ? "all playing" : "NOT ALL PLAYING", page->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"))
            ? page->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"))->currentText().toInt()
            : 0);
    runLoop(3000); // settle
    std::fflush(stdout);

    for (int rate : rates) {
        const int count = rate * seconds;
        const long beforeKb = ProcessFigures::residentKb();
        long highestKb = beforeKb;
        QTimer sampler;
        QObject::connect(
            &sampler, &QTimer::timeout, [&] { highestKb = std::max(highestKb, ProcessFigures::residentKb()); });
        sampler.start(250);
        const qint64 droppedBefore = client->alarmsDroppedCount();
        const qint64 handledBefore = client->notifyHandledCount();
        const double cpuBefore = ProcessFigures::cpuMs() / 1000.0;
        QElapsedTimer wall;
        wall.start();
        GapMeter gaps;
        const QJsonObject pushing = control.run({ "push-alarm", "--uid", kAlarmChannel, "--count",
            QString::number(count), "--rate", QString::number(rate) });
        control.run({ "compare", "--channel", kCompareChannel, "--count", QString::number(20 * seconds), "--rate",
            "20" });
        control.run({ "plate", "--channel", kPlateChannel, "--plate", QStringLiteral("ABC123"), "--count",
            QString::number(20 * seconds), "--interval", "50" });
        if (!pushing.value(QStringLiteral("ok")).toBool()) {
            std::printf("push-alarm refused: %s\n", QJsonDocument(pushing).toJson(QJsonDocument::Compact).constData());
            return 1;
        }
        runLoop(seconds * 1000 + 100);
        const QJsonObject marker = control.run({ "push-alarm", "--uid", kAlarmChannel });
        QElapsedTimer sinceLast;
        sinceLast.start();
        const QString markerId = QString::number(marker.value(QStringLiteral("ids")).toArray().first().toInt());
        QEventLoop untilShown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (topRowId(*page) == markerId || sinceLast.elapsed() > 120000)
                untilShown.quit();
        });
        poll.start(5);
        untilShown.exec();
        poll.stop();
        const qint64 shownMs = sinceLast.elapsed();
        const qint64 longestMs = gaps.stop();
        const qint64 p99Ms = gaps.percentileMs(0.99);
        const double cpu = ProcessFigures::cpuMs() / 1000.0 - cpuBefore;
        const double wallSeconds = wall.elapsed() / 1000.0;
        runLoop(5000); // quiet: the client gives freed memory back
        sampler.stop();
        const long afterKb = ProcessFigures::residentKb();
        std::printf("%5d alarms/s for %d s (+20 comparisons/s, 20 plates/s): GUI stall p99 %lld ms, longest %lld ms; "
                    "newest alarm on the page %lld ms after the last push; CPU %.0f %% of a core; "
                    "RSS before %ld MB, highest %ld MB, 5 s after %ld MB (%+.1f %%); alarms handled %lld, "
                    "dropped waiting %lld\n",
            rate, seconds, p99Ms, longestMs, shownMs, cpu / wallSeconds * 100, beforeKb / 1024, highestKb / 1024,
            afterKb / 1024, (afterKb - beforeKb) * 100.0 / beforeKb, client->notifyHandledCount() - handledBefore,
            client->alarmsDroppedCount() - droppedBefore);
        for (const auto &[what, figures] : app.slow)
            std::printf("    slow event %s: %d times, %lld ms\n", qPrintable(what), figures.first, figures.second);
        app.slow.clear();
        std::fflush(stdout);
    }
    client->logout();
    platform.terminate();
    platform.waitForFinished();
    std::fflush(stdout);
    QSystem::endProcess();
}
