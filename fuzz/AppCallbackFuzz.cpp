// Call-back addresses as the app delegate receives them from the platform:
// any bytes, routed by their scheme and host to the payment, Taobao, QQ and
// Weibo libraries or to the app's own scheme.
//
// Holds: an address is handled only when it parses and either is of the
// app's own "zavo://" form or is a payment result on the configured
// payment scheme; the libraries take no address they did not issue; no
// outside address opens.
#include "frame/startup/AppDelegate.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/ui/core/Application.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    platform::Configuration::shared().setOverride(AppDelegate::kAlipaySchemeKey, "zavo");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(fuzzsupport::bytes(data, size));
    platform::sdk::resetStandInsForTests();
    ui::Application::shared().reset();

    bool handled = AppDelegate::shared().handleOpenURL(text);
    platform::Url url(text);
    bool paymentResult = url.isValid() && url.host() == "safepay" && url.scheme() == "zavo";
    if (handled)
        FUZZ_CHECK(url.isValid() && (text.starts_with("zavo://") || paymentResult));
    if (url.isValid() && text.starts_with("zavo://"))
        FUZZ_CHECK(handled);
    platform::RunLoop::main().runUntilIdle();
    FUZZ_CHECK(ui::Application::shared().openedURLs().empty());
    return 0;
}
