// The gold missions as a user meets them: the tile on the welfare header,
// the page's rows with the share status of the day on the manual clock,
// the share pop-up and where each mission leads.
#include "coins/ZAVOCoinsScreenTestFixture.h"
#include "coins/market/ZAVOGoldMissionCell.h"
#include "coins/market/ZAVOGoldMissionView.h"
#include "coins/market/ZAVOGoldMissionViewController.h"

#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/widgets/ZAVOAlertView.h"
#include "platform/ui/controls/Button.h"

namespace {

// Drives the real page through the router and taps, and reads results back from the views. The
// helpers return null when the page, row or pop-up is not there, so tests can check for absence as
// well as presence.
class ZAVOGoldMissionViewControllerTest : public ZAVOCoinsScreenTestFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before this class adds its own recorded screen.
        ZAVOCoinsScreenTestFixture::SetUp();
        recordScreens({ "ZAVOAskQuestionViewController" });
    }
    // Gives null when another kind of page ends up on top.
    std::shared_ptr<ZAVOGoldMissionViewController> openMissions()
    {
        router().goToGoldMissionViewController();
        settleAll();
        return top<ZAVOGoldMissionViewController>();
    }
    std::shared_ptr<ZAVOGoldMissionCell> row(ZAVOGoldMissionViewController& page, int64_t index)
    {
        // Pending layout is done first, so that a reload has produced its cells. Tests fetch the
        // row again after each reload, since a cell held from before may no longer be the one
        // shown.
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOGoldMissionCell>(page.tableView()->cellForRowAtIndexPath({ 0, index }));
    }
    // Leaves the page for another and comes back.
    void reappear()
    {
        // Covering the page and uncovering it runs its viewWillAppear, which is what reloads the
        // rows.
        nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
        settle(0.1);
        nav->popViewController(false);
        settle(0.1);
    }
    // Looks only at the page's direct children, where alertShareKnowledge puts the alert.
    static std::shared_ptr<ZAVOAlertView> popup(const ui::View& page)
    {
        for (auto& child : page.subviews())
            if (auto alert = std::dynamic_pointer_cast<ZAVOAlertView>(child))
                return alert;
        return nullptr;
    }
    // Collects label texts and button titles in the order the views were added. It does not go
    // into nested views, so a button's title is counted once, and pictures and lines are passed
    // over.
    static std::vector<std::string> texts(const ui::View& view)
    {
        std::vector<std::string> out;
        for (auto& child : view.subviews()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(child))
                out.push_back(label->text());
            else if (auto button = std::dynamic_pointer_cast<ui::Button>(child))
                out.push_back(button->currentTitle());
        }
        return out;
    }
};

TEST_F(ZAVOGoldMissionViewControllerTest, TheShareStatusIsTheDaysAndTheAnswerRowHasNone)
{
    auto page = openMissions();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "金币任务");
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(row(*page, 0)->height(), 70.5);
    EXPECT_EQ(row(*page, 0)->titleLabel()->text(), "分享知识");
    EXPECT_EQ(row(*page, 0)->ctitleLabel()->text(), "可获得3金币");
    EXPECT_EQ(row(*page, 0)->infoLabel()->text(), "未完成");
    EXPECT_TRUE(shows(*row(*page, 0)->typeImgView(), "shareKnowledge"));
    auto answer = row(*page, 1);
    EXPECT_EQ(answer->titleLabel()->text(), "回答问题得金币");
    EXPECT_EQ(answer->ctitleLabel()->text(), "回答一个问题可得1个金币");
    EXPECT_TRUE(answer->infoLabel()->isHidden());
    EXPECT_FALSE(answer->rightImgView()->isHidden());

    // A share reward recorded today (as the article page does).
    ZAVOSystemSettingRead::setUserShareWithCoins(3);
    // The row is read again only on an appearance, so the recorded reward needs this step to show.
    reappear();
    EXPECT_EQ(row(*page, 0)->infoLabel()->text(), "已完成");
    EXPECT_FALSE(row(*page, 0)->infoLabel()->isHidden());
    // The next day, on the next appearance.
    settle(secondsToMidnight() + 1);
    // Past midnight the page still shows yesterday's text, because nothing has reloaded it; the
    // next appearance reads the new day's status.
    EXPECT_EQ(row(*page, 0)->infoLabel()->text(), "已完成");
    reappear();
    EXPECT_EQ(row(*page, 0)->infoLabel()->text(), "未完成");
    expectScreenshot("gold-missions");
}

TEST_F(ZAVOGoldMissionViewControllerTest, TheSharePopUpLeadsToTheKnowledgeList)
{
    auto page = openMissions();
    ASSERT_TRUE(page);
    tapView(*row(*page, 0));
    auto alert = popup(*page->view());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->frame(), page->view()->bounds());
    auto content = alert->subView();
    auto shown = texts(*content);
    // The order is the order of addSubview calls in alertShareKnowledge, so moving a view there
    // changes this list.
    EXPECT_EQ(shown, (std::vector<std::string> { "分享知识", "分享知识锦囊中的知识给更多宝妈宝爸们~", "每天分享知识锦囊中的知识+3金币", "立即分享" }));
    settleAll();
    expectScreenshot("gold-missions-share");

    std::shared_ptr<ui::Button> share;
    for (auto& child : content->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(child))
            share = button;
    ASSERT_TRUE(share);
    // Cleared just before the tap, so the request found below can only come from the button.
    registry().clearRecord();
    tapView(*share);
    // Gives the alert time to leave the page before its absence is checked.
    settle(0.5);
    EXPECT_FALSE(popup(*page->view()));
    ASSERT_TRUE(registry().lastRequest("ArticleLogical.goToKnowLedgeListViewController"));

    // The answer mission leads to the questions page.
    tapView(*row(*page, 1));
    settleAll();
    EXPECT_EQ(topScreen()->className(), "ZAVOAskQuestionViewController");
}

TEST_F(ZAVOGoldMissionViewControllerTest, TheTileOpensTheMissionsAndAGuestGetsTheLoginPrompt)
{
    auto tile = ui::View::make<ZAVOGoldMissionView>("金币任务", "获得更多金币猛戳这里!");
    tile->setFrame({ 150, 100, 225, 70 });
    window->addSubview(tile);
    EXPECT_EQ(tile->titleLabel()->text(), "金币任务");
    EXPECT_EQ(tile->desLabel()->text(), "获得更多金币猛戳这里!");
    tapView(*tile);
    settleAll();
    EXPECT_TRUE(top<ZAVOGoldMissionViewController>());
    // Removes the page opened by the first tap; otherwise the guest check below would find it
    // still on top.
    nav->popToRootViewController(false);
    settle(0.1);

    // The same tile is tapped again, which shows that the login state is looked at on each tap and
    // not when the tile is made.
    beGuest();
    tapView(*tile);
    settleAll();
    EXPECT_FALSE(top<ZAVOGoldMissionViewController>());
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
}

} // namespace
