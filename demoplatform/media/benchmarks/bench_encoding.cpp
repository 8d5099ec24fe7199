// Platform encoding: how many live channels of stream 2 (640x360, 25 fps)
// one core keeps at real time, drawing and encoding each frame (goal: 16 or
// more).

#include "StreamEncoder.h"
#include "StreamPictureRenderer.h"

#include <QGuiApplication>

#include <cstdio>
#include <ctime>
#include <thread>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts only, no window
    QGuiApplication app(argc, argv);
    const StreamProfile profile = StreamProfile::defaultFor(2);
    StreamEncoder encoder(profile);
    const StreamPictureRenderer renderer(profile.size, "Benchmark camera", 2);
    const int frames = 20 * profile.frameRate;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    const std::clock_t begin = std::clock();
    for (int i = 0; i < frames; ++i) {
        const QImage picture
            = renderer.render(start.addSecs(i / profile.frameRate), i % profile.frameRate, profile.frameRate);
        encoder.encode(picture, i % profile.frameRate == 0);
    }
    const double cpuSeconds = double(std::clock() - begin) / CLOCKS_PER_SEC;
    const double framesPerCpuSecond = frames / cpuSeconds;
    std::printf("cores: %u\n%.1f frames per CPU second: %.1f channels at 25 fps per core (goal >= 16)\n",
        std::thread::hardware_concurrency(), framesPerCpuSecond, framesPerCpuSecond / profile.frameRate);
    return 0;
}
