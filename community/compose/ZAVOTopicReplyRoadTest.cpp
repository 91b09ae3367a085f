// A post's page, its reply bar, the reply composer and back: the page
// shows the raised count once the composer closed, and the reply once the
// service lists it.
#include "community/compose/ZAVOTopicReplyViewController.h"

#include "community/topic/ZAVOTopicDetailHeadView.h"
#include "community/topic/ZAVOTopicDetailTableView.h"
#include "community/topic/ZAVOTopicDetailTestFixture.h"
#include "community/topic/ZAVOTopicDetailViewController.h"
#include "frame/widgets/ZAVOEnterToReplyView.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextView.h"

#include <gtest/gtest.h>

namespace {

class ZAVOTopicReplyRoadTest : public ZAVOTopicDetailTestFixture {
protected:
    void SetUp() override
    {
        ZAVOTopicDetailTestFixture::SetUp();
        ui::Keyboard::shared().reset();
        ZAVOTopicReplyViewController::resetForTests();
        defaults().removeObjectForKey(ZAVOTopicReplyViewController::kDraftKey);
        // The real composer in place of the fixture's recorder.
        ZAVOCommunityRegistration::registerAll(registry());
    }
    void TearDown() override
    {
        if (auto responder = ui::View::currentFirstResponder())
            responder->resignFirstResponder();
        defaults().removeObjectForKey(ZAVOTopicReplyViewController::kDraftKey);
        ZAVOTopicReplyViewController::resetForTests();
        ui::Keyboard::shared().reset();
        ZAVOTopicDetailTestFixture::TearDown();
    }
};

TEST_F(ZAVOTopicReplyRoadTest, TheBarsReplyRaisesTheCountAndShowsOnceListed)
{
    signIn(100231);
    routeTopic("t-7", 2, 2);
    auto page = openPage("t-7");
    ASSERT_TRUE(page && page->hasTableView());
    auto head = list(*page).headerView();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->replyCountLabel()->text(), "评论 2");

    tapView(*page->enterToReplyView());
    settle();
    auto composer = std::dynamic_pointer_cast<ZAVOTopicReplyViewController>(nav->presentedViewController());
    ASSERT_TRUE(composer);
    composer->inputView()->insertText("我家宝宝也是这样，慢慢就好了");
    settle(0.2);
    // The service lists the new reply from now on.
    routeTopic("t-7", 3, 3);
    tapView(*composer->submitButton());
    ASSERT_TRUE(waitSettling([&] { return !nav->presentedViewController() && delivered(); }));
    settle(0.5);
    EXPECT_EQ(head->replyCountLabel()->text(), "评论 3");

    // Back on the page after a refresh: the accepted reply is listed.
    page = openPage("t-7");
    ASSERT_TRUE(page);
    EXPECT_EQ(rowIds(*page).size(), 3u);
}

} // namespace
