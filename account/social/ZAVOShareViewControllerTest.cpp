// The after-setup share page as a user meets it: options tapped through the
// window, the posts seen by the Weibo and Qzone stand-ins on loopback.
#include "account/ZAVOAccountTestFixture.h"
#include "account/social/ZAVOShareViewController.h"
#include "frame/core/ZAVONotifications.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOWeiboHTTPClient.h"

namespace {

using platform::Json;

// Paths as the local server sees them: the base set in SetUp() plus the client's endpoint, so
// "weibo/" and "2/friendships/create.json" make the first. A changed base needs a change here too.
constexpr const char* kWeiboFollowPath = "/weibo/2/friendships/create.json";
constexpr const char* kStatusPath = "/weibo/2/statuses/upload_url_text.json";
constexpr const char* kQzonePath = "/qzone/share/add_share";

// Sends both social clients to the local server, keeps the life-stage chooser as a recorded
// screen, and counts the closing notification, so that a tap on the button can be judged by its
// requests.
class ZAVOShareViewControllerTest : public ZAVOAccountTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        recordScreens({ "ZAVOMotherStatusViewController" });
        auto& config = platform::Configuration::shared();
        config.setOverride(ZAVOWeiboHTTPClient::kWeiboApiBaseKey, server.url("weibo/"));
        config.setOverride(ZAVOQQHTTPClient::kQzoneBaseKey, server.url("qzone/"));
        // The shared clients are dropped after the overrides are set, so that clients made from
        // now on start with the local bases.
        ZAVOWeiboHTTPClient::resetSharedClient();
        ZAVOQQHTTPClient::resetSharedClient();
        for (const char* path : { kWeiboFollowPath, kStatusPath })
            server.route("POST", path, devservice::Reply::json("{}"));
        server.route("POST", kQzonePath, devservice::Reply::json(R"({"ret":0})"));
        platform::NotificationCenter::defaultCenter().addObserver(this, ZAVONotifications::kLoginFinishNotify,
            [this](const platform::Notification&) { ++finished; });
        // QQ is always logged in: it must still stay silent while Weibo is.
        defaults().setString(ZAVOQQHTTPClient::kTokenKey, "qq-token");
        defaults().setString(ZAVOQQHTTPClient::kOpenIdKey, "qq-openid");
    }
    void TearDown() override
    {
        // Undoes SetUp() with the base class last: the observer goes before the counter it writes
        // to, and the overrides go before the clients are reset, so no later test gets a client
        // with a local base.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        auto& config = platform::Configuration::shared();
        config.setOverride(ZAVOWeiboHTTPClient::kWeiboApiBaseKey, std::nullopt);
        config.setOverride(ZAVOQQHTTPClient::kQzoneBaseKey, std::nullopt);
        // Set by a single test but cleared here, so it is removed even when that test stops at a
        // failed ASSERT.
        config.setOverride(ZAVOWeiboHTTPClient::kOfficialAccountKey, std::nullopt);
        ZAVOWeiboHTTPClient::resetSharedClient();
        ZAVOQQHTTPClient::resetSharedClient();
        ZAVOAccountTestFixture::TearDown();
    }
    std::shared_ptr<ZAVOShareViewController> openPage()
    {
        // Goes through the router, so the route is tested as well. A function that returns a value
        // cannot use ASSERT, so the callers check the page for null themselves.
        router().gotoShareViewController();
        settle();
        auto page = std::dynamic_pointer_cast<ZAVOShareViewController>(nav->topViewController());
        EXPECT_TRUE(page);
        return page;
    }
    void weiboLogin(bool loggedIn)
    {
        // The stored user info is what makes Weibo count as logged in; removing it is the
        // logged-out state.
        if (loggedIn)
            defaults().setObject(ZAVOWeiboHTTPClient::kUserInfoKey, Json { { "uid", "5012345678" }, { "access_token", "weibo-token" } });
        else
            defaults().removeObjectForKey(ZAVOWeiboHTTPClient::kUserInfoKey);
    }

    // The table test sets it back to 0 in each round, since all its cases share one fixture
    // object.
    int finished = 0;
};

TEST_F(ZAVOShareViewControllerTest, TheChosenOptionsDecideWhatIsPosted)
{
    signIn(100231);
    // The first three fields are the input, the last three the number of requests expected at each
    // endpoint.
    struct Case {
        bool weibo;
        bool follow;
        bool share;
        size_t follows;
        size_t statuses;
        size_t qzone;
    };
    // All eight combinations of the three flags. Across the table no row expects more than one
    // post: with all three set the counts are 1, 0, 0, and without Weibo the same choices give 0,
    // 0, 1.
    const Case cases[] = {
        { true, false, false, 0, 0, 0 },
        { true, true, false, 1, 0, 0 },
        { true, false, true, 0, 1, 0 },
        { true, true, true, 1, 0, 0 }, // the follow wins
        { false, false, false, 0, 0, 0 },
        { false, true, false, 0, 0, 0 }, // following needs Weibo
        { false, false, true, 0, 0, 1 },
        { false, true, true, 0, 0, 1 },
    };
    // The recorded screens add up over the loop, unlike the requests, so the expected number grows
    // with it: 1 after the first case, 8 after the last.
    size_t opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "weibo " << c.weibo << " follow " << c.follow << " share " << c.share);
        weiboLogin(c.weibo);
        server.clearRequests();
        finished = 0;
        auto page = openPage();
        ASSERT_TRUE(page);
        // A newly opened page must start unchosen, whatever the case before it had selected.
        EXPECT_FALSE(page->followButton()->isSelected());
        EXPECT_FALSE(page->shareButton()->isSelected());
        if (c.follow)
            tapView(*page->followButton());
        if (c.share)
            tapView(*page->shareButton());
        EXPECT_EQ(page->followButton()->isSelected(), c.follow);
        EXPECT_EQ(page->shareButton()->isSelected(), c.share);
        tapView(*page->settingButton());
        settle();
        // The posts run beside the page, so the counts are read after this wait; a zero read
        // earlier could just mean that a request was still on its way.
        ASSERT_TRUE(waitSettling([&] { return delivered(); }));
        EXPECT_EQ(server.requestCount(kWeiboFollowPath), c.follows);
        EXPECT_EQ(server.requestCount(kStatusPath), c.statuses);
        EXPECT_EQ(server.requestCount(kQzonePath), c.qzone);
        EXPECT_EQ(performedNamed("ZAVOMotherStatusViewController").size(), ++opened) << "the chooser is asked by name";
        EXPECT_EQ(finished, 1);
        if (c.follows) {
            EXPECT_EQ(server.lastRequest(kWeiboFollowPath)->param("screen_name"), "禾禾育儿");
        }
        if (c.statuses) {
            EXPECT_NE(server.lastRequest(kStatusPath)->param("status").find("#禾禾育儿#"), std::string::npos);
        }
        // The chooser was presented over the stack: take it down.
        if (auto& top = router().topViewController(); top && top->presentedViewController())
            top->dismissViewController(false);
        // Back to the root, so the next round opens its own page and does not find the old one on
        // top.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOShareViewControllerTest, TheFollowedAccountIsASetting)
{
    signIn(100231);
    weiboLogin(true);
    // Replaces the account name that the table test sees by default, and must turn up unchanged as
    // "screen_name" in the request.
    platform::Configuration::shared().setOverride(ZAVOWeiboHTTPClient::kOfficialAccountKey, "测试账号");
    auto page = openPage();
    ASSERT_TRUE(page);
    // A second tap takes the choice back.
    tapView(*page->shareButton());
    tapView(*page->shareButton());
    EXPECT_FALSE(page->shareButton()->isSelected());
    tapView(*page->followButton());
    tapView(*page->settingButton());
    // The count is part of the condition because the request arrives some time after the tap.
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kWeiboFollowPath) == 1 && delivered(); }));
    EXPECT_EQ(server.lastRequest(kWeiboFollowPath)->param("screen_name"), "测试账号");
    // The recommendation that was chosen and taken back must leave no trace. Since a chosen follow
    // wins anyway, the flag check above is what proves the second tap.
    EXPECT_EQ(server.requestCount(kStatusPath), 0u);
}

TEST_F(ZAVOShareViewControllerTest, ThePageIsDrawn)
{
    auto page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->followLabel()->text(), "关注禾禾育儿官方微博");
    // Each option has its caption, and the page its title.
    EXPECT_EQ(page->shareLabel()->text(), "分享禾禾育儿给好友");
    EXPECT_EQ(page->titleView()->title(), "欢迎来到禾禾育儿");
    EXPECT_EQ(page->settingButton()->currentTitle(), "设置个人资料");
    // Over the options, a picture fills its area.
    ASSERT_TRUE(page->imageView()->image());
    EXPECT_FALSE(page->imageView()->isHidden());
    // Compares the picture's own width with that of its view, so one too small for the area fails
    // here.
    EXPECT_GE(page->imageView()->image()->size().width, page->imageView()->width());
    // One option is chosen before the screenshot, so it holds a filled box and an outlined one.
    tapView(*page->followButton());
    settle();
    expectScreenshot("share-page");
}

} // namespace
