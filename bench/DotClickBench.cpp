// One dot click through ShapeMouseUp: toggle, spacing check, recolour and
// labels. The window is shown on the offscreen platform, so the repaint
// requests are made, but no events are processed: painting is left out.
#include "editor/DotShape.h"
#include "editor/UZudez.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The benchmark asks no questions; a question would be a fault.
class NoDialogs : public TDialogs {
public:
    bool AskYesNo(const QString&, const QString&) override { std::abort(); }
    std::optional<QString> RunOpenDialog() override { std::abort(); }
    std::optional<QString> RunSaveDialog(const QString&) override { std::abort(); }
    ErrorChoice ShowError(const QString&) override { std::abort(); }
    void EndProgram(int) override { std::abort(); }
};

TDotShape* Shape(const TZAZIREZI& window, int row, int column)
{
    return window.shapes()[static_cast<std::size_t>(rm4::DotNumber(row, column) - 1)];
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
    TDotShape* dot = Shape(window, 3, 5);
    for ([[maybe_unused]] auto _ : state)
        window.ShapeMouseUp(dot, Qt::LeftButton, {}, {});
    benchmark::DoNotOptimize(window.dots());
}

void BM_DotClick(benchmark::State& state) { Click(state, false); }
BENCHMARK(BM_DotClick);

void BM_DotClickMakingAndBreakingAPair(benchmark::State& state) { Click(state, true); }
BENCHMARK(BM_DotClickMakingAndBreakingAPair);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
