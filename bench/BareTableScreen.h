#pragma once
// The bare table screen of the drawing benchmarks: 20 table rows (mixed CJK
// and Latin text, an image each) in a window of 375 x 667 points, laid out
// and drawn into a 750 x 1334 pixel surface. RenderBench measures it; the
// list benchmarks set their own screens beside it in the same run.
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>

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

// Each iteration of `state` runs `listFrame`, then `bareFrame`, each without
// animations; counters list_ms and bare_ms per iteration and their ratio.
template<class ListFrame, class BareFrame>
void timeBesideBare(benchmark::State& state, ListFrame listFrame, BareFrame bareFrame)
{
    using Clock = std::chrono::steady_clock;
    double listSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ui::Animator::performWithoutAnimation(listFrame);
        auto t1 = Clock::now();
        ui::Animator::performWithoutAnimation(bareFrame);
        auto t2 = Clock::now();
        listSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double frames = double(state.iterations());
    state.counters["list_ms"] = benchmark::Counter(listSeconds * 1e3 / frames);
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / frames);
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? listSeconds / bareSeconds : 0);
}

// Each iteration of `state` scrolls `list` (in `window`) one frame, then a
// bare table of `rows` one-label rows in a window of the same size, without
// animations; counters list_ms and bare_ms per frame and their ratio.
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
    timeBesideBare(state, [&] { scrollFrame(window, list, surface, step); },
        [&] { scrollFrame(*bareWindow, *bare, surface, step); });
    cairo_surface_destroy(surface);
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
