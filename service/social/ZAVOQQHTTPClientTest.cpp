#include "service/social/ZAVOQQHTTPClient.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/DeviceIdentifier.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/knowledge/Article.h"
#include "service/questions/Question.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/social/ZAVOSocialTestFixture.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gmock/gmock.h>

namespace {

using devservice::Reply;
using entitytest::ok;
using platform::Json;
using platform::UserDefaults;
using platform::sdk::QQApiInterface;
using platform::sdk::TencentOAuth;

// Long, distinctive texts, so finding one in the settings file could not be chance.
constexpr const char* kQQToken = "QQSECRETTOKEN0123456789ABCDEF";
constexpr const char* kOpenId = "6C1F3B7A9E2D4F5A8B0C1D2E3F4A5B6C";

// The details reply. The sign-in must hand it on to the service complete, so it is compared as a
// whole later.
const Json kQQUser = { { "ret", 0 }, { "msg", "" }, { "nickname", "豆豆妈" }, { "gender", "女" },
    { "figureurl_qq_1", "http://127.0.0.1:8090/images/avatars/u5.jpg" } };
const Json kQQAccount = { { "uid", 100232 }, { "token", "9a8b7c6d5e4f30211203f4e5d6c7b8a9" }, { "nickname", "豆豆妈" } };

class ZAVOQQHTTPClientTest : public ZAVOSocialTestFixture {
protected:
    void SetUp() override
    {
        ZAVOSocialTestFixture::SetUp();
        // Gives each test a temporary account with uid "1000", against which a change of user can
        // be seen.
        Account::makeTempAccount();
    }
    // Writes the stored pair directly, without an authorisation. That is enough for interface
    // calls, which read only the store.
    void storeQQLogin()
    {
        UserDefaults::standard().setString("qqToken", kQQToken);
        UserDefaults::standard().setString("qqOpenID", kOpenId);
    }
    // Sets the answer to the next authorisation; despite the name it serves the refusing and
    // failing answers too.
    void scriptGrant(TencentOAuth::Script::Login login = TencentOAuth::Script::Login::Grant)
    {
        auto& script = TencentOAuth::script();
        script.login = login;
        script.token = kQQToken;
        script.openId = kOpenId;
    }
    std::string settingsFileText()
    {
        // Pending changes are written out first, so the text shows what is really on disk.
        UserDefaults::standard().synchronize();
        std::string text;
        platform::Folders::readFile(platform::Folders::settingsFile(), text);
        return text;
    }
    // 09:05 on 2023-11-15 in Shanghai.
    static constexpr double kFivePastNine = 1'700'010'300.0;
};

// Each row is a complete sign-in, differing in the library's answer, the details reply and the
// service's reply. The expected values show how far the chain got before it stopped.
TEST_F(ZAVOQQHTTPClientTest, LoginThroughQQAsATable)
{
    struct Case {
        const char* name;
        TencentOAuth::Script::Login login;
        Reply details;
        Reply service;
        // The calls the login screen should hear, in order; an empty list means that none comes.
        std::vector<std::string> events;
        bool errorGiven;
        // True as soon as QQ granted a token, even if a later step fails.
        bool storesLogin;
        bool asksService;
        bool becomesUser;
    };
    using L = TencentOAuth::Script::Login;
    const Case cases[] = {
        { "grant", L::Grant, Reply::json(kQQUser.dump()), ok(kQQAccount), { "loading", "success" }, false, true, true,
            true },
        { "empty token", L::EmptyToken, Reply::json(kQQUser.dump()), ok(kQQAccount), { "failure" }, false, false, false,
            false },
        { "refusal", L::Cancel, Reply::json(kQQUser.dump()), ok(kQQAccount), { "failure" }, false, false, false, false },
        { "no network", L::NoNetwork, Reply::json(kQQUser.dump()), ok(kQQAccount), {}, false, false, false, false },
        { "details failing", L::Grant, Reply(500, "text/plain", "busy"), ok(kQQAccount), { "loading", "failure" }, true,
            true, false, false },
        { "details not JSON", L::Grant, Reply(200, "text/html", "<html/>"), ok(kQQAccount), { "loading", "failure" },
            true, true, false, false },
        { "service refuses (-1002)", L::Grant, Reply::json(kQQUser.dump()), entitytest::serviceError(-1002),
            { "loading", "failure" }, true, true, true, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pair left by a granting row would make a refusing row look logged in.
        UserDefaults::standard().removeObjectForKey("qqToken");
        UserDefaults::standard().removeObjectForKey("qqOpenID");
        // A successful row turns the user into 100232, so every row starts again from the
        // temporary account.
        Account::makeTempAccount();
        resetClients();
        platform::sdk::AppSwitch::shared().setOpenURLHandler(
            [](const std::string& url) { return TencentOAuth::HandleOpenURL(url); });
        server.clearRequests();
        server.route("GET", "/qq/user/get_simple_userinfo", c.details);
        server.route("POST", "/rest/user/login/qq.json", c.service);
        scriptGrant(c.login);

        LoginOutcome o;
        login(o, ZAVOShareUtilities::kLoginTypeQQ);
        // The row without a network brings no event to wait for, so there the logged authorisation
        // ends the wait.
        wait([&] { return o.finished() || (c.events.empty() && TencentOAuth::log().count("authorize") == 1); });
        // Lets any late event arrive, so that one too many would fail the comparison.
        loop().runUntilIdle();

        EXPECT_EQ(o.events, c.events);
        EXPECT_EQ(o.error.has_value(), c.errorGiven);
        // Building a std::string compares the texts; two char pointers would compare addresses.
        if (c.name == std::string("service refuses (-1002)")) {
            EXPECT_EQ(o.error->code, -1002);
        }
        EXPECT_EQ(ZAVOQQHTTPClient::isQQLoggedIn(), c.storesLogin);
        // The details are asked for exactly when a token was stored: once, or not at all.
        EXPECT_EQ(server.requestCount("/qq/user/get_simple_userinfo"), c.storesLogin ? 1u : 0u);
        EXPECT_EQ(server.requestCount("/rest/user/login/qq.json"), c.asksService ? 1u : 0u);
        if (c.storesLogin) {
            auto details = server.lastRequest("/qq/user/get_simple_userinfo");
            EXPECT_EQ(details->param("access_token"), kQQToken);
            EXPECT_EQ(details->param("oauth_consumer_key"), "100000002");
            EXPECT_EQ(details->param("openid"), kOpenId);
            // The service's user id must not travel to QQ.
            EXPECT_FALSE(details->hasParam("uid"));
        }
        if (c.asksService) {
            auto request = server.lastRequest("/rest/user/login/qq.json");
            // Parsed before comparing, so only the content counts and not the way the text was
            // written.
            EXPECT_EQ(Json::parse(request->param("jsonContent")), kQQUser);
            EXPECT_EQ(request->param("openid"), kOpenId);
            // The QQ client passes only "jsonContent" and "openid"; the device id has to be added
            // by the service request itself.
            EXPECT_EQ(request->param("deviceId"), platform::sdk::DeviceIdentifier::value());
        }
        // Only a completed service login changes the user. With a QQ token alone the uid stays
        // "1000".
        EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), c.becomesUser ? "100232" : "1000");
        expectNoServiceHeaders("/qq/");
        // The pair can be read through the settings interface, yet must not appear in the settings
        // file.
        EXPECT_THAT(settingsFileText(), testing::Not(testing::HasSubstr(kQQToken)));
        EXPECT_THAT(settingsFileText(), testing::Not(testing::HasSubstr(kOpenId)));
    }
    // The log still holds the last row's authorisation, which must have asked for the full list in
    // its order.
    EXPECT_EQ(TencentOAuth::log().last("authorize")->arguments["permissions"],
        Json(ZAVOQQHTTPClient::permissions()));
    EXPECT_EQ(ZAVOQQHTTPClient::permissions().front(), "get_simple_userinfo");
    EXPECT_EQ(ZAVOQQHTTPClient::permissions().size(), 9u);
}

TEST_F(ZAVOQQHTTPClientTest, NewsMessagesCutTheirDescriptionAndReportTheSendResult)
{
    auto& ctx = platform::store::Context::defaultContext();
    auto question = ctx.insert<Question>();
    question->setQuestionId("q-9");
    // One "字" is one UTF-16 unit but three bytes in UTF-8: 512 of them are 1536 bytes. A cut that
    // counted bytes would fail these rows.
    std::string units600, units512;
    for (int i = 0; i < 600; ++i)
        units600 += "字";
    for (int i = 0; i < 512; ++i)
        units512 += "字";
    // A pair of surrogates straddling the cut goes whole.
    std::string emojiAtCut = std::string(511 * 3, 'x').substr(0, 511) + "😀tail";

    struct Case {
        const char* name;
        std::string content;
        std::optional<int> code;
        int type;
        std::string sentDescription;
        bool succeeds;
        std::string domain;
    };
    // The rows cover a text over the limit, one exactly at it and one with a pair across it, then
    // result codes on both sides of success, for both kinds of target.
    const Case cases[] = {
        { "600 characters", units600, std::nullopt, 0, units512, true, "" },
        { "exactly 512", units512, std::nullopt, 0, units512, true, "" },
        { "emoji at the cut", emojiAtCut, std::nullopt, 0, std::string(511, 'x'), true, "" },
        { "code 7 counts as success", "q", 7, 1, "q", true, "" },
        { "code 8 fails with an empty domain", "q", 8, 0, "q", false, "" },
        { "code -1", "q", -1, 1, "q", false, "发送失败，网络不给力" },
        { "not installed", "q", 1, 0, "q", false, "您的手机没有安装QQ" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQApiInterface::script().sendResult = c.code;
        question->setContent(c.content);
        entitytest::Outcome o;
        ZAVOQQHTTPClient::sharedClient().sendToFriendWithQuestion(*question, c.type, o.success(), o.failure());
        // No loop run is needed before this check: sendNews() calls its handler before it returns.
        EXPECT_EQ(o.successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(o.failures, c.succeeds ? 0 : 1);
        if (!c.succeeds) {
            EXPECT_EQ(o.error->domain, c.domain);
            // Each failing row forces a code, so the optional holds a value here.
            EXPECT_EQ(o.error->code, *c.code);
            // The text for the user is in the domain, and the usual description stays empty.
            EXPECT_EQ(o.error->localizedDescription(), "");
        }
        // Type 0 must have used the chat call and any other type the Qzone call.
        auto* sent = QQApiInterface::log().last(c.type == 0 ? "sendReq" : "SendReqToQZone");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->arguments["description"], c.sentDescription);
        EXPECT_EQ(sent->arguments["title"], "禾禾育儿——备孕、怀孕、育儿、妇科");
        EXPECT_EQ(sent->arguments["url"], ""); // no "askDetailPrefix" configured
        // Only the part up to the "?" is compared; what follows is left open.
        EXPECT_THAT(sent->arguments["previewImageURL"].get<std::string>(),
            testing::StartsWith(server.url("pic/files/yunying.jpg?")));
    }
}

TEST_F(ZAVOQQHTTPClientTest, TopicAndArticleNewsMessages)
{
    auto& ctx = platform::store::Context::defaultContext();
    auto config = ctx.insert<SysConfig>();
    // The topic link is this prefix, the topic id and ".html".
    config->setTopicDetailPrefix("http://m.example/topic/");
    auto topic = ctx.insert<Topic>();
    topic->setTopicId("t-5");
    topic->setTitle("宝宝湿疹怎么办");
    // 600 units, over the limit of 512: cut in the news message, but whole in the Qzone post
    // further down.
    std::string six(600, 'c');
    topic->setContent(six);
    auto article = ctx.insert<Article>();
    // The address already has a query, so the share link must add its parameter with "&" and not
    // "?".
    article->setUrl("http://m.example/a?id=3");
    article->setSummaryTxt("夏季护理");
    auto& client = ZAVOQQHTTPClient::sharedClient();
    entitytest::Outcome o;
    client.sendToFriendWithTopic(*topic, ZAVOQQHTTPClient::kTypeQQ, o.success(), o.failure());
    auto* sent = QQApiInterface::log().last("sendReq");
    EXPECT_EQ(sent->arguments["url"], "http://m.example/topic/t-5.html");
    EXPECT_EQ(sent->arguments["title"], "宝宝湿疹怎么办");
    EXPECT_EQ(sent->arguments["description"], std::string(512, 'c'));
    client.sendToFriendWithArticle(*article, ZAVOQQHTTPClient::kTypeQzone, o.success(), o.failure());
    sent = QQApiInterface::log().last("SendReqToQZone");
    EXPECT_EQ(sent->arguments["url"], "http://m.example/a?id=3&type=other");
    EXPECT_EQ(sent->arguments["title"], ""); // no title: the empty text
    EXPECT_EQ(sent->arguments["description"], "夏季护理");
    // One outcome object collects both sends, hence two.
    EXPECT_EQ(o.successes, 2);

    // Their Qzone posts: the listed parameters, the same token check.
    storeQQLogin();
    // "ret" is given as text on purpose, to check that it is read as a number.
    server.route("POST", "/qzone/share/add_share", Reply::json(R"({"ret":"100015"})"));
    entitytest::Outcome posted;
    client.addshareWithArticle(*article, posted.success(), posted.failure());
    ASSERT_TRUE(waitForClient(client));
    auto r = server.lastRequest("/qzone/share/add_share");
    // The raw body is read as a query string, because looking parameters up by name would not show
    // their order.
    std::vector<std::string> names;
    for (auto& item : platform::Url("http://h/?" + r->body).queryItems())
        names.push_back(item.name);
    // Nine names: an article's post has no "comment", which only the automatic post adds.
    EXPECT_EQ(names, (std::vector<std::string> { "access_token", "oauth_consumer_key", "openid", "title", "url",
                         "summary", "images", "site", "formurl" }));
    EXPECT_EQ(r->param("formurl"), "http://m.example/a?id=3");
    // The reply asked for a new authorisation, and the caller still hears success, since a
    // readable reply came.
    EXPECT_EQ(posted.successes, 1);
    EXPECT_EQ(TencentOAuth::log().count("authorize"), 1u); // "ret" given as text reads as its number
    client.addshareWithTopic(*topic, posted.success(), posted.failure());
    ASSERT_TRUE(waitForClient(client));
    r = server.lastRequest("/qzone/share/add_share");
    // Three credentials and "title", "summary" and "site".
    EXPECT_EQ(r->form.size(), 6u);
    EXPECT_EQ(r->param("summary"), six);
    EXPECT_EQ(posted.successes, 2);
    server.route("POST", "/qzone/share/add_share", Reply(500, "text/plain", "down"));
    client.addshareWithTopic(*topic, posted.success(), posted.failure());
    ASSERT_TRUE(waitForClient(client));
    // An HTTP error is the case that reaches the failure handler.
    EXPECT_EQ(posted.failures, 1);
}

TEST_F(ZAVOQQHTTPClientTest, QzonePostsAtFivePastNineAndRenewAnExpiredToken)
{
    storeQQLogin();
    // The moment is 01:05 UTC, eight hours behind Shanghai, so the post must carry 09:05, the
    // local time.
    clock->set(kFivePastNine);
    struct Case {
        int ret;
        bool reauthorises;
    };
    // 100016 stands just beyond the two renewing codes, to show that they are matched exactly and
    // not as a range.
    const Case cases[] = { { 0, false }, { 100014, true }, { 100015, true }, { 100016, false } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.ret);
        server.clearRequests();
        // Each row counts its own authorisations, so those of the row before must go.
        TencentOAuth::log().clear();
        server.route("POST", "/qzone/share/add_share", Reply::json(Json { { "ret", c.ret } }.dump()));
        ZAVOQQHTTPClient::sharedClient().addShareWithText("X");
        ASSERT_TRUE(waitForClient(ZAVOQQHTTPClient::sharedClient()));
        EXPECT_EQ(server.requestCount("/qzone/share/add_share"), 1u);
        EXPECT_EQ(TencentOAuth::log().count("authorize"), c.reauthorises ? 1u : 0u);
    }
    auto r = server.lastRequest("/qzone/share/add_share");
    EXPECT_EQ(r->param("comment"), "X(09:05)");
    std::vector<std::string> names;
    for (auto& item : platform::Url("http://h/?" + r->body).queryItems())
        names.push_back(item.name);
    // The ten parameters in their fixed order; the form is built from a list so that this order
    // holds.
    EXPECT_EQ(names, (std::vector<std::string> { "access_token", "oauth_consumer_key", "openid", "comment", "title",
                         "url", "summary", "images", "site", "formurl" }));
    EXPECT_EQ(r->param("summary"), "《禾禾育儿》—您的随身妈妈顾问团");
    // The site address serves as both the link and the "formurl".
    EXPECT_EQ(r->param("url"), server.url("site/"));
    EXPECT_EQ(r->param("formurl"), server.url("site/"));
    EXPECT_EQ(r->param("access_token"), kQQToken);
    expectNoServiceHeaders("/qzone/");
}

TEST_F(ZAVOQQHTTPClientTest, SignOutForgetsTheStoredLoginSoAutomaticPostsStop)
{
    storeQQLogin();
    // Automatic posts of questions are switched on, so the missing post below is due to the lost
    // login and not to the setting.
    UserDefaults::standard().setBool("postAsk", true);
    EXPECT_TRUE(ZAVOQQHTTPClient::isQQLoggedIn());
    ZAVOShareUtilities::logout(); // no Weibo login: the QQ branch, after the call
    // The sign-out runs only when the loop does, so right after the call the login is still there.
    EXPECT_TRUE(ZAVOQQHTTPClient::isQQLoggedIn());
    loop().runUntilIdle();
    EXPECT_FALSE(ZAVOQQHTTPClient::isQQLoggedIn());
    // The optional form tells a removed key from one stored as an empty text.
    EXPECT_FALSE(UserDefaults::standard().optionalStringForKey("qqOpenID"));
    EXPECT_EQ(TencentOAuth::log().count("logout"), 1u);
    ZAVOShareUtilities::syncAsk();
    // Nothing was even queued; the server's count after the loop run then confirms that nothing
    // was sent.
    EXPECT_EQ(ZAVOQQHTTPClient::sharedClient().operationQueue().operationCount(), 0u);
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount("/qzone/share/add_share"), 0u);
}

TEST_F(ZAVOQQHTTPClientTest, IncrementalAuthorisationReplacesTheStoredToken)
{
    storeQQLogin();
    auto& client = ZAVOQQHTTPClient::sharedClient();
    // The library will report this token through tencentDidUpdate(), which stores it over the old
    // one.
    TencentOAuth::script().incrementalToken = "NEWTOKEN";
    EXPECT_TRUE(client.tencentOAuth().requestIncrementalAuthorisation({ "upload_pic" }));
    loop().runUntilIdle();
    EXPECT_EQ(UserDefaults::standard().stringForKey("qqToken"), "NEWTOKEN");
    // Without a scripted token the second request brings no new one, and the stored token has to
    // stay as it was.
    TencentOAuth::script().incrementalToken.reset();
    client.tencentOAuth().requestIncrementalAuthorisation({ "get_vip_info" });
    loop().runUntilIdle();
    EXPECT_EQ(UserDefaults::standard().stringForKey("qqToken"), "NEWTOKEN");
}

TEST_F(ZAVOQQHTTPClientTest, SmallRules)
{
    // The key exists but is empty, which must count as not logged in.
    UserDefaults::standard().setString("qqToken", "");
    EXPECT_FALSE(ZAVOQQHTTPClient::isQQLoggedIn());
    std::string nineteen, twenty;
    for (int i = 0; i < 19; ++i)
        nineteen += "妈";
    // Nineteen characters are the longest text left whole; the twentieth makes the clip drop back
    // to nineteen.
    twenty = nineteen + "宝";
    EXPECT_EQ(ZAVOQQHTTPClient::clipContent(nineteen), nineteen);
    EXPECT_EQ(ZAVOQQHTTPClient::clipContent(twenty), nineteen);
    // 0 and 7 are the success codes and 99 is unknown to the switch; all three have no text.
    const std::pair<int, const char*> texts[] = { { 0, "" }, { 2, "调用了不被支持的API" }, { 3, "分享的内容类型无效" },
        { 4, "分享的内容不能为空" }, { 5, "分享的内容无效" }, { 6, "您使用的的APP没有注册" }, { 7, "" }, { 99, "" } };
    for (auto& [code, text] : texts)
        EXPECT_EQ(ZAVOQQHTTPClient::getErrorStringWithErrorCode(code), text) << code;
    // An interface call without a stored login sends nothing and fails at once.
    UserDefaults::standard().removeObjectForKey("qqToken");
    std::optional<platform::Error> error;
    // No success handler is given, as none may be called here.
    ZAVOQQHTTPClient::sharedClient().getSimpleUserinfoSuccess(nullptr,
        [&](const auto&, const platform::Error& e, const Json&) { error = e; });
    loop().runUntilIdle();
    EXPECT_TRUE(error);
    // Counts requests to every path, so nothing at all left the client.
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
