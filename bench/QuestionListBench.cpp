// The Q&A page's all-questions list scrolled frame by frame, beside a bare
// table scrolled the same way in the same run. Goal: at most twice the
// bare table's time per frame.
//
// QuestionListScrollBesideBareTable: the Q&A page at 375 x 667 points in a
// window, its all list filled with 200 questions through its own first
// page (from a local service stand-in), and a bare ui::TableView of 200
// one-label cells in a window of the same size. Each frame moves a list's
// content offset one step (wrapping at the end), lays the window out and
// draws it into a 750 x 1334 pixel surface; the question list and the bare
// table take turns. Counters: list_ms and bare_ms per frame, and their
// ratio.
// Third in each iteration, the same content as the list's frame drawn
// bare (BareContent, recorded before timing). Goal: at most 1.5 times its
// time (content_ms, content_ratio).
//
//   QuestionListBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/navigation/NavigationController.h"
#include "questions/ZAVOAskQuestionTableView.h"
#include "questions/ZAVOAskQuestionViewController.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace benchscreen;
constexpr int kQuestions = 200;
constexpr double kStep = 23;

platform::Json questions()
{
    platform::Json rows = platform::Json::array();
    for (int i = 0; i < kQuestions; ++i) {
        rows.push_back({
            { "questionId", "bench-" + std::to_string(i) },
            { "seqId", 100000 - i },
            { "content", std::string(kTitles[i % 5]) + (i % 3 ? "[#微笑] 有没有妈妈遇到过？" : "") },
            { "postTime", "2026-12-13 10:00:00" },
            { "commentCount", i % 7 },
            { "isTop", i < 3 },
            { "reward", i % 11 == 0 ? 20 : 0 },
            { "city", "浙江省-杭州市" },
            { "babyBirthday", "2025-03-18 00:00:00" },
            { "isDoctorAnswer", i % 13 == 0 },
            { "user", { { "uid", 1000 + i }, { "nickname", "妈妈" + std::to_string(i) }, { "level", 1 + i % 15 } } },
        });
    }
    return rows;
}

void BM_QuestionListScrollBesideBareTable(benchmark::State& state)
{
    devservice::DevServer server;
    server.route("GET", "/rest/question/list.json", devservice::Reply::envelope(questions().dump()));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    platform::Configuration::shared().setOverride(platform::Configuration::kServiceBase, server.url("rest/"));

    auto page = ui::ViewController::make<ZAVOAskQuestionViewController>();
    auto window = showScreen(page);
    auto& table = *page->askQuestionTableView()->tableview();
    if (!waitForRows(state, table, kQuestions))
        return;

    scrollBesideBareTable(state, *window, table, kQuestions, kStep);
    closeScreen(*window);
}
BENCHMARK(BM_QuestionListScrollBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
