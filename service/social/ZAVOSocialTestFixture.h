#pragma once
// Base of the social clients' tests: the service stand-in (ZAVOServiceTestFixture)
// also answers as the Weibo interface ("weibo/"), the QQ open interface
// ("qq/", request type 8), Qzone ("qzone/") and the product's web site
// ("site/"); the outside parties' stand-ins start from their defaults, and
// the app switch hands their call-back addresses to the libraries as the app
// delegate does ("wb…" with the Weibo client as delegate, "tencent…").
#include "platform/foundation/TimeZone.h"
#include "platform/sdk/StandInTestSupport.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "service/support/ZAVOServiceTestFixture.h"

class ZAVOSocialTestFixture : public ZAVOServiceTestFixture {
protected:
    // What the three login callbacks saw.
    struct LoginOutcome {
        std::vector<std::string> events;
        std::optional<platform::Error> error;
        bool finished() const { return !events.empty() && events.back() != "loading"; }
    };
    static void login(LoginOutcome& o, int16_t type)
    {
        ZAVOShareUtilities::loginWithLoginType(
            type, [&o] { o.events.push_back("loading"); }, [&o] { o.events.push_back("success"); },
            [&o](const std::optional<platform::Error>& e) {
                o.events.push_back("failure");
                o.error = e;
            });
    }

    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
        auto& config = platform::Configuration::shared();
        config.setOverride(ZAVOWeiboHTTPClient::kWeiboApiBaseKey, server.url("weibo/"));
        config.setOverride(ZAVOQQHTTPClient::kQzoneBaseKey, server.url("qzone/"));
        config.setOverride("product_web_url", server.url("site/"));
        config.setOverride("share_picture_host", server.url("pic/"));
        config.setOverride(platform::Configuration::kWeiboAppKey, "100000001");
        config.setOverride(platform::Configuration::kQQAppId, "100000002");
        resetClients();
        platform::sdk::AppSwitch::shared().setOpenURLHandler([](const std::string& url) {
            if (url.starts_with("tencent"))
                return platform::sdk::TencentOAuth::HandleOpenURL(url);
            if (url.starts_with("wb"))
                return platform::sdk::WeiboSDK::handleOpenURL(url, &ZAVOWeiboHTTPClient::sharedClient());
            return false;
        });
    }
    void TearDown() override
    {
        resetClients();
        platform::TimeZone::resetDefault();
        ZAVOServiceTestFixture::TearDown();
    }
    static void resetClients()
    {
        ZAVOWeiboHTTPClient::resetSharedClient();
        ZAVOQQHTTPClient::resetSharedClient();
        platform::sdk::resetStandInsForTests();
    }

    // Runs the main loop until every request the client has under way has
    // ended and its callback has run.
    bool waitForClient(platform::net::HttpClient& client)
    {
        auto operations = client.operationQueue().operations();
        return wait([&] {
            for (auto& op : operations)
                if (op->state() != platform::net::HttpOperation::State::Finished)
                    return false;
            return true;
        });
    }

    // Every request the stand-in received on a path under `prefix`
    // ("/weibo/", "/qq/", "/qzone/") carried none of our service's headers.
    void expectNoServiceHeaders(const std::string& prefix)
    {
        for (auto& r : server.requests()) {
            if (!r.path.starts_with(prefix))
                continue;
            SCOPED_TRACE(r.path);
            for (const char* h : { "uuToken", "clientTime", "deviceId", "device", "ver", "channel", "X-APPID",
                     "X-VER", "dayType", "dayCount" })
                EXPECT_FALSE(r.hasHeader(h)) << h;
            EXPECT_FALSE(r.hasParam("token"));
        }
    }
};
