/*
 * Checks the knowledge home's day page by filling a real cell and reading back its texts, frames,
 * pill colours and scroll offset. The fixture puts one cell on a host screen pushed onto the
 * navigation stack; `article()` builds a day's data in the test context, and `fill()` hands it to
 * the cell and lays the window out, which must happen before frames are read. Several tests fill
 * the same cell repeatedly, because what they check is what a reused page must drop from the
 * previous day. The later tests tap keywords, the article and the tools, then compare the
 * callbacks heard or the screens made.
 */
#include "knowledge/ZAVOKnowLedgeDailyViewCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOToolsActionSmallView.h"
#include "knowledge/ZAVOKnowledgeTestFixture.h"
#include "platform/ui/images/Image.h"
#include "service/knowledge/ArticleKey.h"
#include "service/knowledge/ArticleProperty.h"
#include "service/knowledge/ArticleTask.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// One figure for the article: `title` is the value shown large ("27cm") and `note` its caption
// ("宝宝身长"), not the other way round.
struct Property {
    const char* title;
    const char* note;
    int sortBy;
};
// One task row. Type 0 is expected as the pink "我要做的" pill; types 1 and 2 both come out as the
// blue "老公做的".
struct Task {
    const char* title;
    int type;
    int sortBy;
};

class KnowLedgeDailyPageTest : public ZAVOKnowledgeTestFixture {
protected:
    // The stage is set before the cell is made, and the status line expected later depends on it.
    // The host pushed here becomes index 1 of the navigation stack, which the tools test relies on
    // to find its way back.
    void SetUp() override
    {
        ZAVOKnowledgeTestFixture::SetUp();
        setStage(2, 150);
        cell = ui::View::make<ZAVOKnowLedgeDailyViewCell>(ui::Rect { 0, 0, 375, 562 });
        auto host = ui::ViewController::make<ZAVOBaseViewController>();
        nav->pushViewController(host, false);
        settle();
        // 105 + 562 = 667, so the page ends where the one in the screenshot test does (64 + 603).
        cell->setFrame({ 0, 105, 375, 562 });
        host->view()->addSubview(cell);
    }

    // Builds a day's article. Properties and tasks keep the order the caller lists them in, so a
    // test can give them out of order and see the cell sort by `sortBy`. Passing `std::nullopt` as
    // `dayDesc` leaves the day without a description; no picture address is set.
    Article::Ptr article(const std::vector<Property>& properties, const std::vector<Task>& tasks, int keys,
        std::optional<std::string> dayDesc = "孕21周+3天，宝宝开始频繁地踢你了。")
    {
        auto a = context().insert<Article>();
        a->setTitle("孕21周：宝宝能听到你的声音了");
        a->setSummaryTxt("这一周宝宝的听觉更灵敏了，可以每天给宝宝讲故事、放轻柔的音乐。");
        a->setDayDesc(dayDesc);
        a->setUrl("http://127.0.0.1:8090/web/article/a.html");
        std::vector<std::shared_ptr<ArticleProperty>> ps;
        int id = 0;
        for (const auto& p : properties) {
            auto row = context().insert<ArticleProperty>();
            row->setTitle(p.title), row->setNote(p.note), row->setSortBy(p.sortBy), row->setPropertyId(++id);
            ps.push_back(row);
        }
        a->setArticlePropertys(ps);
        std::vector<std::shared_ptr<ArticleTask>> ts;
        for (const auto& t : tasks) {
            auto row = context().insert<ArticleTask>();
            // `id` runs on from the properties: after two properties the first task gets id 3.
            row->setTitle(t.title), row->setTaskType(int16_t(t.type)), row->setSortBy(t.sortBy), row->setTaskId(++id);
            ts.push_back(row);
        }
        a->setArticleTasks(ts);
        std::vector<std::shared_ptr<ArticleKey>> ks;
        // Inserted in reverse so that the order shown is the keys' own.
        for (int i = keys; i >= 1; --i) {
            auto row = context().insert<ArticleKey>();
            // Ids and `sortBy` rise together (key 1 has id 101), so both orders disagree with the
            // order of insertion.
            row->setName("关键词" + std::to_string(i)), row->setKeyId(100 + i), row->setSortBy(i);
            ks.push_back(row);
        }
        a->setArticleKeys(ks);
        return a;
    }
    // Lays the window out straight after the fill, since the tests compare frames and offsets that
    // are settled by layout.
    void fill(int64_t index, int16_t type, const Article::Ptr& a)
    {
        cell->setDailyIndex(index, type, a);
        window->layoutForDisplay();
    }
    // Scrolls the page to its end, where the keywords are.
    void showKeywords()
    {
        auto& scroll = *cell->scrollView();
        // A page shorter than the view would give a negative offset, so the target stops at 0.
        // Content 900 high in a view of 562 would scroll to 338.
        scroll.setContentOffset({ 0, std::max(0.0, scroll.contentSize().height - scroll.height()) });
        window->layoutForDisplay();
    }
    // "(none)" tells a label that was never made from one that was cleared to "". The figures'
    // labels may be missing, because they are made on the first day with figures.
    static std::string text(const std::shared_ptr<ui::Label>& label) { return label ? label->text() : std::string("(none)"); }
    // The pills' texts in row order.
    std::vector<std::string> pills() const
    {
        std::vector<std::string> out;
        // The task titles are labels in the same view, so the cast to a button picks out the
        // pills. Subview order stands for row order here.
        for (const auto& v : cell->dynamicTasksView()->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v))
                out.push_back(b->currentTitle());
        return out;
    }

    std::shared_ptr<ZAVOKnowLedgeDailyViewCell> cell;
};

TEST_F(KnowLedgeDailyPageTest, TheStatusCardFollowsTheDayType)
{
    struct Case {
        int16_t type;
        const char* picture;
        bool figures;
    };
    // The order matters: type 1 comes before the figures view exists, type 2 makes it, and the
    // types after that check that it is hidden again on a reused cell.
    for (const Case& c : { Case { 1, "备孕大", false }, Case { 2, "怀孕大", true }, Case { 3, "已有宝宝大", false },
             Case { 0, "sharelogo", false }, Case { 5, "sharelogo", false } }) {
        SCOPED_TRACE(c.type);
        fill(150, c.type, article({ { "27cm", "宝宝身长", 1 } }, {}, 0));
        EXPECT_EQ(cell->statusImgView()->image(), ui::Image::imageNamed(c.picture));
        // Null and hidden both count as not shown, as the view is not made until it is needed.
        bool shown = cell->dynamicBabyStatusView() && !cell->dynamicBabyStatusView()->isHidden();
        EXPECT_EQ(shown, c.figures);
        double below = cell->contentLabel()->bottom() + (c.figures ? 90.5 : 20);
        EXPECT_DOUBLE_EQ(cell->dayStatusContainerView()->height(), below);
        EXPECT_DOUBLE_EQ(cell->toolView()->top(), cell->dayStatusView()->bottom() + 5);
    }
    // The status line of the day: pregnant, day 150.
    EXPECT_EQ(cell->titleLabel()->text(), "您已怀孕21周+4天了");
}

// Five properties are given out of order. Those with `sortBy` 1, 2 and 3 take the slots from left
// to right, and 4 and 5 are not shown. The slots go by position, not by meaning: `weightLabel`
// here holds the baby's length and `heightLabel` the weight.
TEST_F(KnowLedgeDailyPageTest, FiguresShowTheThreeFirstPropertiesAndClearTheRest)
{
    fill(150, 2, article({ { "130天", "距离预产期", 5 }, { "27cm", "宝宝身长", 1 }, { "360g", "宝宝体重", 2 },
        { "130次", "每分钟心跳", 4 }, { "21周", "孕周", 3 } }, {}, 0));
    EXPECT_EQ(text(cell->weightLabel()), "27cm");
    EXPECT_EQ(text(cell->weightTitleLabel()), "宝宝身长");
    EXPECT_EQ(text(cell->heightLabel()), "360g");
    EXPECT_EQ(text(cell->dayLabel()), "21周");
    EXPECT_EQ(text(cell->dayTitleLabel()), "孕周");
    // Centred at a sixth, a half and five sixths; values end 35.5 down,
    // captions 5 below them.
    const double w = cell->dynamicBabyStatusView()->width();
    EXPECT_NEAR(cell->weightLabel()->center().x, w / 6, 0.01);
    EXPECT_NEAR(cell->heightLabel()->center().x, w / 2, 0.01);
    EXPECT_NEAR(cell->dayLabel()->center().x, w * 5 / 6, 0.01);
    EXPECT_DOUBLE_EQ(cell->weightLabel()->bottom(), 35.5);
    EXPECT_DOUBLE_EQ(cell->weightTitleLabel()->top(), 40.5);
    EXPECT_DOUBLE_EQ(cell->dynamicBabyStatusView()->height(), 75.5);
    EXPECT_DOUBLE_EQ(cell->dynamicBabyStatusView()->top(), cell->contentLabel()->bottom() + 20);

    // Another day with two: the third slot does not keep the other day's.
    fill(151, 2, article({ { "28cm", "宝宝身长", 1 }, { "380g", "宝宝体重", 2 } }, {}, 0));
    EXPECT_EQ(text(cell->weightLabel()), "28cm");
    EXPECT_EQ(text(cell->heightLabel()), "380g");
    // An empty string, not "(none)": the label made for the first day is still there but has lost
    // its "21周".
    EXPECT_EQ(text(cell->dayLabel()), "");
    EXPECT_EQ(text(cell->dayTitleLabel()), "");
}

// With a width of 0 at fill time the three centres cannot be right yet, so they have to be worked
// out again when layout brings the real width, without another fill.
TEST_F(KnowLedgeDailyPageTest, FiguresFilledBeforeThePageHasItsWidthAreCentredWhenItHasIt)
{
    // A page the list makes ahead may be filled while it is still narrow.
    cell->setFrame({ 0, 105, 0, 562 });
    window->layoutForDisplay();
    fill(150, 2, article({ { "27cm", "宝宝身长", 1 }, { "360g", "宝宝体重", 2 }, { "130天", "距离预产期", 3 } }, {}, 0));
    cell->setFrame({ 0, 105, 375, 562 });
    window->layoutForDisplay();
    const double w = cell->dynamicBabyStatusView()->width();
    // Guards the checks below: at a width of 0 every expected centre would be 0, and figures left
    // uncentred at 0 would pass.
    ASSERT_GT(w, 300);
    EXPECT_NEAR(cell->weightLabel()->center().x, w / 6, 0.01);
    EXPECT_NEAR(cell->heightTitleLabel()->center().x, w / 2, 0.01);
    EXPECT_NEAR(cell->dayLabel()->center().x, w * 5 / 6, 0.01);
    EXPECT_NEAR(cell->dayTitleLabel()->center().x, w * 5 / 6, 0.01);
}

// Fills one cell with no tasks, three, two and none again, so the task card must appear, push the
// knowledge card down, and then give its space back.
TEST_F(KnowLedgeDailyPageTest, TasksStackAndTheKnowledgeCardFollows)
{
    // No tasks: no task card, the knowledge card 5 below the tools.
    fill(150, 2, article({}, {}, 0));
    EXPECT_TRUE(cell->taskListView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->knowLedgeView()->top(), cell->toolView()->bottom() + 5);

    // Three tasks, given out of order: rows of 45 by `sortBy`, the mother's
    // pink, the others' blue.
    fill(150, 2, article({}, { { "陪老婆散步", 1, 3 }, { "数胎动", 0, 1 }, { "准备待产包", 2, 2 } }, 0));
    EXPECT_FALSE(cell->taskListView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->taskListView()->top(), cell->toolView()->bottom() + 5);
    EXPECT_DOUBLE_EQ(cell->dynamicTasksView()->top(), 35);
    EXPECT_DOUBLE_EQ(cell->dynamicTasksView()->height(), 135);
    // The 35 above the rows plus three rows of 45: 35 + 135 = 170.
    EXPECT_DOUBLE_EQ(cell->taskListView()->height(), 170);
    EXPECT_DOUBLE_EQ(cell->knowLedgeView()->top(), cell->taskListView()->bottom() + 5);
    // By `sortBy` the types run 0, 2, 1, which gives one pill for the mother and two for her
    // husband.
    EXPECT_EQ(pills(), std::vector<std::string>({ "我要做的", "老公做的", "老公做的" }));
    std::vector<std::string> titles;
    for (const auto& v : cell->dynamicTasksView()->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(v))
            titles.push_back(l->text());
    EXPECT_EQ(titles, std::vector<std::string>({ "数胎动", "准备待产包", "陪老婆散步" }));
    // The pills stand 15 from the screen's right edge, in their kind's colour.
    auto pillColours = [this] {
        std::vector<std::tuple<int, int, int>> colours;
        for (const auto& v : cell->dynamicTasksView()->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) {
                // Converted out of the row's own coordinates, the pill's right edge must lie at x
                // = 360 on the 375 wide screen.
                EXPECT_DOUBLE_EQ(b->convertPointTo({ b->bounds().maxX(), 0 }, nullptr).x, 375 - 15);
                EXPECT_DOUBLE_EQ(b->height(), 20);
                auto image = b->backgroundImageForState(ui::ControlState::Normal);
                // An ASSERT cannot be used in a lambda that returns a value, so a missing image is
                // recorded as a failure and then skipped, before it would be dereferenced.
                EXPECT_TRUE(image);
                if (!image)
                    continue;
                auto p = image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() / 2);
                colours.emplace_back(p.r, p.g, p.b);
            }
        return colours;
    };
    // Colour parts run from 0 to 1; adding 0.5 before the cast rounds to the nearest of 0 to 255
    // instead of cutting off, so 0.5 becomes 128.
    const auto pink = std::make_tuple(int(ZAVOColor::pink().r * 255 + 0.5), int(ZAVOColor::pink().g * 255 + 0.5),
        int(ZAVOColor::pink().b * 255 + 0.5));
    const auto blue = std::make_tuple(118, 207, 255);
    EXPECT_EQ(pillColours(), (std::vector<std::tuple<int, int, int>> { pink, blue, blue }));
    // Another day, the kinds the other way round: each pill its own colour.
    fill(151, 2, article({}, { { "陪老婆散步", 1, 1 }, { "数胎动", 0, 2 } }, 0));
    EXPECT_EQ(pillColours(), (std::vector<std::tuple<int, int, int>> { blue, pink }));

    // The next fill without tasks takes the task card away again.
    fill(151, 2, article({}, {}, 1));
    EXPECT_TRUE(cell->taskListView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->knowLedgeView()->top(), cell->toolView()->bottom() + 5);
}

// A page reused for another day opens at its top, not where the last day
// was read to, and so does a day whose article came after it showed (a
// stage chosen again fills the day without its article first); the same
// day filled again with its article keeps her place.
TEST_F(KnowLedgeDailyPageTest, AnotherDayOpensAtItsTop)
{
    auto& scroll = *cell->scrollView();
    // Three tasks and twelve keywords, which with "更多" make five rows of buttons, give a page long
    // enough to scroll.
    const auto tall = article({}, { { "数胎动", 0, 1 }, { "准备待产包", 2, 2 }, { "陪老婆散步", 1, 3 } }, 12);
    fill(150, 2, tall);
    showKeywords();
    // If the page did not scroll, the offset would be at the top anyway and the checks below would
    // prove nothing.
    ASSERT_GT(scroll.contentOffset().y, scroll.minimumContentOffset().y) << "the page is taller than the screen";

    fill(151, 2, tall);
    EXPECT_EQ(scroll.contentOffset().y, scroll.minimumContentOffset().y) << "another day";

    showKeywords();
    // The day number stays 151 through both fills, so comparing day numbers alone would not be
    // enough to send the page back to its top.
    fill(151, 2, nullptr);
    fill(151, 2, tall);
    EXPECT_EQ(scroll.contentOffset().y, scroll.minimumContentOffset().y) << "its article came after it";

    showKeywords();
    const double read = scroll.contentOffset().y;
    // Same day and same article object as the last fill: this is the case where the offset must
    // survive.
    fill(151, 2, tall);
    EXPECT_EQ(scroll.contentOffset().y, read) << "the same page again";
}

// "更多" takes the slot after the last keyword in a grid of three columns, 100 apart across and 45
// down. With 4 keys it has index 4: x = 10 + 100 × (4 % 3) = 110, y = 45 × (4 / 3) = 45, and two
// rows make 90. With 3 keys it starts a new row at x = 10.
TEST_F(KnowLedgeDailyPageTest, TheKeywordGridEndsInMore)
{
    struct Case {
        int keys;
        double moreX, moreY, height;
    };
    for (const Case& c : { Case { 0, 10, 0, 45 }, Case { 3, 10, 45, 90 }, Case { 4, 110, 45, 90 },
             Case { 7, 110, 90, 135 } }) {
        SCOPED_TRACE(c.keys);
        fill(150, 2, article({}, {}, c.keys));
        const auto& buttons = cell->keywordButtons();
        // Stops the test on a wrong count, since `back()` and the indexing below need these
        // buttons to exist.
        ASSERT_EQ(buttons.size(), size_t(c.keys) + 1);
        EXPECT_EQ(buttons.back()->currentTitle(), "更多");
        EXPECT_EQ(buttons.back()->frame(), ui::Rect(c.moreX, c.moreY, 90, 35));
        for (int i = 0; i < c.keys; ++i) {
            EXPECT_EQ(buttons[size_t(i)]->currentTitle(), "关键词" + std::to_string(i + 1));
            EXPECT_EQ(buttons[size_t(i)]->frame(), ui::Rect(10 + 100 * (i % 3), 45 * (i / 3), 90, 35));
        }
        EXPECT_DOUBLE_EQ(cell->dynamicknowLedgeArticView()->top(), 150);
        EXPECT_DOUBLE_EQ(cell->dynamicknowLedgeArticView()->height(), c.height);
        // The grid starts 150 down and the card ends 20 below it; with 4 keys that is 150 + 90 +
        // 20 = 260.
        EXPECT_DOUBLE_EQ(cell->knowLedgeView()->height(), 150 + c.height + 20);
    }
}

TEST_F(KnowLedgeDailyPageTest, AnEmptyArticleShowsEmptyTextsAndThePlaceholder)
{
    auto empty = context().insert<Article>();
    // The other fields stay unset. For this picture address the placeholder is expected to stay in
    // the image view.
    empty->setPicUrl("file:///etc/passwd");
    fill(150, 2, empty);
    EXPECT_EQ(cell->contentLabel()->text(), "");
    EXPECT_EQ(cell->knowLedgeTitleLabel()->text(), "");
    EXPECT_EQ(cell->knowLedgeContentLabel()->text(), "");
    EXPECT_EQ(cell->knowLedgeImgView()->image(), ui::Image::imageNamed("图片默认"));
    // A pregnant day keeps the room for the figures even when the article has no properties, so
    // the height does not drop to the 20 of the other types.
    EXPECT_DOUBLE_EQ(cell->dayStatusContainerView()->height(), cell->contentLabel()->bottom() + 90.5);
    // With no keywords the one button left is "更多".
    EXPECT_EQ(cell->keywordButtons().size(), 1u);

    // No article at all (a day not fetched yet).
    fill(150, 1, nullptr);
    EXPECT_EQ(cell->knowLedgeTitleLabel()->text(), "");
    EXPECT_TRUE(cell->taskListView()->isHidden());

    // Without a description the status card still ends 20 below it.
    fill(150, 3, article({}, {}, 0, std::nullopt));
    EXPECT_EQ(cell->contentLabel()->text(), "");
    EXPECT_DOUBLE_EQ(cell->dayStatusContainerView()->height(), cell->contentLabel()->bottom() + 20);
}

// The callbacks are set after the fill and the taps must still reach them, so the cell has to look
// them up when tapped rather than when its buttons are filled.
TEST_F(KnowLedgeDailyPageTest, TapsReachTheHostsCallbacksOnlyWhenSet)
{
    fill(150, 2, article({}, {}, 2));
    showKeywords();
    // Without callbacks nothing happens.
    tapView(*cell->keywordButtons().front());
    tapView(*cell->keywordButtons().back());

    std::vector<std::string> heard;
    cell->setTipsBlock([&](const std::shared_ptr<ArticleKey>& key) { heard.push_back("key " + key->name()); });
    cell->setMoreArticleBlock([&] { heard.push_back("more"); });
    cell->setArticleBlock([&](const Article::Ptr& a) { heard.push_back("article " + a->title()); });
    // Index 1 is the second keyword in shown order, hence "关键词2" below although the keys were
    // inserted in reverse.
    tapView(*cell->keywordButtons()[1]);
    tapView(*cell->keywordButtons().back());
    tapView(*cell->dayknowLedgeButton());
    EXPECT_EQ(heard, std::vector<std::string>({ "key 关键词2", "more", "article 孕21周：宝宝能听到你的声音了" }));
}

TEST_F(KnowLedgeDailyPageTest, EachToolGoesToItsPage)
{
    fill(150, 2, article({}, {}, 0));
    std::vector<std::shared_ptr<ZAVOToolsActionSmallView>> tiles;
    for (const auto& v : cell->toolView()->subviews())
        if (auto tile = std::dynamic_pointer_cast<ZAVOToolsActionSmallView>(v))
            tiles.push_back(tile);
    ASSERT_EQ(tiles.size(), 4u);
    // The web site's host, whatever its folder.
    std::string site = server.url("");
    // The paths joined to `site` below begin with "/", so the last character of the server's
    // address is dropped first.
    site.pop_back();
    struct Case {
        const char* screen;
        std::string url;
    };
    // In the order of the tiles among the tool card's subviews. An empty `url` means that the
    // screen's address is not checked.
    const Case cases[] = {
        { "ZAVOBaseWebViewController", site + "/knowledge/key/eat/list.html" },
        { "ZAVOBaseWebViewController", site + "/knowledge/key/do/list.html" },
        { "ZAVOAskGuideViewController", "" },
        { "ZAVOToolsViewController", "" },
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].screen);
        // The first two tools open the same screen class, so without clearing, the second wait
        // could be met by the first tool's screen.
        made.clear();
        tapView(*tiles[i]);
        // The web page waits for the server's configuration first.
        waitSettling([&] { return lastMade(cases[i].screen) != nullptr; });
        settle();
        auto screen = lastMade(cases[i].screen);
        ASSERT_TRUE(screen);
        if (!cases[i].url.empty()) {
            EXPECT_EQ(screen->arguments().text("url"), cases[i].url);
        }
        // A tool's screen may be presented or pushed, so either is undone. Index 1 is the host
        // from `SetUp`; the next tile can be tapped once the host is on top again.
        if (nav->presentedViewController()) {
            nav->dismissViewController(false);
        } else if (nav->topViewController() != nav->viewControllers()[1]) {
            nav->popViewController(false);
        }
        settle();
    }
}

TEST_F(KnowLedgeDailyPageTest, Screenshot)
{
    // Replaces the fixture's cell with a taller one that starts at 64, so the picture is taken of
    // a freshly made page that was never filled for another day.
    cell->removeFromSuperview();
    auto host = nav->topViewController();
    cell = ui::View::make<ZAVOKnowLedgeDailyViewCell>(ui::Rect { 0, 64, 375, 603 });
    host->view()->addSubview(cell);
    fill(150, 2, article({ { "27cm", "宝宝身长", 1 }, { "360g", "宝宝体重", 2 }, { "130天", "距离预产期", 3 } },
        { { "做一次四维彩超", 0, 1 }, { "每天数胎动", 0, 2 }, { "给宝宝读一段故事", 1, 3 } }, 4));
    settle(1);
    expectScreenshot("knowledge-daily-page");
    // Its end: the article and the keywords.
    showKeywords();
    settle(1);
    expectScreenshot("knowledge-daily-page-end");
}

} // namespace
