/*
 * Opens the page through the router or the registry against the test service and checks what the
 * user would see: HUD texts, the failure page, floors, and the screens asked for next. A load has
 * two stages, the post and then its replies, so tests that need the floors wait for deliveries
 * twice. Request counts show that a page asks once, and the recorded destinations stand in for the
 * composer and other screens, so their arguments can be read back.
 */
#include "community/topic/ZAVOTopicDetailTestFixture.h"

#include "frame/widgets/ZAVOEnterToReplyView.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/community/Subject.h"

namespace {

using platform::Json;

class ZAVOTopicDetailViewControllerTest : public ZAVOTopicDetailTestFixture {
};

TEST_F(ZAVOTopicDetailViewControllerTest, TheRouteShowsTheLoadingHudThenThePostAndItsFloors)
{
    signIn();
    routeTopic("t-7", 3, 3);
    // Holds the post's reply back so that the state during loading can be examined; releaseAll
    // below lets it through.
    server.hold("GET", kDetailPath);
    router().goToTopicDetailViewControllerWithTopicId("t-7", 6);
    settle(0.5);
    auto page = std::dynamic_pointer_cast<ZAVOTopicDetailViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "帖子详情");
    EXPECT_TRUE(ui::HUD::isVisible()) << "the loading form while the post comes";
    EXPECT_FALSE(page->hasTableView());
    server.releaseAll();
    waitSettling([this] { return delivered(); });
    settle();
    // The first wait covers the post. Its arrival makes the list ask for replies, which this one
    // waits for.
    waitSettling([this] { return delivered(); });
    ASSERT_TRUE(page->hasTableView());
    EXPECT_EQ(page->topic()->topicId(), "t-7");
    EXPECT_EQ(page->topic()->type(), 6) << "the opener's type is written into the post";
    EXPECT_EQ(list(*page).headerView()->titleLabel()->text(), "帖子7");
    EXPECT_EQ(floors(*page), (std::vector<int64_t> { 1, 2, 3 }));
    EXPECT_EQ(server.lastRequest(kRepliesPath)->param("curPage"), "1");
    EXPECT_EQ(server.lastRequest(kRepliesPath)->param("topicId"), "t-7");
    // Three comments fit in one page of 20.
    EXPECT_EQ(list(*page).totalPage(), 1);

    // Loaded once: coming back to the page asks for nothing.
    size_t details = server.requestCount(kDetailPath);
    // A second page covers the first, so that popping it runs the first page's viewWillAppear
    // again. Its own fetch accounts for the one extra request.
    router().goToTopicDetailViewControllerWithTopicId("t-8", 1);
    settle();
    auto second = nav->topViewController();
    pop();
    // Gives a wrongly repeated request time to reach the service before the count is read.
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(server.requestCount(kDetailPath), details + 1) << "only the second page asked";
    (void)second;
}

TEST_F(ZAVOTopicDetailViewControllerTest, AFailedLoadSaysWhyOnce)
{
    signIn();
    struct Case {
        const char* name;
        std::optional<devservice::Reply> reply; // none: cancelled
        std::string topicId;
        std::string hud;
    };
    // The -500 row shows that a code other than -1020 gets the general text. The null and list
    // rows are successful replies whose body holds no post, so they test the decoding and not the
    // error code.
    const Case cases[] = {
        { "deleted", entitytest::serviceError(-1020), "t-1", "该帖子已删除" },
        { "another code", entitytest::serviceError(-500), "t-1", "获取帖子详情失败" },
        { "a reply without a post", entitytest::ok(Json()), "t-1", "获取帖子详情失败" },
        { "a reply with a list", entitytest::ok(Json::array()), "t-1", "获取帖子详情失败" },
        { "no id", entitytest::ok(Json()), "", "获取帖子详情失败" },
        { "cancelled", std::nullopt, "t-1", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the root with a fresh HUD; otherwise the text of the case before
        // could satisfy the check.
        nav->popToRootViewController(false);
        ui::HUD::reset();
        settle();
        server.route("GET", kDetailPath, c.reply.value_or(entitytest::ok(Json())));
        if (!c.reply)
            server.hold("GET", kDetailPath);
        // The service's counts run on through the cases, so each one compares with its own start.
        size_t before = server.requestCount(kDetailPath);
        router().goToTopicDetailViewControllerWithTopicId(c.topicId, 5);
        if (!c.reply) {
            // The request must have reached the service before it is cancelled, or there would be
            // nothing to cancel.
            ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
            ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
        }
        waitSettling([this] { return delivered(); }, 5);
        settle();
        // Let go after the cancel has been handled, so that no held request is carried into the
        // next case.
        server.releaseAll();
        auto page = std::dynamic_pointer_cast<ZAVOTopicDetailViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(hudText(), c.hud);
        EXPECT_FALSE(page->hasTableView());
        // An empty id ends in fetchTopic before any request, hence 0 for that case and 1 for the
        // others.
        EXPECT_EQ(server.requestCount(kDetailPath), before + (c.topicId.empty() ? 0 : 1));
        // Not asked again while the page stays.
        nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
        settle();
        pop();
        EXPECT_EQ(server.requestCount(kDetailPath), before + (c.topicId.empty() ? 0 : 1));
    }
}

// While the service refuses, the page is the failure with "点击重试" (not a
// grey page); a retry that fails tells it again, and one once the service
// serves brings the post and its floors.
TEST_F(ZAVOTopicDetailViewControllerTest, RefusedTheFailureShowsAndRetryBringsThePostOnceServed)
{
    signIn();
    // A refusal at the HTTP level with an empty body, unlike the service's own error codes in the
    // cases above.
    server.route("GET", kDetailPath, devservice::Reply(503, "text/plain", ""));
    auto page = openPage("t-7");
    ASSERT_TRUE(page);
    EXPECT_EQ(hudText(), "获取帖子详情失败");
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure);
    // The failure page words the network error itself, while the HUD gives the page's general
    // text.
    EXPECT_EQ(failure->message(), "网络不给力");
    // It starts below the title bar and reaches the foot: 64 + 603 = 667.
    EXPECT_EQ(failure->frame(), (ui::Rect { 0, 64, 375, 603 }));
    EXPECT_FALSE(page->hasTableView());


    routeTopic("t-7", 3, 3);
    settle(2);
    // Taps the button instead of reopening, so the same page has to recover: the failure is hidden
    // and the list is made for the first time.
    tapView(*shownFailure(*page)->retryButton());
    waitSettling([this] { return delivered(); });
    settle();
    waitSettling([this] { return delivered(); });
    EXPECT_FALSE(shownFailure(*page));
    ASSERT_TRUE(page->hasTableView());
    EXPECT_EQ(list(*page).headerView()->titleLabel()->text(), "帖子7");
    EXPECT_EQ(floors(*page), (std::vector<int64_t> { 1, 2, 3 }));
}

TEST_F(ZAVOTopicDetailViewControllerTest, GuestsGoToLoginFromMoreAndTheReplyBar)
{
    beGuest();
    routeTopic("t-7", 2, 2);
    auto page = openPage("t-7");
    ASSERT_TRUE(page && page->hasTableView());
    tapMore(*page);
    EXPECT_TRUE(loginPrompted());
    EXPECT_FALSE(sheetShowing());

    // "稍后再说".
    tapAlertControl(*ZAVOPromptLoginView::sharedView()->cancelButton());
    settle();
    // The prompt has to be gone here, or the check after the next tap would pass on the old one.
    EXPECT_FALSE(loginPrompted());
    tapView(*page->enterToReplyView());
    EXPECT_TRUE(loginPrompted());
    // The guest was stopped before the composer's route, so its recorder has seen nothing.
    EXPECT_FALSE(registry().lastRequest("ZAVOTopicReplyViewController"));
}

TEST_F(ZAVOTopicDetailViewControllerTest, AMembersReplyBarOpensTheComposerForThePost)
{
    signIn();
    routeTopic("t-7", 2, 2);
    auto page = openPage("t-7");
    ASSERT_TRUE(page && page->hasTableView());
    auto& bar = *page->enterToReplyView();
    EXPECT_DOUBLE_EQ(bar.bottom(), page->view()->height() - 5) << "5 points above the screen's edge";
    // The bar belongs to the page's view and not to the list, so it does not scroll with the
    // replies.
    EXPECT_EQ(bar.superview(), page->view().get());
    tapView(bar);
    settle();
    auto* asked = registry().lastRequest("ZAVOTopicReplyViewController");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->arguments.text("topicId"), "t-7");
    // The bar passes a null reply, which must leave the argument out altogether.
    EXPECT_FALSE(asked->arguments.has("referTopicReply"));
    EXPECT_FALSE(loginPrompted());

    // A reply's own button quotes that reply.
    nav->dismissViewController(false);
    settle();
    // Rows count from 0 and replies from 1, so row 1 is the reply "t-7-r2".
    auto cell = cellAt(*page, 1);
    ASSERT_TRUE(cell);
    tapView(*cell->actionButton());
    settle();
    asked = registry().lastRequest("ZAVOTopicReplyViewController");
    ASSERT_TRUE(asked);
    auto quoted = asked->arguments.object<TopicReply>("referTopicReply");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->postId(), "t-7-r2");
}

TEST_F(ZAVOTopicDetailViewControllerTest, TheRoutesOfOtherScreensReachBothPages)
{
    signIn();
    routeTopic("t-7", 1, 1);
    // Named as the banner, push and list routes name them.
    registry().perform("goToTopicDetailViewControllerWithTopicId", { { "topicId", std::string("t-7") }, { "topicType", int64_t(6) } });
    waitSettling([this] { return delivered(); });
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOTopicDetailViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->topicId(), "t-7");
    EXPECT_EQ(page->topicType(), 6);

    auto subject = context().insert<Subject>();
    subject->setSubjectId("s-9");
    subject->setTitle("辅食专辑");
    router().gotoSubjectDetailListViewControllerWithSubject(subject);
    settle();
    EXPECT_EQ(nav->topViewController()->className(), "ZAVOSubjectDetailViewController");

    // From the command line: texts only.
    auto made = registry().makeScreen("ZAVOTopicDetailViewController",
        ZAVOScreenArguments::fromQuery("topicId=t1002&topicType=99999999"));
    // Query values arrive as text, so this also covers reading the type from a string. The screen
    // is made but not pushed.
    auto fromText = std::dynamic_pointer_cast<ZAVOTopicDetailViewController>(made);
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->topicId(), "t1002");
    // 99999999 is above 32767, so makeWithArguments falls back to 0 instead of keeping a cut-off
    // remainder.
    EXPECT_EQ(fromText->topicType(), 0) << "a type that is no short";
}

} // namespace
