/*
 * Drives the bar inside the fixture's window and records each index the block receives in
 * `selected`. Expected positions come from the measured buttons and labels, so the tests pin the
 * bar's paddings and ratios and not the glyph widths. Positions that a spring animates are
 * compared after a call to settle, while a direct change of the offset is checked at once.
 */
#include "frame/widgets/ZAVOTopSegementView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOTopSegementViewTest : public ZAVOWidgetTestFixture {
protected:
    // The bar is refreshed only after make has given it an owner, which the tap actions need.
    // Settling lets the slider's spring reach the first title before a test reads its frame.
    std::shared_ptr<ZAVOTopSegementView> bar(std::vector<std::string> titles, double width = 320)
    {
        auto b = ui::View::make<ZAVOTopSegementView>(ui::Rect { 0, 100, width, 35 }, [this](uint32_t i) { selected.push_back(i); });
        window->addSubview(b);
        b->refreshMenusWithTitleArray(std::move(titles));
        settle(2);
        return b;
    }
    // Dereferences the lookup unchecked, so `i` must name an existing segment.
    static ui::Label& label(const ZAVOTopSegementView& b, size_t i) { return *ZAVOTopSegementView::titleLabelOf(*b.buttonArray()[i]); }
    std::vector<uint32_t> selected;
};

TEST_F(ZAVOTopSegementViewTest, TwoShortTitlesAreCentredAndTheFirstIsSelectedQuietly)
{
    auto b = bar({ "动态", "店铺" });
    ASSERT_EQ(b->buttonArray().size(), 2u);
    double w = b->buttonArray()[0]->width();
    EXPECT_EQ(b->buttonArray()[1]->width(), w);
    double left = b->buttonArray()[0]->left(), right = b->buttonArray()[1]->right();
    // The middle of a bar 320 wide, which holds only while the titles and their padding take less
    // than that.
    EXPECT_NEAR((left + right) / 2, 160, 1e-9);
    EXPECT_NEAR(b->buttonArray()[1]->left() - b->buttonArray()[0]->right(), 64, 1e-9);
    EXPECT_EQ(b->currentSelectedIndex(), 0u);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(label(*b, 0).textColor(), ui::Color::rgb(255, 76, 76));
    EXPECT_EQ(label(*b, 0).alpha(), 1);
    EXPECT_EQ(label(*b, 1).textColor(), ui::Color::rgb(125, 114, 139));
    EXPECT_EQ(label(*b, 1).alpha(), 0.7);
    // The slider: half the title's width, centred under it, on the bottom.
    ui::Rect slider = b->sliderView()->frame();
    EXPECT_NEAR(slider.width(), label(*b, 0).width() / 2, 1e-6);
    EXPECT_NEAR(slider.midX(), b->buttonArray()[0]->left() + label(*b, 0).centerX(), 1e-6);
    EXPECT_EQ(slider.maxY(), 35);
    EXPECT_GT(inkedPixels(*b), 50);

    // Goes through the button's own action, so this also covers the weak pointer and the index
    // captured at the refresh.
    tapView(*b->buttonArray()[1]);
    settle(2);
    EXPECT_EQ(selected, std::vector<uint32_t> { 1 });
    EXPECT_EQ(label(*b, 0).textColor(), ui::Color::rgb(125, 114, 139));
    EXPECT_EQ(label(*b, 0).alpha(), 1); // keeps its full alpha
    EXPECT_NEAR(b->sliderView()->frame().midX(), b->buttonArray()[1]->left() + label(*b, 1).centerX(), 1e-6);
}

TEST_F(ZAVOTopSegementViewTest, ReselectingCallsNothingUntilABadgeShowsACount)
{
    auto b = bar({ "最新回复", "最新发帖", "精华帖子" });
    // Segment 0 is selected since the refresh and has no badge yet, so this returns before the
    // block.
    b->setSelectedIndex(0);
    EXPECT_TRUE(selected.empty());
    b->setBadge(3, 0);
    b->setSelectedIndex(0);
    EXPECT_EQ(selected, std::vector<uint32_t> { 0 });
    b->clearBadgeAtIndex(0);
    b->setSelectedIndex(0);
    EXPECT_EQ(selected.size(), 1u);

    // Badge 5 then 0: shown beside the title, then hidden.
    b->setBadge(5, 1);
    // Holding the pointer across the next setBadge shows that the same badge is updated and not
    // replaced by a new one.
    auto badge = b->buttonDic().at("badge_1");
    EXPECT_FALSE(badge->countLabel()->isHidden());
    EXPECT_EQ(badge->countLabel()->text(), "5");
    EXPECT_NEAR(badge->left(), b->buttonArray()[1]->left() + label(*b, 1).right() + 2, 1e-9);
    EXPECT_NEAR(badge->bottom(), label(*b, 1).centerY(), 1e-9);
    b->setBadge(0, 1);
    EXPECT_TRUE(badge->countLabel()->isHidden());
    EXPECT_TRUE(badge->countBackgroundView()->isHidden());
    b->setBadge(7, 2);
    b->clearAllBadge();
    EXPECT_EQ(b->buttonDic().at("badge_2")->count(), 0);

    // Out of range: ignored.
    b->setSelectedIndex(3);
    // The range check comes before the badge is made, so no entry for 9 may appear in the map.
    b->setBadge(1, 9);
    EXPECT_EQ(b->currentSelectedIndex(), 0u);
    EXPECT_EQ(b->buttonDic().count("badge_9"), 0u);

    // A refresh drops the badges with the old titles.
    b->refreshMenusWithTitleArray({ "甲", "乙" });
    EXPECT_TRUE(b->buttonDic().empty());
    EXPECT_EQ(b->currentSelectedIndex(), 0u);
}

TEST_F(ZAVOTopSegementViewTest, LongTitlesScrollAndTheSliderFollowsTheStrip)
{
    std::vector<std::string> titles { "全部订单", "待付款", "待发货", "待收货", "已完成", "退款售后", "已取消" };
    // The seven paddings of 64 alone make 448, more than the bar's 320, so the strip overflows
    // with any font.
    auto b = bar(titles);
    double total = 0;
    for (auto& button : b->buttonArray())
        total += button->width() + 64;
    EXPECT_EQ(b->scrollView()->contentSize().width, total);
    // Half the padding of 64, without the extra share that a short row gets for centring.
    EXPECT_EQ(b->buttonArray()[0]->left(), 32); // not centred: too wide
    EXPECT_GT(total, 320);

    // The title beyond the right edge scrolls to the strip's left edge.
    b->setSelectedIndex(5);
    settle(3);
    EXPECT_NEAR(b->scrollView()->contentOffset().x, b->buttonArray()[5]->left(), 0.5);
    EXPECT_NEAR(b->sliderView()->frame().midX(), b->buttonArray()[5]->left() + label(*b, 5).centerX() - b->scrollView()->contentOffset().x, 0.5);
    // A title partly visible at the right edge does not move the strip.
    double before = b->scrollView()->contentOffset().x;
    // With the strip resting at title 5, title 6 starts one slot plus 64 further right. That is
    // still inside the 320, so only the slider moves.
    b->setSelectedIndex(6);
    settle(3);
    EXPECT_NEAR(b->scrollView()->contentOffset().x, before, 0.5);

    // Dragging the strip carries the slider along.
    double sliderBefore = b->sliderView()->left();
    // No settling is needed: the scroll callback sets the slider's left directly. Moving the
    // offset back by 40 shifts the titles, and the slider with them, 40 to the right.
    b->scrollView()->setContentOffset({ before - 40, 0 });
    EXPECT_NEAR(b->sliderView()->left(), sliderBefore + 40, 1e-6);
}

TEST_F(ZAVOTopSegementViewTest, NoTitlesLeaveAnEmptyStrip)
{
    auto b = bar({ "动态", "店铺" });
    b->setItemPadding(30);
    b->refreshMenusWithTitleArray({});
    EXPECT_TRUE(b->scrollView()->subviews().empty() || b->buttonArray().empty());
    EXPECT_EQ(b->sliderView()->width(), 0);
    EXPECT_EQ(b->scrollView()->contentSize().width, 0);
    // Index 0 equals the current index but is out of range in an empty bar, so the call ends at
    // the range check.
    b->setSelectedIndex(0);
    EXPECT_TRUE(selected.empty());
}

} // namespace
