// The messages tab as the tab bar makes it at start-up: its rows' counts,
// the tab-bar badge on every counter change, rebuilt lists and a row's tap.
#include "frame/widgets/ZAVOCountBadge.h"
#include "messages/ZAVOMessagesTestFixture.h"
#include "messages/centre/ZAVOMessageCenterViewController.h"
#include "messages/tab/ZAVOMainMessageTableView.h"
#include "messages/tab/ZAVOMainMessageViewCell.h"
#include "messages/tab/ZAVOMainMessageViewController.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Counts = std::array<int64_t, 6>;

class ZAVOMainMessageViewControllerTest : public ZAVOMessagesTestFixture {
protected:
    void SetUp() override
    {
        ZAVOMessagesTestFixture::SetUp();
        tabBar = showTabBar();
        auto tabNav = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(ZAVOTabBarManage::kMessageTab);
        page = std::dynamic_pointer_cast<ZAVOMainMessageViewController>(tabNav->topViewController());
    }

    // Stores the counts in row order and posts one change, as the counters do.
    void setCounts(const Counts& counts)
    {
        const char* keys[] = { ZAVOCountChangeUtilities::kNewAcceptedAnswerCount, ZAVOCountChangeUtilities::kNewAnswerCount,
            ZAVOCountChangeUtilities::kNewAppreciationCount, ZAVOCountChangeUtilities::kNewTopicReplyCount,
            ZAVOCountChangeUtilities::kNewMailCount, ZAVOCountChangeUtilities::kNewMessageCount };
        for (size_t i = 0; i < counts.size(); ++i)
            defaults().setInteger(keys[i], counts[i]);
        ZAVOCountChangeUtilities::postNotification();
        settle(0.2);
    }
    std::optional<std::string> badge() const
    {
        return tabBar->tabBar().items()[ZAVOTabBarManage::positionOfTab(ZAVOTabBarManage::kMessageTab)]->badgeValue();
    }
    // What row `row` shows in its badge: its number, or "" when hidden.
    std::string rowBadge(int64_t row)
    {
        auto cell = std::dynamic_pointer_cast<ZAVOMainMessageViewCell>(
            visibleCell(*page->currentTableView()->tableview(), row));
        if (!cell || cell->countBadge()->isHidden())
            return "";
        return cell->countBadge()->countLabel()->text();
    }

    std::shared_ptr<ZAVOUITabBarController> tabBar;
    std::shared_ptr<ZAVOMainMessageViewController> page;
};

TEST_F(ZAVOMainMessageViewControllerTest, TheTabBarMakesThePageThroughTheRegistry)
{
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->showBackButton());
    EXPECT_EQ(tabBar->tabBar().items()[ZAVOTabBarManage::positionOfTab(ZAVOTabBarManage::kMessageTab)]->title(), "消息");
}

TEST_F(ZAVOMainMessageViewControllerTest, RowsAndTheTabBarBadgeFollowTheCounters)
{
    ASSERT_TRUE(page);
    ZAVOTabBarManage::sharedInstance().changeSelectIndex(ZAVOTabBarManage::kMessageTab);
    settle();
    struct Case {
        Counts counts;
        std::array<const char*, 6> rows;
        std::optional<std::string> badge;
    };
    const Case cases[] = {
        { { 120, 0, 5, 0, 0, 1 }, { "99", "", "5", "", "", "1" }, "99+" },
        { { 90, 0, 5, 0, 2, 1 }, { "90", "", "5", "", "2", "1" }, "98" },
        { { 90, 0, 5, 0, 3, 1 }, { "90", "", "5", "", "3", "1" }, "99+" },
        { { 0, 0, 0, 0, 0, 0 }, { "", "", "", "", "", "" }, std::nullopt },
        { { -3, 2, 0, 0, 0, 0 }, { "", "2", "", "", "", "" }, "2" },
        { { INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX }, { "99", "99", "99", "99", "99", "99" }, "99+" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.counts));
        setCounts(c.counts);
        EXPECT_EQ(badge(), c.badge);
        for (int64_t row = 0; row < 6; ++row)
            EXPECT_EQ(rowBadge(row), c.rows[size_t(row)]) << "row " << row;
    }
}

TEST_F(ZAVOMainMessageViewControllerTest, AGuestOrNoAccountHasNoBadge)
{
    ASSERT_TRUE(page);
    setCounts({ 1, 2, 3, 0, 0, 0 });
    EXPECT_EQ(badge(), "6");
    beGuest();
    setCounts({ 1, 2, 3, 0, 0, 0 });
    EXPECT_EQ(badge(), std::nullopt);
    context().truncate<Account>();
    defaults().removeObjectForKey("uid");
    setCounts({ 1, 2, 3, 0, 0, 0 });
    EXPECT_EQ(badge(), std::nullopt);
}

TEST_F(ZAVOMainMessageViewControllerTest, APollReplySetsTheBadge)
{
    ASSERT_TRUE(page);
    server.route("*", "/rest/answer/util/count.json",
        entitytest::ok({ { "answerCount", 4 }, { "mailCount", 2 }, { "messageCount", 0 } }));
    ZAVOCountChangeUtilities::checkCount();
    EXPECT_TRUE(waitSettling([this] { return badge() == std::optional<std::string>("6"); }));
}

TEST_F(ZAVOMainMessageViewControllerTest, ACounterChangeRebuildsWithoutAnimationAnAppearanceWith)
{
    ASSERT_TRUE(page);
    ZAVOTabBarManage::sharedInstance().changeSelectIndex(ZAVOTabBarManage::kMessageTab);
    settle();
    auto shown = page->currentTableView();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->cellAppearWithAnimation());
    setCounts({ 0, 1, 0, 0, 0, 0 });
    auto rebuilt = page->currentTableView();
    ASSERT_NE(rebuilt, shown);
    EXPECT_FALSE(shown->superview());
    EXPECT_EQ(rebuilt->superview(), page->view().get());
    EXPECT_FALSE(rebuilt->cellAppearWithAnimation());
    // Only one list is on the page.
    int lists = 0;
    for (auto& child : page->view()->subviews())
        lists += std::dynamic_pointer_cast<ZAVOMainMessageTableView>(child) != nullptr;
    EXPECT_EQ(lists, 1);
}

TEST_F(ZAVOMainMessageViewControllerTest, ARowOpensItsKindInTheMessageCentre)
{
    ASSERT_TRUE(page);
    ZAVOTabBarManage::sharedInstance().changeSelectIndex(ZAVOTabBarManage::kMessageTab);
    settle();
    auto cell = visibleCell(*page->currentTableView()->tableview(), 2);
    ASSERT_TRUE(cell);
    tapView(*cell);
    settle();
    auto tabNav = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(ZAVOTabBarManage::kMessageTab);
    auto centre = std::dynamic_pointer_cast<ZAVOMessageCenterViewController>(tabNav->topViewController());
    ASSERT_TRUE(centre);
    ASSERT_TRUE(centre->selectIndexpath());
    EXPECT_EQ(centre->selectIndexpath()->row, 2);
    EXPECT_EQ(centre->titleView()->titleLabel()->text(), "被赞");
    waitDelivered();
}

TEST_F(ZAVOMainMessageViewControllerTest, ThePushedPageHasABackButton)
{
    router().goToMainMessageViewController();
    settle();
    auto pushed = std::dynamic_pointer_cast<ZAVOMainMessageViewController>(router().topViewController()->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->showBackButton());
    EXPECT_FALSE(pushed->titleView()->leftButton()->isHidden());
    ASSERT_TRUE(page);
    EXPECT_NE(page, pushed);
    EXPECT_TRUE(page->isViewLoaded());
    EXPECT_TRUE(page->titleView()->leftButton()->isHidden());
}

} // namespace
