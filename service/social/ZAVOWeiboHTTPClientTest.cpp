#include "service/social/ZAVOWeiboHTTPClient.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/DeviceIdentifier.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/knowledge/Article.h"
#include "service/questions/Question.h"
#include "service/shop/Commodity.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/social/ZAVOSocialTestFixture.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using devservice::Reply;
using entitytest::ok;
using platform::Json;
using platform::UserDefaults;
using platform::sdk::WeiboSDK;

// A distinctive text, because the tests search the settings file and the log lines for it and a
// chance match would mislead.
constexpr const char* kWeiboToken = "2.00WbSecretTokenZ9";

// The reply to the details request. The service must receive it unchanged as "jsonContent", and it
// holds no token of its own.
const Json kWeiboUser = { { "id", 5012345678 }, { "idstr", "5012345678" }, { "screen_name", "小雨妈妈" },
    { "gender", "f" }, { "profile_image_url", "http://127.0.0.1:8090/images/avatars/u3.jpg" } };
// The service's answer to a successful login; its uid 100231 must replace the guest's 1000 in the
// settings.
const Json kAccount = { { "uid", 100231 }, { "token", "5f0c2a7d9e3b4c61a8d2e4f6b1c3d5e7" }, { "nickname", "小雨妈妈" } };

// Adds a guest account to the social fixture, so that the tests start with uid "1000", which also
// shows up in the invitation link.
class ZAVOWeiboHTTPClientTest : public ZAVOSocialTestFixture {
protected:
    void SetUp() override
    {
        ZAVOSocialTestFixture::SetUp();
        Account::makeTempAccount();
    }
    // Stands in for a finished authorisation, so the posting tests need neither the library nor
    // the login callbacks.
    void storeWeiboLogin()
    {
        UserDefaults::standard().setObject(ZAVOWeiboHTTPClient::kUserInfoKey,
            { { "uid", "5012345678" }, { "access_token", kWeiboToken } });
    }
    // Waits until the login ended in a callback, or, for a silent end, until
    // the Weibo app's answer was handled and nothing more is under way.
    void settleLogin(const LoginOutcome& o)
    {
        // A silent end has no event to wait for, so it is recognised by an answer that was
        // delivered while the events are still empty. Once "loading" has been seen, only "success"
        // or "failure" ends the wait.
        wait([&] { return o.finished() || (!platform::sdk::AppSwitch::shared().deliveries().empty() && o.events.empty()); });
        // Lets leftover work run, so that an unexpected late callback still lands in the events
        // before they are compared.
        loop().runUntilIdle();
    }
    // Writes the settings out first; the file could otherwise lag behind the values in memory and
    // the search for the token would prove nothing.
    std::string settingsFileText()
    {
        UserDefaults::standard().synchronize();
        std::string text;
        platform::Folders::readFile(platform::Folders::settingsFile(), text);
        return text;
    }
};

// Each row breaks the login at a different step: the authorisation, the details or the service.
TEST_F(ZAVOWeiboHTTPClientTest, LoginThroughWeiboAsATable)
{
    // The last three flags are successive stages: a row that becomes the user has also asked the
    // service, and one that asks the service has also stored the login.
    struct Case {
        const char* name;
        WeiboSDK::Script::Authorize authorize;
        Reply details;
        Reply service;
        std::vector<std::string> events;
        std::optional<long> errorCode; // of the failure
        bool storesLogin;
        bool asksService;
        bool becomesUser;
    };
    using A = WeiboSDK::Script::Authorize;
    // In the "details failing" row the authorisation was granted and stored before the details
    // were asked for, so storesLogin is true although the events end in "failure" and the service
    // is not asked.
    const Case cases[] = {
        { "grant", A::Grant, Reply::json(kWeiboUser.dump()), ok(kAccount), { "loading", "success" }, std::nullopt, true,
            true, true },
        { "no uid", A::NoUid, Reply::json(kWeiboUser.dump()), ok(kAccount), {}, std::nullopt, false, false, false },
        { "refusal", A::Refuse, Reply::json(kWeiboUser.dump()), ok(kAccount), {}, std::nullopt, false, false, false },
        { "details failing", A::Grant, Reply(400, "application/json", R"({"error_code":21327,"error":"expired_token"})"),
            ok(kAccount), { "loading", "failure" }, std::nullopt, true, false, false },
        { "details not JSON", A::Grant, Reply(200, "text/html", "<html>busy</html>"), ok(kAccount),
            { "loading", "failure" }, std::nullopt, true, false, false },
        { "service refuses (-1002)", A::Grant, Reply::json(kWeiboUser.dump()), entitytest::serviceError(-1002),
            { "loading", "failure" }, -1002, true, true, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored login and the account have to be put back for each row, since the "grant" row
        // leaves Weibo logged in and user 100231 in place of the guest.
        UserDefaults::standard().removeObjectForKey(ZAVOWeiboHTTPClient::kUserInfoKey);
        Account::makeTempAccount();
        resetClients();
        platform::sdk::AppSwitch::shared().setOpenURLHandler([](const std::string& url) {
            return WeiboSDK::handleOpenURL(url, &ZAVOWeiboHTTPClient::sharedClient());
        });
        server.clearRequests();
        server.route("GET", "/weibo/2/users/show.json", c.details);
        server.route("POST", "/rest/user/login/weibo.json", c.service);
        WeiboSDK::script().authorize = c.authorize;
        WeiboSDK::script().grant = { { "uid", "5012345678" }, { "access_token", kWeiboToken }, { "expires_in", "157679999" } };

        LoginOutcome o;
        login(o, ZAVOShareUtilities::kLoginTypeWeibo);
        settleLogin(o);

        EXPECT_EQ(o.events, c.events);
        if (c.errorCode) {
            ASSERT_TRUE(o.error);
            // The row gives no code for these failures, so it is enough that the failure callback
            // received an error at all.
            EXPECT_EQ(o.error->code, *c.errorCode);
        } else if (!c.events.empty() && c.events.back() == "failure") {
            EXPECT_TRUE(o.error); // details failures carry the interface's error
        }
        EXPECT_EQ(ZAVOWeiboHTTPClient::isWeiboLoggedIn(), c.storesLogin);
        // Without a stored authorisation not even the details may be asked for; with one they are
        // asked for once, also when they fail.
        EXPECT_EQ(server.requestCount("/weibo/2/users/show.json"), c.storesLogin ? 1u : 0u);
        EXPECT_EQ(server.requestCount("/rest/user/login/weibo.json"), c.asksService ? 1u : 0u);
        if (c.storesLogin) {
            auto details = server.lastRequest("/weibo/2/users/show.json");
            EXPECT_EQ(details->param("access_token"), kWeiboToken);
            EXPECT_EQ(details->param("uid"), "5012345678");
        }
        if (c.asksService) {
            auto request = server.lastRequest("/rest/user/login/weibo.json");
            // Compared as parsed JSON, so spacing and the order of keys do not matter.
            EXPECT_EQ(Json::parse(request->param("jsonContent")), kWeiboUser);
            EXPECT_EQ(request->param("deviceId"), platform::sdk::DeviceIdentifier::value());
            // The parameter must carry the device identifier and not the setting that happens to
            // have the same name, "deviceId".
            EXPECT_NE(request->param("deviceId"), UserDefaults::standard().stringForKey("deviceId"));
            // The guest's own uid and token go to our service, as with every request.
            EXPECT_EQ(request->param("uid"), "1000");
            EXPECT_EQ(request->param("jsonContent").find(kWeiboToken), std::string::npos);
        }
        // After a failed login the guest must still be the current user, even where the Weibo
        // authorisation itself is stored.
        EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), c.becomesUser ? "100231" : "1000");
        if (c.becomesUser) {
            EXPECT_EQ(Account::me()->nickname(), "小雨妈妈");
            // Becoming the user also leaves the switch for posts on accepting an answer turned on.
            EXPECT_TRUE(UserDefaults::standard().boolForKey("postAccept"));
        }
        expectNoServiceHeaders("/weibo/");
        // The Weibo token lives in the keychain only.
        EXPECT_THAT(settingsFileText(), testing::Not(testing::HasSubstr(kWeiboToken)));
    }
}

// The 403 reply carries the token in its own body, so the test covers the lines written about a
// failed request as well as those of the authorisation.
TEST_F(ZAVOWeiboHTTPClientTest, NoTokenReachesTheLogs)
{
    // Static, so that the hook can reach it without a capture; it outlives the test body and is
    // therefore cleared first.
    static std::vector<std::string> lines;
    lines.clear();
    platform::log::setHook([](platform::log::Level, const std::string& line) { lines.push_back(line); });
    server.route("GET", "/weibo/2/users/show.json", Reply(403, "application/json", R"({"access_token":"2.00WbSecretTokenZ9"})"));
    WeiboSDK::script().authorize = WeiboSDK::Script::Authorize::Grant;
    WeiboSDK::script().grant = { { "uid", "5012345678" }, { "access_token", kWeiboToken } };
    LoginOutcome o;
    login(o, ZAVOShareUtilities::kLoginTypeWeibo);
    settleLogin(o);
    ASSERT_EQ(o.events, (std::vector<std::string> { "loading", "failure" }));
    // Without any lines the loop below would pass without having checked anything.
    ASSERT_FALSE(lines.empty());
    for (auto& line : lines)
        EXPECT_THAT(line, testing::Not(testing::HasSubstr(kWeiboToken)));
    platform::log::setHook(nullptr);
}

// Sends one post for each kind of share and compares the whole status, so a change to a prefix,
// link or suffix shows up here.
TEST_F(ZAVOWeiboHTTPClientTest, StatusPostsCarryTheExactTextsAndAFreshPicture)
{
    storeWeiboLogin();
    server.route("POST", "/weibo/2/statuses/upload_url_text.json", Reply::json(R"({"id":4001})"));
    auto config = SysConfig::sysConfig();
    auto& ctx = platform::store::Context::defaultContext();
    auto question = ctx.insert<Question>();
    question->setQuestionId("q-778");
    auto article = ctx.insert<Article>();
    article->setTitle("孕早期饮食指南");
    article->setUrl("http://m.example/article/12.html");
    auto commodity = ctx.insert<Commodity>();
    commodity->setCommodityId("c1");
    commodity->setCommodityName("婴儿车");
    commodity->setCommodityDesc("轻便");
    std::string site = server.url("site/");
    // The prefix for question links comes from the stored configuration, so each row sets its own
    // before it posts.
    struct Case {
        const char* name;
        std::function<void(ZAVOWeiboHTTPClient&, entitytest::Outcome&)> post;
        std::string askDetailPrefix;
        std::string status;
    };
    // With an empty prefix the question has no link, and the suffix follows the opening text
    // directly. With a prefix, the link is the prefix, the ID "q-778" and ".html".
    const Case cases[] = {
        { "question without prefix",
            [&](auto& c, auto& o) { c.updateWithQuestion(*question, o.success(), o.failure()); }, "",
            "乐享购——备孕、怀孕、育儿、妇科 @乐享购" },
        { "question with prefix",
            [&](auto& c, auto& o) { c.updateWithQuestion(*question, o.success(), o.failure()); },
            "http://m.example/ask/", "乐享购——备孕、怀孕、育儿、妇科http://m.example/ask/q-778.html @乐享购" },
        { "article: title, its address ready for a query, type=other, suffix",
            [&](auto& c, auto& o) { c.updateWithArticle(*article, o.success(), o.failure()); }, "",
            "孕早期饮食指南http://m.example/article/12.html?type=other @乐享购APP" },
        { "web page: the title is not sent",
            [](auto& c, auto& o) { c.shareWithTitle("A", "B", "C", o.success(), o.failure()); }, "", "BC" },
        { "commodity without prefix",
            [&](auto& c, auto& o) { c.updateWithCommodity(*commodity, o.success(), o.failure()); }, "",
            "禾禾育儿——备孕、怀孕、育儿、妇科 @乐享购" },
        { "invitation", [](auto& c, auto& o) { c.updateInviteSuccess(o.success(), o.failure()); }, "",
            std::string(ZAVOShareLinks::kInviteText) + site + "invite/1000.html @乐享购" },
    };
    std::set<std::string> pictures;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // sysConfig() may have found no stored configuration; the first row then inserts one and
        // the later rows reuse it.
        if (!config)
            config = ctx.insert<SysConfig>();
        config->setAskDetailPrefix(c.askDetailPrefix);
        entitytest::Outcome o;
        c.post(ZAVOWeiboHTTPClient::sharedClient(), o);
        ASSERT_TRUE(wait([&] { return o.done(); }));
        EXPECT_EQ(o.successes, 1);
        auto r = server.lastRequest("/weibo/2/statuses/upload_url_text.json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->method, "POST");
        // Exactly five fields, so a title, a signature or any other extra parameter would make
        // this fail.
        EXPECT_EQ(r->form.size(), 5u);
        EXPECT_EQ(r->param("status"), c.status);
        EXPECT_EQ(r->param("access_token"), kWeiboToken);
        EXPECT_EQ(r->param("uid"), "5012345678");
        EXPECT_EQ(r->param("visible"), "0");
        EXPECT_THAT(r->param("url"), testing::StartsWith(server.url("pic/files/yunying.jpg?")));
        pictures.insert(r->param("url"));
    }
    // A set keeps equal addresses only once, so a size equal to the number of rows means that no
    // two posts used the same picture address.
    EXPECT_EQ(pictures.size(), std::size(cases)); // a new random number per post
    expectNoServiceHeaders("/weibo/");
}

// Looks at the client's queue as well as the server: a request that was queued but not yet sent
// would not show in the server's count.
TEST_F(ZAVOWeiboHTTPClientTest, ATopicIsNotPostedAndNoCallbackRuns)
{
    storeWeiboLogin();
    auto topic = platform::store::Context::defaultContext().insert<Topic>();
    topic->setTopicId("t-1");
    int calls = 0;
    ZAVOWeiboHTTPClient::sharedClient().updateWithTopic(*topic, [&] { ++calls; },
        [&](const platform::Error&) { ++calls; });
    loop().runUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ZAVOWeiboHTTPClient::sharedClient().operationQueue().operationCount(), 0u);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ZAVOWeiboHTTPClientTest, AutomaticPostsFollowingAndSigningOut)
{
    storeWeiboLogin();
    server.route("POST", "/weibo/2/statuses/upload_url_text.json", Reply::json("{}"));
    server.route("POST", "/weibo/2/friendships/create.json", Reply::json("{}"));
    auto& client = ZAVOWeiboHTTPClient::sharedClient();
    // Called on the client itself, so the switch and the daily allowance of ZAVOShareUtilities
    // play no part and the text is posted at once.
    client.syncAsk();
    ASSERT_TRUE(waitForClient(client));
    EXPECT_EQ(server.lastRequest("/weibo/2/statuses/upload_url_text.json")->param("status"),
        std::string(ZAVOShareLinks::kAskText) + server.url("site/"));
    int called = 0;
    client.createSuccess([&] { ++called; }, [&](const platform::Error&) { ++called; });
    ASSERT_TRUE(waitForClient(client));
    auto follow = server.lastRequest("/weibo/2/friendships/create.json");
    // No account is configured in this test, so the default name is followed. The three fields are
    // the token, the uid and this name.
    EXPECT_EQ(follow->param("screen_name"), "禾禾育儿");
    EXPECT_EQ(follow->form.size(), 3u);
    // The request has ended successfully by now, so this shows that the success callback is left
    // out and not merely late.
    EXPECT_EQ(called, 0);

    client.logout();
    EXPECT_FALSE(ZAVOWeiboHTTPClient::isWeiboLoggedIn());
    // The library must have been given the token that was stored before the logout removed it.
    EXPECT_EQ(WeiboSDK::log().last("logOutWithToken")->arguments["token"], kWeiboToken);
    // Without a stored login nothing is sent; a share fails at once.
    server.clearRequests();
    entitytest::Outcome o;
    client.shareWithTitle("A", "B", "C", o.success(), o.failure());
    // The automatic post has no callback to report to, so the single failure counted below belongs
    // to the share before it.
    client.syncAnswer();
    ASSERT_TRUE(wait([&] { return o.done(); }));
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.error->code, ZAVOWeiboHTTPClient::notLoggedInError().code);
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
}

// Covers what the settings may hold: nothing, an empty token, no token and a number in its place
// all count as logged out; a token of one character is enough.
TEST_F(ZAVOWeiboHTTPClientTest, LoggedInOnlyWithANonEmptyToken)
{
    struct Case {
        Json stored;
        bool loggedIn;
    };
    const Case cases[] = {
        { nullptr, false },
        { { { "uid", "1" }, { "access_token", "" } }, false },
        { { { "uid", "1" } }, false },
        { { { "uid", "1" }, { "access_token", 5 } }, false },
        { { { "uid", "1" }, { "access_token", "t" } }, true },
    };
    for (auto& c : cases) {
        UserDefaults::standard().setObject(ZAVOWeiboHTTPClient::kUserInfoKey, c.stored);
        EXPECT_EQ(ZAVOWeiboHTTPClient::isWeiboLoggedIn(), c.loggedIn) << c.stored.dump();
    }
}

} // namespace
