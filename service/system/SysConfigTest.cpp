/*
 * Runs the configuration fetch against a test HTTP server and checks what it leaves behind: one
 * stored row, a URL path in the user defaults, and a retry timer after a failed start-up. Most
 * tests set the reply with route(), start a fetch and wait until a callback or a count of
 * transport failures shows the outcome. The needUpdateSysConfig() cases skip the server and hand a
 * reply straight to adoptConfiguration(). The retry tests move the loop's clock themselves, so
 * request counts can be checked at exact seconds.
 */
#include "service/system/SysConfig.h"

#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>


using devservice::Reply;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;

namespace {

constexpr const char* kConfigPath = "/rest/admin/sys/config.json";

// A complete reply in the mixed forms the import must accept: KnowledgeTotalDays is the text
// "280", showTanlent the number 1, Wait4PayOrderUrl null. The needUpdateSysConfig() cases change
// one key of it at a time, so the essential keys here must stay filled.
Json fullConfig()
{
    return Json::parse(R"({
        "seqId": 12, "rewardLevel": 3, "KnowledgeTotalDays": "280",
        "topicDetailPrefix": "http://web.example/topic/", "askDetailPrefix": "http://web.example/ask/",
        "commodityDetailPrefix": "http://web.example/commodity/", "zavoTaeMallUrl": "http://mall.example:8081/",
        "tbItemFindUrl": "http://tb.example/find.json", "verBlackLlistIos": "500,521",
        "GetTbUrl": "http://tb.example/url.json", "GetTbFanLiIem": "http://tb.example/fanli.json",
        "GetTbZavoItem": "http://tb.example/item.json", "ExtFanliContentUrl": "http://tb.example/fanli/extract.json",
        "JiFenQiangSwitch": "1", "ExtZavoContentUrl": "http://ext.example:8080/tburl/v2/extract.json",
        "fanliTaeMallUrl": "http://fanli.example/", "showDetailPatternInPage": "item.htm",
        "Wait4PayOrderUrl": null, "showTanlent": 1
    })");
}

class SysConfigTest : public ZAVOServiceTestFixture {
protected:
    // Fetches and waits for the outcome; true on success.
    bool fetch()
    {
        int successes = 0, failures = 0;
        SysConfig::retrieveSysConfigSuccess([&] { ++successes; }, [&](const platform::Error&) { ++failures; });
        // The callbacks hold references to the two counters, so the outcome has to arrive before
        // this function returns.
        EXPECT_TRUE(wait([&] { return successes + failures > 0; }));
        return successes == 1;
    }
    // The retry's own requests reach none of the test's callbacks, so their end is read from the
    // fixture's failure count. The count is a running total: pass 3 for the third failure, not 1
    // for one more.
    bool waitForFailures(int count)
    {
        return wait([&] { return transportFailures() >= count; });
    }
    static Reply serverDown() { return Reply(503, "text/html", "<html>维护中</html>"); }
};

TEST_F(SysConfigTest, OddReplyKeysLandInTheirAttributes)
{
    server.route("GET", kConfigPath, Reply::envelope(fullConfig().dump()));
    ASSERT_TRUE(fetch());
    auto config = SysConfig::sysConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->seqId(), 12);
    EXPECT_EQ(config->knowLedgeTotalDays(), 280);
    EXPECT_EQ(config->getTbUrl(), "http://tb.example/url.json");
    EXPECT_EQ(config->getTbFanLiIem(), "http://tb.example/fanli.json");
    EXPECT_EQ(config->getTbZavoItem(), "http://tb.example/item.json");
    EXPECT_EQ(config->extFanliContentUrl(), "http://tb.example/fanli/extract.json");
    EXPECT_EQ(config->jiFengQiangSwitch(), "1");
    EXPECT_EQ(config->extZavoContentUrl(), "http://ext.example:8080/tburl/v2/extract.json");
    EXPECT_EQ(config->showDetailPatternInPage(), "item.htm");
    EXPECT_TRUE(config->showTanlent());
    EXPECT_FALSE(config->wait4PayOrderUrlOptional()) << "null leaves the imported value";
    EXPECT_EQ(config->verBlackLlistIos(), "500,521");
    EXPECT_EQ(UserDefaults::standard().stringForKey("cateitem_url_path"), "/tburl/v2/extract.json");
    EXPECT_FALSE(SysConfig::needUpdateSysConfig());
    EXPECT_EQ(server.lastRequest(kConfigPath)->method, "GET");
}

TEST_F(SysConfigTest, EveryFetchReplacesTheWholeRow)
{
    server.route("GET", kConfigPath, Reply::envelope(fullConfig().dump()));
    ASSERT_TRUE(fetch());

    // No "ExtZavoContentUrl" this time: the stored path stays as it was.
    server.route("GET", kConfigPath, Reply::envelope(R"({"seqId": 13, "rewardLevel": 1})"));
    ASSERT_TRUE(fetch());
    EXPECT_EQ(Context::defaultContext().count<SysConfig>(), 1u);
    auto config = SysConfig::sysConfig();
    EXPECT_EQ(config->seqId(), 13);
    // The second reply has no such key, so the address of the first one would still show here if
    // the import merged into the old row.
    EXPECT_EQ(config->zavoTaeMallUrl(), "") << "nothing of the old row remains";
    EXPECT_EQ(UserDefaults::standard().stringForKey("cateitem_url_path"), "/tburl/v2/extract.json");

    // A failed fetch, or a reply that holds no object, keeps the row.
    for (Reply bad : { Reply::json(R"({"code": -500})"), Reply::envelope(R"("维护中")"), serverDown() }) {
        // Each reply fails at another stage: an envelope with code -500, a good envelope whose
        // result is a string, and an HTTP 503.
        server.route("GET", kConfigPath, bad);
        EXPECT_FALSE(fetch()) << bad.body;
        ASSERT_TRUE(SysConfig::sysConfig());
        EXPECT_EQ(SysConfig::sysConfig()->seqId(), 13);
    }
}

TEST_F(SysConfigTest, StandInSampleIsAUsableConfiguration)
{
    server.serveFiles(sampleData());
    ASSERT_TRUE(fetch());
    auto config = SysConfig::sysConfig();
    ASSERT_TRUE(config);
    EXPECT_FALSE(SysConfig::needUpdateSysConfig());
    EXPECT_EQ(config->knowLedgeTotalDays(), 732);
    EXPECT_EQ(UserDefaults::standard().stringForKey("cateitem_url_path"), "/tburl/extract.json");
}

TEST_F(SysConfigTest, NeedUpdateWhenSomethingEssentialIsMissing)
{
    // Nothing cached: there is nothing worth keeping, so fetch.
    EXPECT_TRUE(SysConfig::needUpdateSysConfig());

    struct Case {
        const char* key;
        Json value;
        bool needUpdate;
    };
    // Each prefix and the mall address must be non-empty and rewardLevel must be above zero: 0 and
    // -1 ask for an update, 1 does not. An empty tbItemFindUrl shows that other keys don't count.
    const Case cases[] = {
        { "seqId", 12, false },
        { "topicDetailPrefix", "", true },
        { "askDetailPrefix", "", true },
        { "commodityDetailPrefix", "", true },
        { "zavoTaeMallUrl", "", true },
        { "rewardLevel", 0, true },
        { "rewardLevel", -1, true },
        { "rewardLevel", 1, false },
        { "tbItemFindUrl", "", false },
    };
    for (const Case& c : cases) {
        // Starts from a fresh full reply each time, so one case's gap can't decide the next one.
        Json reply = fullConfig();
        reply[c.key] = c.value;
        ASSERT_TRUE(SysConfig::adoptConfiguration(reply));
        EXPECT_EQ(SysConfig::needUpdateSysConfig(), c.needUpdate) << c.key << " = " << c.value.dump();
    }
    SysConfig::clearServiceConfig();
    EXPECT_FALSE(SysConfig::sysConfig());
}

TEST_F(SysConfigTest, FailedStartUpFetchIsRetriedEveryTwentySeconds)
{
    // The replies are used up in request order: the first for fetch(), the second for the
    // immediate retry, the third after 20 s and the good one after 40 s.
    server.route("GET", kConfigPath,
        std::vector<Reply> { serverDown(), serverDown(), serverDown(), Reply::envelope(fullConfig().dump()) });
    EXPECT_FALSE(fetch());
    ASSERT_TRUE(waitForFailures(2)) << "the retry asks at once";
    EXPECT_EQ(server.requestCount(kConfigPath), 2u);

    // 19 s must send nothing and one more second must send the third request, which pins the
    // interval to 20 s from both sides.
    loop().advance(19);
    EXPECT_EQ(server.requestCount(kConfigPath), 2u);
    loop().advance(1);
    ASSERT_TRUE(waitForFailures(3));
    loop().advance(20);
    ASSERT_TRUE(wait([] { return SysConfig::sysConfig() != nullptr; })) << "40 s after start-up";
    EXPECT_EQ(server.requestCount(kConfigPath), 4u);

    // Done: the timer stopped, and a later failure starts no second retry.
    loop().advance(60);
    EXPECT_EQ(server.requestCount(kConfigPath), 4u);
    server.route("GET", kConfigPath, serverDown());
    EXPECT_FALSE(fetch());
    loop().advance(100);
    loop().runUntilIdle();
    // Four requests from before plus the fetch just made. The 100 s that passed would have held
    // five more retries had the timer started again.
    EXPECT_EQ(server.requestCount(kConfigPath), 5u);
    EXPECT_EQ(SysConfig::sysConfig()->seqId(), 12);
}

TEST_F(SysConfigTest, RetryGivesUpAfterFifteenFailures)
{
    server.route("GET", kConfigPath, serverDown());
    SysConfig::checkSysConfig();
    // Request n goes out n-1 intervals after the first. Waiting for its failure before advancing
    // keeps the steps apart, so the count is exact in every round; the last advance already falls
    // after the limit and must add nothing.
    for (int failures = 1; failures <= SysConfig::kRetryLimit; ++failures) {
        ASSERT_TRUE(waitForFailures(failures));
        EXPECT_EQ(server.requestCount(kConfigPath), size_t(failures));
        loop().advance(SysConfig::kRetryInterval);
    }
    loop().advance(10 * SysConfig::kRetryInterval);
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(kConfigPath), size_t(SysConfig::kRetryLimit));

    SysConfig::checkSysConfig(); // once per run
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(kConfigPath), size_t(SysConfig::kRetryLimit));
    EXPECT_FALSE(SysConfig::sysConfig());
}

} // namespace
