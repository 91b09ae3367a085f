#pragma once
// What every benchmark program's main shares: a fresh app folder in a
// temporary place for the run (removed after), the console log off and the
// main run loop made on this thread.
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchmain {

class TemporaryHome {
public:
    TemporaryHome()
        : m_folder((std::filesystem::temp_directory_path() / "zavo-bench-XXXXXX").string())
    {
        if (char* dir = ::mkdtemp(m_folder.data()))
            platform::Folders::setRoot(dir);
        platform::log::setConsoleEnabled(false);
        platform::RunLoop::main();
    }
    ~TemporaryHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    std::string m_folder;
};

// Runs the benchmarks the command line selects in a temporary home.
inline int runInTemporaryHome(int argc, char** argv)
{
    TemporaryHome home;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchmain
