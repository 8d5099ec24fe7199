// The playback time bar under load.
//  - One play-time report (FormRecordResultList::slot_playbackTime and the
//    event processing that follows it, paint included) with 16 rows of 500
//    segments against one row of one segment. Goal: at most 1.5x; the rows
//    move as one cached group, nothing repaints.
//  - One row repaint (RecordBar::paint over three list widths) for 500
//    segments against 50. Goal: at most 12x.
// Runs against the in-process demo platform, headless unless QT_QPA_PLATFORM
// says otherwise.
//   build-bench/benchmarks/bench_timebar [reports]
#include "CameraRecordInfoThread.h"
#include "FormRecordResultList.h"
#include "KptClient.h"
#include "Median.h"
#include "PlatformHarness.h"
#include "PlaybackTime.h"
#include "RecordBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr quint32 kSpan = 86400;
constexpr int kWidth = 1200;

// count segments of 300 s spread evenly over the three spans round center,
// colours cycling through the record types.
RecordInfoBySegment recordOf(const QString &uid, quint32 center, int count)
{
    RecordInfoBySegment record;
    record.channelUid = uid;
    const quint32 first = center - kSpan * 3 / 2;
    const quint32 step = kSpan * 3 / quint32(count);
    for (int i = 0; i < count; ++i) {
        RecordList segment;
        segment.channelUid = uid;
        segment.beginTime = playbacktime::toText(first + quint32(i) * step);
        segment.endTime = playbacktime::toText(first + quint32(i) * step + qMin<quint32>(300, step));
        segment.recordType = i % 4;
        record.segments.append(segment);
    }
    return record;
}

// Milliseconds of the median play-time report; reports 250 s of play apart,
// so that the rows move by some pixels on every report. Every 100 reports
// the shown time goes back by a locate (not timed), so that it stays inside
// the queried window.
double reportMs(FormRecordResultList &list, int reports)
{
    std::vector<double> ms;
    for (int i = 0; i < reports; ++i) {
        if (i % 100 == 99) {
            list.slot_handleTime(list.centerTime() - 99 * 250);
            QApplication::processEvents();
        }
        const unsigned long reportTime = playbacktime::now() + 10;
        const unsigned long playTime = list.centerTime() + 250;
        QElapsedTimer timer;
        timer.start();
        list.slot_playbackTime(playTime, reportTime);
        QApplication::processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// Adds the channels and waits until the query thread answered each of them
// (an answer of its own would otherwise replace the segments set later).
bool addChannels(FormRecordResultList &list, const QVector<int> &ids)
{
    QSignalSpy answers(&list, &FormRecordResultList::addRecordData);
    QSignalSpy failures(&list, &FormRecordResultList::queryError);
    list.slot_addChannel(ids);
    return PlatformHarness::waitFor(
        [&] { return answers.size() + failures.size() >= ids.size() && list.queryThread()->isQueueEmpty(); },
        120000);
}

void setSegments(FormRecordResultList &list, int count)
{
    for (RecordBar *row : list.shownRows())
        list.slot_queryRecordInfoSuccess(recordOf(row->recordInfo().channelUid, list.centerTime(), count));
    QApplication::processEvents();
}

double rowPaintMs(int segments)
{
    RecordBar bar(nullptr);
    bar.setRect(-kWidth, 0, 3 * kWidth, 20);
    bar.setSpan(kSpan);
    const quint32 center = playbacktime::now() - 3600;
    bar.setCenterTime(center);
    bar.updateRecordInfo(recordOf(QStringLiteral("DEV00002_001"), center, segments));
    QImage image(3 * kWidth, 20, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int i = 0; i < 101; ++i) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.translate(kWidth, 0);
        QElapsedTimer timer;
        timer.start();
        bar.paint(&painter, nullptr, nullptr);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reports = argc > 1 ? qMax(1, atoi(argv[1])) : 300;
    qRegisterMetaType<PlayerType>("PlayerType");
    RecordInfoBySegment::registerMetaType();

    const double paint50 = rowPaintMs(50);
    const double paint500 = rowPaintMs(500);
    std::printf("row repaint, 50 segments: median %.3f ms\n", paint50);
    std::printf("row repaint, 500 segments: median %.3f ms\n", paint500);
    std::printf("ratio %.1f (goal <= 12)\n", paint500 / paint50);

    PlatformHarness platform;
    platform.control({ "add-devices", "--count", "4", "--channels", "4", "--user", "admin" });
    if (!platform.login()) {
        std::printf("login failed\n");
        return 2;
    }
    QVector<int> ids;
    for (int id = 1; id < 100000 && ids.size() < 16; ++id) {
        if (KptClient::getInstance()->getChannelById(id))
            ids.append(id);
    }
    if (ids.size() < 16) {
        std::printf("only %d channels\n", ids.size());
        return 2;
    }

    FormRecordResultList list;
    list.resize(kWidth, 16 * 24 + 30);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        return 2;
    if (!addChannels(list, { ids.first() }))
        return 2;
    setSegments(list, 1);
    const double one = reportMs(list, reports);
    if (!addChannels(list, ids.mid(1)))
        return 2;
    setSegments(list, 500);
    const double sixteen = reportMs(list, reports);
    std::printf("play-time report, 1 row of 1 segment: median %.3f ms\n", one);
    std::printf("play-time report, %d rows of 500 segments: median %.3f ms\n", int(list.shownRows().size()), sixteen);
    std::printf("ratio %.2f (goal <= 1.5)\n", sixteen / one);
    return paint500 <= 12 * paint50 && sixteen <= 1.5 * one ? 0 : 1;
}
