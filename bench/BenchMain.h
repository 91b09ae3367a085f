#pragma once
// The main() of a benchmark program: the app's folders in a temporary
// folder (removed afterwards), no console log, the main run loop on this
// thread, then every benchmark the command line selects (through `reporter`
// when one is given).
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchmain {

inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "zavo-bench-XXXXXX").string();
    if (char* dir = ::mkdtemp(tmpl.data()))
        platform::Folders::setRoot(dir);
    platform::log::setConsoleEnabled(false);
    platform::RunLoop::main();
    benchmark::Initialize(&argc, argv);
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return 0;
}

} // namespace benchmain
