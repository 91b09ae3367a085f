// A user's answers list scrolled frame by frame, beside a bare table
// scrolled the same way in the same run. Goal: at most twice the bare
// table's time per frame.
//
// AccountReplyListScrollBesideBareTable: the answers page of a user at 375
// x 667 points in a window, its first list filled with 200 answers through
// its own first page (from a local service stand-in), every other one with
// a photo kept with its attachment. Beside it a bare ui::TableView of 200
// one-label cells in a window of the same size. Each frame moves a list's
// content offset one step (wrapping at the end), lays the window out and
// draws it into a 750 x 1334 pixel surface; the two lists take turns.
// Counters: list_ms and bare_ms per frame, and their ratio.
// Third in each iteration, the same content as the list's frame drawn
// bare (BareContent, recorded before timing). Goal: at most 1.5 times its
// time (content_ms, content_ratio).
//
//   AccountReplyListBench
#include "account/lists/ZAVOAccounQuestionReplyViewController.h"
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace benchscreen;
constexpr int kAnswers = 200;
constexpr double kStep = 23;
constexpr int32_t kUid = 100231;

platform::Json answers()
{
    platform::Json rows = platform::Json::array();
    for (int i = 0; i < kAnswers; ++i) {
        platform::Json photos = platform::Json::array();
        if (i % 2 == 0)
            photos.push_back({ { "attId", "bench-att-" + std::to_string(i) }, { "fileName", "p.jpg" },
                { "fileUrl", "http://127.0.0.1:1/legacy/q/p" + std::to_string(i % 5 + 1) + ".jpg" }, { "width", 640 },
                { "height", 480 }, { "type", 0 } });
        rows.push_back({
            { "answerId", "bench-" + std::to_string(i) },
            { "seqId", 90000 - i },
            { "questionId", "bench-q-" + std::to_string(i) },
            { "content", std::string(kTitles[i % 5]) },
            { "postTime", "2026-12-13 10:00:00" },
            { "questionNickname", "妈妈" + std::to_string(i) },
            { "questionContent", std::string(kTitles[(i + 2) % 5]) },
            { "user", { { "uid", kUid }, { "nickname", "小雨妈妈" }, { "level", 5 } } },
            { "attachmentList", photos },
        });
    }
    return rows;
}

void BM_AccountReplyListScrollBesideBareTable(benchmark::State& state)
{
    devservice::DevServer server;
    server.route("GET", "/rest/answer/list/post/his.json", devservice::Reply::envelope(answers().dump()));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    platform::Configuration::shared().setOverride(platform::Configuration::kServiceBase, server.url("rest/"));

    // The photos the rows keep with their attachments, as after a first
    // download.
    const std::string png = ui::Image::imageWithColor(0.6, 0.8, 0.7, 1, { 320, 240 }, 2)->pngData();
    const std::vector<unsigned char> picture(png.begin(), png.end());

    auto account = platform::store::Context::defaultContext().insert<Account>();
    account->setUid(kUid);
    account->setNickname("小雨妈妈");
    auto page = ui::ViewController::make<ZAVOAccounQuestionReplyViewController>();
    page->setAccount(account);
    auto window = showScreen(page);
    auto& loop = platform::RunLoop::main();
    loop.runUntil([&] { return page->tableAtIndex(0) != nullptr; }, 30);
    auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(page->tableAtIndex(0));
    if (!list) {
        state.SkipWithError("the answers page made no list");
        return;
    }
    auto& table = *list->tableview();
    if (!waitForRows(state, table, kAnswers))
        return;
    for (auto& attachment : platform::store::Context::defaultContext().fetch<Attachment>())
        attachment->setImage(picture);
    table.reloadData();

    scrollBesideBareTable(state, *window, table, kAnswers, kStep);
    closeScreen(*window);
}
BENCHMARK(BM_AccountReplyListScrollBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
