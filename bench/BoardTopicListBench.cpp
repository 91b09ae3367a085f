// A board page's by-reply list scrolled frame by frame, beside a bare table
// scrolled the same way in the same run. Goal: at most twice the bare
// table's time per frame.
//
// BoardTopicListScrollBesideBareTable: the page of board 3 at 375 x 667
// points in a window, its by-reply list filled with 200 posts through its
// own first page (from a local service stand-in): every other one a
// picture card whose picture is kept with its attachment, the others text
// cards. Beside it a bare ui::TableView of 200 one-label cells in a window
// of the same size. Each frame moves a list's content offset one step
// (wrapping at the end), lays the window out and draws it into a 750 x
// 1334 pixel surface; the board list and the bare table take turns.
// Counters: list_ms and bare_ms per frame, and their ratio.
// Third in each iteration, the same content as the list's frame drawn
// bare (BareContent, recorded before timing). Goal: at most 1.5 times its
// time (content_ms, content_ratio).
//
//   BoardTopicListBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "community/board/ZAVOBoardTopicListTableView.h"
#include "community/board/ZAVOBoardTopicListViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "service/community/Topic.h"
#include "service/media/Attachment.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace benchscreen;
constexpr int kTopics = 200;
constexpr double kStep = 23;

platform::Json topics()
{
    platform::Json rows = platform::Json::array();
    for (int i = 0; i < kTopics; ++i) {
        platform::Json pictures = platform::Json::array();
        if (i % 2 == 0)
            pictures.push_back({ { "attId", "bench-att-" + std::to_string(i) }, { "fileName", "p.jpg" },
                { "fileUrl", "http://127.0.0.1:1/legacy/q/p" + std::to_string(i % 5 + 1) + ".jpg" }, { "width", 640 },
                { "height", 480 }, { "type", 0 } });
        rows.push_back({
            { "topicId", "bench-" + std::to_string(i) },
            { "seqId", 90000 - i },
            { "boardId", 3 },
            { "title", std::string(kTitles[i % 5]) },
            { "content", std::string(kTitles[(i + 2) % 5]) + "，有没有姐妹遇到过？[#微笑]" },
            { "postTime", "2026-12-13 10:00:00" },
            { "lastReplyTime", int64_t(1765700000000) - i * 60000 },
            { "viewCount", 100 + i },
            { "commentCount", i % 30 },
            { "city", "浙江省-杭州市" },
            { "user", { { "uid", 1000 + i }, { "nickname", "妈妈" + std::to_string(i) }, { "level", 1 + i % 15 } } },
            { "attachmentList", pictures },
        });
    }
    return rows;
}

void BM_BoardTopicListScrollBesideBareTable(benchmark::State& state)
{
    devservice::DevServer server;
    server.route("GET", "/rest/board/detail.json",
        devservice::Reply::envelope(R"({"boardId":3,"boardName":"备孕交流","boardDesc":"备孕路上不孤单"})"));
    server.route("GET", "/rest/topic/list.json", devservice::Reply::envelope(topics().dump()));
    server.route("GET", "/rest/question/board/lastSeqId.json", devservice::Reply::envelope("0"));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    platform::Configuration::shared().setOverride(platform::Configuration::kServiceBase, server.url("rest/"));

    // The pictures the cards keep with their attachments, as after a first
    // download.
    const std::string png = ui::Image::imageWithColor(0.6, 0.8, 0.7, 1, { 320, 240 }, 2)->pngData();
    const std::vector<unsigned char> picture(png.begin(), png.end());

    auto page = ui::ViewController::make<ZAVOBoardTopicListViewController>(3);
    auto window = showScreen(page);
    auto& loop = platform::RunLoop::main();
    loop.runUntil([&] { return page->tableAt(0) != nullptr; }, 30);
    auto list = page->tableAt(0);
    if (!list) {
        state.SkipWithError("the board page made no list");
        return;
    }
    auto& table = *list->tableview();
    if (!waitForRows(state, table, kTopics))
        return;
    for (auto& attachment : platform::store::Context::defaultContext().fetch<Attachment>())
        attachment->setImage(picture);
    table.reloadData();

    scrollBesideBareTable(state, *window, table, kTopics, kStep);
    closeScreen(*window);
}
BENCHMARK(BM_BoardTopicListScrollBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
