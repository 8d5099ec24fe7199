// bench_attendance: the live attendance screen under a stream of attendance
// events, against the in-process demo platform, with the headless player.
//
//   bench_attendance rate     one window plays while 20 events a second
//                             arrive for 60 s: the longest gap between
//                             event-loop turns and how many exceed 100 ms,
//                             cards and slides at the end, and how long
//                             after the last push every event copy is freed
//   bench_attendance memory   the resident memory after 500 and after 5,000
//                             events (100 a second)
//   bench_attendance slide    painting one carousel slide, 2,000 times:
//                             median and 95th percentile
//   bench_attendance export N the data page's export of the details of N
//                             persons over four weeks (N=50: about 1,000
//                             rows, N=500: about 10,000, ten pages): its
//                             time and the growth of the peak memory
//   bench_attendance tree     the person tree of three attendance groups
//                             holding 5,000 added persons: reload time,
//                             median of five
#include "AppConfigHelper.h"
#include "AttendanceLibrary.h"
#include "AttendanceSearch.h"
#include "AttendanceVideo.h"
#include "CompareWidget.h"
#include "CorvaneResources.h"
#include "FormVideoPlayer.h"
#include "GapMeter.h"
#include "ExcelHelper.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "Median.h"
#include "ZqTreeView.h"
#include "PlatformHarness.h"
#include "RegisterAttendancePages.h"
#include "RegisterVideoWindowKinds.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Runs a nested event loop for the given time, so timers, sockets and queued signals go on being
// served while the benchmark waits. A plain sleep would block the GUI thread and with it the very
// screen under measurement.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Finds the first line of the process status that starts with the field and takes the first word
// after it: "VmRSS:   204800 kB" gives 204800. The field must include its colon, because the text
// right after the prefix has to be the number. The result is -1 when the file does not open or no
// line matches.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const int length = int(qstrlen(field));
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(length).trimmed().split(' ').first().toLong();
    }
    return -1;
}

long residentKb()
{
    return statusKb("VmRSS:");
}

// Makes a fixture library an attendance group and adds persons to it.
bool addAttendancePersons(PlatformHarness &platform, int groupId, int count)
{
    if (!platform.control({ "add-persons", "--group", QString::number(groupId), "--count", QString::number(count) }))
        return false;
    // The persons are added first and the library is made an attendance group second; a failure of
    // either step makes the whole call false.
    OstrelModifyPersonGroupsRequestMessage request;
    request.setPersonGroupList({ { groupId, { 1 } } });
    return KPTClientDeviceParamManager::getInstance()->setPersonGroupsToAttendanceGroups(request);
}

// Drives the real page through its own widgets, found by object name, so renaming one of them in
// the page breaks this run. The exit code is 1 when the persons cannot be added or when the
// written file reads back without rows.
int benchExport(QTextStream &out, PlatformHarness &platform, int persons)
{
    if (!addAttendancePersons(platform, 5, persons))
        return 1;
    // Three weeks of recognitions for the added persons come from the
    // attendance command; days without any are absences, rows all the same.
    AttendanceSearch page;
    page.resize(1200, 800);
    page.show();
    // Lets the shown page handle its pending events before its tree and filters are touched.
    runFor(800);
    Node group;
    group.key = QStringLiteral("001003");
    // Has to be the group that received the persons above, otherwise the export covers other
    // people.
    group.id = 5;
    group.type = 1001;
    group.checked = true;
    page.personTree()->treeView()->updateItemCheckState({ group });
    page.findChild<QComboBox *>(QStringLiteral("queryTypeComboBox"))->setCurrentIndex(1);
    page.findChild<QComboBox *>(QStringLiteral("timeComboBox"))->setCurrentIndex(2);
    // Both end days belong to the range, so going back 27 days gives 28 days, the four weeks of
    // the mode.
    const QDate end = QDate::currentDate();
    page.findChild<QDateEdit *>(QStringLiteral("dateEditStart"))->setDate(end.addDays(-27));
    page.findChild<QDateEdit *>(QStringLiteral("dateEditEnd"))->setDate(end);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    // Answers the question for a file name with a fixed path, so the click below does not stop at
    // a dialog nobody can close.
    AttendanceSearch::setSaveChooser([&path](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    });
    // VmHWM is the highest resident size so far, not the current one. The difference shows only
    // what the export needs above the earlier peak; an export that fits below that peak shows no
    // growth.
    const long peakBefore = statusKb("VmHWM:");
    QElapsedTimer clock;
    clock.start();
    page.findChild<QPushButton *>(QStringLiteral("exportPushButton"))->click();
    // Covers what runs before click() returns. The time and the peak are both taken before the
    // file is read back, so that reading counts in neither.
    const qint64 ms = clock.elapsed();
    const long peakAfter = statusKb("VmHWM:");
    QVariantList header;
    const int rows = ExcelHelper::getInstance()->getExcelList(path, header).size();
    // Each figure is rounded down to whole megabytes by itself, so the bracket can differ from the
    // two peaks by one: 2047 kB and 2048 kB print as 1 -> 2 with +0.
    out << "export of " << persons << " persons' details: " << rows << " rows in " << ms << " ms, peak memory "
        << peakBefore / 1024 << " -> " << peakAfter / 1024 << " MB (+" << (peakAfter - peakBefore) / 1024 << " MB)"
        << Qt::endl;
    return rows > 0 ? 0 : 1;
}

int benchTree(QTextStream &out, PlatformHarness &platform)
{
    // 1666 + 1666 + 1668 makes the 5,000 persons. The chain stops at the first group that fails.
    if (!addAttendancePersons(platform, 2, 1666) || !addAttendancePersons(platform, 4, 1666)
        || !addAttendancePersons(platform, 5, 1668))
        return 1;
    AttendanceLibrary tree;
    std::vector<qint64> times;
    int persons = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        // The reload is called directly and the clock stops right after it, so walking the nodes
        // below is not timed.
        tree.doAfterWidgetShow();
        times.push_back(clock.elapsed());
        QVector<Node> nodes;
        tree.treeView()->getAllItemData(nodes);
        // Counts the nodes whose key contains '#'. The count is overwritten in each round, so the
        // one printed belongs to the last reload.
        persons = int(std::count_if(nodes.begin(), nodes.end(), [](const Node &n) { return n.key.contains('#'); }));
    }
    // After sorting five values, index 2 is the median and the ends are the minimum and maximum.
    // With 40, 41, 43, 50 and 90 ms the median is 43, so one slow reload does not move it.
    std::sort(times.begin(), times.end());
    out << "person tree of " << persons << " persons in three groups: reload median " << times[2] << " ms (min "
        << times.front() << ", max " << times.back() << ")" << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Both variables must be set before the QApplication is constructed, because Qt chooses its
    // platform plugin there.
    qputenv("PEMQPLAYER_HEADLESS", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaneResources();
    QTextStream out(stdout);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("rate");
    // Painting is a static function that needs neither platform nor screen, so this mode finishes
    // before either is set up.
    if (mode == QLatin1String("slide")) {
        QImage snapshot(300, 360, QImage::Format_RGB32);
        snapshot.fill(Qt::darkCyan);
        std::vector<qint64> times;
        for (int i = 0; i < 2000; ++i) {
            QElapsedTimer clock;
            clock.start();
            const QImage slide = AttendanceVideo::paintSlide(
                snapshot, QStringLiteral("Bruno Li"), QStringLiteral("08:59:07"), QStringLiteral("Staff/Office"),
                QStringLiteral("Face snapshot camera 13"));
            // Taken in nanoseconds, as one slide can be too quick for milliseconds; the output
            // divides by 1000 for microseconds. A null slide ends the run, since a painting that
            // failed would distort the median.
            times.push_back(clock.nsecsElapsed());
            if (slide.isNull())
                return 1;
        }
        out << "one slide: median " << median(times) / 1000 << " us, 95th percentile "
            << percentile(times, 95) / 1000 << " us" << Qt::endl;
        return 0;
    }
    if (mode == QLatin1String("export") || mode == QLatin1String("tree")) {
        PlatformHarness platform;
        if (!platform.isRunning() || !platform.login()) {
            out << "no platform" << Qt::endl;
            return 1;
        }
        return mode == QLatin1String("tree") ? benchTree(out, platform)
                                             : benchExport(out, platform, argc > 2 ? atoi(argv[2]) : 50);
    }
    // The kinds and the card maker are registered before the screen exists, so they can be found
    // once events arrive.
    registerVideoWindowKinds();
    registerAttendancePages();
    AttendancePreviewParm parm = AppConfigHelper::getInstance()->getAttendanceConfig();
    // Only this setting is changed; the others are written back as they were read.
    parm.showStranger = true;
    AppConfigHelper::getInstance()->setAttendanceConfig(parm);
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    AttendanceVideo screen;
    screen.resize(1600, 900);
    screen.show();
    // The carousel pointer can still be null after show(), so the event loop has to turn until it
    // is set.
    PlatformHarness::waitFor([&] { return screen.pictureFlow() != nullptr; });
    // Plays the same channel the events are pushed for. If the platform does not know it, the run
    // goes on without video.
    if (const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid("DEV00013_001"))
        screen.videoPlayer()->setLayoutAndPlay(1, { { channel->get_id(), 1 } });
    runFor(3000);

    if (mode == QLatin1String("rate")) {
        // Made only now, so the gaps of start-up and of opening the video are not counted.
        GapMeter gaps;
        QElapsedTimer wall;
        wall.start();
        // 1200 events at 20 a second last 60 s; the wait below adds half a second for the last
        // ones.
        platform.control({ "attendance", "--channel", "DEV00013_001", "--rate", "20", "--count", "1200",
            "--random", "1", "--user", "admin" });
        runFor(60500);
        const qint64 pushedMs = wall.elapsed();
        const int cards = screen.compareWidget()->listWidget()->count();
        const int slides = screen.pictureFlow() ? screen.pictureFlow()->slideCount() : -1;
        QElapsedTimer drain;
        drain.start();
        // Gives up after 30 s. The number left is printed too, so a drain that did not finish
        // shows as a count above zero.
        PlatformHarness::waitFor([&] { return screen.pendingDownloads() == 0; }, 30000);
        out << "60 s at 20 events a second (" << pushedMs << " ms): longest event-loop gap " << gaps.longestMs()
            << " ms, " << gaps.longGaps() << " gaps above 100 ms; " << cards << " cards, " << slides
            << " slides; every copy freed " << drain.elapsed() << " ms after the last push ("
            << screen.pendingDownloads() << " left)" << Qt::endl;
    } else {
        // 5000 events at 100 a second last 50 s. The first wait of 5.2 s covers the first 500 or
        // so, and the second brings the total to 50.7 s, past the last push.
        platform.control({ "attendance", "--channel", "DEV00013_001", "--rate", "100", "--count", "5000",
            "--random", "2", "--user", "admin" });
        runFor(5200);
        // Waits for the pending downloads before reading the memory, so event copies still in
        // flight do not pass for lasting growth.
        PlatformHarness::waitFor([&] { return screen.pendingDownloads() == 0; }, 10000);
        const long after500 = residentKb();
        runFor(45500);
        PlatformHarness::waitFor([&] { return screen.pendingDownloads() == 0; }, 30000);
        const long after5000 = residentKb();
        out << "resident memory after 500 events " << after500 / 1024 << " MB, after 5,000 " << after5000 / 1024
            << " MB: " << (after5000 - after500) / 1024 << " MB more" << Qt::endl;
    }
    return 0;
}
