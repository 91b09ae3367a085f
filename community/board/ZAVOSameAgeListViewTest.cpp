// The same-age circles as the board page shows them: which circles there
// are on a given day, which one the page's date scrolls to, and the panel
// sliding in and out on the clock.
#include "community/board/ZAVOSameAgeListView.h"

#include "community/board/ZAVOBoardTestFixture.h"
#include "platform/foundation/Calendar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ZAVOSameAgeListViewTest : public ZAVOBoardTestFixture {
protected:
    void SetUp() override
    {
        ZAVOBoardTestFixture::SetUp();
        setToday(2026, 12, 13);
    }
    // The panel over a page below its title bar, as the board page puts it.
    std::shared_ptr<ZAVOSameAgeListView> openPanel(const std::string& dateString)
    {
        page = ui::ViewController::make<ZAVOBaseViewController>();
        nav->pushViewController(page, false);
        settle(0.1);
        auto panel = ui::View::make<ZAVOSameAgeListView>(page->getFullFrameWithoutTitleView());
        page->view()->addSubview(panel);
        panel->setDismissBlock([this] { ++dismissed; });
        panel->setSameAgeBlock([this](const std::string& circle, int64_t section) { chosen.emplace_back(circle, section); },
            dateString);
        return panel;
    }

    std::shared_ptr<ZAVOBaseViewController> page;
    std::vector<std::pair<std::string, int64_t>> chosen;
    int dismissed = 0;
};

TEST_F(ZAVOSameAgeListViewTest, TheCirclesRunFromTodayInEveryZone)
{
    for (const char* zone : { "Asia/Shanghai", "America/New_York" }) {
        platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
        setToday(2026, 12, 13);
        auto panel = ui::View::make<ZAVOSameAgeListView>(ui::Rect { 0, 64, 375, 603 });
        EXPECT_EQ(panel->prepareArray(), std::vector<std::string> { "备孕圈" });
        const std::vector<std::string> due { "27年9月预产期圈", "27年8月预产期圈", "27年7月预产期圈", "27年6月预产期圈",
            "27年5月预产期圈", "27年4月预产期圈", "27年3月预产期圈", "27年2月预产期圈", "27年1月预产期圈" };
        EXPECT_EQ(panel->deliverArray(), due) << zone;
        ASSERT_EQ(panel->hadBabyArray().size(), 37u) << zone;
        EXPECT_EQ(panel->hadBabyArray().front(), "26年12月宝宝圈");
        EXPECT_EQ(panel->hadBabyArray()[1], "26年11月宝宝圈");
        EXPECT_EQ(panel->hadBabyArray()[12], "25年12月宝宝圈");
        EXPECT_EQ(panel->hadBabyArray().back(), "23年12月宝宝圈");
    }
    // Months without a leading zero, nine due-date circles on any day.
    setToday(2027, 3, 31);
    auto later = ui::View::make<ZAVOSameAgeListView>(ui::Rect { 0, 64, 375, 603 });
    ASSERT_EQ(later->deliverArray().size(), 9u);
    EXPECT_EQ(later->deliverArray().back(), "27年4月预产期圈");
    EXPECT_EQ(later->hadBabyArray().back(), "24年3月宝宝圈");
}

TEST_F(ZAVOSameAgeListViewTest, ThePagesDateFindsItsCircle)
{
    auto panel = ui::View::make<ZAVOSameAgeListView>(ui::Rect { 0, 64, 375, 603 });
    struct Case {
        const char* date;
        std::optional<ui::IndexPath> target;
    };
    const Case cases[] = {
        { "1", std::nullopt },
        { "", std::nullopt },
        { "2026-13-45", std::nullopt },
        { "2026-12-01", ui::IndexPath { 2, 0 } }, // this month: no due-date circle, the baby one
        { "2027-09-30", ui::IndexPath { 1, 0 } },
        { "2027-01-02", ui::IndexPath { 1, 8 } },
        { "2015-03-05", std::nullopt }, // born more than 36 months back
        { "2023-12-31", ui::IndexPath { 2, 36 } },
        { "2027-10-01", std::nullopt }, // due more than 9 months ahead
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel->targetOf(c.date), c.target) << c.date;
}

TEST_F(ZAVOSameAgeListViewTest, ThePanelSlidesInOverTheStripAndOutOnATapOfIt)
{
    auto panel = openPanel("2025-03-18");
    auto& table = *panel->tableView();
    EXPECT_EQ(table.top(), panel->height()) << "it starts out of sight";
    settle(ZAVOSameAgeListView::kAnimationDuration / 2);
    EXPECT_GT(table.top(), ZAVOSameAgeListView::kTableTop);
    settle(ZAVOSameAgeListView::kAnimationDuration);
    EXPECT_EQ(table.top(), ZAVOSameAgeListView::kTableTop);
    EXPECT_NEAR(panel->backgroundColor().a, 0.3, 1e-6);

    // The page's circle shows in the middle of the list.
    window->layoutForDisplay();
    const ui::IndexPath target { 2, 21 };
    ASSERT_EQ(panel->hadBabyArray()[21], "25年3月宝宝圈");
    auto cell = table.cellForRowAtIndexPath(target);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel().text(), "25年3月宝宝圈");
    const double middle = table.contentOffset().y + table.height() / 2;
    EXPECT_NEAR(table.rectForRowAtIndexPath(target).midY(), middle, 1.0);

    // A tap on a circle reports it; the panel stays for the page to close.
    tapView(*cell);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], (std::pair<std::string, int64_t> { "25年3月宝宝圈", 2 }));
    EXPECT_EQ(dismissed, 0);

    // A tap on the dimmed strip above the list slides it out, then tells.
    window->tap(panel->convertPointTo({ 100, ZAVOSameAgeListView::kTableTop / 2 }, nullptr));
    settle(ZAVOSameAgeListView::kAnimationDuration / 2);
    EXPECT_EQ(dismissed, 0);
    settle(ZAVOSameAgeListView::kAnimationDuration);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(table.top(), panel->height());
    EXPECT_NEAR(panel->backgroundColor().a, 0, 1e-6);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ZAVOSameAgeListViewTest, ThePreparingCircleOpensAtTheTop)
{
    auto panel = openPanel("1");
    settle(1);
    window->layoutForDisplay();
    EXPECT_EQ(panel->tableView()->contentOffset().y, 0);
    tapView(*panel->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], (std::pair<std::string, int64_t> { "备孕圈", 0 }));
}

} // namespace
