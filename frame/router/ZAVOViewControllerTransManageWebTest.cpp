// The router's banner jumps and web pages.
#include "frame/router/ZAVOViewControllerTransManage.h"

#include "frame/core/ZAVOFeatureActions.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/foundation/Configuration.h"
#include "service/system/SysConfig.h"
#include "service/system/ViewPicture.h"

#include <gtest/gtest.h>

namespace {

using devservice::Reply;

// Drives the router against a local test server and checks what opened. Screens are recorded
// instead of really shown, so a test compares class names and arguments as text. Goods jumps leave
// through a registered action and are collected in their own list.
class ZAVOViewControllerTransManageWebTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        // The level rule page expected further down has an address that starts with this root.
        platform::Configuration::shared().setOverride(ZAVOViewControllerTransManage::kWebSiteRootKey, "http://127.0.0.1:8090/web/");
        recordScreens({ "ZAVOBoardTopicListViewController", "ZAVOMusicViewController", "ZAVOAskQuestionViewController",
            "ZAVOKnowLedgeViewController", "ZAVOAskGuideViewController", "ZAVOBaseWebViewController",
            "ZAVOQuestionDetailViewController", "ZAVOTopicDetailViewController", "ZAVOAccountProfileViewController" });
        // Takes the place of the goods detail action, so a type 11 jump leaves its id here. A call
        // without an id is recorded as "?" and fails the comparison.
        registry().registerAction(ZAVOFeatureActions::kGotoCommodityDetail, [this](const ZAVOScreenArguments& arguments) {
            commodities.push_back(arguments.text("commodityId").value_or("?"));
        });
        signIn();
    }
    void TearDown() override
    {
        // The configuration is a shared object, so the override set in SetUp would otherwise reach
        // the tests that run later.
        platform::Configuration::shared().clearOverrides();
        ZAVORouterTestFixture::TearDown();
    }

    // Builds a banner in the default store context. The jump reads only its type, value and title,
    // so the view type of 9 has no influence on the result.
    ViewPicture::Ptr picture(int32_t jumpType, std::optional<std::string> jumpValue, std::string title = "春季育儿讲座")
    {
        auto p = platform::store::Context::defaultContext().insert<ViewPicture>();
        p->setTitle(std::move(title));
        p->setViewType(9);
        p->setJumpType(jumpType);
        p->setJumpValue(std::move(jumpValue));
        return p;
    }
    // Describes the top screen of the first tab as "class arguments". A stack of fewer than two
    // controllers means nothing was pushed and gives ""; a top screen that isn't a recorded one
    // gives "?".
    std::string pushedPage()
    {
        auto home = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0);
        if (home->viewControllers().size() < 2)
            return "";
        auto screen = std::dynamic_pointer_cast<ZAVORecordedScreen>(home->topViewController());
        return screen ? screen->className() + " " + screen->arguments().description() : "?";
    }

    std::vector<std::string> commodities;
};

TEST_F(ZAVOViewControllerTransManageWebTest, ABannerJumpsByItsTypeAndValue)
{
    struct Case {
        int32_t type;
        std::optional<std::string> value;
        std::string opens; // pushed screen, "present NAME", "url URL", "commodity ID" or ""
    };
    // Screens opened without arguments keep the space after the class name, because pushedPage
    // joins both parts with it. Boards 11 and 1 lead to the music and question screens, board 7 to
    // the plain topic list. The type 0 and 12 rows lie just outside the accepted range.
    std::vector<Case> cases {
        { 1, "7", "ZAVOBoardTopicListViewController boardId=7" },
        { 1, "11", "ZAVOMusicViewController boardId=11" },
        { 1, "1", "ZAVOAskQuestionViewController " },
        { 1, "7a", "" },
        { 1, "+-7", "" },
        { 1, "", "" },
        { 2, "1", "ZAVOAskQuestionViewController " },
        { 2, "2", "ZAVOKnowLedgeViewController " },
        { 2, "3", "present ZAVOAskGuideViewController" },
        { 2, "4", "" },
        { 2, "2.5", "" },
        { 3, "http://127.0.0.1:8090/web/activity/2", "ZAVOBaseWebViewController shareTitleType=0&title=春季育儿讲座&url=http://127.0.0.1:8090/web/activity/2" },
        { 4, "https://example.org/a?b=1", "url https://example.org/a?b=1" },
        { 4, "tel:10086", "" },
        { 4, "javascript:alert(1)", "" },
        { 5, "q5", "ZAVOQuestionDetailViewController questionId=q5" },
        { 5, "q\n5", "" },
        { 6, "t6", "ZAVOTopicDetailViewController topicId=t6&topicType=6" },
        { 7, "x", "" },
        { 8, "x", "" },
        { 9, "x", "" },
        { 10, "57", "ZAVOAccountProfileViewController showShop=YES&uid=57" },
        { 10, "57 ", "" },
        { 11, "c11", "commodity c11" },
        { 0, "1", "" },
        { 12, "1", "" },
        { 3, std::nullopt, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.value.value_or("<none>"));
        // Every row starts from a fresh frame and empty records; otherwise a screen or address
        // left by the row before would count as this row's result.
        resetFrame();
        made.clear();
        commodities.clear();
        ui::Application::shared().reset();
        auto tab = showTabBar();
        router().cycleImageClickWithViewPicture(picture(c.type, c.value));
        settle();
        std::string opened = pushedPage();
        // The guide is presented over the tab bar inside a navigation controller, so it never
        // shows in the first tab's stack and has to be looked up separately.
        if (auto presented = std::dynamic_pointer_cast<ui::NavigationController>(tab->presentedViewController()))
            opened = "present " + presented->topViewController()->className();
        // Addresses and goods ids are appended, not assigned, so a jump that does two things at
        // once gives a longer text and fails.
        for (const auto& url : ui::Application::shared().openedURLs())
            opened += "url " + url;
        for (const auto& id : commodities)
            opened += "commodity " + id;
        EXPECT_EQ(opened, c.opens);
        // pushedPage looks at the first tab only; the empty record also rules out a screen that
        // was made elsewhere.
        if (c.opens.empty()) {
            EXPECT_TRUE(made.empty());
        }
    }
}

// Holds the configuration reply to prove the order: no page before the answer, then one page with
// the handler. The second half makes the request fail and expects the page without it.
TEST_F(ZAVOViewControllerTransManageWebTest, AWebPageWaitsForTheConfigurationAndThenHandlesGoodsLinks)
{
    showTabBar();
    server.hold("GET", "/rest/admin/sys/config.json");
    router().gotoWebViewControllerWithUrl("http://127.0.0.1:8090/web/a.html", std::string("活动"));
    // Waiting until the request has reached the server makes the next check meaningful; before
    // that, an empty record would prove nothing.
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_TRUE(made.empty()) << "not before the configuration answered";
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return !made.empty(); }));
    settle();
    // The handler is no text, so the description shows it as <value>; its presence tells this
    // opening from the failed one below.
    EXPECT_EQ(pushedPage(), "ZAVOBaseWebViewController shouldStartLoadWithRequestBlock=<value>&title=活动&url=http://127.0.0.1:8090/web/a.html");
    EXPECT_TRUE(lastMade("ZAVOBaseWebViewController")->hidesBottomBarWhenPushed());

    // A failed refresh still opens the page, without the goods-link handler.
    resetFrame();
    made.clear();
    showTabBar();
    server.route("GET", "/rest/admin/sys/config.json", Reply::envelope("null", 9));
    // Opens through the same configuration step: the expected page has a title but neither the
    // handler nor a share type.
    router().goTOLevelRule();
    ASSERT_TRUE(wait([&] { return !made.empty(); }));
    settle();
    EXPECT_EQ(pushedPage(), "ZAVOBaseWebViewController title=等级规则&url=http://127.0.0.1:8090/web/index.php?m=Mobile&a=level");
}

// The router is dropped while its request is on the way. The reply still arrives, but the weak
// pointer no longer locks, so no screen is made.
TEST_F(ZAVOViewControllerTransManageWebTest, APageOfAGoneRouterOpensNothing)
{
    showTabBar();
    server.hold("GET", "/rest/admin/sys/config.json");
    router().gotoWebViewControllerWithUrl("http://127.0.0.1:8090/web/a.html", std::nullopt);
    ASSERT_TRUE(server.waitForHeld(1));
    ZAVOViewControllerTransManage::resetForTests();
    server.releaseAll();
    // The configuration is stored right before the page would open.
    ASSERT_TRUE(wait([&] { return SysConfig::sysConfig() != nullptr; }));
    // Lets any work still queued after the reply run, so that a page opened late would be caught.
    loop().runUntilIdle();
    EXPECT_TRUE(made.empty());
}

// 每日折扣 asks the service for its page first: while it answers slowly the
// tap shows that it loads; the page opens once it came, and the loading
// form goes.
TEST_F(ZAVOViewControllerTransManageWebTest, TheDailyRebateShowsThatItLoadsUntilItsPageOpens)
{
    showTabBar();
    server.hold("GET", "/rest/viewPicture/list.json");
    router().gotoEverydayRebate();
    ASSERT_TRUE(server.waitForHeld(1));
    // The loading text is read while the reply is still held, so it can only come from the tap
    // itself.
    settle();
    EXPECT_EQ(hudText(), "加载中");
    EXPECT_TRUE(made.empty());
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return !made.empty(); }));
    settle();
    EXPECT_EQ(lastMade("ZAVOBaseWebViewController")->arguments().text("url"), server.url("web/rebate/today"));
    // An empty text shows that the loading form was dismissed.
    EXPECT_EQ(hudText(), "");
}

// Runs through the replies in turn: the server's own sample, two web pictures, a first picture of
// another type, and a refusal followed by a working answer.
TEST_F(ZAVOViewControllerTransManageWebTest, TheDailyRebateOpensTheFirstRebatePage)
{
    // The stand-in's sample.
    showTabBar();
    router().gotoEverydayRebate();
    ASSERT_TRUE(wait([&] { return !made.empty(); }));
    settle();
    EXPECT_EQ(lastMade("ZAVOBaseWebViewController")->arguments().text("url"), server.url("web/rebate/today"));

    resetFrame();
    made.clear();
    showTabBar();
    // The entity numbers the rows 1, 2, ... in reply order, so only the
    // first picture of the reply can have sortBy 1.
    server.route("GET", "/rest/viewPicture/list.json", Reply::envelope(R"([
        {"seqId":31,"viewType":8,"title":"今日返利","jumpType":3,"jumpValue":"http://127.0.0.1:8090/web/rebate/1"},
        {"seqId":32,"viewType":8,"title":"返利二","jumpType":3,"jumpValue":"http://127.0.0.1:8090/web/rebate/2"}])"));
    router().gotoEverydayRebate();
    ASSERT_TRUE(wait([&] { return !made.empty(); }));
    settle();
    EXPECT_EQ(server.lastRequest("/rest/viewPicture/list.json")->param("viewType"), "8");
    EXPECT_EQ(pushedPage(), "ZAVOBaseWebViewController shouldStartLoadWithRequestBlock=<value>&url=http://127.0.0.1:8090/web/rebate/1");
    // Extra time for a second page to appear. The second picture also has jump type 3, but it is
    // numbered 2, so exactly one screen may be made.
    loop().runFor(0.3);
    EXPECT_EQ(made.size(), 1u);

    // A first picture of another jump type opens nothing.
    resetFrame();
    made.clear();
    showTabBar();
    // This picture is first in order but has jump type 1, so it fails the second half of the
    // condition; its board isn't opened either.
    server.route("GET", "/rest/viewPicture/list.json", Reply::envelope(R"([
        {"seqId":33,"viewType":8,"title":"商城","jumpType":1,"jumpValue":"12"}])"));
    router().gotoEverydayRebate();
    // There is no page to wait for here, so the test waits for the request itself: the third,
    // after the two taps above.
    ASSERT_TRUE(wait([&] { return server.requestCount("/rest/viewPicture/list.json") == 3; }));
    loop().runFor(0.3);
    EXPECT_TRUE(made.empty());

    // The service refuses: the tap says so, and a tap once it answers opens the page.
    server.route("GET", "/rest/viewPicture/list.json", devservice::Reply(503, "text/plain", ""));
    router().gotoEverydayRebate();
    ASSERT_TRUE(wait([&] { return hudText() == "网络不给力"; }));
    EXPECT_TRUE(made.empty());
    // Without the override the server answers with its sample again, so the next tap succeeds and
    // shows that the failure left nothing blocking.
    server.removeRoute("GET", "/rest/viewPicture/list.json");
    router().gotoEverydayRebate();
    ASSERT_TRUE(wait([&] { return !made.empty(); }));
    EXPECT_EQ(lastMade("ZAVOBaseWebViewController")->arguments().text("url"), server.url("web/rebate/today"));
}

} // namespace
