// The face preview's costly steps, each timed per call with its median and
// 95th percentile in microseconds:
// - piclabSetPicture: Piclab::setPicture of a 1920 x 1080 JPEG on a
//   comparison card (100 x 120);
// - addCompareItemFull: CompareWidget::addCompareItem on a list that already
//   holds its 30 cards (the oldest goes, the new one is built);
// - deviceTreePaint/0 and /1: painting a device tree of 1,000 devices with
//   the process-wide pixmap cache as it is, and limited to 1 KB as the
//   picture card once did (the style sheet's pictures are then read from
//   their files at each paint).
#include "CompareWidget.h"
#include "CorvaneResources.h"
#include "Median.h"
#include "Piclab.h"
#include "StyleSheet.h"
#include "ZqTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

void reportPercentiles(benchmark::State &state, std::vector<double> &micros)
{
    if (micros.empty())
        return;
    state.counters["median_us"] = median(micros);
    state.counters["p95_us"] = percentile(micros, 95);
}

void piclabSetPicture(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.jpg"));
    QImage frame(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); x += 8)
            frame.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    frame.save(path, "JPG", 85);
    Piclab card;
    card.setType(11);
    card.resize(100, 120);
    std::vector<double> micros;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        card.setPicture(path);
        micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    reportPercentiles(state, micros);
}

void addCompareItemFull(benchmark::State &state)
{
    CompareWidget list;
    CompareCardInfo info;
    info.snap.source.snap_time = "2026-12-14 04:00:00";
    info.match.person_id = -99999;
    for (int i = 0; i < CompareWidget::kMaxCount; ++i)
        list.addCompareItem(info);
    std::vector<double> micros;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        list.addCompareItem(info);
        micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    reportPercentiles(state, micros);
}

void deviceTreePaint(benchmark::State &state)
{
    const int defaultLimit = QPixmapCache::cacheLimit();
    QPixmapCache::clear();
    if (state.range(0) == 1)
        QPixmapCache::setCacheLimit(1);
    ZqTreeView tree;
    tree.resize(320, 1000);
    QVector<Node> nodes;
    Node orga;
    orga.id = 1;
    orga.key = QStringLiteral("001");
    orga.name = QStringLiteral("Headquarters");
    orga.icon = QStringLiteral(":/images/default/common/tree_dot.png");
    nodes.append(orga);
    for (int i = 0; i < 1000; ++i) {
        Node device;
        device.id = i + 1;
        device.type = 15;
        device.key = QStringLiteral("001#%1").arg(i + 1);
        device.name = QStringLiteral("Face camera %1").arg(i + 1);
        device.icon = QStringLiteral(":/images/default/liveview/tree_show.png");
        nodes.append(device);
    }
    tree.appendItemData(nodes, true);
    tree.expandAllNodes();
    QImage canvas(tree.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> micros;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        tree.render(&canvas);
        micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    reportPercentiles(state, micros);
    QPixmapCache::setCacheLimit(defaultLimit);
}

} // namespace

BENCHMARK(piclabSetPicture)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(addCompareItemFull)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(deviceTreePaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaneResources();
    // The program's own style sheets: their branch and check-box pictures
    // come through the pixmap cache.
    loadDefaultStyleSheet();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
