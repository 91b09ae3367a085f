// How long the real program takes to quit: `zavo --screenshot` run headless
// against the service stand-in, timed from its log line "screenshot: wrote"
// (the window is written; what follows is the quit, the same one the
// window's close runs) to the program's end. Three pages: the tab bar of a
// used folder, a web page of 3,000 pictures the stand-in has none of (asked
// for until the quit), and a web page whose 300 pictures the stand-in holds
// unanswered (in flight at the quit). Each prints the median of its runs
// ("median_ms") and its slowest ("max_ms"). The goal: every quit under
// 500 ms.
//
//   QuitBench [--benchmark_filter=...]
#include "testsupport/ProgramRun.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 9;
constexpr const char* kWritten = "screenshot: wrote";
constexpr int kHeld = 300;

std::unique_ptr<devservice::DevServer>& server()
{
    static std::unique_ptr<devservice::DevServer> s;
    return s;
}

std::filesystem::path scratch()
{
    static const std::filesystem::path folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zavo-quit-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(tmpl.data()) ? tmpl : std::string());
    }();
    return folder;
}

// A page of `count` pictures under `folder` of the stand-in.
std::string pageOfPictures(const std::string& folder, int count)
{
    std::string html = "<html><body>";
    for (int i = 0; i < count; ++i)
        html += "<img src=\"" + server()->url(folder + "/picture-" + std::to_string(i) + ".jpg") + "\" width=\"20\" height=\"20\">";
    return html + "</body></html>";
}

// Runs `zavo --open target --screenshot` kRuns times in one used folder and
// reports the quits' times.
void timeQuits(benchmark::State& state, const std::string& name, const std::string& target)
{
    auto home = scratch() / name;
    std::filesystem::create_directories(home);
    auto env = testsupport::environmentFor(home, *server(), ZAVO_RESOURCES_DIR);
    auto png = (scratch() / (name + ".png")).string();
    std::vector<std::string> args { ZAVO_PROGRAM, "--screenshot", png };
    if (!target.empty())
        args.insert(args.begin() + 1, { "--open", target });
    std::vector<double> quits;
    for (auto _ : state) {
        auto run = testsupport::runProgram(args, env, kWritten);
        if (run.markToEnd < 0 || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
            state.SkipWithError("the program did not write its screenshot and exit with 0");
            return;
        }
        state.SetIterationTime(run.markToEnd);
        quits.push_back(run.markToEnd);
    }
    state.counters["median_ms"] = testsupport::median(quits) * 1000;
    state.counters["max_ms"] = *std::max_element(quits.begin(), quits.end()) * 1000;
}

void BM_QuitTabBar(benchmark::State& state) { timeQuits(state, "tab-bar", ""); }
BENCHMARK(BM_QuitTabBar)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_QuitWhilePicturesFail(benchmark::State& state)
{
    timeQuits(state, "pictures-fail", std::string("ZAVOBaseWebViewController?url=") + server()->url("web/quit-missing.html"));
}
BENCHMARK(BM_QuitWhilePicturesFail)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_QuitWhilePicturesInFlight(benchmark::State& state)
{
    timeQuits(state, "pictures-held", std::string("ZAVOBaseWebViewController?url=") + server()->url("web/quit-held.html"));
}
BENCHMARK(BM_QuitWhilePicturesInFlight)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    server() = std::make_unique<devservice::DevServer>();
    server()->setRecording(false);
    server()->serveFiles(ZAVO_DEVSERVICE_DATA);
    server()->route("GET", "/web/quit-missing.html", devservice::Reply(200, "text/html; charset=utf-8", pageOfPictures("missing", 3000)));
    server()->route("GET", "/web/quit-held.html", devservice::Reply(200, "text/html; charset=utf-8", pageOfPictures("held", kHeld)));
    // Answered far past the screenshot's wait: in flight when the program quits.
    for (int i = 0; i < kHeld; ++i)
        server()->route("GET", "/held/picture-" + std::to_string(i) + ".jpg", devservice::Reply(404, "text/plain", "", 30));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server().reset();
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
    return 0;
}
