#pragma once
// Base of the shop's screen tests: the router fixture (service stand-in
// with the sample replies, a 375 x 667 key window on the manual clock), the
// device in China Standard Time, the count poll kept quiet, the frame's and
// the shop's screens registered, a navigation stack in the window that the
// router pushes onto, and recorders in place of the pages of later parts:
// the pay page, the vendor summary (a 90-point view), the binding page
// (reached through the account action) and the web page.
#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpOperation.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/controls/StyledAlertView.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "shop/ZAVOShopRegistration.h"
#include "shop/pay/ZAVOPaymentManage.h"
#include "tools/devservice/ServiceMemory.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZAVOShopScreenTestFixture : public ZAVORouterTestFixture {
protected:
    static constexpr int32_t kMe = 103001;
    // The service's paths that several of the shop's tests stand in for.
    static constexpr const char* kCommodityListPath = "/rest/commodity/list.json";
    static constexpr const char* kOrderListPath = "/rest/shopOrder/list.json";
    static constexpr const char* kOrderDetailPath = "/rest/shopOrder/detail.json";
    static constexpr const char* kRecommendShopsPath = "/rest/vendor/recommend/list/v2.json";
    using CallBackPhone = std::function<void(const std::string& phoneNumber)>;

    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        ZAVOShopRequest::resetForTests();
        ZAVOPaymentManage::resetForTests();
        prepareScreenTest();
        ZAVOShopRegistration::registerAll(registry());
        recordScreens({ "ZAVOPayForTheCommodityOrderViewController", "ZAVOBaseWebViewController",
            "ZAVOBindPhoneViewController" });
        registry().registerView("ZAVOVendorAbstractView", [this](const ZAVOScreenArguments& arguments) {
            vendorSummaries.push_back(arguments);
            auto summary = ui::View::make<ui::View>(ui::Rect { 0, 0, 375, 90 });
            summary->setBackgroundColor(ui::Color::rgb(250, 246, 252));
            return summary;
        });
        registry().registerAction("ZAVOAccountAction.gotoBindPhoneViewControllerWithBindType",
            [this](const ZAVOScreenArguments& arguments) {
                bindings.push_back(arguments);
                router().open("ZAVOBindPhoneViewController", arguments,
                    ZAVOViewControllerTransManage::Opening::Push, true);
            });
        nav = makeRootStack();
        signIn(kMe);
        settle();
    }
    // The remembering stand-in in place of the tests' own replies, with the
    // user signed in by a token it issued her.
    std::shared_ptr<devservice::AccountState> installRememberingService()
    {
        std::shared_ptr<devservice::AccountState> accounts;
        devservice::ServiceMemory::install(server, sampleData(), &accounts);
        platform::UserDefaults::standard().setString("token", accounts->sessions()->issue(kMe));
        // The payment service the payment library pays at is the stand-in's.
        platform::Configuration::shared().setOverride(platform::sdk::AlipaySDK::kPayUrlKey, server.url("alipay/pay"));
        return accounts;
    }
    void TearDown() override
    {
        server.releaseAll();
        waitSettling([this] { return delivered(); }, 5);
        nav.reset();
        ZAVOShopRequest::resetForTests();
        ZAVOPaymentManage::resetForTests();
        ZAVORouterTestFixture::TearDown();
        platform::TimeZone::resetDefault();
        platform::Configuration::shared().setOverride(platform::sdk::AlipaySDK::kPayUrlKey, std::nullopt);
    }

    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }

    std::shared_ptr<ui::ViewController> topScreen() const { return nav->topViewController(); }

    // The styled alert on screen, if any.
    std::shared_ptr<ui::StyledAlertView> styledAlert() const { return findAlert(window); }
    static std::shared_ptr<ui::StyledAlertView> findAlert(const std::shared_ptr<ui::View>& view)
    {
        if (auto alert = std::dynamic_pointer_cast<ui::StyledAlertView>(view))
            return alert;
        for (auto& child : view->subviews())
            if (auto found = findAlert(child))
                return found;
        return nullptr;
    }
    // Closes the styled alert with its close button.
    void closeAlert()
    {
        auto alert = styledAlert();
        ASSERT_TRUE(alert);
        ASSERT_FALSE(alert->buttons().empty());
        tapAlertControl(*alert->buttons().back());
        settle(1);
    }

    // A service order row as the service sends it.
    static platform::Json orderRow(const std::string& orderId, int status, const std::string& createTime,
        int64_t amount = 990)
    {
        return { { "orderId", orderId }, { "uid", kMe }, { "vendorId", "V1002" }, { "commodityId", "C2003" },
            { "commodityCount", 2 }, { "createTime", createTime }, { "amount", amount }, { "status", status },
            { "commodityTitle", "28天月子套房 · 含月子餐" },
            { "commodityPic", "http://127.0.0.1:1/commodity.png" }, { "shopName", "西湖月子会所" },
            { "phoneNumber", "13812345678" }, { "authCode", "H4J7L2N9Q3S6" } };
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::vector<ZAVOScreenArguments> vendorSummaries;
    std::vector<ZAVOScreenArguments> bindings;
};
