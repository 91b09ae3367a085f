/*
 * Runs the export and the post time text against a real store row, with a manual clock and a fixed
 * time zone so that the expected texts are exact. The cases cover the dictionary's content, texts
 * with broken UTF-8, the caching of absolute dates, and the range of dates that an import accepts.
 */
#include "service/support/NSManagedObjectZAVOAddition.h"

#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Context.h"
#include "platform/store/Entity.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using platform::Date;
using platform::Json;
using platform::store::Context;

namespace {

// Has one attribute of each kind the export is checked for, plus a relationship that the export
// must leave out. Its entity name is the start of the cache keys the tests look up.
class TestPost final : public platform::store::ManagedObject {
    STORE_ENTITY(TestPost);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(content, setContent);
    STORE_DATE(postTime, setPostTime);
    STORE_BOOL(isTop, setIsTop);
    STORE_INT16(type, setType);
    STORE_DOUBLE(score, setScore);
    STORE_TO_ONE(TestPost, parent, setParent);
};
STORE_DEFINE_ENTITY(TestPost);

// Gives each test an empty cache, a new store and one inserted row. The cache, the default context
// and the time zone are shared by the whole process, so they are reset on both sides of a test.
class NSManagedObjectZAVOAdditionTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        platform::MemoryCache::shared().removeAll();
        // The context is dropped before its file is removed, so the next defaultContext() call
        // starts from a new store.
        Context::resetDefaultContext();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing.
        std::filesystem::remove(Context::defaultStorePath(), ec);
        post = Context::defaultContext().insert<TestPost>();
    }
    void TearDown() override
    {
        // The row is released before the context it belongs to.
        post.reset();
        Context::resetDefaultContext();
        platform::MemoryCache::shared().removeAll();
        platform::TimeZone::resetDefault();
        ManualClockTest::TearDown();
    }
    std::shared_ptr<TestPost> post;
};

TEST_F(NSManagedObjectZAVOAdditionTest, DictionaryHasEveryAttributeAndNoRelationship)
{
    // 2 March 2015, 09:05 in Shanghai.
    post->setPostTime(Date(1425258300));
    post->setSeqId(8812);
    post->setIsTop(true);
    post->setType(5);
    post->setScore(2.5);
    post->setParent(Context::defaultContext().insert<TestPost>());

    Json dict = NSManagedObjectZAVOAddition::toDict(*post);
    // content was never set, so it appears as the empty text, and parent is missing although it
    // was set above.
    EXPECT_EQ(dict, (Json { { "seqId", 8812 }, { "content", "" }, { "postTime", "2015-03-02 09:05:00" },
                        { "isTop", true }, { "type", 5 }, { "score", 2.5 } }));

    post->setPostTime(std::nullopt);
    post->setContent("宝宝几个月会翻身？");
    dict = NSManagedObjectZAVOAddition::toDict(*post);
    EXPECT_EQ(dict["postTime"], "");
    EXPECT_EQ(dict["content"], "宝宝几个月会翻身？");

    std::string json = NSManagedObjectZAVOAddition::toJson(*post);
    EXPECT_EQ(json.find('\n'), std::string::npos);
    EXPECT_NE(json.find("宝宝几个月会翻身？"), std::string::npos) << "UTF-8, not escapes";
    EXPECT_EQ(Json::parse(json), dict);
}

TEST_F(NSManagedObjectZAVOAdditionTest, JsonTextSurvivesBytesThatAreNotUtf8)
{
    // The byte 0xFF occurs nowhere in valid UTF-8. The explicit length of 3 takes in just "ab" and
    // that byte.
    post->setContent(std::string("ab\xff", 3));
    EXPECT_TRUE(platform::parseJson(NSManagedObjectZAVOAddition::toJson(*post)).has_value());
}

TEST_F(NSManagedObjectZAVOAdditionTest, RelativeTimeIsMemoisedOnlyOnceItIsADate)
{
    // Taken once, so later offsets do not move when the loop advances the clock. The post is 120
    // seconds old at first and 180 after the advance.
    const double now = clock->now();
    post->setSeqId(41);

    post->setPostTime(Date(now - 120));
    EXPECT_EQ(NSManagedObjectZAVOAddition::relativePostTime(*post), "2分钟前");
    loop().advance(60);
    EXPECT_EQ(NSManagedObjectZAVOAddition::relativePostTime(*post), "3分钟前") << "recomputed";
    EXPECT_FALSE(platform::MemoryCache::shared().get("TestPost41"));

    // Three days ago: an absolute text, kept under the entity's name and seqId.
    post->setPostTime(Date(now - 3 * 86400));
    std::string absolute = NSManagedObjectZAVOAddition::relativePostTime(*post);
    EXPECT_GE(absolute.size(), 11u);
    EXPECT_EQ(platform::MemoryCache::shared().get("TestPost41"), Json(absolute));
    // The date changes but the key "TestPost41" does not, so the earlier text is returned.
    post->setPostTime(Date(now - 30 * 86400));
    EXPECT_EQ(NSManagedObjectZAVOAddition::relativePostTime(*post), absolute) << "served from the cache";

    auto other = Context::defaultContext().insert<TestPost>();
    other->setSeqId(42);
    other->setPostTime(Date(now - 30 * 86400));
    // The same date under seqId 42 gives a different text, which shows that the previous result
    // came from the cache and not from the date.
    EXPECT_NE(NSManagedObjectZAVOAddition::relativePostTime(*other), absolute);

    auto undated = Context::defaultContext().insert<TestPost>();
    EXPECT_EQ(NSManagedObjectZAVOAddition::relativePostTime(*undated), "");
}

TEST_F(NSManagedObjectZAVOAdditionTest, ReplyDatesOutsideTheYears1900To5000ImportAsAbsent)
{
    // The device is in Shanghai; now is 2023-11-15 06:13:20 there.
    struct Case {
        const char* postTime; // as the reply gives it
        bool present;
        const char* exported;  // toDict, nullptr: a text, whatever it says
        const char* relative;  // the list cell's text, nullptr: a text
    };
    const Case cases[] = {
        { "1e300", false, "", "" },
        { "-1e300", false, "", "" },
        { "\"NaN\"", false, "", "" },
        { "253402300800", true, "1978-01-12 05:31:40", "1978年01月12日 05:31" }, // milliseconds
        { "\"9999-12-31 23:59:59\"", false, "", "" },
        { "\"1899-12-31T23:59:59Z\"", false, "", "" },
        { "\"1900-01-01T00:00:00Z\"", true, nullptr, nullptr },
        { "\"5000-12-31T23:59:59Z\"", true, "5001-01-01 07:59:59", "5001年01月01日 07:59" },
        { "\"5001-01-01T00:00:00Z\"", false, "", "" },
        { "1699999880", true, "2023-11-15 06:11:20", "2分钟前" },
    };
    int64_t seqId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.postTime);
        // postTime is spliced in as raw JSON, so an entry with inner quotes arrives as a text and
        // one without as a number. Each case takes a new seqId, starting at 101; otherwise the
        // absolute text cached for one case, such as the 1978 date under "TestPost104", would be
        // served to the next.
        const Json reply = Json::parse(std::string(R"({"seqId": )") + std::to_string(++seqId) + R"(, "postTime": )"
            + c.postTime + "}");
        auto row = Context::defaultContext().importFromObject<TestPost>(reply);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->postTime().has_value(), c.present);
        const Json dict = NSManagedObjectZAVOAddition::toDict(*row);
        ASSERT_TRUE(dict["postTime"].is_string());
        if (c.exported)
            EXPECT_EQ(dict["postTime"], c.exported);
        else
            EXPECT_FALSE(dict["postTime"].get<std::string>().empty());
        const std::string relative = NSManagedObjectZAVOAddition::relativePostTime(*row);
        if (c.relative)
            EXPECT_EQ(relative, c.relative);
        else
            EXPECT_FALSE(relative.empty());
    }

    // A date far outside that reached a row some other way shows and
    // exports as nothing rather than as a number past every range.
    for (double far : { 1e300, -1e300, std::numeric_limits<double>::quiet_NaN() }) {
        post->setSeqId(++seqId);
        // Setting the date directly bypasses the import and its range check, so the export and the
        // display text have to cope with the value themselves.
        post->setPostTime(Date(far));
        EXPECT_EQ(NSManagedObjectZAVOAddition::toDict(*post)["postTime"], "") << far;
        EXPECT_EQ(NSManagedObjectZAVOAddition::relativePostTime(*post), "") << far;
    }
}

} // namespace
