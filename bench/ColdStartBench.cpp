// The cold start of the real program: `zavo` run headless (no display, so
// it draws its first frame off screen and exits) from a fresh app folder
// and from a used one, timed from just before exec to the moment its log
// line "first frame drawn" arrives, loader and library start included.
// Beside it the floor of this machine: ColdStartFloor, a bare program that
// opens an SDL surface, lays out one Pango line and writes a PNG. Each
// benchmark prints the median of its runs ("median_ms"); zavo's carry
// their ratio to the floor's median ("ratio"). The service stand-in
// answers on a loopback port of its own, as for `./scripts/run`. The goal:
// at most 150 ms. BM_Interleaved runs the three in turn instead, for
// ratios that hold on a busy machine. ZAVO_COLDSTART_PROGRAM names another build of zavo to
// time instead (a before-and-after comparison in one run of the floor).
//
//   ColdStartBench [--benchmark_filter=...]
#include "testsupport/ProgramRun.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 15;
constexpr const char* kFirstFrame = "first frame drawn";

std::unique_ptr<devservice::DevServer>& server()
{
    static std::unique_ptr<devservice::DevServer> s;
    return s;
}

// Seconds from just before exec to the first line that says the first
// frame is drawn; negative when the program never said so.
double launch(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    return testsupport::runProgram(args, env, kFirstFrame).toMark;
}

std::vector<std::string> environmentFor(const std::filesystem::path& home)
{
    return testsupport::environmentFor(home, *server(), ZAVO_RESOURCES_DIR);
}

std::string zavoProgram()
{
    const char* other = std::getenv("ZAVO_COLDSTART_PROGRAM");
    return other && *other ? other : ZAVO_PROGRAM;
}

std::map<std::string, double>& medians()
{
    static std::map<std::string, double> m;
    return m;
}

using testsupport::median;

std::filesystem::path scratch()
{
    static const std::filesystem::path folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zavo-coldstart-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(tmpl.data()) ? tmpl : std::string());
    }();
    return folder;
}

// Runs `once` kRuns times as the benchmark's iterations, in manual time,
// and reports the median (and the ratio to the floor's).
template<typename Once>
void timeRuns(benchmark::State& state, const std::string& name, Once once)
{
    std::vector<double> runs;
    for (auto _ : state) {
        double seconds = once(runs.size());
        if (seconds < 0) {
            state.SkipWithError("the program did not draw its first frame");
            return;
        }
        state.SetIterationTime(seconds);
        runs.push_back(seconds);
    }
    double m = median(runs) * 1000;
    medians()[name] = m;
    state.counters["median_ms"] = m;
    if (name != "floor" && medians().count("floor"))
        state.counters["ratio"] = m / medians()["floor"];
}

void BM_BareFloor(benchmark::State& state)
{
    auto png = scratch() / "floor.png";
    auto env = environmentFor(scratch() / "floor-home");
    timeRuns(state, "floor", [&](size_t) { return launch({ ZAVO_FLOOR_PROGRAM, png.string() }, env); });
}
BENCHMARK(BM_BareFloor)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_ZavoFreshFolder(benchmark::State& state)
{
    timeRuns(state, "fresh", [&](size_t run) {
        auto home = scratch() / ("fresh-" + std::to_string(run));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        return launch({ zavoProgram() }, environmentFor(home));
    });
}
BENCHMARK(BM_ZavoFreshFolder)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The environment of a used folder `name`: one run of zavo makes the folder
// what a used one is. Nothing when that run draws no frame (the benchmark
// is then skipped with the reason).
std::optional<std::vector<std::string>> usedFolder(benchmark::State& state, const std::string& name)
{
    auto home = scratch() / name;
    std::filesystem::create_directories(home);
    auto env = environmentFor(home);
    if (launch({ zavoProgram() }, env) < 0) {
        state.SkipWithError("the program did not draw its first frame");
        return std::nullopt;
    }
    return env;
}

void BM_ZavoUsedFolder(benchmark::State& state)
{
    auto used = usedFolder(state, "used");
    if (!used)
        return;
    const auto& env = *used;
    timeRuns(state, "used", [&](size_t) { return launch({ zavoProgram() }, env); });
}
BENCHMARK(BM_ZavoUsedFolder)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The three in turn, one of each per iteration, so that a busy machine
// weighs on all of them alike: the medians and zavo's ratios to the floor
// of the same iterations.
void BM_Interleaved(benchmark::State& state)
{
    auto png = scratch() / "floor.png";
    auto floorEnv = environmentFor(scratch() / "floor-home");
    auto used = usedFolder(state, "used-interleaved");
    if (!used)
        return;
    const auto& usedEnv = *used;
    std::vector<double> floorRuns, freshRuns, usedRuns;
    for (auto _ : state) {
        auto freshHome = scratch() / ("fresh-interleaved-" + std::to_string(freshRuns.size()));
        std::filesystem::remove_all(freshHome);
        std::filesystem::create_directories(freshHome);
        double f = launch({ ZAVO_FLOOR_PROGRAM, png.string() }, floorEnv);
        double z = launch({ zavoProgram() }, environmentFor(freshHome));
        double u = launch({ zavoProgram() }, usedEnv);
        if (f < 0 || z < 0 || u < 0) {
            state.SkipWithError("a program did not draw its first frame");
            return;
        }
        state.SetIterationTime(f + z + u);
        floorRuns.push_back(f);
        freshRuns.push_back(z);
        usedRuns.push_back(u);
    }
    double floorMs = median(floorRuns) * 1000;
    state.counters["floor_ms"] = floorMs;
    state.counters["fresh_ms"] = median(freshRuns) * 1000;
    state.counters["used_ms"] = median(usedRuns) * 1000;
    state.counters["fresh_ratio"] = floorMs > 0 ? median(freshRuns) * 1000 / floorMs : 0;
    state.counters["used_ratio"] = floorMs > 0 ? median(usedRuns) * 1000 / floorMs : 0;
}
BENCHMARK(BM_Interleaved)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    server() = std::make_unique<devservice::DevServer>();
    server()->setRecording(false);
    server()->serveFiles(ZAVO_DEVSERVICE_DATA);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& m = medians();
    if (m.count("floor") && m.count("fresh") && m.count("used")) {
        std::printf("cold start, exec to first frame (median of %d): floor %.1f ms; zavo fresh folder %.1f ms "
                    "(ratio %.2f), used folder %.1f ms (ratio %.2f); goal <= 150 ms\n",
            kRuns, m["floor"], m["fresh"], m["fresh"] / m["floor"], m["used"], m["used"] / m["floor"]);
    }
    server().reset();
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
    return 0;
}
