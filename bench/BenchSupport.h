// What the editor's benchmarks share: dialogs that are never asked, and a
// main that runs the benchmarks in a QApplication on the offscreen platform
// unless another is named.
#pragma once

#include "editor/Dialogs.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace rm4::bench {

// The benchmarks ask no questions; a question would be a fault.
class NoDialogs : public Dialogs {
public:
    bool askYesNo(const QString&, const QString&) override { std::abort(); }
    std::optional<QString> runOpenDialog() override { std::abort(); }
    std::optional<QString> runSaveDialog(const QString&) override { std::abort(); }
    std::vector<QString> runReadFilesDialog(const QString&, bool) override { std::abort(); }
    ErrorChoice showError(const QString&) override { std::abort(); }
    void endProgram(int) override { std::abort(); }
};

inline int RunBenchmarks(int argc, char** argv)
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

} // namespace rm4::bench
