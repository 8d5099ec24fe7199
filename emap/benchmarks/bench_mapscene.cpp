// Speed of the map scene: showing a 4000 x 3000 map with 500 cameras and 50
// sub-map buttons, one zoom step repainted, and 1,000 drag steps of one
// camera (item moves, sector repaint, signal, the owner's pending copy).
// Prints one line per figure with its goal; run by hand on an X display or
// offscreen, never by the test script:
//   QT_QPA_PLATFORM=offscreen build-bench/benchmarks/bench_mapscene
#include "MapGraphIpcButton.h"
#include "MapGraphWidget.h"
#include "MapItemIpc.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("big.png"));
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(qRgb(220, 226, 230));
    image.save(picture);

    QVector<MapIpcInfo> cameras;
    for (int i = 0; i < 500; ++i) {
        const int x = -1900 + (i % 25) * 150;
        const int y = -1400 + (i / 25) * 140;
        cameras.append(
            { 1000 + i, QStringLiteral("Camera %1").arg(i), x, y, x + 100, y + 45, x + 100, y - 45 });
    }
    QVector<MapSubMapInfo> subMaps;
    for (int i = 0; i < 50; ++i)
        subMaps.append({ 10 + i, QStringLiteral("Floor %1").arg(i), -1800 + i * 70, 1300 });

    MapGraphWidget view;
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    qint64 setMapMs = 1 << 30;
    for (int round = 0; round < 3; ++round) {
        timer.start();
        view.setMap(picture, subMaps, cameras);
        view.setEditMode(1);
        view.viewport()->repaint();
        setMapMs = std::min(setMapMs, timer.elapsed());
    }
    std::printf("setMap 4000x3000, 500 cameras, 50 sub-maps, painted: %lld ms (goal 300 ms)\n",
        static_cast<long long>(setMapMs));

    qint64 zoomMs = 0;
    for (int step = 0; step < 4; ++step) {
        timer.start();
        view.scaleBy(step % 2 == 0 ? 1.2 : 1 / 1.2);
        view.viewport()->repaint();
        zoomMs = std::max(zoomMs, timer.elapsed());
    }
    std::printf(
        "one zoom step repainted (slowest of 4): %lld ms (goal 100 ms)\n", static_cast<long long>(zoomMs));

    timer.start();
    for (int i = 0; i < 100; ++i)
        view.viewport()->repaint();
    std::printf("one repaint of the whole map without a change: %.2f ms\n", timer.elapsed() / 100.0);

    MapItemIpc *item = view.ipcItem(1000);
    QMap<int, OstrelChannel> pending;
    QObject::connect(&view, &MapGraphWidget::signalIpcInfoChanged, &view,
        [&pending](int id, QPoint center, QPoint first, QPoint second) {
            OstrelChannel &channel = pending[id];
            channel.set_position(QStringLiteral("%1,%2").arg(center.x()).arg(center.y()).toStdString());
            channel.set_point1(QStringLiteral("%1,%2").arg(first.x()).arg(first.y()).toStdString());
            channel.set_point2(QStringLiteral("%1,%2").arg(second.x()).arg(second.y()).toStdString());
        });
    timer.start();
    for (int i = 0; i < 1000; ++i) {
        const QPoint to(-1900 + i % 200, -1400 + i / 200);
        item->icon()->setPos(to);
        item->slotCenterPositionChanged(to);
        // Each mouse move is followed by the paint it asked for.
        QCoreApplication::processEvents();
    }
    view.viewport()->repaint();
    std::printf(
        "1,000 drag steps of one camera: %lld ms (goal 1000 ms)\n", static_cast<long long>(timer.elapsed()));
    return 0;
}
