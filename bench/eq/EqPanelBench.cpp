// One drag step of the EQ panel on a 1000 x 480 plot: the pointer moves, the band is
// recomputed, the owner is notified and the panel is repainted into an offscreen image.
// The CPU column of the painting benchmarks counts the whole process, since the raster
// engine hands parts of large fills to its thread pool.
#include "EqDragScenario.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {
QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_eq";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Counts a widget's paint events.
struct PaintCounter : QObject
{
    explicit PaintCounter(QWidget& w) { w.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    double count = 0;
};

using eqbench::LoadMain;
using eqbench::LoadSub;

// Drags `slot` up and down across the plot, one step per iteration.
void DragSteps(benchmark::State& state, CEqPanel& p, int slot)
{
    eqbench::Drag drag(p, slot);
    for (auto _ : state) {
        drag.Step();
        benchmark::DoNotOptimize(drag.Image().constBits());
    }
    benchmark::DoNotOptimize(drag.Notified());
}

void BM_DragStep_10Bands(benchmark::State& state)
{
    App();
    CEqPanel p;
    p.resize(1000, 480);
    LoadMain(p);
    DragSteps(state, p, 4);
}
BENCHMARK(BM_DragStep_10Bands)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_DragStep_Sub20Stages(benchmark::State& state)
{
    App();
    CEqPanel p;
    p.resize(1000, 480);
    LoadSub(p);
    DragSteps(state, p, 4);
}
BENCHMARK(BM_DragStep_Sub20Stages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The drag in a shown window, as a user drags: the move goes to the panel and the event loop
// paints what the window paints (on the offscreen platform, into the window's backing store).
// "paints" counts the panel's paint events per step.
void BM_DragStepInWindow_10Bands(benchmark::State& state)
{
    App();
    CEqPanel p;
    p.resize(1000, 480);
    LoadMain(p);
    p.show();
    QApplication::processEvents();
    PaintCounter paints(p);
    {
        eqbench::Drag drag(p, 4);
        paints.count = 0;
        for (auto _ : state) {
            drag.Step();
        }
    }
    state.counters["paints"] = benchmark::Counter(paints.count, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DragStepInWindow_10Bands)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The parts of a step: the recomputation alone, the repaint alone.
void BM_RecomputeBand_Sub(benchmark::State& state)
{
    App();
    CEqPanel p;
    p.resize(1000, 480);
    LoadSub(p);
    float f = 80.0f;
    for (auto _ : state) {
        f = f > 150.0f ? 80.0f : f + 1.0f;
        p.SetBandFreq(4, static_cast<double>(f));
    }
}
BENCHMARK(BM_RecomputeBand_Sub)->Unit(benchmark::kMicrosecond);

void BM_Repaint_10Bands(benchmark::State& state)
{
    App();
    CEqPanel p;
    p.resize(1000, 480);
    LoadMain(p);
    p.SetSelected(4);
    QImage image(p.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        p.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Repaint_10Bands)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
} // namespace
