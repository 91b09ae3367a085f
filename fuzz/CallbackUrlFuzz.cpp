// Call-back addresses opening the app from outside: any bytes read as an
// address and handed to every library that takes such addresses (Weibo,
// QQ, Alipay, the Taobao kit), once while each has an answer outstanding.
//
// Holds: an address is taken only when it is exactly one the library issued
// (never a made-up one, whatever its scheme, host or query), and then only
// once; nothing else reaches a delegate or a callback.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/StandInTestSupport.h"

using namespace platform::sdk;

namespace {

struct Delegate : WeiboSDK::Delegate, TencentOAuth::Delegate {
    int calls = 0;
    void didReceiveWeiboRequest(const WeiboSDK::Request&) override { ++calls; }
    void didReceiveWeiboResponse(const WeiboSDK::Response&) override { ++calls; }
    void tencentDidLogin() override { ++calls; }
    void tencentDidNotLogin(bool) override { ++calls; }
    void tencentDidNotNetWork() override { ++calls; }
};

std::vector<std::string> issued;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string url(fuzzsupport::bytes(data, size));
    resetStandInsForTests();
    issued.clear();
    AppSwitch::shared().setOpenURLHandler([](const std::string& u) {
        issued.push_back(u);
        return false; // kept for the checks below
    });
    Delegate delegate;
    int payments = 0;
    auto paid = [&](const platform::Json&) { ++payments; };
    WeiboSDK::registerApp("100000001");
    WeiboSDK::sendRequest({ "r", "all", nullptr });
    TencentOAuth oauth("100000002", &delegate);
    oauth.authorize({ "get_simple_userinfo" }, false);
    AlipaySDK::script().installed = true;
    AlipaySDK::defaultService().payOrder("order", "zavo", paid);
    TaeSDK::sharedInstance().setAppTag("tbopen10000001");
    TaeSDK::sharedInstance().showLogin(nullptr, nullptr);
    platform::RunLoop::main().runUntilIdle();
    FUZZ_CHECK(issued.size() == 4);

    bool isIssued = std::find(issued.begin(), issued.end(), url) != issued.end();
    int taken = WeiboSDK::handleOpenURL(url, &delegate) + TencentOAuth::HandleOpenURL(url)
        + AlipaySDK::defaultService().processOrderWithPaymentResult(url, paid)
        + TaeSDK::sharedInstance().handleOpenURL(url);
    FUZZ_CHECK(taken == (isIssued ? 1 : 0));
    FUZZ_CHECK(delegate.calls + payments <= taken);
    // Never twice.
    int again = WeiboSDK::handleOpenURL(url, &delegate) + TencentOAuth::HandleOpenURL(url)
        + AlipaySDK::defaultService().processOrderWithPaymentResult(url, paid)
        + TaeSDK::sharedInstance().handleOpenURL(url);
    FUZZ_CHECK(again == 0);
    platform::RunLoop::main().runUntilIdle();
    return 0;
}
