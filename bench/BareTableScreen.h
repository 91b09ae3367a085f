#pragma once
// The bare table screen of the drawing benchmarks: 20 table rows (mixed CJK
// and Latin text, an image each) in a window of 375 x 667 points, laid out
// and drawn into a 750 x 1334 pixel surface. RenderBench measures it; the
// list benchmarks set their own screens beside it in the same run.
#include "bench/BareContent.h"
#include "bench/ThreadCpuClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace benchscreen {

inline constexpr int kRows = 20;
inline constexpr double kWidth = 375, kHeight = 667, kScale = 2;

inline constexpr const char* kTitles[] = {
    "宝宝八个月了，晚上总是醒好几次，正常吗？",
    "Week 12 check-up: 一切 normal，放心了",
    "辅食添加的顺序和时间表 (6-12 months)",
    "孕期能不能喝咖啡？Coffee during pregnancy",
    "新手妈妈必看：母乳喂养的十个小技巧",
};

// A row's look: an avatar, a title and a detail line, on any cell class.
template<class Base>
class FeedRow : public Base {
public:
    template<class... Args>
    explicit FeedRow(Args&&... args)
        : Base(std::forward<Args>(args)...)
    {
        avatar = ui::View::make<ui::ImageView>(ui::Rect { 10, 4, 25, 25 });
        avatar->setCornerRadius(12.5);
        avatar->setClipsToBounds(true);
        title = ui::View::make<ui::Label>();
        title->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 13));
        detail = ui::View::make<ui::Label>();
        detail->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 10));
        detail->setTextColor(ui::Color::rgb(153, 153, 153));
        this->contentView().addSubview(avatar);
        this->contentView().addSubview(title);
        this->contentView().addSubview(detail);
    }
    std::shared_ptr<ui::ImageView> avatar;
    std::shared_ptr<ui::Label> title, detail;

protected:
    void layoutSubviews() override
    {
        Base::layoutSubviews();
        double w = this->contentView().bounds().width();
        title->setFrame({ 45, 2, w - 55, 18 });
        detail->setFrame({ 45, 20, w - 55, 12 });
    }
};

class FeedCell : public FeedRow<ui::TableViewCell> {
public:
    FeedCell() : FeedRow(ui::TableViewCellStyle::Default, "feed") {}
};

inline std::shared_ptr<ui::Image> feedPicture()
{
    static auto picture = ui::Image::imageWithColor(0.99, 0.44, 0.63, 1, { 25, 25 }, 2);
    return picture;
}

// Lays out and draws the window into the surface, as one frame on screen.
inline void drawFrame(ui::Window& window, cairo_surface_t* surface)
{
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    render::Renderer::drawWindow(window, cr, kScale);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

// The bare list the list benchmarks compare with: `count` rows of one
// label each, the titles above in turn.
class OneLabelCell : public ui::TableViewCell {
public:
    OneLabelCell()
        : ui::TableViewCell(ui::TableViewCellStyle::Default, "plain")
    {
        label = ui::View::make<ui::Label>();
        label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
        contentView().addSubview(label);
    }
    std::shared_ptr<ui::Label> label;

protected:
    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        label->setFrame(contentView().bounds().insetBy(10, 5));
    }
};

class OneLabelRows : public ui::TableViewDataSource {
public:
    explicit OneLabelRows(int64_t count) : m_count(count) {}
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return m_count; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        auto cell = std::static_pointer_cast<OneLabelCell>(table.dequeueReusableCell("plain"));
        if (!cell)
            cell = ui::View::make<OneLabelCell>();
        cell->label->setText(kTitles[path.row % 5]);
        return cell;
    }

private:
    int64_t m_count;
};

// One frame of scrolling: the offset `step` on (back to the top past the
// end), then layout and drawing of the whole window.
inline void scrollFrame(ui::Window& window, ui::ScrollView& list, cairo_surface_t* surface, double step)
{
    double y = list.contentOffset().y + step;
    if (y > list.maximumContentOffset().y)
        y = 0;
    list.setContentOffset({ 0, y });
    drawFrame(window, surface);
}

// The same content as the frames `listFrame` shows over the measured
// iterations, recorded before timing: `listFrame` runs that many times
// (without animations) and the window is recorded after each, once per
// offset of `list` (once in all without a list), then `list` goes back to
// where it was. draw() paints the recorded frames in the same turn.
class SameContentFrames {
public:
    template<class ListFrame>
    SameContentFrames(benchmark::State& state, ui::Window& window, ui::ScrollView* list, ListFrame listFrame)
        : m_content(kScale)
    {
        m_content.setScrolling(list);
        const ui::Point start = list ? list->contentOffset() : ui::Point {};
        const int64_t frames = std::min<int64_t>(int64_t(state.max_iterations), 2000);
        std::map<double, size_t> byOffset;
        for (int64_t i = 0; i < frames; ++i) {
            ui::Animator::performWithoutAnimation(listFrame);
            if (!list) {
                m_sequence.push_back(m_content.record(window));
                break;
            }
            const double y = list->contentOffset().y;
            auto found = byOffset.find(y);
            if (found == byOffset.end())
                found = byOffset.emplace(y, m_content.record(window)).first;
            m_sequence.push_back(found->second);
        }
        if (const char* folder = std::getenv("ZAVO_BENCH_PICTURES"))
            writePictures(window, program_invocation_short_name, folder);
        if (list) {
            list->setContentOffset(start);
            window.layoutForDisplay();
        }
    }
    void draw(cairo_surface_t* surface) { m_content.draw(m_sequence[m_next++ % m_sequence.size()], surface); }
    const BareContent& content() const { return m_content; }

private:
    // The last frame recorded as the window draws it and as drawn bare, to
    // look at side by side (NAME-list.png, NAME-content.png).
    void writePictures(ui::Window& window, std::string name, const std::string& folder)
    {
        std::replace(name.begin(), name.end(), '/', '-');
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        render::Renderer::drawWindow(window, cr, kScale);
        cairo_destroy(cr);
        cairo_surface_write_to_png(surface, (folder + "/" + name + "-list.png").c_str());
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        m_content.draw(m_sequence.back(), surface);
        cairo_surface_write_to_png(surface, (folder + "/" + name + "-content.png").c_str());
        cairo_surface_destroy(surface);
    }

    BareContent m_content;
    std::vector<size_t> m_sequence;
    size_t m_next = 0;
};

// Each iteration of `state` runs `listFrame`, then `bareFrame`, then
// `contentFrame`, each without animations; counters list_ms, bare_ms and
// content_ms per iteration, ratio (list to bare table) and content_ratio
// (list to the same content drawn bare); cpu_ratio and content_cpu_ratio
// the same in the main thread's CPU time (steadier on a busy machine).
template<class ListFrame, class BareFrame, class ContentFrame>
void timeBesideBare(benchmark::State& state, ListFrame listFrame, BareFrame bareFrame, ContentFrame contentFrame)
{
    using Clock = std::chrono::steady_clock;
    using Cpu = benchclock::ThreadCpuClock;
    double wall[3] = {}, cpu[3] = {};
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto c0 = Cpu::now();
        ui::Animator::performWithoutAnimation(listFrame);
        auto t1 = Clock::now();
        auto c1 = Cpu::now();
        ui::Animator::performWithoutAnimation(bareFrame);
        auto t2 = Clock::now();
        auto c2 = Cpu::now();
        contentFrame();
        auto t3 = Clock::now();
        auto c3 = Cpu::now();
        wall[0] += std::chrono::duration<double>(t1 - t0).count();
        wall[1] += std::chrono::duration<double>(t2 - t1).count();
        wall[2] += std::chrono::duration<double>(t3 - t2).count();
        cpu[0] += std::chrono::duration<double>(c1 - c0).count();
        cpu[1] += std::chrono::duration<double>(c2 - c1).count();
        cpu[2] += std::chrono::duration<double>(c3 - c2).count();
    }
    double frames = double(state.iterations());
    state.counters["list_ms"] = benchmark::Counter(wall[0] * 1e3 / frames);
    state.counters["bare_ms"] = benchmark::Counter(wall[1] * 1e3 / frames);
    state.counters["content_ms"] = benchmark::Counter(wall[2] * 1e3 / frames);
    state.counters["ratio"] = benchmark::Counter(wall[1] > 0 ? wall[0] / wall[1] : 0);
    state.counters["content_ratio"] = benchmark::Counter(wall[2] > 0 ? wall[0] / wall[2] : 0);
    state.counters["cpu_ratio"] = benchmark::Counter(cpu[1] > 0 ? cpu[0] / cpu[1] : 0);
    state.counters["content_cpu_ratio"] = benchmark::Counter(cpu[2] > 0 ? cpu[0] / cpu[2] : 0);
}

// Each iteration of `state` scrolls `list` (in `window`) one frame, then a
// bare table of `rows` one-label rows in a window of the same size, then
// the same content as the list's frame drawn bare, without animations;
// counters as timeBesideBare's.
inline void scrollBesideBareTable(benchmark::State& state, ui::Window& window, ui::ScrollView& list, int64_t rows, double step)
{
    auto bareWindow = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    bareWindow->setBackgroundColor(ui::Color::whiteColor());
    auto source = std::make_shared<OneLabelRows>(rows);
    auto bare = ui::View::make<ui::TableView>(ui::Rect { 0, 0, kWidth, kHeight });
    bare->setDataSource(source);
    bareWindow->addSubview(bare);
    bare->reloadData();

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    SameContentFrames content(state, window, &list, [&] { scrollFrame(window, list, surface, step); });
    timeBesideBare(state, [&] { scrollFrame(window, list, surface, step); },
        [&] { scrollFrame(*bareWindow, *bare, surface, step); }, [&] { content.draw(surface); });
    cairo_surface_destroy(surface);
}

// Every row of `list` shown once, half a screen at a time, each time until
// its pictures have arrived and faded in, as a user who has looked through
// the list sees it; then back at the top.
inline void showEveryRowOnce(ui::Window& window, ui::ScrollView& list)
{
    auto& loop = platform::RunLoop::main();
    for (double y = 0;; y += kHeight / 2) {
        const double bottom = list.maximumContentOffset().y;
        list.setContentOffset({ 0, std::min(y, bottom) });
        window.layoutForDisplay();
        loop.runUntil([] { return ui::ImageLoader::shared().pendingCount() == 0; }, 10);
        loop.runFor(0.8); // the pictures' cross-dissolve
        if (y >= bottom)
            break;
    }
    list.setContentOffset({ 0, 0 });
    ui::Animator::finishAll();
}

// A screen as the app shows it: in a navigation controller without a bar,
// in a key window of the phone's size, laid out once.
inline std::shared_ptr<ui::Window> showScreen(const std::shared_ptr<ui::ViewController>& screen)
{
    auto window = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    window->setBackgroundColor(ui::Color::whiteColor());
    auto nav = ui::ViewController::make<ui::NavigationController>(screen);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutForDisplay();
    return window;
}

// Runs the main loop until `table` has `rows` rows; then lets the HUD go
// and the rows grow in. False (and the benchmark skipped) when it never
// filled.
inline bool waitForRows(benchmark::State& state, ui::TableView& table, int64_t rows)
{
    auto& loop = platform::RunLoop::main();
    loop.runUntil([&] { return table.numberOfRowsInSection(0) == rows; }, 30);
    loop.runFor(1);
    ui::Animator::finishAll();
    if (table.numberOfRowsInSection(0) == rows)
        return true;
    state.SkipWithError("the list did not fill from the service stand-in");
    return false;
}

// After a run: the window lets its screens go and the store starts anew.
inline void closeScreen(ui::Window& window)
{
    window.setRootViewController(nullptr);
    platform::store::Context::resetDefaultContext();
}

class Feed : public ui::TableViewDataSource {
public:
    std::shared_ptr<ui::Image> picture = feedPicture();
    int generation = 0;
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        auto cell = std::static_pointer_cast<FeedCell>(table.dequeueReusableCell("feed"));
        if (!cell)
            cell = ui::View::make<FeedCell>();
        cell->title->setText(kTitles[(path.row + generation) % 5]);
        cell->detail->setText("小雨妈妈 · " + std::to_string(3 + path.row) + "分钟前 · 12 回答");
        cell->avatar->setImage(picture);
        return cell;
    }
};

struct BareTableScreen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Feed> feed = std::make_shared<Feed>();
    cairo_surface_t* surface;
    BareTableScreen()
    {
        platform::RunLoop::main();
        window = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
        window->setBackgroundColor(ui::Color::whiteColor());
        table = ui::View::make<ui::TableView>(ui::Rect { 0, 0, kWidth, kHeight });
        table->setRowHeight(kHeight / kRows);
        table->setDataSource(feed);
        window->addSubview(table);
        table->reloadData();
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    }
    ~BareTableScreen() { cairo_surface_destroy(surface); }
    // Every row gets new text (a reload), then the frame is drawn.
    void reloadAndDraw()
    {
        ++feed->generation;
        table->reloadData();
        frame();
    }
    void frame() { drawFrame(*window, surface); }
};

} // namespace benchscreen
