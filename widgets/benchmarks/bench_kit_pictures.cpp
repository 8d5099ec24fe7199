// The picture flow and the check-box combo under load.
// - renderFromCache: one 1920x1080 frame of 13 visible 378x483 slides from
//   cached surfaces; at least 100 frames a second are needed for the 10 ms
//   animation tick. The counter surfacesPerSlide must stay 1 while the row
//   animates (each surface made once).
// - comboSelectAll: setNodes and select-all of 100 and 1,000 nodes; the
//   large case should stay within 12 times the small one.
#include "PictureFlow.h"
#include "PictureFlowRenderer.h"
#include "PictureFlowState.h"
#include "ZqCheckboxComboBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlides = 13;

void renderFromCache(benchmark::State &state)
{
    PictureFlow flow;
    flow.resize(1920, 1080);
    flow.setSlideSize(QSize(378, 483));
    for (int i = 0; i < kSlides; ++i) {
        QImage image(378, 483, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 25, 150, 200));
        flow.addSlide(image);
    }
    flow.setCenterIndex(kSlides / 2);
    PictureFlowSoftwareRenderer &renderer = flow.renderer();
    renderer.setupBuffer();
    renderer.renderAll(); // fills the cache
    const int madeBefore = renderer.surfacesMade();
    flow.showSlide(kSlides / 2 + 1);
    for (auto _ : state) {
        if (flow.animator().animateTimer.isActive())
            flow.updateAnimation();
        renderer.renderAll();
        benchmark::DoNotOptimize(renderer.buffer().constBits());
    }
    state.counters["framesPerSecond"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["surfacesPerSlide"] = double(renderer.surfacesMade()) / kSlides;
    state.counters["surfacesMadeWhileAnimating"] = renderer.surfacesMade() - madeBefore;
}

void comboSelectAll(benchmark::State &state)
{
    QVector<Node> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        Node n;
        n.id = i;
        n.name = QStringLiteral("kind %1").arg(i);
        nodes << n;
    }
    ZqCheckboxComboBox combo;
    for (auto _ : state) {
        combo.setNodes(nodes);
        combo.AllCheckBoxState(true);
        combo.updateText();
    }
}

} // namespace

BENCHMARK(renderFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(comboSelectAll)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
