#include "service/client/ZAVOHttpBasicRequest.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOHttpSearchCateItemRequest.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using devservice::Reply;
using platform::Json;

namespace {

struct Sent {
    int successes = 0;
    int failures = 0;
    Json result;
    Json extra; // message or keywords
    std::optional<platform::Error> error;
    Json reply;
    bool done() const { return successes + failures > 0; }
};

class ZAVOHttpBasicRequestTest : public ZAVOServiceTestFixture {
protected:
    Sent sendTopic(const Json& params = Json::object())
    {
        Sent s;
        ZAVOHttpBasicRequest::sharedInstance().jsonSendTopicPostPath(
            "topic/create.json", params,
            [&](const auto&, const Json& result, const std::optional<std::string>& message) {
                ++s.successes;
                s.result = result;
                s.extra = message ? Json(*message) : Json();
            },
            [&](const auto&, const platform::Error& error, const Json& reply) {
                ++s.failures;
                s.error = error;
                s.reply = reply;
            });
        EXPECT_TRUE(wait([&] { return s.done(); }));
        return s;
    }
    Sent searchGoods()
    {
        Sent s;
        ZAVOHttpSearchCateItemRequest::sharedInstance().jsonSendSearchCateitemPostPath(
            "cateitem/search.json", Json { { "keyword", "纸尿裤" } },
            [&](const auto&, const Json& result, const Json& keywords) {
                ++s.successes;
                s.result = result;
                s.extra = keywords;
            },
            [&](const auto&, const platform::Error& error, const Json& reply) {
                ++s.failures;
                s.error = error;
                s.reply = reply;
            });
        EXPECT_TRUE(wait([&] { return s.done(); }));
        return s;
    }
};

TEST_F(ZAVOHttpBasicRequestTest, TopicSendHandsOverTheNotice)
{
    platform::UserDefaults::standard().setString("uid", "321");
    platform::UserDefaults::standard().setString("token", "t-321");

    server.route("POST", "/rest/topic/create.json", Reply::json(R"({"code":0,"result":9001})"));
    Sent plain = sendTopic(Json { { "jsonContent", "{}" } });
    ASSERT_EQ(plain.successes, 1);
    EXPECT_EQ(plain.result, 9001);
    EXPECT_TRUE(plain.extra.is_null()) << "no errorMSg: no message";
    auto sent = server.lastRequest("/rest/topic/create.json");
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->param("uid"), "321");
    EXPECT_EQ(sent->param("token"), "t-321");
    EXPECT_EQ(sent->param("jsonContent"), "{}");

    server.route("POST", "/rest/topic/create.json",
        Reply::json(R"({"code":0,"result":9002,"errorMSg":"发帖成功，金币+5"})"));
    EXPECT_EQ(sendTopic().extra, "发帖成功，金币+5");

    server.route("POST", "/rest/topic/create.json", Reply::json(R"({"code":-1006,"errorMSg":"x"})"));
    Sent refused = sendTopic();
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error->code, -1006);
    EXPECT_EQ(refused.error->localizedDescription(), "提问已经被删除");
    EXPECT_EQ(refused.reply["errorMSg"], "x");

    server.route("POST", "/rest/topic/create.json", Reply(500, "text/html", "oops"));
    Sent broken = sendTopic();
    ASSERT_EQ(broken.failures, 1);
    EXPECT_TRUE(broken.reply.is_null());
}

TEST_F(ZAVOHttpBasicRequestTest, GoodsSearchHandsOverTheKeywordsAsSent)
{
    for (const char* keywords : { R"("纸尿裤")", R"(["纸尿裤","拉拉裤"])" }) {
        server.route("POST", "/market/cateitem/search.json",
            Reply::json(std::string(R"({"code":0,"result":[{"id":1}],"keywords":)") + keywords + "}"));
        Sent s = searchGoods();
        ASSERT_EQ(s.successes, 1) << keywords;
        EXPECT_EQ(s.extra, Json::parse(keywords));
        EXPECT_EQ(s.result, Json::parse(R"([{"id":1}])"));
    }
    server.route("POST", "/market/cateitem/search.json", Reply::json(R"({"code":0,"result":[]})"));
    EXPECT_TRUE(searchGoods().extra.is_null());

    server.route("POST", "/market/cateitem/search.json", Reply::json(R"({"code":-1060})"));
    Sent missing = searchGoods();
    ASSERT_EQ(missing.failures, 1);
    EXPECT_EQ(missing.error->localizedDescription(), "试用商品没找到");
}

TEST_F(ZAVOHttpBasicRequestTest, AGoodsSearchReplyIsLoggedShortAtDebugLevelAndRedacted)
{
    // About four hundred goods, with a token and a phone among them.
    Json goods = Json::array();
    for (int i = 0; i < 400; ++i)
        goods.push_back({ { "id", i }, { "title", "婴儿纯棉连体衣 " + std::to_string(i) } });
    Json reply { { "code", 0 }, { "token", "tok-secret-123" }, { "phone", "13812345678" }, { "result", goods } };
    server.route("POST", "/market/cateitem/search.json", Reply::json(reply.dump()));
    static std::vector<std::pair<platform::log::Level, std::string>> written;
    written.clear();
    platform::log::setHook([](platform::log::Level level, const std::string& line) { written.emplace_back(level, line); });
    ASSERT_EQ(searchGoods().successes, 1);
    platform::log::setHook(nullptr);
    size_t replyLines = 0;
    for (const auto& [level, line] : written) {
        if (line.find("婴儿纯棉连体衣") == std::string::npos)
            continue;
        ++replyLines;
        EXPECT_EQ(level, platform::log::Level::Debug);
        EXPECT_LE(line.size(), ZAVOHttpSearchCateItemRequest::kLoggedReplyBytes + 512) << "cut to 2 KiB";
        EXPECT_EQ(line.find("tok-secret-123"), std::string::npos);
        EXPECT_EQ(line.find("13812345678"), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    }
    EXPECT_EQ(replyLines, 1u);

    // The cut never splits a character, and a short reply is kept whole.
    for (size_t length : { 10, 700, 1000 }) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += "裤";
        std::string logged = ZAVOHttpSearchCateItemRequest::loggedReply(Json { { "t", text } });
        EXPECT_LE(logged.size(), ZAVOHttpSearchCateItemRequest::kLoggedReplyBytes + 3) << length;
        bool whole = Json { { "t", text } }.dump().size() <= ZAVOHttpSearchCateItemRequest::kLoggedReplyBytes;
        EXPECT_EQ(logged == (Json { { "t", text } }.dump()), whole) << length;
        // Valid UTF-8: every lead byte is followed by its continuation bytes.
        for (size_t i = 0; i < logged.size();) {
            unsigned char c = static_cast<unsigned char>(logged[i]);
            size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            ASSERT_LE(i + n, logged.size()) << "a character cut short";
            i += n;
        }
    }
}

} // namespace
