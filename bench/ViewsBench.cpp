// The View menu's windows keeping up with the editor: the all-glyphs window
// after a Write (the written slot drawn again and the window painted) and
// after a Load that changes every slot, and the print preview after a
// keystroke in a full printed line (encoded, laid out and painted). The
// windows are shown on the offscreen platform and the events that paint
// what changed are processed, so painting is part of the work measured.
#include "editor/DotShape.h"
#include "editor/UZudez.h"
#include "views/AllGlyphsWindow.h"
#include "views/PrintPreviewWindow.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace rm4 {
namespace {

using bench::NoDialogs;

// Every iteration switches dot (3,5) of the shown slot on or off and writes it.
void AllGlyphsAfterWrite(benchmark::State& state)
{
    NoDialogs dialogs;
    TZAZIREZI window(dialogs);
    window.show();
    window.MALLClick();
    QCoreApplication::processEvents();
    DotShape* dot = window.shapes()[static_cast<std::size_t>(DotNumber(3, 5) - 1)];
    for ([[maybe_unused]] auto _ : state) {
        window.ShapeMouseUp(dot, Qt::LeftButton, {}, {});
        window.BWRITEClick();
        QCoreApplication::processEvents(); // paints what changed
    }
    benchmark::DoNotOptimize(window.fontBuf());
}
BENCHMARK(AllGlyphsAfterWrite);

// Every iteration shows an image that differs from the last in every slot.
void AllGlyphsWholeImage(benchmark::State& state)
{
    AllGlyphsWindow all(nullptr);
    all.show();
    QCoreApplication::processEvents();
    std::array<TBuf, 2> images{};
    for (std::size_t i = 0; i < ImageSize; ++i)
        images[1][i] = static_cast<std::uint8_t>(i * 37);
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        all.showImage(images[next], 0);
        QCoreApplication::processEvents();
        next ^= 1U;
    }
}
BENCHMARK(AllGlyphsWholeImage);

// Every iteration types or takes back the last character of a full line.
void PreviewKeystroke(benchmark::State& state)
{
    PrintPreviewWindow preview(nullptr);
    TBuf image{};
    for (std::size_t i = 0; i < ImageSize; ++i)
        image[i] = static_cast<std::uint8_t>(i * 37);
    preview.showImage(image);
    preview.show();
    QCoreApplication::processEvents();
    const QString line = QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890 (-+/:.,') RYES");
    const std::array<QString, 2> texts{line.left(line.size() - 1), line};
    preview.textField()->setText(line);
    if (!preview.error().isEmpty() || preview.page()->lines().size() != 1)
        std::abort(); // the line must be sent whole and fill one printed line
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        preview.textField()->setText(texts[next]);
        QCoreApplication::processEvents();
        next ^= 1U;
    }
}
BENCHMARK(PreviewKeystroke);

} // namespace
} // namespace rm4

int main(int argc, char** argv) { return rm4::bench::RunBenchmarks(argc, argv); }
