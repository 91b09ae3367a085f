// A base list of questions refreshed from a first page, beside the bare
// table of RenderBench in the same run. Goal: at most twice the bare table.
//
// BaseListRefreshAndDraw: a 20-row base list of question cells in a window
// of 375 x 667 points, each row drawn like the bare table's (an avatar, the
// question, the asker and the answer count), all 20 on screen. Each iteration is a first page as the all-questions
// list gets it: the 20 rows of the service stand-in's sample reply replace
// the list's rows through the entity import (the cached rows of the tag
// deleted, the page imported and tagged, the asker of each row merged),
// the run-loop turn in which the list hears the store's change report and
// applies it to its table as row updates, then one frame drawn into a
// 750 x 1334 pixel surface.
// Beside it in the same iterations, RenderBench's bare table reload-and-draw
// and the same content as the list's frame drawn bare (BareContent) after
// the same page imported bare (its rows copied out of the reply into plain
// rows, the askers merged by uid, no store).
// Counters: list_ms, bare_ms, content_ms, ratio and content_ratio.
// BareTableReloadAndDraw: RenderBench's bare table reload-and-draw alone.
//
//   BaseListBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "service/account/Account.h"
#include "service/questions/Question.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>
#include <filesystem>
#include <fstream>

namespace {

using namespace benchscreen;

// The bare table's row fed from a question.
class QuestionCell : public FeedRow<ZAVOBaseTableCell> {
public:
    static double heightForModel(const platform::store::ObjectPtr&) { return kHeight / kRows; }
    void refresh() override
    {
        auto question = std::static_pointer_cast<Question>(model());
        avatar->setImage(feedPicture());
        title->setText(question->content());
        auto asker = question->account();
        detail->setText((asker ? asker->nickname() : std::string()) + " · " + std::to_string(question->commentCount()) + " 回答");
    }
};

class QuestionList : public ZAVOBaseViewWithTableView, public virtual ZAVOFetchedResultsProtocol {
public:
    explicit QuestionList(ui::Rect frame)
        : ZAVOBaseViewWithTableView(frame)
    {
        registerCellClass<QuestionCell>("QuestionCell");
    }
    void initfetchedResultsController() override
    {
        using namespace platform::store;
        fetchWithRequest(FetchRequest::of<Question>(key("type") == 1, { SortDescriptor("seqId", false) }));
    }
};

// The bare form of a first page's import: the page's rows copied out of
// the same reply into plain rows in place of the list's previous ones, each
// asker merged by uid into the askers kept, the rows in the list's order.
class BareRows {
public:
    void replace(const platform::Json& page)
    {
        m_rows.clear();
        for (const auto& item : page) {
            Row row;
            for (auto field = item.begin(); field != item.end(); ++field) {
                if (field.key() == "user" && field->is_object()) {
                    const int64_t uid = field->value("uid", int64_t(0));
                    auto& asker = m_askers[uid];
                    for (auto value = field->begin(); value != field->end(); ++value)
                        asker[value.key()] = *value;
                    row["uid"] = uid;
                } else {
                    row[field.key()] = *field;
                }
            }
            m_rows.push_back(std::move(row));
        }
        std::stable_sort(m_rows.begin(), m_rows.end(),
            [](const Row& a, const Row& b) { return a.at("seqId").get<int64_t>() > b.at("seqId").get<int64_t>(); });
    }
    size_t size() const { return m_rows.size(); }

private:
    using Row = std::map<std::string, platform::Json>;
    std::vector<Row> m_rows;
    std::map<int64_t, Row> m_askers;
};

platform::Json samplePage()
{
    std::ifstream in(std::filesystem::path(ZAVO_DEVSERVICE_DATA) / "rest" / "question" / "list.json");
    return platform::Json::parse(in)["result"];
}

void BM_BaseListRefreshAndDraw(benchmark::State& state)
{
    platform::Json page = samplePage();
    ZAVOEntityListImport::FirstPage firstPage { ZAVOEntityListImport::List::tagged("type", 1) };
    auto window = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    window->setBackgroundColor(ui::Color::whiteColor());
    auto list = ui::View::make<QuestionList>(ui::Rect { 0, 0, kWidth, kHeight });
    window->addSubview(list);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    auto refresh = [&] {
        ZAVOEntityListImport::replaceList<Question>(firstPage, page);
        platform::RunLoop::main().runUntilIdle();
        drawFrame(*window, surface);
    };
    // Row updates animate on the platform; the frame measured is the one
    // the update lands in, not the animation after it.
    ui::Animator::performWithoutAnimation(refresh);
    if (list->tableview()->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the list did not fill from the sample page");
        return;
    }
    BareTableScreen bare;
    bare.frame();
    SameContentFrames content(state, *window, nullptr, refresh);
    BareRows rows;
    timeBesideBare(state, refresh, [&] { bare.reloadAndDraw(); }, [&] {
        rows.replace(page);
        content.draw(surface);
    });
    if (rows.size() != kRows)
        state.SkipWithError("the bare import did not keep the page's rows");
    cairo_surface_destroy(surface);
    list.reset();
    platform::store::Context::resetDefaultContext();
}
BENCHMARK(BM_BaseListRefreshAndDraw)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_BareTableReloadAndDraw(benchmark::State& state)
{
    BareTableScreen screen;
    screen.frame();
    for (auto _ : state)
        screen.reloadAndDraw();
}
BENCHMARK(BM_BareTableReloadAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
