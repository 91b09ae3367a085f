#include "service/client/ZAVONetWorkManage.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/client/ZAVOHttpBasicRequest.h"
#include "service/client/ZAVOHttpCateItemUrlRequest.h"
#include "service/client/ZAVOHttpMarketRequest.h"
#include "service/client/ZAVOHttpQQUrlRequest.h"
#include "service/client/ZAVOHttpSearchCateItemRequest.h"
#include "service/client/ZAVOHttpTaobaoBindRequest.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "service/support/additions/NSDateISOString.h"
#include "service/system/SysConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <vector>

using devservice::Reply;
using platform::Json;
using platform::UserDefaults;

namespace {

// Fixture for the client lookup and the base addresses. Its probe reports only success, since
// these tests judge by which path on the server was hit.
class ZAVONetWorkManageTest : public ZAVOServiceTestFixture {
protected:
    ZAVOBaseHttpRequest* client(int type)
    {
        // Despite the name, this call gives the same object each time for one type, so a test may
        // call it repeatedly and still talk to one client.
        return ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(type);
    }
    // Sends a GET of `path` on the client of `type`; true when it succeeded.
    bool probe(int type, const std::string& path)
    {
        // The callbacks capture these locals by reference, so the wait below has to see one of
        // them run before the function returns.
        int successes = 0, failures = 0;
        client(type)->jsonGetPath(
            path, Json::object(), [&](const auto&, const Json&) { ++successes; },
            [&](const auto&, const platform::Error&, const Json&) { ++failures; });
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns bool.
        EXPECT_TRUE(wait([&] { return successes + failures > 0; }));
        return successes == 1;
    }
    void configure(const std::string& mallUrl, const std::string& extractUrl)
    {
        // The nested pairs make one JSON object with two string members, the shape in which the
        // server configuration is adopted.
        Json reply = { { "zavoTaeMallUrl", mallUrl }, { "ExtZavoContentUrl", extractUrl } };
        // A fatal failure here leaves only this helper, not the calling test, which goes on with
        // the old configuration.
        ASSERT_TRUE(SysConfig::adoptConfiguration(reply));
    }
};

TEST_F(ZAVONetWorkManageTest, EachRequestTypeHasOneSharedClient)
{
    // The valid types run from 1 to 8; 0 and 9 are the nearest values outside and must give null
    // rather than some default client.
    for (int outside : { -1, 0, 9, 100 })
        EXPECT_EQ(client(outside), nullptr) << outside;
    // The set drops duplicates, so a size of 8 at the end proves that no two types share a client
    // object.
    std::set<ZAVOBaseHttpRequest*> clients;
    for (int type = 1; type <= 8; ++type) {
        ASSERT_NE(client(type), nullptr) << type;
        EXPECT_EQ(client(type), client(type)) << type;
        clients.insert(client(type));
    }
    EXPECT_EQ(clients.size(), 8u);
    EXPECT_EQ(client(1), &ZAVOBaseHttpRequest::sharedClient());
    EXPECT_EQ(client(2), &ZAVOHttpBasicRequest::sharedInstance());
    // The cast checks the dynamic type: type 8 is a separate object from type 2 but must remain
    // usable wherever the basic client is expected.
    EXPECT_NE(dynamic_cast<ZAVOHttpBasicRequest*>(client(8)), nullptr) << "type 8 is a type-2 client";
}

TEST_F(ZAVONetWorkManageTest, BasesComeFromTheConfigurationWithoutAConfigurationRow)
{
    struct Case {
        int type;
        const char* served;
    };
    // Types 1 and 2 share a base, and so do 4 and 6. The served path alone therefore does not tell
    // the members of such a pair apart.
    const Case cases[] = {
        { 1, "/rest/probe.json" },
        { 2, "/rest/probe.json" },
        { 3, "/search/rest/probe.json" },
        { 4, "/market/probe.json" },
        { 5, "/ask/rest/probe.json" },
        { 6, "/market/probe.json" },
        { 7, "/probe.json" }, // the built-in extraction address without its path
        { 8, "/qq/probe.json" },
    };
    for (const Case& c : cases) {
        server.route("GET", c.served, Reply::envelope("1"));
        EXPECT_TRUE(probe(c.type, "probe.json")) << c.type;
        EXPECT_EQ(server.requestCount(c.served), 1u) << c.type;
        // Route and records are dropped after each row because paths repeat: without this, type 2
        // would count 2 requests on the path type 1 had already used.
        server.removeRoute("GET", c.served);
        server.clearRequests();
    }
    // The loop made the type 7 client, and making it stored the path part of the extraction
    // address.
    EXPECT_EQ(UserDefaults::standard().stringForKey("cateitem_url_path"), "/tburl/extract.json");
}

TEST_F(ZAVONetWorkManageTest, ShopBasesComeFromTheConfigurationRowWhenTheClientsAreMade)
{
    // Has to run before the first client is made, because a client takes its base address when it
    // is created and keeps it.
    configure(server.url("mall/"), server.url("ext/v2/extract.json"));
    // Adopting a configuration also writes this key. Removing it here means the value checked
    // further down can only come from making the type 7 client.
    UserDefaults::standard().removeObjectForKey("cateitem_url_path");

    server.route("GET", "/mall/probe.json", Reply::envelope("1"));
    EXPECT_TRUE(probe(4, "probe.json"));
    EXPECT_TRUE(probe(6, "probe.json"));
    // Types 4 and 6 both go to the configured mall address, so one path collects both requests.
    EXPECT_EQ(server.requestCount("/mall/probe.json"), 2u);

    // Type 7: the path is stored, the base is the address without it, and
    // requests go to the stored path.
    client(7);
    std::string path = UserDefaults::standard().stringForKey("cateitem_url_path");
    EXPECT_EQ(path, "/ext/v2/extract.json");
    // The stored path begins with a slash, so the base must end without one; the last character of
    // the server's address is cut off for the comparison.
    EXPECT_EQ(client(7)->baseURL(), server.baseUrl().substr(0, server.baseUrl().size() - 1));
    server.route("POST", "/ext/v2/extract.json", Reply::envelope(R"({"itemId": 520})"));
    int successes = 0;
    // No failure callback is passed, so a failed post shows up only as the wait below timing out.
    client(7)->jsonPostPath(
        path, Json { { "content", "【淘宝】婴儿纯棉连体衣 http://item.example/520" } },
        [&](const auto&, const Json&) { ++successes; }, nullptr);
    ASSERT_TRUE(wait([&] { return successes == 1; }));
    // The text mixes Chinese, a blank and a link, so equality shows that form encoding and
    // decoding lose nothing.
    EXPECT_EQ(server.lastRequest("/ext/v2/extract.json")->param("content"), "【淘宝】婴儿纯棉连体衣 http://item.example/520");

    // A later configuration moves no host; it renews only the stored path.
    configure("http://elsewhere.example/", "http://elsewhere.example/x/extract.json");
    // The type 4 client already exists, so it still reaches the old host: two earlier requests
    // plus this one make 3.
    EXPECT_TRUE(probe(4, "probe.json"));
    EXPECT_EQ(server.requestCount("/mall/probe.json"), 3u);
    EXPECT_EQ(UserDefaults::standard().stringForKey("cateitem_url_path"), "/x/extract.json");
}

TEST_F(ZAVONetWorkManageTest, EmptyMallAddressFallsBackToTheBuiltInMarket)
{
    configure("", "");
    server.route("GET", "/market/probe.json", Reply::envelope("1"));
    EXPECT_TRUE(probe(4, "probe.json"));
    EXPECT_TRUE(probe(6, "probe.json"));
    // Both shop types must land on the same built-in base, hence 2 requests on one path.
    EXPECT_EQ(server.requestCount("/market/probe.json"), 2u);
}

TEST_F(ZAVONetWorkManageTest, QQClientSendsNoneOfTheServiceHeaders)
{
    auto& defaults = UserDefaults::standard();
    defaults.setString("deviceId", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    defaults.setString("device", "iphone");
    defaults.setString("ver", "3.6.0");
    defaults.setString("uid", "321");
    defaults.setString("token", "secret-login-token");

    auto& qq = ZAVOHttpQQUrlRequest::sharedInstance();
    // The calls that would add the service's headers are made directly on the QQ client, to show
    // that they have no effect there. The type 2 client gets two of the same calls as a control,
    // so the absence is not just a matter of empty settings.
    qq.initHttpRequestHead();
    qq.setHeaderOfMD5Values();
    qq.setHttpHeaderOfDayType(2, 120);
    client(2)->initHttpRequestHead();
    client(2)->setHttpHeaderOfDayType(2, 120);

    server.route("GET", "/qq/user/get_simple_userinfo", Reply::json(R"({"ret":0,"nickname":"小鱼"})"));
    bool done = false;
    // Either outcome ends the wait, because the test is about the request that was sent and not
    // about how the reply is read.
    qq.GET("user/get_simple_userinfo", Json { { "openid", "A1B2" } }, [&](const auto&, const Json&) { done = true; },
        [&](const auto&, const platform::Error&) { done = true; });
    ASSERT_TRUE(wait([&] { return done; }));
    server.route("GET", "/rest/probe.json", Reply::envelope("1"));
    ASSERT_TRUE(probe(2, "probe.json"));

    auto toQQ = server.lastRequest("/qq/user/get_simple_userinfo");
    auto toService = server.lastRequest("/rest/probe.json");
    ASSERT_TRUE(toQQ && toService);
    for (const char* header : ZAVOHttpQQUrlRequest::kServiceHeaders) {
        EXPECT_FALSE(toQQ->hasHeader(header)) << header;
        // This test stores no channel and no X-APPID, so their presence on the service request is
        // not asserted; they must still be absent on the QQ one.
        if (std::string(header) != "channel" && std::string(header) != "X-APPID") {
            EXPECT_TRUE(toService->hasHeader(header)) << header;
        }
    }
    EXPECT_EQ(toQQ->header("Accept"), "application/json");
    // The login token is in the settings at this point, so this checks that it does not leave for
    // the other host as a parameter either.
    EXPECT_FALSE(toQQ->hasParam("token"));
}

TEST_F(ZAVONetWorkManageTest, TaobaoBindClientCarriesTheBabyHeaders)
{
    auto& bind = ZAVOHttpTaobaoBindRequest::sharedInstance();
    server.route("GET", "/ask/rest/probe.json", Reply::envelope("1"));

    bind.setHttpHeaderOfBabyBirthday("2015-03-02 00:00:00 +0000", 3);
    ASSERT_TRUE(probe(5, "probe.json"));
    auto sent = server.lastRequest("/ask/rest/probe.json");
    EXPECT_EQ(sent->header("bbBirthday"), "2015-03-02 00:00:00 +0000");
    EXPECT_EQ(sent->header("bbStatus"), "3");

    // Passing no birthday has to remove the header set by the call before; otherwise the client
    // would go on sending the old date.
    bind.setHttpHeaderOfBabyBirthday(std::nullopt, 1);
    ASSERT_TRUE(probe(5, "probe.json"));
    sent = server.lastRequest("/ask/rest/probe.json");
    EXPECT_FALSE(sent->hasHeader("bbBirthday"));
    EXPECT_EQ(sent->header("bbStatus"), "1");

    // Relative to the type 2 base /rest/, this path resolves to /ask/rest/probe.json. The same
    // route thus answers a different client, and any difference in headers comes from the client
    // and not from the address.
    ASSERT_TRUE(probe(2, "../ask/rest/probe.json"));
    EXPECT_FALSE(server.lastRequest("/ask/rest/probe.json")->hasHeader("bbStatus")) << "type 5 only";
}

// --- headers, identity, reachability, poll, launch picture, logout -----------------

const char* const kCountPollPath = "/rest/answer/util/count.json";
const char* const kWelcomePath = "/rest/admin/welcomePicture/get.json";

// The probe path of each request type's base on the stand-in.
const std::map<int, std::string> kProbePaths = {
    { 1, "/rest/probe.json" },
    { 2, "/rest/probe.json" },
    { 3, "/search/rest/probe.json" },
    { 4, "/market/probe.json" },
    { 5, "/ask/rest/probe.json" },
    { 6, "/market/probe.json" },
    { 7, "/probe.json" },
    { 8, "/qq/probe.json" },
};

// Fixture for what the manager does over time: identity, headers, status posts, polling, retries
// and logout. Unlike the first fixture's probe, this one returns the recorded request, so that
// tests can inspect its headers.
class NetWorkManageTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // A fixed offset has no daylight saving, so calendar days are always 86400 seconds long
        // and the date texts do not depend on the machine.
        platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
        counts = platform::NotificationCenter::defaultCenter().observe(
            ZAVOCountChangeUtilities::kChangedNotification, [this](const platform::Notification&) { ++countChanges; });
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it is released first, before the resets below can
        // post anything to it.
        counts.reset();
        // The handler a test installs captures that test's locals by reference and must not
        // outlive it.
        ZAVONetWorkManage::setClearImageCachesHandler(nullptr);
        platform::net::Reachability::sharedManager().resetForTests();
        ZAVONetWorkManage::resetForTests();
        platform::TimeZone::resetDefault();
        // The base fixture is torn down last, mirroring SetUp, where it is set up first.
        ZAVOServiceTestFixture::TearDown();
    }

    ZAVONetWorkManage& manager() { return ZAVONetWorkManage::sharedInstance(); }
    ZAVOBaseHttpRequest* client(int type) { return manager().createZAVOHttpRequestWithRequestType(type); }
    UserDefaults& defaults() { return UserDefaults::standard(); }

    // Lets timer firings on the global queue reach the main loop and run.
    void settle()
    {
        // The order matters: draining first lets the queued firings post their work, and the loop
        // then runs it. The other way round, that work would stay on the loop until some later
        // run.
        platform::DispatchQueue::global().drain();
        loop().runUntilIdle();
    }

    // The request a GET on `type` sends, as the stand-in received it.
    std::optional<devservice::RecordedRequest> probe(int type)
    {
        // Looking up a type without an entry throws, so a new request type needs a row in the
        // table above.
        const std::string& served = kProbePaths.at(type);
        server.route("GET", served, Reply::envelope("1"));
        // Types that share a path also share its count, so the check below is on the increase and
        // not on the total.
        size_t before = server.requestCount(served);
        bool done = false;
        // Success and failure both count as done; callers look at what was sent.
        client(type)->jsonGetPath(
            "probe.json", Json::object(), [&](const auto&, const Json&) { done = true; },
            [&](const auto&, const platform::Error&, const Json&) { done = true; });
        EXPECT_TRUE(wait([&] { return done; })) << type;
        EXPECT_EQ(server.requestCount(served), before + 1) << type;
        return server.lastRequest(served);
    }

    // "yyyy年MM月dd日" of `days` before today, a day of the device's
    // calendar as the stage screens store it.
    std::string daysAgo(int days)
    {
        // Negative values give a future day: daysAgo(-3) is three days from now.
        return NSDateISOString::stringFromDateWithMidYear(platform::Date::now().addingTimeInterval(-days * 86400.0));
    }

    // Makes an account the current one. The uid goes into both the store and the settings and has
    // to match, as Account::me() is used afterwards to reach the same account.
    std::shared_ptr<Account> makeMe(int uid, std::optional<platform::Date> babyBirthday)
    {
        auto account = platform::store::Context::defaultContext().insert<Account>();
        account->setUid(uid);
        account->setBabyBirthday(babyBirthday);
        defaults().setString("uid", std::to_string(uid));
        return account;
    }

    size_t countRequests() { return server.requestCount(kCountPollPath); }

    // The subscription lasts as long as this token is held.
    platform::NotificationCenter::Token counts;
    int countChanges = 0;
};

TEST_F(NetWorkManageTest, DeviceIdentityKeychainIsTheMasterCopy)
{
    // One starting state of the two copies and the result expected of it. An absent optional
    // leaves the key unset, which is a different state from a stored empty text.
    struct Case {
        const char* name;
        std::optional<std::string> keychain; // before
        std::optional<std::string> setting;  // before
        bool fresh;                          // a new identity is made
        std::optional<std::string> settingAfter; // when not fresh
    };
    const std::string k = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    // A filled keychain is never replaced, and it fills the setting only when that is unset or
    // empty: a differing "OLD" stays. A setting without a keychain entry is not adopted; a new id
    // is made and written over it.
    const Case cases[] = {
        { "both empty", std::nullopt, std::nullopt, true, std::nullopt },
        { "empty keychain text", std::string(), std::nullopt, true, std::nullopt },
        { "keychain only", k, std::nullopt, false, k },
        { "keychain and an empty setting", k, std::string(), false, k },
        { "both filled, different", k, std::string("OLD"), false, std::string("OLD") },
        { "setting only", std::nullopt, std::string("OLD"), true, std::nullopt },
    };
    auto uuid = platform::Regex::make("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    ASSERT_TRUE(uuid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from empty stores, since the row before has left an id in both.
        platform::Keychain::shared().resetForTests();
        defaults().resetForTests();
        if (c.keychain)
            platform::Keychain::shared().setString("deviceId", *c.keychain);
        if (c.setting)
            defaults().setString("deviceId", *c.setting);
        defaults().synchronize();

        manager().setDeviceId();

        // Both copies are on disk.
        platform::Keychain::shared().reload();
        // Reloading drops what is only in memory, so a value that was set but not written to disk
        // would be missed here.
        defaults().reload();
        auto inKeychain = platform::Keychain::shared().stringForKey("deviceId");
        ASSERT_TRUE(inKeychain);
        if (c.fresh) {
            EXPECT_TRUE(uuid->matchesWhole(*inKeychain)) << *inKeychain;
            EXPECT_EQ(defaults().stringForKey("deviceId"), *inKeychain);
        } else {
            EXPECT_EQ(*inKeychain, *c.keychain);
            EXPECT_EQ(defaults().stringForKey("deviceId"), *c.settingAfter);
        }
        // A second run changes nothing.
        std::string settled = defaults().stringForKey("deviceId");
        // Running it again must be harmless in every row, including the one where the two copies
        // differ: neither may be aligned with the other.
        manager().setDeviceId();
        EXPECT_EQ(platform::Keychain::shared().stringForKey("deviceId"), inKeychain);
        EXPECT_EQ(defaults().stringForKey("deviceId"), settled);
    }
}

TEST_F(NetWorkManageTest, HeaderValuesGetTheirDefaultsOnlyWhenEmpty)
{
    defaults().setString("channel", "Huawei");
    defaults().setString("ver", "1.0.0");
    manager().setHttpHeadValues();
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("device"), "iphone");
    // The version is the exception to keeping filled values: the stored "1.0.0" is replaced by the
    // bundle's version, while the stored channel is kept.
    EXPECT_EQ(defaults().stringForKey("ver"), platform::Bundle::main().shortVersionString());
    EXPECT_EQ(defaults().stringForKey("channel"), "Huawei");
    EXPECT_EQ(defaults().stringForKey("X-APPID"), "1");

    defaults().setString("channel", "");
    manager().setHttpHeadValues();
    EXPECT_EQ(defaults().stringForKey("channel"), "AppStore");
}

TEST_F(NetWorkManageTest, InitHttpHeadValuesRenewsTheHeadersOfEveryClient)
{
    // Made with the settings of before.
    for (int type = 1; type <= 8; ++type)
        probe(type);

    // The clients exist by now, so these settings can reach their headers only through a refresh
    // of the existing objects.
    defaults().setString("channel", "Huawei");
    defaults().setString("uid", "321");
    defaults().setInteger("status_type", 2);
    defaults().setString("last_menses_date", daysAgo(100));
    // Moving the clock makes the renewed clientTime differ from the one the clients were made
    // with, so a stale header would be noticed.
    clock->set(clock->now() + 5);
    manager().InitHttpHeadValues();
    std::string deviceId = defaults().stringForKey("deviceId");
    ASSERT_FALSE(deviceId.empty());
    // The header holds whole milliseconds: a clock at 1700013600 seconds gives 1700013600000.
    std::string clientTime = std::to_string(static_cast<int64_t>(clock->now() * 1000));

    // The request-type-8 client talks to QQ and carries none of these.
    for (int type = 1; type <= 7; ++type) {
        SCOPED_TRACE(type);
        auto sent = probe(type);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->header("device"), "iphone");
        EXPECT_EQ(sent->header("deviceId"), deviceId);
        EXPECT_EQ(sent->header("ver"), platform::Bundle::main().shortVersionString());
        EXPECT_EQ(sent->header("channel"), "Huawei");
        EXPECT_EQ(sent->header("X-APPID"), "1");
        EXPECT_EQ(sent->header("clientTime"), clientTime);
        EXPECT_EQ(sent->header("dayType"), "2");
        EXPECT_EQ(sent->header("dayCount"), "100");
        // Compares presence with the type, so the row fails both when type 5 lacks the header and
        // when another type has it.
        EXPECT_EQ(sent->hasHeader("bbStatus"), type == 5);
    }
    // The refresh reaches the QQ client through the same loop and still
    // leaves it without the service's headers and signature.
    auto toQQ = probe(8);
    ASSERT_TRUE(toQQ);
    for (const char* header : ZAVOHttpQQUrlRequest::kServiceHeaders)
        EXPECT_FALSE(toQQ->hasHeader(header)) << header;
}

TEST_F(NetWorkManageTest, DayHeadersFollowTheStoredLifeStage)
{
    // The stored stage and dates of one row, with the two header texts expected from them. The two
    // cycle lengths are filled only in the preparing rows.
    struct Case {
        const char* name;
        int status;
        int daysAgo;
        int mensesDays;
        int periodDays;
        const char* dayType;
        const char* dayCount;
    };
    // The rows sit around the limits. Birth is counted from day 280: 1012 - 280 = 732 days old,
    // sent as 733 because the first day counts as 1. Past the limits the count stops rising: 300
    // days are sent as 279 and an age of 733 as 732. A stored stage of 3 still sends type 2 while
    // only 270 days have passed, and a future date sends 0 instead of a negative number.
    const Case cases[] = {
        { "pregnant 300 days", 2, 300, 0, 0, "2", "279" },
        { "pregnant 280 days", 2, 280, 0, 0, "2", "280" },
        { "baby born today", 3, 280, 0, 0, "3", "1" },
        { "baby due in 10 days", 3, 270, 0, 0, "2", "270" },
        { "baby 732 days old", 3, 1012, 0, 0, "3", "733" },
        { "baby 733 days old", 3, 1013, 0, 0, "3", "732" },
        { "preparing, second cycle", 1, 30, 7, 28, "1", "103" },
        { "preparing, in the future", 1, -3, 7, 28, "1", "0" },
    };
    // 10:00 in GMT+8.
    clock->set(1'700'013'600.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().setInteger("status_type", c.status);
        defaults().setString("last_menses_date", daysAgo(c.daysAgo));
        defaults().setInteger("menses_days", c.mensesDays);
        defaults().setInteger("menses_period_days", c.periodDays);
        manager().setHttpHeaderDayTypeAndDayCount();
        // Type 5 adds headers of its own, so it is checked beside the plain type 1 client to show
        // that both get the same day values.
        for (int type : { 1, 5 }) {
            auto sent = probe(type);
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->header("dayType"), c.dayType) << type;
            EXPECT_EQ(sent->header("dayCount"), c.dayCount) << type;
        }
    }
}

TEST_F(NetWorkManageTest, TheBabyHeadersCarryTheCurrentAccountsBirthday)
{
    defaults().setInteger("status_type", 3);
    // 2015-03-02 09:05 in GMT+8.
    makeMe(321, platform::Date(1'425'258'300.0));
    manager().setHttpHeaderDayTypeAndDayCount();
    auto sent = probe(5);
    ASSERT_TRUE(sent);
    // The birthday is sent in UTC whatever the default zone is: 09:05 in GMT+8 becomes 01:05
    // +0000.
    EXPECT_EQ(sent->header("bbBirthday"), "2015-03-02 01:05:00 +0000");
    EXPECT_EQ(sent->header("bbStatus"), "3");

    // Without a birthday the header is not sent.
    Account::me()->setBabyBirthday(std::nullopt);
    defaults().setInteger("status_type", 1);
    manager().setHttpHeaderDayTypeAndDayCount();
    sent = probe(5);
    // The same client sent a birthday a moment ago, so this shows that a refresh removes the
    // header and does not merely skip setting it.
    EXPECT_FALSE(sent->hasHeader("bbBirthday"));
    EXPECT_EQ(sent->header("bbStatus"), "1");
}

TEST_F(NetWorkManageTest, ReachabilityChangesPostTheirStatusText)
{
    using Interface = platform::net::Reachability::Interface;
    auto& reachability = platform::net::Reachability::sharedManager();
    std::vector<Interface> interfaces = { { "lo", true, true, true } };
    // The source captures the vector by reference, so changing the vector and then calling refresh
    // is enough to simulate a network change.
    reachability.setInterfaceSource([&] { return interfaces; });
    std::vector<std::string> posted;
    // Observers match on these literal texts, unusual spellings included, so changing the name,
    // the key or a status text breaks whoever listens.
    auto token = platform::NotificationCenter::defaultCenter().observe("ZAVONetWorkChange",
        [&](const platform::Notification& n) {
            EXPECT_EQ(n.object, nullptr);
            posted.push_back(n.userInfo.value("NetWorkStatue", ""));
        });

    manager().startNetWorkMonitor();
    // Lets the starting status go out before the interfaces change. With only the loopback
    // interface present, that status is "UnReachable".
    loop().runUntilIdle();
    interfaces.push_back({ "wlan0", true, false, true });
    reachability.refresh();
    interfaces = { { "lo", true, true, true }, { "wwan0", true, false, true } };
    reachability.refresh();
    // This status is set directly instead of being derived from the interface list.
    reachability.setStatus(platform::net::Reachability::Status::Unknown);
    loop().runUntilIdle();

    EXPECT_EQ(posted, (std::vector<std::string> { "UnReachable", "WIFI", "WWAN", "UnKnow" }));
}

TEST_F(NetWorkManageTest, CountPollStartsWithTheSharedInstanceAndRepeatsEvery15Seconds)
{
    // With true, the next shared instance starts the poll by itself, so this must come before the
    // first use of manager(). The other poll tests start it with checkCount().
    ZAVONetWorkManage::resetForTests(true);
    server.route("GET", kCountPollPath,
        std::vector<Reply> { Reply::envelope(R"({"answerCount": 1, "feedCount": 2})"),
            Reply::envelope(R"({"answerCount": 4, "feedCount": 0})") });

    manager();
    EXPECT_NE(manager().timer(), nullptr);
    settle();
    ASSERT_TRUE(wait([&] { return countChanges == 1; })) << "the first poll goes at once";
    EXPECT_EQ(defaults().integerForKey("newAnswerCount"), 1);
    EXPECT_EQ(defaults().integerForKey("dynamicCount"), 2);

    // Pushes arrive between two polls; the next answer adds them.
    ZAVOCountChangeUtilities::addAnswerCount();
    ZAVOCountChangeUtilities::addAnswerCount();
    EXPECT_EQ(countChanges, 3);

    // Stops just short of the 15-second interval. The empty queue shows that no request is under
    // way, which the server's count alone could not tell.
    loop().advance(14.9);
    settle();
    EXPECT_EQ(countRequests(), 1u);
    EXPECT_EQ(client(2)->operationQueue().operationCount(), 0u);

    loop().advance(0.1);
    settle();
    ASSERT_TRUE(wait([&] { return countChanges == 4; }));
    EXPECT_EQ(countRequests(), 2u);
    // The new answer replaces the earlier count of 1, and the two pushes since then are added to
    // it: 4 + 2 = 6, not 7.
    EXPECT_EQ(defaults().integerForKey("newAnswerCount"), 6);
    EXPECT_EQ(defaults().integerForKey("dynamicCount"), 0);

    loop().advance(15);
    settle();
    ASSERT_TRUE(wait([&] { return countChanges == 5; }));
    EXPECT_EQ(countRequests(), 3u);
}

TEST_F(NetWorkManageTest, LogoutCancelsEveryClientAndStopsThePoll)
{
    server.route("GET", kCountPollPath, Reply::envelope("{}"));
    manager().checkCount();
    settle();
    ASSERT_TRUE(wait([&] { return countChanges == 1; }));
    int cleared = 0;
    ZAVONetWorkManage::setClearImageCachesHandler([&] { ++cleared; });
    defaults().setInteger("dynamicCount", 4);
    defaults().setInteger("newDynamicFromPush", 2);
    defaults().setInteger("newAnswerCount", 3);

    // One request in flight on each client.
    std::set<std::string> held;
    for (auto& [type, path] : kProbePaths) {
        // Two pairs of types share a path, so 8 types have 6 distinct paths; the set keeps each
        // from being routed and held twice.
        if (held.insert(path).second) {
            server.route("GET", path, Reply::envelope("1"));
            server.hold("GET", path);
        }
    }
    // Nine slots let the request type serve as the index; slot 0 stays empty.
    std::vector<std::optional<platform::Error>> errors(9);
    int ended = 0;
    for (int type = 1; type <= 8; ++type) {
        client(type)->jsonGetPath(
            "probe.json", Json::object(), [&](const auto&, const Json&) { ++ended; },
            [&, type](const auto&, const platform::Error& error, const Json&) {
                errors[type] = error;
                ++ended;
            });
    }
    // All eight requests must have reached the server before the logout; otherwise it might cancel
    // requests that were never really in flight.
    ASSERT_TRUE(server.waitForHeld(8));

    // The app's logout runs it off the main thread.
    platform::DispatchQueue::global().async([] { ZAVONetWorkManage::sharedInstance().logout(); });
    platform::DispatchQueue::global().drain();
    ASSERT_TRUE(wait([&] { return ended == 8; }));
    // Released only after every request has ended, so that no held reply can turn a cancellation
    // into a success.
    server.releaseAll();
    for (int type = 1; type <= 8; ++type) {
        ASSERT_TRUE(errors[type]) << type;
        EXPECT_TRUE(errors[type]->isCancelled()) << type;
        EXPECT_EQ(errors[type]->code, -999) << type;
    }
    loop().runUntilIdle();
    EXPECT_EQ(manager().timer(), nullptr);
    EXPECT_EQ(defaults().integerForKey("dynamicCount"), 0);
    EXPECT_EQ(defaults().integerForKey("newDynamicFromPush"), 0);
    EXPECT_EQ(defaults().integerForKey("newAnswerCount"), 3) << "the other counts belong to the device";
    // One change comes from the first poll and one from the logout clearing the feed counters.
    EXPECT_EQ(countChanges, 2);
    EXPECT_EQ(cleared, 1);

    // 120 seconds cover eight poll intervals, so a surviving timer would show up as further
    // requests.
    loop().advance(120);
    settle();
    EXPECT_EQ(countRequests(), 1u);
    EXPECT_EQ(client(2)->operationQueue().operationCount(), 0u);
}

TEST_F(NetWorkManageTest, LogoutOffTheMainThreadMakesNoClientAndLeavesTheStoreAlone)
{
    // A configuration row in the store: making the shop clients reads it,
    // and making type 7 writes a setting.
    ASSERT_TRUE(SysConfig::adoptConfiguration(
        Json { { "zavoTaeMallUrl", server.url("mall/") }, { "ExtZavoContentUrl", server.url("ext/extract.json") } }));
    // Adopting the configuration wrote this key; with it removed, its return would reveal that the
    // type 7 client was made.
    defaults().removeObjectForKey("cateitem_url_path");
    server.route("GET", kCountPollPath, Reply::envelope("{}"));
    manager().checkCount();
    settle();
    ASSERT_TRUE(wait([&] { return countChanges == 1; }));
    server.route("GET", "/rest/probe.json", Reply::envelope("1"));
    server.hold("GET", "/rest/probe.json");
    std::optional<platform::Error> held;
    client(1)->jsonGetPath(
        "probe.json", Json::object(), nullptr, [&](const auto&, const platform::Error& error, const Json&) { held = error; });
    ASSERT_TRUE(server.waitForHeld(1));

    // Written on the queue's thread and read on the main one, so it has to be atomic.
    std::atomic<bool> loggedOut { false };
    platform::DispatchQueue::global().async([&] {
        ZAVONetWorkManage::sharedInstance().logout();
        loggedOut = true;
    });
    // The main loop goes on using the store meanwhile.
    for (int uid = 1; !loggedOut; ++uid) {
        platform::store::Context::defaultContext().insert<Account>()->setUid(uid);
        loop().runUntilIdle();
    }
    platform::DispatchQueue::global().drain();
    ASSERT_TRUE(wait([&] { return held.has_value(); }));
    server.releaseAll();
    EXPECT_TRUE(held->isCancelled());
    // This lookup never makes a client. Using client(type) here would create the very object whose
    // absence is being checked.
    for (int type : { 4, 6, 7 })
        EXPECT_EQ(ZAVONetWorkManage::existingHttpRequestWithRequestType(type), nullptr) << type;
    EXPECT_FALSE(defaults().hasKey("cateitem_url_path"));
    EXPECT_EQ(manager().timer(), nullptr);

    // The start-up initialisation on the main loop makes them.
    manager().InitHttpHeadValues();
    for (int type = 1; type <= 8; ++type)
        EXPECT_NE(ZAVONetWorkManage::existingHttpRequestWithRequestType(type), nullptr) << type;
    // The shop clients are made only now, and still take their base from the configuration adopted
    // at the start.
    EXPECT_EQ(client(4)->baseURL(), server.url("mall/"));
    EXPECT_EQ(defaults().stringForKey("cateitem_url_path"), "/ext/extract.json");
}

TEST_F(NetWorkManageTest, ThePollRunsAgainWhenTheStartUpInitialisationRunsAfterLogout)
{
    server.route("GET", kCountPollPath, Reply::envelope(R"({"mailCount": 1})"));
    manager().checkCount();
    settle();
    ASSERT_TRUE(wait([&] { return countChanges == 1; }));
    manager().logout();
    EXPECT_EQ(countChanges, 2) << "the feed counters were cleared";
    // Four intervals without a request show that the logout has really stopped the timer.
    loop().advance(60);
    settle();
    EXPECT_EQ(countRequests(), 1u);

    // The logout left no timer, so this call starts a new one, whose first poll goes out at once
    // instead of after 15 seconds.
    manager().InitHttpHeadValues();
    settle();
    ASSERT_TRUE(wait([&] { return countChanges == 3; })) << "restarted at once";
    EXPECT_EQ(countRequests(), 2u);
    // Headers renewed for other reasons leave the running poll alone, so it
    // keeps one firing every 15 s.
    manager().InitHttpHeadValues();
    loop().advance(15);
    settle();
    ASSERT_TRUE(wait([&] { return countChanges == 4; }));
    // One second short of the next firing. A second timer, or a restart by the repeated
    // initialisation, would have pushed the total past 3: the first poll, the restart and one
    // interval.
    loop().advance(14);
    settle();
    EXPECT_EQ(client(2)->operationQueue().operationCount(), 0u);
    EXPECT_EQ(countRequests(), 3u);
}

TEST_F(NetWorkManageTest, LaunchPictureRetryGivesUpAfterFifteenFailures)
{
    server.route("GET", kWelcomePath, Reply(500, "text/plain", "down"));
    manager().updateAd();
    for (int failures = 1; failures <= 15; ++failures) {
        settle();
        // Each failure has to be counted before time moves on, as the next firing decides by that
        // count. The first attempt goes at once and the others follow 20 seconds apart.
        ASSERT_TRUE(wait([&] { return transportFailures() == failures; })) << failures;
        EXPECT_EQ(server.requestCount(kWelcomePath), size_t(failures));
        loop().advance(20);
    }
    settle();
    // Ten more intervals; the firing after the fifteenth failure must already have ended the
    // retries without a sixteenth request.
    loop().advance(200);
    settle();
    EXPECT_EQ(server.requestCount(kWelcomePath), 15u);
    EXPECT_EQ(client(2)->operationQueue().operationCount(), 0u);
    EXPECT_EQ(loop().pendingTimerCount(), 0u) << "the timer is cancelled";
}

TEST_F(NetWorkManageTest, LaunchPictureRetryStopsAfterASuccess)
{
    // Two failures and then a success whose envelope holds null: a reply without a picture also
    // ends the retries.
    server.route("GET", kWelcomePath,
        std::vector<Reply> { Reply(500, "text/plain", "down"), Reply(500, "text/plain", "down"),
            Reply::envelope("null") });
    manager().updateAd();
    settle();
    ASSERT_TRUE(wait([&] { return transportFailures() == 1; }));
    loop().advance(20);
    settle();
    ASSERT_TRUE(wait([&] { return transportFailures() == 2; }));
    loop().advance(20);
    settle();
    ASSERT_TRUE(wait([&] { return server.requestCount(kWelcomePath) == 3; }));
    // The success has to arrive before the next firing finds the counter at 0.
    ASSERT_TRUE(wait([&] { return client(2)->operationQueue().operationCount() == 0; }));
    // Gives callbacks still waiting on the main loop their turn before the clock moves.
    loop().runUntilIdle();
    loop().advance(20);
    settle();
    loop().advance(200);
    settle();
    EXPECT_EQ(server.requestCount(kWelcomePath), 3u);
    // The firing after the success sends nothing and cancels the timer, so none is left pending.
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

} // namespace
