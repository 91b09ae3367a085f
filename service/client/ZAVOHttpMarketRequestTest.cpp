#include "service/client/ZAVOHttpMarketRequest.h"

#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "service/system/SysConfig.h"

#include <gtest/gtest.h>

#include <utility>

using devservice::Reply;
using platform::Json;
using platform::UserDefaults;

namespace {

class ZAVOHttpMarketRequestTest : public ZAVOServiceTestFixture {
protected:
    // Sends a GET of "probe.json" on the client of `type`; true when it succeeded.
    bool probe(int type)
    {
        int successes = 0, failures = 0;
        ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(type)->jsonGetPath(
            "probe.json", Json::object(), [&](const auto&, const Json&) { ++successes; },
            [&](const auto&, const platform::Error&, const Json&) { ++failures; });
        EXPECT_TRUE(wait([&] { return successes + failures > 0; }));
        return successes == 1;
    }
};

// The shop addresses come from the service: one that is not a web address
// must not become a client's base (a "file:" base would read local files)
// nor the stored extraction path.
TEST_F(ZAVOHttpMarketRequestTest, ShopAddressesThatAreNotWebAddressesFallBackToTheBuiltInOnes)
{
    const std::pair<const char*, const char*> cases[] = {
        { "file:///etc/", "file:///tmp/tburl/extract.json" },
        { "ftp://mall.example/", "ftp://ext.example/tburl/extract.json" },
        { "商城 地址", "javascript:alert(1)" },
        { "http:///no-host/", "//ext.example/x/extract.json" },
    };
    server.route("GET", "/market/probe.json", Reply::envelope("1"));
    server.route("GET", "/probe.json", Reply::envelope("1"));
    for (const auto& [mall, extract] : cases) {
        ZAVONetWorkManage::resetClientsForTests();
        server.clearRequests();
        UserDefaults::standard().setString("cateitem_url_path", "/kept.json");
        ASSERT_TRUE(SysConfig::adoptConfiguration(Json { { "zavoTaeMallUrl", mall }, { "ExtZavoContentUrl", extract } }));
        EXPECT_EQ(UserDefaults::standard().stringForKey("cateitem_url_path"), "/kept.json") << extract;

        EXPECT_TRUE(probe(4)) << mall;
        EXPECT_TRUE(probe(6)) << mall;
        EXPECT_EQ(server.requestCount("/market/probe.json"), 2u) << mall;
        EXPECT_TRUE(probe(7)) << extract;
        EXPECT_EQ(server.requestCount("/probe.json"), 1u) << extract;
        EXPECT_EQ(UserDefaults::standard().stringForKey("cateitem_url_path"), "/tburl/extract.json") << extract;
    }
}

} // namespace
