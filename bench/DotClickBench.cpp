// One dot click through ShapeMouseUp: toggle, spacing check, recolour and
// labels. The window is shown on the offscreen platform, so the repaint
// requests are made, but no events are processed: painting is left out.
#include "editor/DotShape.h"
#include "editor/UZudez.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace rm4 {
namespace {

using bench::NoDialogs;

DotShape* Shape(const TZAZIREZI& window, int row, int column)
{
    return window.shapes()[static_cast<std::size_t>(DotNumber(row, column) - 1)];
}

// Every iteration switches dot (3,5) on or off.
void Click(benchmark::State& state, bool besideAnotherDot)
{
    NoDialogs dialogs;
    TZAZIREZI window(dialogs);
    window.show();
    QCoreApplication::processEvents();
    if (besideAnotherDot) // then every other click makes a pair and the next one breaks it
        window.ShapeMouseUp(Shape(window, 3, 4), Qt::LeftButton, {}, {});
    DotShape* dot = Shape(window, 3, 5);
    for ([[maybe_unused]] auto _ : state)
        window.ShapeMouseUp(dot, Qt::LeftButton, {}, {});
    benchmark::DoNotOptimize(window.dots());
}

void DotClick(benchmark::State& state) { Click(state, false); }
BENCHMARK(DotClick);

void DotClickMakingAndBreakingAPair(benchmark::State& state) { Click(state, true); }
BENCHMARK(DotClickMakingAndBreakingAPair);

} // namespace
} // namespace rm4

int main(int argc, char** argv) { return rm4::bench::RunBenchmarks(argc, argv); }
