// The messages screens drawn headless with the stand-in's sample data, as a
// user first sees them.
#include "messages/ZAVOMessagesTestFixture.h"
#include "messages/mail/ZAVOMailDetailViewController.h"
#include "messages/mail/ZAVOSendMailViewController.h"
#include "messages/tab/ZAVOMainMessageViewController.h"
#include "platform/ui/text/TextView.h"

#include <gtest/gtest.h>

namespace {

// Drives the real screens through the router and compares each with a stored picture. The fixture
// already signs the sample user in and fixes the clock, so a picture depends only on the sample
// data and the steps of its test.
class ZAVOMessagesScreenshotTest : public ZAVOMessagesTestFixture {
protected:
    void settleHud()
    {
        // Layout comes last, because settling can still change what the views hold.
        settleAll();
        settle(3);
        window->layoutForDisplay();
    }
};

TEST_F(ZAVOMessagesScreenshotTest, TheTabWithItsBadges)
{
    auto tab = showTabBar();
    // The counts are stored before the notification goes out, so that whoever reacts to it finds
    // the new values. 120, 5 and 1 differ in digits.
    defaults().setInteger(ZAVOCountChangeUtilities::kNewAcceptedAnswerCount, 120);
    defaults().setInteger(ZAVOCountChangeUtilities::kNewAppreciationCount, 5);
    defaults().setInteger(ZAVOCountChangeUtilities::kNewMessageCount, 1);
    ZAVOCountChangeUtilities::postNotification();
    ZAVOTabBarManage::sharedInstance().changeSelectIndex(ZAVOTabBarManage::kMessageTab);
    settleHud();
    expectScreenshot("messages-tab");
}

TEST_F(ZAVOMessagesScreenshotTest, TheKindsLists)
{
    struct Case {
        int64_t row;
        const char* name;
    };
    for (const auto& c : { Case { 1, "messages-received-answers" }, Case { 4, "messages-private-mail" },
             Case { 5, "messages-system" } }) {
        router().goToMessageCenterViewController({ 0, c.row });
        settleHud();
        expectScreenshot(c.name);
        // Going back to the root lets the next list open from the same starting point as the
        // first.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOMessagesScreenshotTest, ATwoSidedConversationAndTheComposer)
{
    router().open("ZAVOMailDetailViewController", { { "fansId", std::string("100872") } },
        ZAVOViewControllerTransManage::Opening::Push, true);
    settleHud();
    auto page = topAs<ZAVOMailDetailViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->mailsArray().size(), 9u);
    expectScreenshot("messages-conversation");
    auto& table = *page->tableView();
    // The clamp keeps the offset from going negative: a maximum of 1000 gives 400, one of 500
    // gives 0.
    table.setContentOffset({ 0, std::max(0.0, table.maximumContentOffset().y - 600) });
    settle();
    expectScreenshot("messages-conversation-earlier");

    router().open("ZAVOSendMailViewController", { { "fansId", std::string("100872") } },
        ZAVOViewControllerTransManage::Opening::Present, true);
    settle();
    // The composer is presented over the conversation, and topAs follows presented screens, so it
    // finds the composer here.
    auto composer = topAs<ZAVOSendMailViewController>();
    ASSERT_TRUE(composer);
    composer->inputView()->insertText("好的，我明天试试这个食谱[#大笑]");
    settleHud();
    expectScreenshot("messages-composer");
}

} // namespace
