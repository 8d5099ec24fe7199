// bench_aipreview_stall: how long the window stalls while the AI preview
// takes face comparisons and plate hits with 16 live windows playing in its
// video grid, and whether a comparison card ever shows without its
// pictures. The demo platform runs as a program of its own
// (corvane-platform on a free port, data in a temporary folder) with 16
// added cameras; it pushes face comparisons of DEV00013_001 (both pictures
// downloaded from its analysis server) and plate hits of DEV00014_001 (a
// plate of a library, which raises no alarm) at the given rates. The AI
// preview downloads nothing of a plate hit, so the hits name an analysis
// server the platform does not know, which spares it drawing the car: on a
// shared machine it could not otherwise push both streams at full rate.
//
//   DISPLAY=:n LD_LIBRARY_PATH=build-bench/bin build-bench/benchmarks/bench_aipreview_stall \
//       [seconds] [faces a second] [plates a second] [cards|list]
//
// Defaults: 60 s, 50 faces and 50 plates a second, card mode (the
// carousel painted too). A thread of its own pings the GUI thread every
// 10 ms with a posted event and takes the time until it is handled: the
// stall an operator feels, whatever part of the program holds the thread.
// The pings also look at the newest card of the list: a card whose snapshot
// or library picture is not shown yet counts as blank. First 10 s with the
// windows playing and nothing pushed (the machine's own stalls), then the
// pushes. The load average is printed beside the figures: the machine is
// shared. Without DISPLAY the players draw nothing (offscreen, headless
// player).
#include "AIPreview.h"
#include "AppConfigHelper.h"
#include "CompareWidget.h"
#include "CompareWidgetItem.h"
#include "CorvaneResources.h"
#include "FormVideoPlayer.h"
#include "KptClient.h"
#include "LivePreviewRig.h"
#include "Piclab.h"
#include "RegisterVideoWindowKinds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// A ping posted from the pinging thread: when it was sent.
class PingEvent : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const int registered = QEvent::registerEventType();
        return QEvent::Type(registered);
    }
    explicit PingEvent(Clock::time_point sent)
        : QEvent(type())
        , m_sent(sent)
    {
    }
    Clock::time_point m_sent;
};

// Takes the pings on the GUI thread: the delay of each, and what the newest
// card of the list shows at that moment.
class PingReceiver : public QObject
{
public:
    explicit PingReceiver(CompareWidget *list)
        : m_list(list)
    {
    }

    void start()
    {
        m_delaysMs.clear();
        m_start = Clock::now();
        m_blankPings = 0;
        m_cardPings = 0;
        m_cardsSeen = 0;
        m_blankCards = 0;
        m_isMeasuring = true;
    }
    void stop() { m_isMeasuring = false; }

    std::vector<double> m_delaysMs;
    int m_cardPings = 0; // pings that found a newest card
    int m_blankPings = 0; // of those, pings whose newest card lacked a picture
    int m_blankCards = 0; // cards that lacked a picture when first seen
    int m_cardsSeen = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != PingEvent::type())
            return QObject::event(event);
        if (!m_isMeasuring)
            return true;
        const auto sent = static_cast<PingEvent *>(event)->m_sent;
        // Pings sent before the measure began waited for what came before.
        if (sent < m_start)
            return true;
        m_delaysMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        QListWidget *list = m_list->listWidget();
        if (list->count() > 0) {
            if (auto *card = qobject_cast<CompareWidgetItem *>(list->itemWidget(list->item(0)))) {
                const bool isBlank = !card->snapCard()->hasPicture() || !card->personCard()->hasPicture();
                ++m_cardPings;
                m_blankPings += isBlank ? 1 : 0;
                // A card may show one result after another: each is counted
                // the first time it is seen.
                const QString shown = QString::fromStdString(card->info().snap.source.snap_url);
                if (card->property("benchSeen").toString() != shown) {
                    card->setProperty("benchSeen", shown);
                    ++m_cardsSeen;
                    m_blankCards += isBlank ? 1 : 0;
                }
            }
        }
        return true;
    }

private:
    CompareWidget *m_list;
    bool m_isMeasuring = false;
    Clock::time_point m_start;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(at), values.end());
    return values[at];
}

QString figures(const std::vector<double> &delays)
{
    const double longest = delays.empty() ? 0 : *std::max_element(delays.begin(), delays.end());
    const auto over = [&delays](double limit) {
        return std::count_if(delays.begin(), delays.end(), [limit](double d) { return d > limit; });
    };
    return QStringLiteral("%1 pings: median %2 ms, p99 %3 ms, max %4 ms; %5 over 50 ms, %6 over 100 ms")
        .arg(delays.size())
        .arg(percentile(delays, 0.5), 0, 'f', 1)
        .arg(percentile(delays, 0.99), 0, 'f', 1)
        .arg(longest, 0, 'f', 1)
        .arg(over(50))
        .arg(over(100));
}

} // namespace

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
    const int faceRate = argc > 2 ? std::max(0, atoi(argv[2])) : 50;
    const int plateRate = argc > 3 ? std::max(0, atoi(argv[3])) : 50;
    const bool isListMode = argc > 4 && QByteArray(argv[4]) == "list";
    QTemporaryDir home;
    const bool hasDisplay = LivePreviewRig::prepareEnvironment(home);
    // Recognised names are spoken as the page does by default, into a file.
    qputenv("OSTRELSPEECH_ENGINE", ("record:" + home.filePath(QStringLiteral("spoken.txt"))).toUtf8());
    QApplication app(argc, argv);
    QTextStream out(stdout);
    initCorvaneResources();
    registerVideoWindowKinds();

    LivePreviewRig::Platform platform;
    if (!platform.start(home.filePath(QStringLiteral("platform"))))
        return 1;

    AIPreviewFullScreenParam param;
    param.displayMode = isListMode ? 1 : 0;
    AppConfigHelper::getInstance()->setAIPreviewFullScreenParam(param);
    class AIPreview preview;
    preview.setGeometry(0, 0, 1600, 900);
    preview.show();
    QElapsedTimer shown;
    shown.start();
    while (!preview.carousel() && shown.elapsed() < 30000)
        LivePreviewRig::runFor(50);
    QVector<QPair<int, int>> windows;
    for (int camera : LivePreviewRig::Platform::cameras())
        windows.append({ camera, windows.size() + 1 });
    preview.videoPlayer()->setLayoutAndPlay(6, windows);
    out << "platform on port " << platform.port() << ", "
        << (hasDisplay ? "drawing on X" : "offscreen, headless player") << ", " << (isListMode ? "list" : "card")
        << " mode" << Qt::endl;
    if (!LivePreviewRig::waitForPlaying(preview.videoPlayer()->player(), out))
        return 1;

    PingReceiver receiver(preview.compareWidget());
    std::atomic<bool> isPinging { true };
    std::thread pinger([&receiver, &isPinging] {
        while (isPinging) {
            QCoreApplication::postEvent(&receiver, new PingEvent(Clock::now()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    int cards = 0;
    LivePreviewRig::countCards(preview.compareWidget()->listWidget()->model(), &cards);

    receiver.start();
    out << "load " << loadAverage() << Qt::endl;
    LivePreviewRig::runFor(10000);
    receiver.stop();
    out << "10 s, nothing pushed: " << figures(receiver.m_delaysMs) << "; load " << loadAverage() << Qt::endl;

    const QString faceCount = QString::number(faceRate * seconds);
    const QString plateCount = QString::number(plateRate * seconds);
    if (faceRate > 0
        && !platform.control(
            { "compare", "--channel", "DEV00013_001", "--rate", QString::number(faceRate), "--count", faceCount,
                "--random", "1", "--user", "admin" })) {
        out << "the platform refused the comparisons" << Qt::endl;
        return 1;
    }
    if (plateRate > 0
        && !platform.control(
            { "plate", "--channel", "DEV00014_001", "--plate", "AB1001", "--count", plateCount, "--interval",
                QString::number(std::max(1, 1000 / plateRate)), "--server-uid", "YXA-NONE", "--user",
                "admin" })) {
        out << "the platform refused the plates" << Qt::endl;
        return 1;
    }
    // What arrived, as the platform could push it on this machine.
    int faces = 0;
    int plates = 0;
    QObject::connect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived,
        [&faces, &plates](OstrelCompareNotifyMessageList list) {
            for (const OstrelCompareNotifyInfo &element : list) {
                faces += element.snap.source.target_type == 0 ? 1 : 0;
                plates += element.snap.source.target_type == 3 ? 1 : 0;
            }
        });
    receiver.start();
    LivePreviewRig::runFor(seconds * 1000);
    receiver.stop();
    out << seconds << " s, " << faceRate << " faces and " << plateRate << " plates a second asked, "
        << double(faces) / seconds << " and " << double(plates) / seconds
        << " arrived: " << figures(receiver.m_delaysMs) << "; load " << loadAverage() << Qt::endl;
    out << "cards shown " << cards << "; newest card without a picture at " << receiver.m_blankPings << " of "
        << receiver.m_cardPings << " pings; " << receiver.m_blankCards << " of " << receiver.m_cardsSeen
        << " cards seen blank when first seen; downloads waiting " << preview.pendingDownloads() << Qt::endl;
    isPinging = false;
    pinger.join();
    return 0;
}
