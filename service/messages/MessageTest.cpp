#include "service/messages/Message.h"

#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::key;

namespace {

constexpr const char* kMessageListPath = "/rest/message/list.json";
constexpr const char* kMessageMark = ZAVOCountChangeUtilities::kMaxMessageID;

Json messageJson(int64_t seqId, Json content = "恭喜您获得「热心妈妈」勋章，继续加油！")
{
    return { { "seqId", seqId }, { "messageId", "sm" + std::to_string(seqId) }, { "contentObject", std::move(content) },
        { "messageType", 6 }, { "timestamp", 1797173880000 }, { "uid", 12 } };
}

class MessageTest : public ZAVOServiceTestFixture {
protected:
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }
};

TEST_F(MessageTest, FirstPageReplacesTheMessagesAndRaisesTheMark)
{
    context().insert<Message>()->setSeqId(1);
    UserDefaults::standard().setInteger(kMessageMark, 11);
    server.route("GET", kMessageListPath, ok(Json::array({ messageJson(10), messageJson(kBigMark), messageJson(12) })));
    Outcome o;
    Message::retrieveMessageSuccess(o.success(), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(paramsOf(*server.lastRequest(kMessageListPath)), asTexts({ { "pagesize", 100 } }));
    EXPECT_EQ(context().count<Message>(), 3u);
    EXPECT_EQ(context().count<Message>(key("seqId") == 1), 0u);
    EXPECT_EQ(UserDefaults::standard().integerForKey(kMessageMark), kBigMark);
    auto m = context().findFirst<Message>(key("seqId") == 10);
    EXPECT_EQ(m->messageId(), "sm10");
    EXPECT_EQ(m->messageType(), 6);
    EXPECT_EQ(m->timestamp(), 1797173880000);
    EXPECT_EQ(m->uid(), 12);
}

TEST_F(MessageTest, NextPageAddsWithoutTheMark)
{
    for (int count : { 19, 20 }) {
        SCOPED_TRACE(count);
        context().truncate<Message>();
        context().insert<Message>()->setSeqId(1);
        UserDefaults::standard().setInteger(kMessageMark, 11);
        Json rows = Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(messageJson(100 + i));
        server.route("GET", kMessageListPath, ok(rows));
        Outcome o;
        Message::retrieveMoreMessageWithMaxSeqId(kBigMark, o.more(), o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1);
        EXPECT_EQ(o.hasMore, count == 20);
        EXPECT_EQ(paramsOf(*server.lastRequest(kMessageListPath)), asTexts({ { "maxSeqId", kBigMark } }));
        EXPECT_EQ(context().count<Message>(), size_t(count) + 1);
        EXPECT_EQ(UserDefaults::standard().integerForKey(kMessageMark), 11);
    }
}

TEST_F(MessageTest, ContentIsKeptAsText)
{
    struct Case {
        Json sent;
        std::optional<std::string> kept;
    };
    std::vector<Case> cases {
        { "系统维护通知", "系统维护通知" },
        { Json { { "text", "新版本上线啦" }, { "topicId", "t1001" } }, R"({"text":"新版本上线啦","topicId":"t1001"})" },
        { Json::array({ 1, "二" }), R"([1,"二"])" },
        { 42, "42" },
        { nullptr, std::nullopt },
    };
    Json rows = Json::array();
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back(messageJson(int64_t(i) + 1, cases[i].sent));
    rows.push_back({ { "seqId", "77" }, { "timestamp", "1797173880000" }, { "unknown", true } });
    server.route("GET", kMessageListPath, ok(rows));
    Outcome o;
    Message::retrieveMessageSuccess(o.success(), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].sent.dump());
        auto m = context().findFirst<Message>(key("seqId") == int64_t(i) + 1);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->contentObjectOptional(), cases[i].kept);
    }
    auto texts = context().findFirst<Message>(key("seqId") == 77);
    ASSERT_TRUE(texts) << "numbers as texts convert";
    EXPECT_EQ(texts->timestamp(), 1797173880000);
}

} // namespace
