#pragma once
// The main() of a benchmark program: the app's folders in a temporary
// folder (removed afterwards), no console log, the main run loop on this
// thread, `prepare` (when given), then every benchmark the command line
// selects (through `reporter` when one is given), then `finish`.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchmain {

// The console's output, and the real time per iteration of each benchmark
// by its function's name, for the ratios the programs print.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    TimesReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
    const std::function<void()>& prepare = {}, const std::function<void()>& finish = {})
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "zavo-bench-XXXXXX").string();
    if (char* dir = ::mkdtemp(tmpl.data()))
        platform::Folders::setRoot(dir);
    platform::log::setConsoleEnabled(false);
    platform::RunLoop::main();
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    platform::DispatchQueue::stopWorkers();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return 0;
}

} // namespace benchmain
