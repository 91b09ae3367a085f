// A statistics rank of 1,000 users scrolled frame by frame, beside a bare
// table scrolled the same way in the same run. Goal: at most twice the
// bare table's time per frame.
//
// RankListScrollBesideBareTable: the all-time answers rank (type 5) in its
// table at 375 x 667 points in a window, filled through its own request
// (from a local service stand-in) with 1,000 users, each with an avatar
// address that does not answer, a level badge and a follow button. Beside
// it a bare ui::TableView of 1,000 one-label cells in a window of the same
// size. Each frame moves a list's content offset one step (wrapping at the
// end), lays the window out and draws it into a 750 x 1334 pixel surface;
// the two lists take turns. Counters: list_ms and bare_ms per frame, and
// their ratio.
// Third in each iteration, the same content as the list's frame drawn
// bare (BareContent, recorded before timing). Goal: at most 1.5 times its
// time (content_ms, content_ratio).
//
//   RankListBench
#include "account/rank/ZAVOOtherRankTableView.h"
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/Configuration.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace benchscreen;
constexpr int kUsers = 1000;
constexpr double kStep = 23;

platform::Json users()
{
    platform::Json rows = platform::Json::array();
    for (int i = 0; i < kUsers; ++i)
        rows.push_back({ { "uid", 200000 + i }, { "nickname", "妈妈" + std::to_string(i) }, { "level", 1 + i % 15 },
            { "isCounsellor", i % 9 == 0 }, { "answerNum", 5000 - i * 3 },
            { "profileImage", "http://127.0.0.1:1/images/avatars/u" + std::to_string(i % 8 + 1) + ".jpg" } });
    return rows;
}

void BM_RankListScrollBesideBareTable(benchmark::State& state)
{
    devservice::DevServer server;
    server.route("GET", "/rest/user/tongji/allAnswerList.json", devservice::Reply::envelope(users().dump()));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    platform::Configuration::shared().setOverride(platform::Configuration::kServiceBase, server.url("rest/"));

    auto page = ui::ViewController::make<ZAVOBaseViewController>();
    auto window = showScreen(page);
    auto list = ui::View::make<ZAVOOtherRankTableView>(ui::Rect { 0, 64, kWidth, kHeight - 64 }, int16_t(5));
    page->view()->addSubview(list);
    window->layoutForDisplay();
    auto& table = *list->tableview();
    if (!waitForRows(state, table, kUsers))
        return;
    scrollBesideBareTable(state, *window, table, kUsers, kStep);
    closeScreen(*window);
}
BENCHMARK(BM_RankListScrollBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
