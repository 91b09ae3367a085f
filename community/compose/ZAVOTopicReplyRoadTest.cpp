// A post's page, its reply bar, the reply composer and back: the page
// shows the raised count once the composer closed, and the reply once the
// service lists it.
#include "community/compose/ZAVOTopicReplyViewController.h"

#include "community/topic/ZAVOTopicDetailHeadView.h"
#include "community/topic/ZAVOTopicDetailTableView.h"
#include "community/topic/ZAVOTopicDetailTestFixture.h"
#include "community/topic/ZAVOTopicDetailViewController.h"
#include "frame/widgets/ZAVOEnterToReplyView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextView.h"
#include "tools/devservice/ServiceMemory.h"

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

// Against the remembering stand-in, on a post of three pages: the reply
// written from the bar is listed, and stays listed once as the next pages
// load; the last page lists it as the newest floor.
TEST_F(ZAVOTopicReplyRoadTest, AReplyStaysListedAsTheNextPagesLoad)
{
    std::shared_ptr<devservice::AccountState> accounts;
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    signIn(100231);
    // With a token the stand-in issued her.
    platform::UserDefaults::standard().setString("token", accounts->sessions()->issue(100231));
    auto page = openPage("t1002");
    ASSERT_TRUE(page && page->hasTableView());
    ASSERT_EQ(rowIds(*page).size(), 20u) << "the post's first page";

    tapView(*page->enterToReplyView());
    settle();
    auto composer = std::dynamic_pointer_cast<ZAVOTopicReplyViewController>(nav->presentedViewController());
    ASSERT_TRUE(composer);
    composer->inputView()->insertText("同款情况，我们后来换了个牌子就好了");
    settle(0.2);
    tapView(*composer->submitButton());
    ASSERT_TRUE(waitSettling([&] { return !nav->presentedViewController() && delivered(); }));
    settle(0.5);
    auto created = server.lastRequest("/rest/post/create.json");
    ASSERT_TRUE(created);
    ASSERT_EQ(server.requestCount("/rest/post/create.json"), 1u);
    const std::string mine = platform::parseJson(created->param("jsonContent")).value_or(platform::Json()).value("postId", "");
    ASSERT_FALSE(mine.empty());

    auto listedOnce = [&] {
        auto ids = rowIds(*page);
        return std::count(ids.begin(), ids.end(), mine) == 1;
    };
    EXPECT_TRUE(listedOnce()) << "listed once sent";
    // The post's 46 sample floors: its three pages and the reply of 糖糖麻麻's list.
    for (size_t rows : { 40u, 46u }) {
        pullUp(table(*page));
        ASSERT_TRUE(waitSettling([&] { return delivered(); }));
        settle(0.5);
        auto ids = rowIds(*page);
        EXPECT_EQ(ids.size(), rows + 1) << "the sample floors and the reply";
        EXPECT_TRUE(listedOnce()) << "after " << rows << " floors came";
    }
    // The last page brings it again, where the service numbers it: last.
    EXPECT_EQ(rowIds(*page).back(), mine);
    EXPECT_EQ(floors(*page).back(), 47);
}

} // namespace
