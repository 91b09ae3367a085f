#include "service/client/ZAVOCountChangeUtilities.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using devservice::Reply;
using platform::Json;
using platform::UserDefaults;
using Counts = ZAVOCountChangeUtilities;

namespace {

const char* const kCountPath = "/rest/answer/util/count.json";

// Every count and push twin.
const char* const kAllKeys[] = { "newAcceptedAnswerCount", "newAnswerCount", "newAppreciationCount",
    "newTopicReplyCount", "newMailCount", "newMessageCount", "newQuestionCount", "dynamicCount", "newAnswerFromPush",
    "newAppreciationFromPush", "newAcceptedFromPush", "newMessageFromPush", "newMailFromPush", "newReplyFromPush",
    "newDynamicFromPush" };

class ZAVOCountChangeUtilitiesTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        observation = platform::NotificationCenter::defaultCenter().observe(Counts::kChangedNotification,
            [this](const platform::Notification&) { ++notifications; });
    }
    void TearDown() override
    {
        observation.reset();
        ZAVOServiceTestFixture::TearDown();
    }

    UserDefaults& defaults() { return UserDefaults::standard(); }
    int64_t value(const char* key) { return defaults().integerForKey(key); }

    // One poll answered with `result`; true when it was stored.
    bool pollWith(const Json& result)
    {
        server.route("GET", kCountPath, Reply::envelope(result.dump()));
        int before = notifications;
        Counts::checkCount();
        return wait([&] { return notifications > before; });
    }

    platform::NotificationCenter::Token observation;
    int notifications = 0;
};

TEST_F(ZAVOCountChangeUtilitiesTest, RaiseAndClearChangeTheirKeysFlushAndPostOnce)
{
    struct Case {
        const char* name;
        std::function<void()> operation;
        std::map<std::string, int64_t> changed; // all other keys stay at 4
    };
    const std::vector<Case> cases = {
        { "addAnswerCount", Counts::addAnswerCount, { { "newAnswerFromPush", 5 }, { "newAnswerCount", 5 } } },
        { "addAcceptedAnswerCount", Counts::addAcceptedAnswerCount,
            { { "newAcceptedFromPush", 5 }, { "newAcceptedAnswerCount", 5 } } },
        { "addSysMessageCount", Counts::addSysMessageCount, { { "newMessageFromPush", 5 }, { "newMessageCount", 5 } } },
        { "addAppreciationCount", Counts::addAppreciationCount,
            { { "newAppreciationFromPush", 5 }, { "newAppreciationCount", 5 } } },
        { "addMailCount", Counts::addMailCount, { { "newMailFromPush", 5 }, { "newMailCount", 5 } } },
        { "addTopicReplyCount", Counts::addTopicReplyCount, { { "newReplyFromPush", 5 }, { "newTopicReplyCount", 5 } } },
        { "addDynamicCount", Counts::addDynamicCount, { { "newDynamicFromPush", 5 }, { "dynamicCount", 5 } } },
        { "clearAnswerCount", Counts::clearAnswerCount, { { "newAnswerFromPush", 0 }, { "newAnswerCount", 0 } } },
        { "clearAppreciationCount", Counts::clearAppreciationCount,
            { { "newAppreciationFromPush", 0 }, { "newAppreciationCount", 0 } } },
        { "clearAcceptedAnswerCount", Counts::clearAcceptedAnswerCount,
            { { "newAcceptedFromPush", 0 }, { "newAcceptedAnswerCount", 0 } } },
        { "clearMessageCount", Counts::clearMessageCount, { { "newMessageFromPush", 0 }, { "newMessageCount", 0 } } },
        { "clearMailCount", Counts::clearMailCount, { { "newMailFromPush", 0 }, { "newMailCount", 0 } } },
        { "clearTopicReplyCount", Counts::clearTopicReplyCount,
            { { "newReplyFromPush", 0 }, { "newTopicReplyCount", 0 } } },
        { "clearQuestionCount", Counts::clearQuestionCount, { { "newQuestionCount", 0 } } },
        { "clearDynamicReplyCount", Counts::clearDynamicReplyCount,
            { { "newDynamicFromPush", 0 }, { "dynamicCount", 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : kAllKeys)
            defaults().setInteger(key, 4);
        defaults().synchronize();
        notifications = 0;

        c.operation();

        EXPECT_EQ(notifications, 1);
        // Written to disk: a restart reads the same.
        defaults().reload();
        for (const char* key : kAllKeys) {
            auto it = c.changed.find(key);
            EXPECT_EQ(value(key), it == c.changed.end() ? 4 : it->second) << key;
        }
    }
}

TEST_F(ZAVOCountChangeUtilitiesTest, PollReplacesCountsAddingThePushesSinceTheLastClear)
{
    Counts::addAnswerCount();
    Counts::addAnswerCount();
    Counts::addMailCount();
    Counts::addDynamicCount();
    defaults().setInteger("newQuestionCount", 7);
    notifications = 0;

    ASSERT_TRUE(pollWith({ { "answerCount", 3 }, { "appreciationCount", 1 }, { "questionCount", 12 },
        { "accAnswerCount", 0 }, { "messageCount", 2 }, { "mailCount", 250 }, { "postCount", 6 },
        { "feedCount", 9 } }));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(value("newAnswerCount"), 5);
    EXPECT_EQ(value("newAppreciationCount"), 1);
    EXPECT_EQ(value("newQuestionCount"), 12);
    EXPECT_EQ(value("newAcceptedAnswerCount"), 0);
    EXPECT_EQ(value("newMessageCount"), 2);
    EXPECT_EQ(value("newMailCount"), 251); // only the screens cap it
    EXPECT_EQ(value("newTopicReplyCount"), 6);
    EXPECT_EQ(value("dynamicCount"), 10);
    // The poll leaves the twins alone; only a clear resets them.
    EXPECT_EQ(value("newAnswerFromPush"), 2);
    defaults().reload();
    EXPECT_EQ(value("newAnswerCount"), 5) << "flushed to disk";

    Counts::clearAnswerCount();
    EXPECT_EQ(value("newAnswerCount"), 0);
    EXPECT_EQ(value("newAnswerFromPush"), 0);
    ASSERT_TRUE(pollWith({ { "answerCount", 0 } }));
    EXPECT_EQ(value("newAnswerCount"), 0);
}

TEST_F(ZAVOCountChangeUtilitiesTest, QuestionCountIsCappedAndBadEntriesReadAsZero)
{
    struct Case {
        const char* name;
        Json result;
        int64_t questions;
        int64_t answers; // with one push since the last clear
    };
    const Case cases[] = {
        { "no questionCount", { { "answerCount", 2 } }, 0, 3 },
        { "150 questions", { { "questionCount", 150 } }, 99, 1 },
        { "99 questions", { { "questionCount", 99 } }, 99, 1 },
        { "100 questions", { { "questionCount", 100 } }, 99, 1 },
        { "text entries", { { "questionCount", "12" }, { "answerCount", "x" } }, 0, 1 },
        { "null entries", { { "questionCount", nullptr }, { "answerCount", nullptr } }, 0, 1 },
        { "a fraction", { { "questionCount", 12.7 }, { "answerCount", 2.2 } }, 12, 3 },
        { "a result that is no dictionary", Json::array({ 1, 2 }), 0, 1 },
        { "no result at all", nullptr, 0, 1 },
        // The push added to a count the service sent at the top of the
        // range stays at the top instead of wrapping round to a negative.
        { "a count beyond 64 bits", { { "answerCount", 1e19 } }, 0, std::numeric_limits<int64_t>::max() },
        { "the largest unsigned count", { { "answerCount", std::numeric_limits<uint64_t>::max() } }, 0,
            std::numeric_limits<int64_t>::max() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().setInteger("newQuestionCount", 55);
        defaults().setInteger("newAnswerFromPush", 1);
        notifications = 0;
        server.route("GET", kCountPath, Reply::json(Json { { "code", 0 }, { "result", c.result } }.dump()));
        Counts::checkCount();
        ASSERT_TRUE(wait([&] { return notifications == 1; }));
        EXPECT_EQ(value("newQuestionCount"), c.questions);
        EXPECT_EQ(value("newAnswerCount"), c.answers);
    }
}

TEST_F(ZAVOCountChangeUtilitiesTest, PollSendsTheHighestIdMarks)
{
    const std::map<std::string, std::string> marks = {
        { "maxAnswerID", "answerMaxSeqId" },
        { "maxQuestionID", "questionMaxSeqId" },
        { "maxTopicLastReplyTime", "topicMaxLastReplyTime" },
        { "maxTopicID", "topicMaxSeqId" },
        { "maxTopicRecommendedTime", "topicMaxRecommendedTime" },
        { "maxAppreciationID", "appreciationMaxSeqId" },
        { "maxMessageID", "messageMaxSeqId" },
        { "maxAcceptedAnswerID", "accAnswerMaxSeqId" },
        { "maxMailID", "mailMaxSeqId" },
    };
    int64_t mark = 1'446'000'000'000; // beyond 32 bits, as times in milliseconds are
    for (auto& [key, parameter] : marks)
        defaults().setInteger(key, ++mark);
    // The received-topic-reply lists keep their own mark, which is not sent.
    defaults().setInteger("maxPostID", 77);

    ASSERT_TRUE(pollWith(Json::object()));
    auto sent = server.lastRequest(kCountPath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "GET");
    mark = 1'446'000'000'000;
    for (auto& [key, parameter] : marks)
        EXPECT_EQ(sent->param(parameter), std::to_string(++mark)) << parameter;
    // No list writes these two marks: they always go as 0.
    EXPECT_EQ(sent->param("topicReplyMaxSeqId"), "0");
    EXPECT_EQ(sent->param("feedMaxSeqId"), "0");
    EXPECT_EQ(sent->query.size(), 11u);
}

TEST_F(ZAVOCountChangeUtilitiesTest, AFailedPollChangesAndPostsNothing)
{
    for (const char* key : kAllKeys)
        defaults().setInteger(key, 3);
    server.route("GET", kCountPath, Reply(500, "text/plain", "down"));
    Counts::checkCount();
    ASSERT_TRUE(wait([&] { return transportFailures() == 1; }));
    loop().runUntilIdle();
    EXPECT_EQ(notifications, 0);
    for (const char* key : kAllKeys)
        EXPECT_EQ(value(key), 3) << key;
}

TEST_F(ZAVOCountChangeUtilitiesTest, AGuestPollsLikeAnyUser)
{
    defaults().setString("uid", "1000");
    defaults().setString("token", kGuestToken);
    ASSERT_TRUE(pollWith({ { "questionCount", 4 } }));
    auto sent = server.lastRequest(kCountPath);
    EXPECT_EQ(sent->param("uid"), "1000");
    EXPECT_EQ(sent->param("token"), kGuestToken);
    EXPECT_EQ(value("newQuestionCount"), 4);
}

TEST_F(ZAVOCountChangeUtilitiesTest, TheStandInsSampleReplyIsStored)
{
    server.serveFiles(sampleData());
    Counts::checkCount();
    ASSERT_TRUE(wait([&] { return notifications == 1; }));
    EXPECT_EQ(value("newAnswerCount"), 2);
    EXPECT_EQ(value("newQuestionCount"), 12);
    EXPECT_EQ(value("newMailCount"), 3);
    EXPECT_EQ(value("dynamicCount"), 5);
}

} // namespace
