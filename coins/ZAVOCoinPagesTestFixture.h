#pragma once
// Base of the tests of the app-coin account, its forms and the gift
// exchange: the coin pages' stack (see ZAVOCoinsScreenTestFixture.h), the
// phone-binding action recorded (it pushes a recorded page), a user signed
// in by each test with app coins and gold coins, and the touches and typing
// of a user.
#include "coins/ZAVOCoinsScreenTestFixture.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/HttpOperation.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Keyboard.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ZAVOCoinPagesTestFixture : public ZAVOCoinsStackTestFixture {
protected:
    // The sample user with twenty records and bound payout data; one
    // without payout data; one with a phone but no Alipay account.
    static constexpr int32_t kMe = 100231;
    static constexpr int32_t kNoPayData = 100458;
    static constexpr int32_t kNoAlipay = 100872;
    static constexpr const char* kBindPhoneAction = "ZAVOAccountAction.gotoBindPhoneViewControllerWithBindType";
    // The service's paths of the payout data, the Alipay binding, the
    // exchange application and the gift order.
    static constexpr const char* kPayDataPath = "/rest/user/pay/get.json";
    static constexpr const char* kBindPath = "/rest/user/pay/account/bind.json";
    static constexpr const char* kApplyPath = "/ask/rest/zcoin/apply.json";
    static constexpr const char* kOrderPath = "/rest/gift/order/add.json";

    void SetUp() override
    {
        ZAVOCoinsStackTestFixture::SetUp();
        // A tap lets long enough pass for a push or an alert to show, short
        // enough for a HUD message it brought to be read.
        tapSettleSeconds = 0.4;
        ui::Keyboard::shared().reset();
        ZAVOShopRequest::resetForTests();
        recordScreens({ "ZAVOBindPhoneViewController" });
        registry().registerAction(kBindPhoneAction, [this](const ZAVOScreenArguments& arguments) {
            bindings.push_back(arguments.integer("bindType").value_or(0));
            router().open("ZAVOBindPhoneViewController", arguments, ZAVOViewControllerTransManage::Opening::Push, true);
        });
        settle();
    }
    void TearDown() override
    {
        platform::log::setHook(nullptr);
        server.releaseAll();
        if (auto responder = ui::View::currentFirstResponder())
            responder->resignFirstResponder();
        waitSettling([this] { return delivered(); }, 5);
        // Count-downs still running end before the next test.
        loop().advance(31);
        loop().runUntil([] { return false; }, 0.05);
        ZAVOShopRequest::resetForTests();
        ui::Keyboard::shared().reset();
        ZAVOCoinsStackTestFixture::TearDown();
    }

    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }

    Account::Ptr signInWith(int32_t uid, int32_t zcoins, int32_t coins = 0)
    {
        auto me = signIn(uid);
        me->setZcoins(zcoins);
        me->setCoins(coins);
        return me;
    }

    // Pushes a registered screen onto the stack, as the router does.
    template<typename T>
    std::shared_ptr<T> open(const std::string& name, const ZAVOScreenArguments& arguments = {})
    {
        router().open(name, arguments, ZAVOViewControllerTransManage::Opening::Push, true);
        settle();
        return top<T>();
    }

    // Replies and animations finished.
    void settleAll()
    {
        for (int i = 0; i < 2; ++i) {
            waitSettling([this] { return delivered(); });
            waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; });
            window->layoutForDisplay();
            settle(1);
        }
    }

    // --- touches and typing -----------------------------------------------
    // Closes the keyboard as a touch outside the fields does.
    void closeKeyboard()
    {
        if (auto responder = ui::View::currentFirstResponder())
            responder->resignFirstResponder();
        settle(0.5);
    }

    // --- alerts -------------------------------------------------------------
    std::shared_ptr<ui::AlertController> currentAlert() { return topAlert(); }
    void tapAlertAction(ui::AlertController& alert, const std::string& title)
    {
        if (auto* button = alertButton(alert, title))
            tapView(*button);
    }
    // The message of the alert on top, after closing it with "确定"; "" when
    // none shows.
    std::string takeAlert(const char* expectedTitle = "禾禾育儿")
    {
        auto alert = currentAlert();
        if (!alert)
            return {};
        if (expectedTitle) {
            EXPECT_EQ(alert->alertTitle().value_or(""), expectedTitle);
        }
        std::string message = alert->message().value_or("");
        tapAlertAction(*alert, "确定");
        return message;
    }
    bool waitTitle(const ui::Button& button, const std::string& title)
    {
        return waitSettling([&] { return button.currentTitle() == title; }, 5);
    }
    // Lets the HUD's message go, so the next one can be read.
    void clearHud()
    {
        ui::HUD::dismiss();
        settle(0.5);
    }

    std::vector<int64_t> bindings;
};
