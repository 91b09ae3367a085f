// The tips list of a keyword scrolled frame by frame, beside a bare table
// scrolled the same way in the same run. Goal: at most twice the bare
// table's time per frame.
//
// TipsListScrollBesideBareTable: the tips page at 375 x 667 points in a
// window, its list filled with 100 tips through its own fetch (from a local
// service stand-in): every other tip with a picture (300-point cards, the
// pictures loaded from the stand-in before the run), the others with two
// lines of text (150-point cards), every title with an emoticon. Beside it
// a bare ui::TableView of 100 one-label cells in a window of the same size.
// Each frame moves a list's content offset one step (wrapping at the end),
// lays the window out and draws it into a 750 x 1334 pixel surface; the
// tips list and the bare table take turns. Counters: list_ms and bare_ms
// per frame, and their ratio.
// Third in each iteration, the same content as the list's frame drawn
// bare (BareContent, recorded before timing). Goal: at most 1.5 times its
// time (content_ms, content_ratio).
//
//   TipsListBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "knowledge/ZAVOTipsListWithTipsGroupViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/navigation/NavigationController.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>


namespace {

using namespace benchscreen;
constexpr int kTips = 100;
constexpr double kStep = 23;

platform::Json tips(const devservice::DevServer& server)
{
    platform::Json rows = platform::Json::array();
    for (int i = 0; i < kTips; ++i) {
        platform::Json tip {
            { "topicId", "bench-tip-" + std::to_string(i) },
            { "seqId", 100000 - i },
            { "title", std::string(i % 3 ? "[#微笑]" : "[#爱心]") + kTitles[i % 5] },
            { "content", std::string(kTitles[(i + 2) % 5]) + "，分享一下我的经验，希望对大家有帮助。" },
            { "postTime", "2026-12-13 10:00:00" },
            { "viewCount", 1000 + i * 37 },
            { "commentCount", i % 40 },
            { "isRecommended", i % 4 == 0 },
            { "user", { { "uid", i % 10 == 0 ? 10086 : 100000 + i }, { "nickname", "妈妈" + std::to_string(i) },
                          { "city", "浙江省-杭州市" }, { "profileImage", server.url("images/avatars/u" + std::to_string(1 + i % 8) + ".jpg") } } },
        };
        if (i % 2 == 0)
            tip["attachmentList"] = platform::Json::array({ { { "attId", "bench-att-" + std::to_string(i) },
                { "fileUrl", server.url("legacy/q/p" + std::to_string(1 + i % 6) + ".jpg") }, { "type", 0 } } });
        rows.push_back(tip);
    }
    return { { "keyId", 5 }, { "topicDTOList", rows } };
}

void BM_TipsListScrollBesideBareTable(benchmark::State& state)
{
    devservice::DevServer server;
    server.serveFiles(ZAVO_DEVSERVICE_DATA);
    server.setRecording(false);
    server.route("GET", "/rest/tips/tipsKey/get.json", devservice::Reply::envelope(tips(server).dump()));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    platform::Configuration::shared().setOverride(platform::Configuration::kServiceBase, server.url("rest/"));

    auto window = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    window->setBackgroundColor(ui::Color::whiteColor());
    auto page = ui::ViewController::make<ZAVOTipsListWithTipsGroupViewController>();
    page->setTipsGroup(platform::Json { { "name", "母乳" }, { "keyId", 5 } });
    auto nav = ui::ViewController::make<ui::NavigationController>(page);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutForDisplay();
    auto& loop = platform::RunLoop::main();
    auto list = page->tipsListTableView();
    auto& table = *list->tableview();
    loop.runUntil([&] { return table.numberOfRowsInSection(0) == kTips; }, 30);
    if (table.numberOfRowsInSection(0) != kTips) {
        state.SkipWithError("the list did not fill from the service stand-in");
        return;
    }
    // Every card shown once, so that its picture is with its tip.
    showEveryRowOnce(*window, table);

    scrollBesideBareTable(state, *window, table, kTips, kStep);
    window->setRootViewController(nullptr);
    platform::store::Context::resetDefaultContext();
}
BENCHMARK(BM_TipsListScrollBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
